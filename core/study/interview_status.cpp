#include "core/study/interview_status.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <array>
#include <optional>
#include <utility>

namespace velmora {

using Case = InterviewStatus::Case;

static constexpr std::array<std::pair<Case, const char *>, 7> caseNames{{
    {Case::waiting, "waiting"},
    {Case::transcribing, "transcribing"},
    {Case::findingSpeakers, "findingSpeakers"},
    {Case::namingSpeakers, "namingSpeakers"},
    {Case::suggesting, "suggesting"},
    {Case::ready, "ready"},
    {Case::couldNotTranscribe, "couldNotTranscribe"},
}};

static bool hasProgress(Case kind)
{
    return kind == Case::transcribing || kind == Case::suggesting;
}

bool InterviewStatus::operator==(const InterviewStatus &other) const
{
    if (kind != other.kind)
        return false;
    if (hasProgress(kind))
        return progress == other.progress;
    if (kind == Case::couldNotTranscribe)
        return reason == other.reason;
    return true;
}

size_t qHash(const InterviewStatus &status, size_t seed)
{
    if (hasProgress(status.kind))
        return hashing::combine(seed, status.kind, status.progress);
    if (status.kind == Case::couldNotTranscribe)
        return hashing::combine(seed, status.kind, status.reason);
    return hashing::combine(seed, status.kind);
}

void encode(JsonWriter &w, const InterviewStatus &status)
{
    w.beginObject();
    w.key(caseNames[size_t(status.kind)].second);
    w.beginObject();
    if (hasProgress(status.kind))
        field(w, "progress", status.progress);
    else if (status.kind == Case::couldNotTranscribe)
        field(w, "reason", status.reason);
    w.endObject();
    w.endObject();
}

static std::optional<Case> caseNamed(QByteArrayView key)
{
    for (const auto &[kind, name] : caseNames) {
        if (key == name)
            return kind;
    }
    return std::nullopt;
}

// Reads the payload object of one case; keys the case does not use are ignored.
static void decodePayload(JsonReader &r, InterviewStatus &status)
{
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (hasProgress(status.kind) && key == "progress") {
            decode(r, status.progress);
            seen |= 1;
            return true;
        }
        if (status.kind == Case::couldNotTranscribe && key == "reason") {
            decode(r, status.reason);
            seen |= 1;
            return true;
        }
        return false;
    });
    if (hasProgress(status.kind))
        r.require(seen, {"progress"});
    else if (status.kind == Case::couldNotTranscribe)
        r.require(seen, {"reason"});
}

void decode(JsonReader &r, InterviewStatus &status)
{
    status = InterviewStatus{};
    int cases = 0;
    readObject(r, [&](QByteArrayView key) {
        const auto kind = caseNamed(key);
        if (!kind)
            return false;
        if (++cases > 1)
            r.fail(DecodingError::Kind::typeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
        status.kind = *kind;
        decodePayload(r, status);
        return true;
    });
    if (cases != 1)
        r.fail(DecodingError::Kind::typeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
}

} // namespace velmora
