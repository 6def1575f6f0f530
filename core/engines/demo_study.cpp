#include "core/engines/demo_study.h"

#include "core/study/core_resources.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/study/platform_error.h"

#include <QFile>

namespace velmora {

void encode(JsonWriter &w, const DemoStudy::Interview &interview)
{
    w.beginObject();
    field(w, "excerpts", interview.excerpts);
    field(w, "participant", interview.participant);
    field(w, "transcript", interview.transcript);
    w.endObject();
}

void decode(JsonReader &r, DemoStudy::Interview &interview)
{
    unsigned seen = 0;
    interview = DemoStudy::Interview{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "participant") { decode(r, interview.participant); seen |= 1 << 0; return true; }
        if (key == "transcript") { decode(r, interview.transcript); seen |= 1 << 1; return true; }
        if (key == "excerpts") { decode(r, interview.excerpts); seen |= 1 << 2; return true; }
        return false;
    });
    r.require(seen, {"participant", "transcript", "excerpts"});
}

void encode(JsonWriter &w, const DemoStudy &study)
{
    w.beginObject();
    field(w, "codebook", study.codebook);
    field(w, "interviews", study.interviews);
    field(w, "name", study.name);
    field(w, "question", study.question);
    field(w, "timings", study.timings);
    w.endObject();
}

void decode(JsonReader &r, DemoStudy &study)
{
    unsigned seen = 0;
    study = DemoStudy{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "name") { decode(r, study.name); seen |= 1 << 0; return true; }
        if (key == "question") { decode(r, study.question); seen |= 1 << 1; return true; }
        if (key == "codebook") { decode(r, study.codebook); seen |= 1 << 2; return true; }
        if (key == "interviews") { decode(r, study.interviews); seen |= 1 << 3; return true; }
        if (key == "timings") { decode(r, study.timings); seen |= 1 << 4; return true; }
        return false;
    });
    r.require(seen, {"name", "question", "codebook", "interviews", "timings"});
}

DemoStudy DemoStudy::load()
{
    return Internal::loadDemoStudy(CoreResources::path(QStringLiteral("demo_study"), QStringLiteral("json")));
}

DemoStudy DemoStudy::decode(const QByteArray &json)
{
    JsonReader reader(json);
    DemoStudy study;
    velmora::decode(reader, study);
    reader.finish();
    return study;
}

QByteArray DemoStudy::encode() const
{
    JsonWriter writer;
    velmora::encode(writer, *this);
    return writer.take();
}

QList<StudyInterview> DemoStudy::studyInterviews() const
{
    QList<StudyInterview> result;
    result.reserve(interviews.size());
    for (const Interview &interview : interviews)
        result.append(StudyInterview{interview.participant, interview.transcript, {}});
    return result;
}

int DemoStudy::wordCount(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c == u' ';
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

namespace Internal {

DemoStudy loadDemoStudy(const std::optional<QString> &file)
{
    // A build whose bundle lacks the document is a packaging fault; it must
    // reach the caller as an error, never end the program.
    if (!file)
        throw PlatformError(QStringLiteral("No such file or directory"));
    QFile source(*file);
    if (!source.open(QIODevice::ReadOnly))
        throw PlatformError(source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw PlatformError(source.errorString());
    return DemoStudy::decode(bytes);
}

} // namespace Internal

} // namespace velmora
