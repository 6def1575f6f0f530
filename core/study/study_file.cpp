#include "core/study/study_file.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/study/platform_error.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace velmora {

StudyFile::StudyFile(const QUuid &id, const QString &name, const QString &question, const QString &language,
                     const Date &created, const Codebook &codebook, const QList<InterviewRecord> &interviews,
                     const ReportDraft &report, bool anonymise, const QMap<QString, QString> &anonymiseKey,
                     bool isSample, std::optional<bool> setupFinished)
    : id(id), name(name), question(question), language(language), created(created), codebook(codebook),
      interviews(interviews), report(report), anonymise(anonymise), anonymiseKey(anonymiseKey),
      isSample(isSample), setupFinished(setupFinished)
{
}

StudyFile StudyFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(file.errorString());
    return decode(bytes);
}

void StudyFile::save(const QString &path) const
{
    // Encode first: a study that cannot be encoded never touches the file.
    const QByteArray bytes = encode();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw PlatformError(why);
    }
    if (!file.commit())
        throw PlatformError(file.errorString());
}

StudyFile StudyFile::decode(const QByteArray &json)
{
    JsonReader reader(json);
    StudyFile study;
    velmora::decode(reader, study);
    reader.finish();
    return study;
}

QByteArray StudyFile::encode() const
{
    JsonWriter writer;
    velmora::encode(writer, *this);
    return writer.take();
}

QString StudyFile::nextCode() const
{
    QSet<QString> used;
    for (const InterviewRecord &interview : interviews)
        used.insert(interview.code);
    for (qsizetype n = 1;; ++n) {
        const QString code = QStringLiteral("P") + QString::number(n);
        if (!used.contains(code))
            return code;
    }
}

qsizetype StudyFile::indexOf(const QUuid &interview) const
{
    for (qsizetype i = 0; i < interviews.size(); ++i)
        if (interviews[i].id == interview)
            return i;
    return -1;
}

QList<InterviewExcerpt> StudyFile::allExcerpts() const
{
    QList<InterviewExcerpt> pairs;
    for (const InterviewRecord &interview : interviews) {
        for (const Excerpt &excerpt : interview.excerpts)
            pairs.append({interview, excerpt});
    }
    return pairs;
}

QList<InterviewExcerpt> StudyFile::excerpts(const QString &themeID) const
{
    QList<InterviewExcerpt> pairs;
    for (const InterviewRecord &interview : interviews) {
        for (const Excerpt &excerpt : interview.excerpts) {
            if (excerpt.themeID && *excerpt.themeID == themeID)
                pairs.append({interview, excerpt});
        }
    }
    return pairs;
}

size_t qHash(const StudyFile &s, size_t seed)
{
    return hashing::combine(seed, s.format, s.id, s.name, s.question, s.language, s.created, s.codebook,
                            s.interviews, s.report, s.anonymise, s.anonymiseKey, s.isSample, s.setupFinished,
                            s.journal, s.history, s.historySince, s.glossary, s.numbers);
}

void encode(JsonWriter &w, const StudyFile &s)
{
    w.beginObject();
    field(w, "anonymise", s.anonymise);
    field(w, "anonymiseKey", s.anonymiseKey);
    field(w, "codebook", s.codebook);
    field(w, "created", s.created);
    field(w, "format", s.format);
    field(w, "glossary", s.glossary);
    field(w, "history", s.history);
    field(w, "historySince", s.historySince);
    field(w, "id", s.id);
    field(w, "interviews", s.interviews);
    field(w, "isSample", s.isSample);
    field(w, "journal", s.journal);
    field(w, "language", s.language);
    field(w, "name", s.name);
    field(w, "numbers", s.numbers);
    field(w, "question", s.question);
    field(w, "report", s.report);
    field(w, "setupFinished", s.setupFinished);
    w.endObject();
}

void decode(JsonReader &r, StudyFile &s)
{
    unsigned seen = 0;
    s = StudyFile{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "format") { decode(r, s.format); seen |= 1 << 0; return true; }
        if (key == "id") { decode(r, s.id); seen |= 1 << 1; return true; }
        if (key == "name") { decode(r, s.name); seen |= 1 << 2; return true; }
        if (key == "question") { decode(r, s.question); seen |= 1 << 3; return true; }
        if (key == "language") { decode(r, s.language); seen |= 1 << 4; return true; }
        if (key == "created") { decode(r, s.created); seen |= 1 << 5; return true; }
        if (key == "codebook") { decode(r, s.codebook); seen |= 1 << 6; return true; }
        if (key == "interviews") { decode(r, s.interviews); seen |= 1 << 7; return true; }
        if (key == "report") { decode(r, s.report); seen |= 1 << 8; return true; }
        if (key == "anonymise") { decode(r, s.anonymise); seen |= 1 << 9; return true; }
        if (key == "anonymiseKey") { decode(r, s.anonymiseKey); seen |= 1 << 10; return true; }
        if (key == "isSample") { decode(r, s.isSample); seen |= 1 << 11; return true; }
        if (key == "setupFinished") { decode(r, s.setupFinished); return true; }
        if (key == "journal") { decode(r, s.journal); return true; }
        if (key == "history") { decode(r, s.history); return true; }
        if (key == "historySince") { decode(r, s.historySince); return true; }
        if (key == "glossary") { decode(r, s.glossary); return true; }
        if (key == "numbers") { decode(r, s.numbers); return true; }
        return false;
    });
    r.require(seen, {"format", "id", "name", "question", "language", "created", "codebook", "interviews", "report",
                     "anonymise", "anonymiseKey", "isSample"});
}

} // namespace velmora
