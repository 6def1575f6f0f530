#include "core/study/study_file.h"

#include "core/study/durable_file.h"
#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/study/platform_error.h"

#include <QFile>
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
    DurableFile::replace(path, encode());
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
                            s.journal, s.history, s.historySince, s.glossary, s.numbers, s.unknown);
}

void encode(JsonWriter &w, const StudyFile &s)
{
    w.beginObject();
    // Keys this Velmora does not know take their sorted place among its own.
    auto unknown = s.unknown.cbegin();
    const auto unknownBefore = [&](const char *name) {
        for (; unknown != s.unknown.cend() && (!name || unknown.key() < QLatin1String(name)); ++unknown) {
            w.key(unknown.key());
            w.raw(unknown.value());
        }
    };
    const auto put = [&](const char *name, const auto &value) {
        unknownBefore(name);
        field(w, name, value);
    };
    put("anonymise", s.anonymise);
    put("anonymiseKey", s.anonymiseKey);
    put("codebook", s.codebook);
    put("created", s.created);
    put("format", s.format);
    put("glossary", s.glossary);
    put("history", s.history);
    put("historySince", s.historySince);
    put("id", s.id);
    put("interviews", s.interviews);
    put("isSample", s.isSample);
    put("journal", s.journal);
    put("language", s.language);
    put("name", s.name);
    put("numbers", s.numbers);
    put("question", s.question);
    put("report", s.report);
    put("setupFinished", s.setupFinished);
    unknownBefore(nullptr);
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
        s.unknown.insert(QString::fromUtf8(key), r.rawValue());
        return true;
    });
    r.require(seen, {"format", "id", "name", "question", "language", "created", "codebook", "interviews", "report",
                     "anonymise", "anonymiseKey", "isSample"});
}

} // namespace velmora
