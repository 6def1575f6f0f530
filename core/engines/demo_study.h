#pragma once

#include "core/engines/study_interview.h"
#include "core/study/codebook.h"
#include "core/study/excerpt.h"
#include "core/study/transcript.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// The data the sample study is built from: a name, a question, a codebook
// and coded interviews, kept as one JSON document among the core's
// resources. Every key of the document is required.
struct DemoStudy {
    // One interview of the document, its records in the study file's forms.
    struct Interview {
        QString participant;
        Transcript transcript;
        QList<Excerpt> excerpts;

        bool operator==(const Interview &) const = default;
    };

    QString name;
    QString question;
    Codebook codebook;
    QList<Interview> interviews;
    // "<code> suggest" and "<code> file" in seconds, "<code> words" and
    // "<code> excerpts" as counts, for each participant code.
    QMap<QString, double> timings;

    // The document "demo_study.json" of the core's bundle. Throws a
    // PlatformError when the bundle lacks it or it cannot be read, and a
    // DecodingError when it is not a sample document.
    static DemoStudy load();

    static DemoStudy decode(const QByteArray &json);
    QByteArray encode() const;

    // The interviews as the asking engine reads them, with no persons.
    QList<StudyInterview> studyInterviews() const;

    // The runs of characters between spaces; repeated spaces count nothing.
    static int wordCount(QStringView text);

    bool operator==(const DemoStudy &) const = default;
};

void encode(JsonWriter &w, const DemoStudy::Interview &interview);
void decode(JsonReader &r, DemoStudy::Interview &interview);
void encode(JsonWriter &w, const DemoStudy &study);
void decode(JsonReader &r, DemoStudy &study);

namespace Internal {
// Loads the document at `file`; none stands for a bundle without it.
DemoStudy loadDemoStudy(const std::optional<QString> &file);
} // namespace Internal

} // namespace velmora
