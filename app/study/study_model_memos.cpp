// The researcher's own writing: the journal, theme and interview memos, the
// appendix that exports carry, and the methods record.
#include "app/study/study_model.h"

#include "app/study/study_tr.h"
#include "core/exports/methods_record.h"
#include "core/study/text_kit.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmora {

static std::optional<QList<QUuid>> citationsOrNone(const QList<QUuid> &citations)
{
    if (citations.isEmpty())
        return std::nullopt;
    return citations;
}

std::optional<Memo> StudyModel::memo(const std::optional<Memo> &current, const QString &text,
                                     const QList<QUuid> &citations)
{
    const QString trimmed = TextKit::trimmed(text, TextKit::Spaces::spacesAndNewlines);
    if (trimmed.isEmpty() && citations.isEmpty())
        return std::nullopt;
    Memo memo;
    if (current) {
        memo = *current;
        memo.edited = editedNow(current->edited);
    } else {
        memo.id = QUuid::createUuid();
        memo.created = Date::now();
    }
    memo.text = trimmed;
    memo.citations = citationsOrNone(citations);
    return memo;
}

Date StudyModel::editedNow(const std::optional<Date> &last)
{
    // The clock counts milliseconds: a second save within one must still
    // move the date, or saving again would be dropped as no change.
    Date now = Date::now();
    if (last && !(now.secondsSince2001 > last->secondsSince2001))
        now.secondsSince2001 = last->secondsSince2001 + 0.001;
    return now;
}

void StudyModel::addJournalEntry(const QString &text, const QList<QUuid> &citations)
{
    const Memo entry{QUuid::createUuid(), Date::now(), std::nullopt, text, citationsOrNone(citations)};
    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::memo);
    const QString name = StudyTr::tr("Add to Journal");
    event.name = name;
    change(name, std::move(event), [&](StudyFile &study) {
        if (!study.journal)
            study.journal = QList<Memo>{};
        study.journal->append(entry);
    });
}

void StudyModel::editJournalEntry(const QUuid &entry, const QString &text, const QList<QUuid> &citations)
{
    if (!m_file.journal)
        return;
    const QList<Memo> &journal = *m_file.journal;
    const auto found = std::find_if(journal.begin(), journal.end(), [&](const Memo &m) { return m.id == entry; });
    if (found == journal.end())
        return;
    const qsizetype index = found - journal.begin();
    const Date edited = editedNow(found->edited);
    change(StudyTr::tr("Edit Journal Entry"), newEvent(StudyEvent::Who::researcher, StudyEvent::What::memo),
           [&](StudyFile &study) {
               Memo &memo = (*study.journal)[index];
               memo.text = text;
               memo.citations = citationsOrNone(citations);
               memo.edited = edited;
           });
}

void StudyModel::removeJournalEntry(const QUuid &entry)
{
    if (!m_file.journal)
        return;
    change(StudyTr::tr("Remove Journal Entry"), newEvent(StudyEvent::Who::researcher, StudyEvent::What::memo),
           [&](StudyFile &study) { study.journal->removeIf([&](const Memo &m) { return m.id == entry; }); });
}

void StudyModel::setMemo(const QString &theme, const QString &text, const QList<QUuid> &citations)
{
    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::memo);
    event.theme = theme;
    change(StudyTr::tr("Edit Theme Memo"), std::move(event), [&](StudyFile &study) {
        const QList<Theme> &themes = std::as_const(study.codebook).themes;
        const auto found = std::find_if(themes.begin(), themes.end(), [&](const Theme &t) { return t.id == theme; });
        if (found == themes.end())
            return;
        Theme &t = study.codebook.themes[found - themes.begin()];
        t.memo = memo(t.memo, text, citations);
    });
}

void StudyModel::setMemo(const QUuid &interview, const QString &text, const QList<QUuid> &citations)
{
    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::memo);
    event.interview = interview;
    change(StudyTr::tr("Edit Interview Memo"), std::move(event), [&](StudyFile &study) {
        const QList<InterviewRecord> &interviews = std::as_const(study).interviews;
        const auto found = std::find_if(interviews.begin(), interviews.end(),
                                        [&](const InterviewRecord &r) { return r.id == interview; });
        if (found == interviews.end())
            return;
        InterviewRecord &r = study.interviews[found - interviews.begin()];
        r.memo = memo(r.memo, text, citations);
    });
}

QList<ReportDocument::MemoEntry> StudyModel::memoAppendix() const
{
    const auto cites = [this](const Memo &memo) {
        QStringList labels;
        for (const QUuid &id : memo.citations.value_or(QList<QUuid>()))
            if (const std::optional<InterviewExcerpt> found = locate(id))
                labels.append(citation(found->excerpt, found->interview));
        return labels;
    };
    QList<ReportDocument::MemoEntry> entries;
    for (const Memo &entry : m_file.journal.value_or(QList<Memo>()))
        entries.append({StudyTr::tr("Journal, %1").arg(MethodsRecord::day(entry.created)), entry.text, cites(entry)});
    for (const Theme &theme : m_file.codebook.themes)
        if (theme.memo && !theme.memo->isEmpty())
            entries.append({StudyTr::tr("Theme: %1").arg(theme.name), theme.memo->text, cites(*theme.memo)});
    for (const InterviewRecord &interview : m_file.interviews)
        if (interview.memo && !interview.memo->isEmpty())
            entries.append({StudyTr::tr("Interview: %1").arg(interview.title()), interview.memo->text,
                            cites(*interview.memo)});
    return entries;
}

MethodsRecord::Document StudyModel::methodsRecord() const
{
    return MethodsRecord::make(m_file, QCoreApplication::applicationVersion(), Date::now());
}

} // namespace velmora
