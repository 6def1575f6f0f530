#include "app/window/palette_actions.h"

#include "app/study/study_model.h"
#include "app/study/theme_models.h"
#include "app/window/window_tr.h"
#include "core/study/people.h"

#include <QKeySequence>

namespace velmora {

static QString native(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

QString PaletteActions::trimmed(const QString &query)
{
    qsizetype first = 0;
    qsizetype last = query.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && blank(query[first]))
        ++first;
    while (last > first && blank(query[last - 1]))
        --last;
    return query.mid(first, last - first);
}

std::optional<InterviewRecord> PaletteActions::interviewOf(const StudyFile &study, const QString &code)
{
    for (const InterviewRecord &interview : study.interviews)
        if (interview.code == code || People::participantCodes(interview).contains(code))
            return interview;
    return std::nullopt;
}

std::optional<QUuid> PaletteActions::excerptID(StudyModel &model, const Passage &passage)
{
    const std::optional<InterviewRecord> interview = interviewOf(model.file(), passage.participant);
    if (!interview)
        return std::nullopt;
    for (const Excerpt &excerpt : interview->excerpts)
        if (excerpt.turn == passage.turn
            && (excerpt.quote.contains(passage.text) || passage.text.contains(excerpt.quote)))
            return excerpt.id;
    // Kept unfiled, with no offset: the answer's words need not stand at a
    // known place in the turn.
    return model.keepSelection(interview->id, passage.turn, passage.text, std::nullopt, std::nullopt, std::nullopt);
}

QList<PaletteAction> PaletteActions::all(StudyModel &model, const State &state, const std::function<void()> &close)
{
    QList<PaletteAction> rows;
    QPointer<StudyModel> m = &model;
    auto add = [&rows](QString id, QString title, QString key, std::function<void()> run) {
        rows.append({std::move(id), std::move(title), std::move(key), std::move(run)});
    };

    if (state.answer) {
        if (const auto *answered = std::get_if<StudyAnswer::Answered>(&state.answer->value)) {
            const QString question = state.askedQuestion;
            const StudyAnswer::Answered captured = *answered;
            add(QStringLiteral("save"), WindowTr::tr("Save the answer as a finding"), {}, [m, captured, question, close] {
                if (m) {
                    QList<QUuid> sources;
                    for (const Passage &passage : captured.sources)
                        if (const std::optional<QUuid> id = excerptID(*m, passage))
                            sources.append(*id);
                    m->saveAnswerAsFinding(question, captured.text, sources);
                }
                close();
            });
        }
    }

    if (const std::optional<PendingSelection> selection = model.pendingSelection()) {
        const QList<Theme> themes = model.themesByWeight();
        for (qsizetype i = 0; i < themes.size() && i < 9; ++i) {
            const QString themeID = themes[i].id;
            const PendingSelection s = *selection;
            add(QStringLiteral("file") + themeID, WindowTr::tr("File the selection under %1").arg(themes[i].name),
                QString::number(i + 1), [m, s, themeID, close] {
                    if (m) {
                        const QUuid made = m->keepSelection(s.interview, s.turn, s.quote, s.at, s.endTurn, themeID);
                        m->setSelectedExcerpt(made);
                        m->setPendingSelection(std::nullopt);
                    }
                    close();
                });
        }
    }

    if (const std::optional<QUuid> selected = model.selectedExcerpt()) {
        const QUuid id = *selected;
        add(QStringLiteral("cite"), WindowTr::tr("Add the passage to the current finding"),
            native(QKeySequence(Qt::CTRL | Qt::Key_E)), [m, id, close] {
                if (m)
                    m->addToCurrentFinding(id);
                close();
            });
    }

    add(QStringLiteral("new"), WindowTr::tr("New theme"), QStringLiteral("N"), [m, close] {
        close();
        if (m)
            m->setSheet(StudySheet::newTheme(m->selectedExcerpt()));
    });
    auto go = [m, close](Place place) {
        return [m, close, place] {
            if (m)
                m->setPlace(place);
            close();
        };
    };
    add(QStringLiteral("inbox"), WindowTr::tr("Go to the Inbox"), native(QKeySequence(Qt::CTRL | Qt::Key_1)),
        go(Place::inbox));
    add(QStringLiteral("codebook"), WindowTr::tr("Go to the Codebook"), native(QKeySequence(Qt::CTRL | Qt::Key_3)),
        go(Place::codebook));
    add(QStringLiteral("report"), WindowTr::tr("Go to the Report"), native(QKeySequence(Qt::CTRL | Qt::Key_4)),
        go(Place::report));
    add(QStringLiteral("check"), WindowTr::tr("Check every claim"), {}, [m, close] {
        if (m)
            m->setPlace(Place::report);
        close();
        if (m)
            m->checkClaims(ThemeModels::onDevice());
    });
    auto sheet = [m, close](StudySheet::Kind kind) {
        return [m, close, kind] {
            close();
            if (m)
                m->setSheet(StudySheet::plain(kind));
        };
    };
    add(QStringLiteral("export"), WindowTr::tr("Export"), native(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)),
        sheet(StudySheet::Kind::exportStudy));
    add(QStringLiteral("journal"), WindowTr::tr("Write in the journal"), native(QKeySequence(Qt::CTRL | Qt::Key_J)),
        sheet(StudySheet::Kind::journal));
    add(QStringLiteral("methods"), WindowTr::tr("The methods record"), {}, sheet(StudySheet::Kind::methodsRecord));
    add(QStringLiteral("terms"), WindowTr::tr("Names and terms"), {}, sheet(StudySheet::Kind::namesAndTerms));

    if (const std::optional<InterviewRecord> open = model.interview(model.openInterview())) {
        const QUuid id = open->id;
        add(QStringLiteral("memo"), WindowTr::tr("Memo on %1").arg(open->code), {}, [m, close, id] {
            close();
            if (m)
                m->setSheet(StudySheet::interviewMemo(id));
        });
        add(QStringLiteral("correct"), WindowTr::tr("Correct this turn"), QStringLiteral("↩"), [m, close] {
            close();
            if (m && m->editTurnAtCaret)
                m->editTurnAtCaret();
        });
        add(QStringLiteral("listen"), WindowTr::tr("Next word worth a listen"),
            native(QKeySequence(Qt::ALT | Qt::Key_Down)), [m, close] {
                close();
                if (m && m->nextWorthAListen)
                    m->nextWorthAListen();
            });
    }

    for (const InterviewRecord &interview : model.file().interviews) {
        const QUuid id = interview.id;
        add(QStringLiteral("open") + id.toString(QUuid::WithoutBraces).toUpper(),
            WindowTr::tr("Open %1").arg(interview.title()), {}, [m, close, id] {
                if (m) {
                    m->setOpenInterview(id);
                    m->setPlace(Place::sessions);
                }
                close();
            });
    }
    return rows;
}

QList<PaletteAction> PaletteActions::shown(StudyModel &model, const State &state, const std::function<void()> &close)
{
    QList<PaletteAction> rows = all(model, state, close);
    const QString q = trimmed(state.query.toLower());
    if (!q.isEmpty() && !state.answer) {
        QList<PaletteAction> matching;
        for (PaletteAction &row : rows)
            if (row.title.toLower().contains(q))
                matching.append(std::move(row));
        return matching;
    }
    const qsizetype limit = state.answer ? 3 : 8;
    if (rows.size() > limit)
        rows.resize(limit);
    return rows;
}

} // namespace velmora
