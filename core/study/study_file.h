#pragma once

#include "core/study/codebook.h"
#include "core/study/interview_excerpt.h"
#include "core/study/interview_record.h"
#include "core/study/memo.h"
#include "core/study/number_style.h"
#include "core/study/report_draft.h"
#include "core/study/study_event.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// The whole study as one value, stored as one JSON document. Every field is
// implicitly shared, so a copy (an undo snapshot) costs the same whatever the
// study's size.
struct StudyFile {
    // The newest format this Velmora writes; a study of a later one is
    // shown but never written.
    static constexpr qint64 newestFormat = 1;

    qint64 format = 1;
    QUuid id;
    QString name;
    QString question;
    // A language code such as "en".
    QString language;
    Date created;
    Codebook codebook;
    QList<InterviewRecord> interviews;
    ReportDraft report;
    bool anonymise = false;
    // Participant name to participant code.
    QMap<QString, QString> anonymiseKey;
    bool isSample = false;
    std::optional<bool> setupFinished;
    std::optional<QList<Memo>> journal;
    std::optional<QList<StudyEvent>> history;
    std::optional<Date> historySince;
    std::optional<QList<QString>> glossary;
    std::optional<NumberStyle> numbers;
    // Keys of the study object that this Velmora does not know (a newer one
    // wrote them), with their JSON values, written back as they were.
    QMap<QString, QByteArray> unknown;

    StudyFile() = default;
    // A new study: format 1, no journal, history, glossary or number style.
    StudyFile(const QUuid &id, const QString &name, const QString &question, const QString &language,
              const Date &created, const Codebook &codebook, const QList<InterviewRecord> &interviews,
              const ReportDraft &report, bool anonymise, const QMap<QString, QString> &anonymiseKey,
              bool isSample, std::optional<bool> setupFinished);

    // Reads and decodes a whole study file. Throws PlatformError when the file
    // cannot be read and DecodingError when it is not a valid study; nothing
    // is partly loaded.
    static StudyFile load(const QString &path);
    // Encodes the study and replaces the file atomically: the file is always
    // either the previous study or the whole new one. Throws EncodingError for
    // a non-finite number and PlatformError when the write fails.
    void save(const QString &path) const;

    static StudyFile decode(const QByteArray &json);
    QByteArray encode() const;

    // "P" and the lowest positive number no interview's code uses.
    QString nextCode() const;
    // The place of the first interview with the id, or -1; finding it this
    // way leaves the list shared, so that only the interview changed is copied.
    qsizetype indexOf(const QUuid &interview) const;
    // Every (interview, excerpt) pair in study order; held suggestions excluded.
    QList<InterviewExcerpt> allExcerpts() const;
    // The pairs whose excerpt is filed under the theme `themeID`.
    QList<InterviewExcerpt> excerpts(const QString &themeID) const;

    bool operator==(const StudyFile &) const = default;
};

size_t qHash(const StudyFile &study, size_t seed = 0);
void encode(JsonWriter &w, const StudyFile &study);
void decode(JsonReader &r, StudyFile &study);

} // namespace velmora
