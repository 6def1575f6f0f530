#pragma once

#include <QString>

namespace velmora {

class JsonReader;
class JsonWriter;

// Where an interview stands in processing. Stored as an object with exactly
// one key, the case name, holding an object of the case's payload.
struct InterviewStatus {
    enum class Case { waiting, transcribing, findingSpeakers, namingSpeakers, suggesting, ready, couldNotTranscribe };

    Case kind = Case::waiting;
    // The fraction done, 0 to 1; meaningful for transcribing and suggesting.
    double progress = 0;
    // The sentence shown to the researcher; meaningful for couldNotTranscribe.
    QString reason;

    static InterviewStatus waiting() { return {Case::waiting, 0, {}}; }
    static InterviewStatus transcribing(double progress) { return {Case::transcribing, progress, {}}; }
    static InterviewStatus findingSpeakers() { return {Case::findingSpeakers, 0, {}}; }
    static InterviewStatus namingSpeakers() { return {Case::namingSpeakers, 0, {}}; }
    static InterviewStatus suggesting(double progress) { return {Case::suggesting, progress, {}}; }
    static InterviewStatus ready() { return {Case::ready, 0, {}}; }
    static InterviewStatus couldNotTranscribe(const QString &reason) { return {Case::couldNotTranscribe, 0, reason}; }

    // Same case with equal payloads; a payload the case does not carry is ignored.
    bool operator==(const InterviewStatus &other) const;
};

size_t qHash(const InterviewStatus &status, size_t seed = 0);
void encode(JsonWriter &w, const InterviewStatus &status);
void decode(JsonReader &r, InterviewStatus &status);

} // namespace velmora
