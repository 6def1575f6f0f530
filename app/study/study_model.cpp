/*
 * Holds one open study for the interface: its contents, its undoable edits, its saving and its
 * window state, with signals for what changes. An edit goes through change() or type() into
 * commit(), which applies it, adds to the history, registers an undo step and starts the save
 * timers; undo and redo come in through runStep(). The timers lead to saveNow(), and the writer's
 * result returns to saveEnded(), which settles the problem text, a retry or a conflict. Claim
 * checks run on a worker with copies, and their verdicts are taken only if the findings are still
 * the ones checked.
 */
#include "app/study/study_model.h"

#include "app/study/study_step.h"
#include "app/study/study_tr.h"
#include "app/study/study_writer.h"
#include "app/study/theme_model_services.h"
#include "app/study/theme_models.h"
#include "core/engines/claim_checker.h"
#include "core/language_models/language_model_runtime.h"
#include "core/study/clock.h"
#include "core/study/people.h"
#include "core/study/text_kit.h"
#include "core/study/undo_merging.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace velmora {

// Maps a study's id to its live model without owning it. A QPointer turns null when its object is
// destroyed, so an entry left behind yields null rather than a dangling pointer.
static QHash<QUuid, QPointer<StudyModel>> &registry()
{
    static QHash<QUuid, QPointer<StudyModel>> models;
    return models;
}

// Gives each event its own id and the present time; callers add the theme, interview or excerpts
// concerned. A codebook version left unset is filled in by commit().
static StudyEvent researcherEvent(QLatin1String what)
{
    StudyEvent event;
    event.id = QUuid::createUuid();
    event.at = Date::now();
    event.who = StudyEvent::Who::researcher;
    event.what = what;
    return event;
}

// Observed fields notify only on a real change.
template<typename T, typename Signal>
static void assign(StudyModel *model, T &field, const T &value, Signal signal)
{
    if (field == value)
        return;
    // Set before the signal, so that slots reading the field back see the new value.
    field = value;
    emit(model->*signal)();
}

StudyModel::StudyModel(StudyFile file, QString url, std::shared_ptr<TimerSource> timers, QObject *parent)
    : QObject(parent), m_file(std::move(file)), m_url(std::move(url)),
      m_timers(timers ? std::move(timers) : TimerSource::qt())
{
    // The study as given is its file's: filling in the history start alone
    // is no reason to write it.
    if (!m_file.historySince) {
        // With no interviews and no history nothing has happened yet, so the history can be said
        // to reach back to the creation date. Otherwise earlier work may have gone unrecorded, and
        // it counts only from now.
        const bool untouched = m_file.interviews.isEmpty() && (!m_file.history || m_file.history->isEmpty());
        m_file.historySince = untouched ? m_file.created : Date::now();
    }
    m_readOnly = m_file.format > StudyFile::newestFormat;
    // Built after historySince is filled in, so the writer starts from the same contents that a
    // later write will hand it.
    m_writer = std::make_unique<StudyWriter>(m_url, m_file, m_readOnly);
    if (m_readOnly)
        m_saveProblem = readOnlyLine();
    if (m_file.isSample) {
        m_place = Place::sessions;
        if (!m_file.interviews.isEmpty())
            m_openInterview = m_file.interviews.first().id;
    }
    if (!m_file.report.findings.isEmpty())
        m_currentFinding = m_file.report.findings.first().id;
    // A second model for the same id replaces the first here, so live() finds the latest one.
    registry().insert(m_file.id, this);
}

StudyModel::~StudyModel()
{
    // Pending delays die with their handles; the writer, destroyed first,
    // lets its writes land.
    m_writer->waitForDone();
}

QString StudyModel::readOnlyLine()
{
    return StudyTr::tr("A newer Velmora made this study, so Velmora shows it without saving any change. Open it in "
                       "the newer Velmora to work on it.");
}

// Null for an unknown id as well as for a model already destroyed: value() gives an empty QPointer
// for a missing key.
StudyModel *StudyModel::live(const QUuid &studyID)
{
    return registry().value(studyID).data();
}

// Swaps in a whole file with no history entry, undo step or scheduled save. Edits that need those
// go through change() or type().
void StudyModel::setFile(const StudyFile &file)
{
    if (m_file == file)
        return;
    m_file = file;
    emit fileChanged();
}

// --- Named changes and undo ------------------------------------------------

void StudyModel::change(const QString &name, std::optional<StudyEvent> event,
                        const std::function<void(StudyFile &)> &edit)
{
    // Ends the typing session first, so that this edit is recorded as a change of its own and
    // typing afterwards begins a new session.
    endTyping();
    commit(name, std::move(event), edit);
}

void StudyModel::type(const QString &field, const QString &name, const std::function<void(StudyFile &)> &edit)
{
    // Edits to the same field continue its session; another field opens one with a new number. If
    // the counter stands at 4, the first edit opens session 5 and further ones stay in 5; moving
    // to another field opens 6, and coming back opens 7.
    if (!m_typing || m_typing->field != field)
        m_typing = Typing{field, ++m_typingSessions, false};
    commit(name, std::nullopt, edit);
}

void StudyModel::commit(const QString &name, std::optional<StudyEvent> event,
                        const std::function<void(StudyFile &)> &edit)
{
    // The history stays out of the snapshot: undo takes it from the live
    // study, and appending to it then never copies it.
    std::optional<QList<StudyEvent>> history = std::exchange(m_file.history, std::nullopt);
    // Taken while the history is out, so the comparison below looks at the contents alone. The
    // copy shares its lists with m_file until the edit writes to them.
    StudyFile before = m_file;
    try {
        edit(m_file);
    } catch (...) {
        // An edit that throws leaves the study as it was, history included, and the exception goes
        // on to the caller.
        m_file = std::move(before);
        m_file.history = std::move(history);
        throw;
    }
    // An edit must not write history itself: the line that puts the real one back would overwrite
    // it.
    Q_ASSERT(!m_file.history);
    const bool same = m_file == before;
    m_file.history = std::move(history);
    // An edit that changes nothing leaves no event, undo step, signal or save. Setting a role to
    // the value it already has ends here.
    if (same)
        return;

    // A typing session is one entry, dated when it began.
    if (!m_typing || !m_typing->recorded) {
        // An edit that brings no event still enters the history, as the researcher's change of
        // kind `other` under the step's name.
        StudyEvent taken = event ? std::move(*event) : researcherEvent(StudyEvent::What::other);
        if (!taken.name)
            taken.name = name;
        // This is the version after the edit: adding a theme to a codebook at version 3 records 4.
        if (!taken.codebookVersion)
            taken.codebookVersion = m_file.codebook.version;
        appendToHistory(std::move(taken));
        // Set only after a real change, so a session whose first edit changed nothing still gets
        // its entry later.
        if (m_typing)
            m_typing->recorded = true;
    }
    // Better-theme entries don't outlive the codebook they were set under, since a theme they name
    // may have been renamed or merged away.
    if (m_file.codebook != before.codebook)
        setBetterTheme({});
    emit fileChanged();
    // The snapshot is moved away here, after its last use in the codebook comparison.
    registerUndo(name, std::move(before));
    scheduleSave();
}

// Adds an event and saves, but registers no undo step: for things that happened, such as a
// finished claim check, rather than edits that could be taken back.
void StudyModel::record(StudyEvent event)
{
    if (!event.codebookVersion)
        event.codebookVersion = m_file.codebook.version;
    appendToHistory(std::move(event));
    emit fileChanged();
    scheduleSave();
}

void StudyModel::appendToHistory(StudyEvent event)
{
    if (!m_file.history)
        m_file.history = QList<StudyEvent>{};
    m_file.history->append(std::move(event));
}

void StudyModel::registerUndo(const QString &name, StudyFile restoring)
{
    // Without an undo manager the edit still stands and is saved; it just can't be undone.
    if (!m_undoManager)
        return;
    std::optional<StudyStep::Typing> typing;
    if (m_typing)
        typing = StudyStep::Typing{m_typing->field, m_typing->session};
    // The step gets the state before the edit and the state after it. The field and session number
    // mark it as part of one run of typing.
    m_undoManager->push(new StudyStep(this, name, std::move(restoring), m_file, std::move(typing)));
}

// Carries out an undo or a redo. The new study is worked out from three states, the current one,
// the one to restore and the one registered with the step, instead of putting a snapshot back
// whole. The return value serves the opposite direction: the same function on the same current
// study, with the last two swapped.
StudyFile StudyModel::runStep(const QString &name, bool undoing, const StudyFile &restoring,
                              const StudyFile &registered)
{
    endTyping();
    // As in commit(), the history is lifted out first, so going back never shortens it. Adding a
    // theme and undoing that leaves two entries, the addition and the undoing.
    std::optional<QList<StudyEvent>> history = std::exchange(m_file.history, std::nullopt);
    const StudyFile current = m_file;
    m_file = velmora::undoing(current, restoring, registered);
    m_file.history = std::move(history);
    StudyEvent event = researcherEvent(undoing ? StudyEvent::What::undone : StudyEvent::What::redone);
    event.name = name;
    appendToHistory(std::move(event));
    emit fileChanged();
    scheduleSave();
    return velmora::undoing(current, registered, restoring);
}

// --- Saving -----------------------------------------------------------------

void StudyModel::scheduleSave()
{
    // The handles die with the controller, so a released study is not saved.
    m_saveTask = m_timers->start(saveDelay, [this] { saveNow(); });
    // Edits that never pause are still written, at most this long after the
    // first of them.
    if (!m_deadlineTask)
        m_deadlineTask = m_timers->start(longestDelay, [this] { saveNow(); });
}

void StudyModel::saveNow()
{
    // Both handles must go: scheduleSave() starts a deadline only while none is held, so a
    // leftover handle would leave later edits without one.
    m_saveTask.reset();
    m_deadlineTask.reset();
    // A timer started before the study was removed may still fire; nothing is written then.
    if (isRemoved())
        return;
    // Passing `this` as the context runs the continuation on the model's thread and drops it if
    // the model is destroyed first.
    m_writer->write(m_file).then(this, [this](const StudyWriter::Result &result) { saveEnded(result); });
}

// Blocks until the write ends, for callers that need the outcome before going on. It calls
// saveEnded() itself, because a continuation on this thread couldn't run while the thread is
// waiting.
StudyWriter::Outcome StudyModel::saveAndWait()
{
    m_saveTask.reset();
    m_deadlineTask.reset();
    if (isRemoved())
        return StudyWriter::Outcome::skipped;
    QFuture<StudyWriter::Result> future = m_writer->write(m_file);
    future.waitForFinished();
    const StudyWriter::Result result = future.result();
    saveEnded(result);
    return result.outcome;
}

void StudyModel::saveEnded(const StudyWriter::Result &result)
{
    // An outcome that comes back after a newer one has been heard is old news.
    if (result.generation <= m_heardGeneration) {
        // Once generation 5 has been heard, a late result of 4 is dropped, so its failure can't
        // replace the success of 5. The signal still goes out, so that whoever waits for a save to
        // end is answered.
        emit saveFinished();
        return;
    }
    m_heardGeneration = result.generation;
    switch (result.outcome) {
    case StudyWriter::Outcome::written:
    case StudyWriter::Outcome::unchanged:
        m_saveFailure.clear();
        m_conflict = false;
        // A good save clears the problem, except that a read-only study keeps its standing line.
        setSaveProblem(m_readOnly ? std::optional<QString>(readOnlyLine()) : std::nullopt);
        break;
    case StudyWriter::Outcome::failed:
        m_saveFailure = result.why.isEmpty() ? StudyTr::tr("The file could not be written.") : result.why;
        setSaveProblem(StudyTr::tr("Velmora couldn't save this study. Check there's room on the disk; it keeps trying."));
        // One retry waits at a time; further failures meanwhile only refresh the text. A success
        // in between doesn't cancel it, and it then writes the study as it stands.
        if (!m_retryingSave) {
            m_retryingSave = true;
            m_retryTask = m_timers->start(retryDelay, [this] {
                // Cleared before the save starts, so that a retry that fails can arrange the next
                // one.
                m_retryingSave = false;
                saveNow();
            });
        }
        break;
    case StudyWriter::Outcome::conflict:
        // Trying again would find the same file: the researcher decides.
        if (!m_conflict) {
            // Stays set until a write succeeds, so saveConflict goes out once per conflict and not
            // again at each later save.
            m_conflict = true;
            setSaveProblem(conflictLine());
            emit saveConflict();
        }
        break;
    case StudyWriter::Outcome::readOnly:
    case StudyWriter::Outcome::skipped:
        break;
    }
    emit saveFinished();
}

QString StudyModel::conflictLine()
{
    return StudyTr::tr("Velmora didn't save this study: its file was changed or removed outside Velmora. Keep your "
                       "version under a new name, or reload the file.");
}

// Waits for writes already handed to the writer and starts none, so edits still waiting on a timer
// are not included; saveAndWait() covers those.
void StudyModel::waitForWrites()
{
    m_writer->waitForDone();
}

// The writer keeps the flag, so the model has no copy that could disagree with it.
bool StudyModel::isRemoved() const
{
    return m_writer->isRemoved();
}

void StudyModel::setRemoved(bool removed)
{
    // A study in the Bin stays there for this controller.
    if (!removed || isRemoved())
        return;
    // Marked before the signal, so slots already find isRemoved() true.
    m_writer->markRemoved();
    emit this->removed();
}

// --- Window state -----------------------------------------------------------

void StudyModel::setPlace(Place place) { assign(this, m_place, place, &StudyModel::placeChanged); }
void StudyModel::setOpenInterview(const std::optional<QUuid> &id)
{
    assign(this, m_openInterview, id, &StudyModel::openInterviewChanged);
}
void StudyModel::setSelectedExcerpt(const std::optional<QUuid> &id)
{
    assign(this, m_selectedExcerpt, id, &StudyModel::selectedExcerptChanged);
}
void StudyModel::setPendingFind(const std::optional<PendingFind> &find)
{
    // The same hit found again is shown again.
    m_pendingFind = find;
    emit pendingFindChanged();
}
void StudyModel::setInboxTab(InboxTab tab) { assign(this, m_inboxTab, tab, &StudyModel::inboxTabChanged); }
void StudyModel::setCodebookMode(CodebookMode mode)
{
    assign(this, m_codebookMode, mode, &StudyModel::codebookModeChanged);
}
void StudyModel::setOpenThemeOnLaunch(const std::optional<QString> &theme)
{
    assign(this, m_openThemeOnLaunch, theme, &StudyModel::openThemeOnLaunchChanged);
}
void StudyModel::setCurrentFinding(const std::optional<QUuid> &id)
{
    assign(this, m_currentFinding, id, &StudyModel::currentFindingChanged);
}
void StudyModel::setShowPalette(bool show) { assign(this, m_showPalette, show, &StudyModel::showPaletteChanged); }
void StudyModel::setPaletteQuery(const QString &query)
{
    assign(this, m_paletteQuery, query, &StudyModel::paletteQueryChanged);
}
void StudyModel::setSheet(const std::optional<StudySheet> &sheet)
{
    // Presenting a sheet is an act even when the same sheet is asked again.
    m_sheet = sheet;
    emit sheetChanged();
}
void StudyModel::setPendingSelection(const std::optional<PendingSelection> &selection)
{
    assign(this, m_pendingSelection, selection, &StudyModel::pendingSelectionChanged);
}
void StudyModel::setBetterTheme(const QHash<QUuid, std::optional<QString>> &betterTheme)
{
    assign(this, m_betterTheme, betterTheme, &StudyModel::betterThemeChanged);
}
void StudyModel::setClaimResults(const QHash<QUuid, ClaimStatus> &results)
{
    assign(this, m_claimResults, results, &StudyModel::claimResultsChanged);
}
void StudyModel::setCheckingClaims(bool checking)
{
    assign(this, m_checkingClaims, checking, &StudyModel::checkingClaimsChanged);
}
void StudyModel::setClaimProblem(const std::optional<QString> &problem)
{
    assign(this, m_claimProblem, problem, &StudyModel::claimProblemChanged);
}
void StudyModel::setSaveProblem(const std::optional<QString> &problem)
{
    assign(this, m_saveProblem, problem, &StudyModel::saveProblemChanged);
}
void StudyModel::setStatus(const std::optional<QString> &status)
{
    assign(this, m_status, status, &StudyModel::statusChanged);
}
void StudyModel::setProgress(const std::optional<double> &progress)
{
    assign(this, m_progress, progress, &StudyModel::progressChanged);
}
void StudyModel::setProcessing(bool processing)
{
    assign(this, m_isProcessing, processing, &StudyModel::isProcessingChanged);
}

// Gives out a share that counts as one hold however often it is copied, because the deleter runs
// when the last copy goes. It runs although the held pointer is null, which a default-made Hold,
// having no deleter, would not do. Two calls to hold() need both shares gone before holdsEnded is
// sent.
StudyModel::Hold StudyModel::hold()
{
    ++m_holds;
    // A share may end on a worker, with the future that carried it: the
    // count changes on the main thread only, and not at all once the
    // controller is gone.
    return Hold(nullptr, [model = QPointer<StudyModel>(this)](void *) {
        // The decrement is queued to the application object, whose thread is the main one, and the
        // model is looked at only there. Without an application there is nothing to deliver it.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [model] {
                    if (model && --model->m_holds == 0)
                        emit model->holdsEnded();
                },
                Qt::QueuedConnection);
    });
}

// --- Reviewing ----------------------------------------------------------------

std::optional<InterviewRecord> StudyModel::interview(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    // The result is a copy: it outlasts later edits, but changing it doesn't change the study.
    for (const InterviewRecord &interview : m_file.interviews)
        if (interview.id == *id)
            return interview;
    return std::nullopt;
}

// Searches all interviews in file order and returns copies of the excerpt and of the interview
// that holds it, or nothing if the id is unknown.
std::optional<InterviewExcerpt> StudyModel::locate(const QUuid &excerpt) const
{
    for (const InterviewRecord &interview : m_file.interviews)
        for (const Excerpt &e : interview.excerpts)
            if (e.id == excerpt)
                return InterviewExcerpt{interview, e};
    return std::nullopt;
}

// Builds an edit for change() instead of running one, and captures by value so that it can outlive
// this call. An excerpt that isn't in the study leaves it untouched, and commit() then drops the
// change.
std::function<void(StudyFile &)> StudyModel::editExcerpt(const QUuid &excerpt, std::function<void(Excerpt &)> change)
{
    return [excerpt, change = std::move(change)](StudyFile &study) {
        // Find it read-only first, so that only its own interview is copied.
        const QList<InterviewRecord> &interviews = study.interviews;
        for (qsizetype i = 0; i < interviews.size(); ++i) {
            const QList<Excerpt> &excerpts = interviews[i].excerpts;
            for (qsizetype j = 0; j < excerpts.size(); ++j) {
                if (excerpts[j].id == excerpt) {
                    // This write may detach the lists, after which `excerpts` can still refer to
                    // the old shared copy, so the search ends here.
                    change(study.interviews[i].excerpts[j]);
                    return;
                }
            }
        }
    };
}

// Confirms the excerpt where it is. Its theme and codebookVersion stay as they were, unlike in
// accept(), which stamps the current version.
void StudyModel::keep(const QUuid &excerpt)
{
    StudyEvent event = researcherEvent(StudyEvent::What::keptAsFiled);
    event.excerpts = QList<QUuid>{excerpt};
    change(StudyTr::tr("Keep"), std::move(event), editExcerpt(excerpt, [](Excerpt &e) {
               e.state = ExcerptState::kept;
               e.confirmed = true;
               e.before.reset();
           }));
}

void StudyModel::accept(const QUuid &excerpt)
{
    const std::optional<InterviewExcerpt> found = locate(excerpt);
    // Only an excerpt whose theme is still in the codebook can be accepted; otherwise nothing is
    // changed or recorded.
    if (!found || !found->excerpt.themeID || !m_file.codebook.theme(*found->excerpt.themeID))
        return;
    const qint64 version = m_file.codebook.version;
    StudyEvent event = researcherEvent(StudyEvent::What::accepted);
    event.excerpts = QList<QUuid>{excerpt};
    event.theme = found->excerpt.themeID;
    // Until it is confirmed, the theme on an excerpt is a suggestion, so the event notes it beside
    // the accepted one. For a confirmed excerpt suggestedTheme stays unset.
    if (!found->excerpt.confirmed)
        event.suggestedTheme = found->excerpt.themeID;
    change(StudyTr::tr("Accept"), std::move(event), editExcerpt(excerpt, [version](Excerpt &e) {
               e.state = ExcerptState::kept;
               e.confirmed = true;
               e.codebookVersion = version;
           }));
}

void StudyModel::fileUnder(const QUuid &excerpt, const QString &theme)
{
    const std::optional<Theme> target = m_file.codebook.theme(theme);
    if (!target)
        return;
    const qint64 version = m_file.codebook.version;
    // Looked up before the edit overwrites themeID. If T1 was suggested and the researcher files
    // under T2, the event carries theme T2 and suggestedTheme T1, which keeps the correction
    // readable.
    const std::optional<InterviewExcerpt> found = locate(excerpt);
    StudyEvent event = researcherEvent(StudyEvent::What::filed);
    event.excerpts = QList<QUuid>{excerpt};
    event.theme = theme;
    if (found && !found->excerpt.confirmed)
        event.suggestedTheme = found->excerpt.themeID;
    change(StudyTr::tr("File under %1").arg(target->name), std::move(event),
           editExcerpt(excerpt, [theme, version](Excerpt &e) {
               e.themeID = theme;
               e.state = ExcerptState::kept;
               e.confirmed = true;
               e.codebookVersion = version;
           }));
}

// Takes `ids` out of every claim's citations, copying only the claims that
// cite one of them.
static void removeCitations(ReportDraft &report, const QSet<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    const auto cites = [&ids](const Claim &claim) {
        return std::any_of(claim.citations.begin(), claim.citations.end(), [&ids](const QUuid &id) { return ids.contains(id); });
    };
    for (qsizetype f = 0; f < report.findings.size(); ++f) {
        // The write below may detach the report's lists and leave this reference on the old shared
        // copy. Claims are neither added nor removed here, so the index fits both.
        const QList<Claim> &claims = std::as_const(report.findings)[f].claims;
        for (qsizetype c = 0; c < claims.size(); ++c)
            if (cites(claims[c]))
                report.findings[f].claims[c].citations.removeIf([&ids](const QUuid &id) { return ids.contains(id); });
    }
}

void StudyModel::notRelevant(const QUuid &excerpt)
{
    StudyEvent event = researcherEvent(StudyEvent::What::setAside);
    event.excerpts = QList<QUuid>{excerpt};
    change(StudyTr::tr("Not Relevant"), std::move(event), [excerpt](StudyFile &study) {
        const auto isIt = [excerpt](const Excerpt &e) { return e.id == excerpt; };
        for (qsizetype i = 0; i < study.interviews.size(); ++i) {
            const QList<Excerpt> &excerpts = std::as_const(study.interviews)[i].excerpts;
            if (std::any_of(excerpts.begin(), excerpts.end(), isIt))
                study.interviews[i].excerpts.removeIf(isIt);
        }
        // Done in the same edit, so that no claim is left citing the removed excerpt and both
        // belong to one undo step.
        removeCitations(study.report, {excerpt});
    });
    // The selection is window state outside the undo step, so undoing brings the excerpt back but
    // doesn't select it again.
    if (m_selectedExcerpt == excerpt)
        setSelectedExcerpt(std::nullopt);
}

QUuid StudyModel::keepSelection(const QUuid &interview, qint64 turn, const QString &quote, std::optional<qint64> at,
                                std::optional<qint64> endTurn, const std::optional<QString> &theme)
{
    // An id that isn't in the codebook still goes onto the excerpt; only the name is missing, so
    // `code` stays empty and the step's name uses a general word.
    const std::optional<Theme> found = theme ? m_file.codebook.theme(*theme) : std::nullopt;
    Excerpt excerpt;
    excerpt.id = QUuid::createUuid();
    excerpt.turn = turn;
    excerpt.code = found ? found->name : QString();
    excerpt.quote = quote;
    excerpt.themeID = theme;
    excerpt.codebookVersion = m_file.codebook.version;
    excerpt.at = at;
    excerpt.endTurn = endTurn;
    // Choosing a theme by hand is already the decision, so the excerpt starts out kept and
    // confirmed. Without a theme it is notFiled, which puts it into suggestionsToReview().
    excerpt.state = theme ? ExcerptState::kept : ExcerptState::notFiled;
    excerpt.confirmed = theme.has_value();

    StudyEvent event = researcherEvent(StudyEvent::What::keptByHand);
    event.interview = interview;
    event.turn = turn;
    event.excerpts = QList<QUuid>{excerpt.id};
    event.theme = theme;
    const QString name = !theme ? StudyTr::tr("Keep Passage")
                                : StudyTr::tr("File under %1").arg(found ? found->name : StudyTr::tr("theme"));
    change(name, std::move(event), [interview, excerpt](StudyFile &study) {
        for (qsizetype i = 0; i < study.interviews.size(); ++i) {
            if (std::as_const(study.interviews)[i].id != interview)
                continue;
            QList<Excerpt> &excerpts = study.interviews[i].excerpts;
            excerpts.append(excerpt);
            // Keeps excerpts in turn order, with the newest last within its turn: turns 2, 5, 9
            // and a new 5 become 2, 5, new 5, 9.
            std::stable_sort(excerpts.begin(), excerpts.end(),
                             [](const Excerpt &a, const Excerpt &b) { return a.turn < b.turn; });
            return;
        }
    });
    return excerpt.id;
}

// Unfiled passages count as open questions along with suggestions. The pairs are copies in file
// order; excerpts in state worthALook have their own list.
QList<InterviewExcerpt> StudyModel::suggestionsToReview() const
{
    QList<InterviewExcerpt> pairs;
    for (const InterviewRecord &interview : m_file.interviews)
        for (const Excerpt &e : interview.excerpts)
            if (e.state == ExcerptState::suggested || e.state == ExcerptState::notFiled)
                pairs.append({interview, e});
    return pairs;
}

QList<InterviewExcerpt> StudyModel::worthALook() const
{
    QList<InterviewExcerpt> pairs;
    for (const InterviewRecord &interview : m_file.interviews)
        for (const Excerpt &e : interview.excerpts)
            if (e.state == ExcerptState::worthALook)
                pairs.append({interview, e});
    return pairs;
}

// Counts excerpts whatever their state, unconfirmed suggestions included. A theme without excerpts
// has no entry, so readers use value(), which gives 0.
QHash<QString, int> StudyModel::themeCounts() const
{
    QHash<QString, int> counts;
    for (const InterviewRecord &interview : m_file.interviews)
        for (const Excerpt &e : interview.excerpts)
            if (e.themeID)
                ++counts[*e.themeID];
    return counts;
}

// Plain text order: Unicode scalar values, canonically equivalent names
// equal.
static int compareNames(const QString &a, const QString &b)
{
    // Normalising makes an accented letter equal to its base letter plus combining mark. Whole
    // code points are needed because UTF-16 order differs: U+1F600 begins with the unit D83D and
    // would sort before U+FF21, while here it comes after it.
    const QList<uint> x = TextKit::nfc(a).toUcs4();
    const QList<uint> y = TextKit::nfc(b).toUcs4();
    const auto [i, j] = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    // The shorter name comes first when it begins the longer one: "Cost" before "Costs".
    if (i == x.end())
        return j == y.end() ? 0 : -1;
    if (j == y.end())
        return 1;
    return *i < *j ? -1 : 1;
}

QList<Theme> StudyModel::themesByWeight() const
{
    const QHash<QString, int> counts = themeCounts();
    QList<Theme> themes = m_file.codebook.themes;
    // Most excerpts first, then by name. Trust with 2, Price with 5 and Access with 2 come out as
    // Price, Access, Trust; themes equal in both keep their codebook order.
    std::stable_sort(themes.begin(), themes.end(), [&counts](const Theme &a, const Theme &b) {
        const int ca = counts.value(a.id), cb = counts.value(b.id);
        if (ca != cb)
            return ca > cb;
        return compareNames(a.name, b.name) < 0;
    });
    return themes;
}

QString StudyModel::themeLine(const QString &theme) const
{
    // Gives a line such as "1 excerpt · 1 of 5 people". Zero takes the plural form, "0 excerpts".
    const int count = themeCounts().value(theme);
    const QString excerpts = count == 1 ? StudyTr::tr("1 excerpt") : StudyTr::tr("%1 excerpts").arg(count);
    return StudyTr::tr("%1 · %2 of %3 people")
        .arg(excerpts)
        .arg(People::people(m_file, theme).size())
        .arg(People::participants(m_file).size());
}

// --- Themes and interviews ------------------------------------------------------

QString StudyModel::newThemeID(const Codebook &codebook)
{
    QString id;
    // An id is T and the first eight hex digits of a UUID, such as T3F2A9C01. A cut-down UUID may
    // repeat, so it draws again while the codebook already has that id.
    do
        id = QStringLiteral("T") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
    while (codebook.theme(id));
    return id;
}

QString StudyModel::addTheme(const QString &name, const QString &definition)
{
    const QString id = newThemeID(m_file.codebook);
    StudyEvent event = researcherEvent(StudyEvent::What::themeAdded);
    event.theme = id;
    // Capturing by reference works because commit() runs the edit before it returns, while the
    // arguments still exist.
    change(StudyTr::tr("New Theme"), std::move(event), [&](StudyFile &study) {
        study.codebook.themes.append(Theme{id, name, definition, std::nullopt});
        // Adding, renaming and merging themes each raise the version. Excerpts store the version
        // they were filed under, which shows the state of the codebook they were judged against.
        ++study.codebook.version;
    });
    return id;
}

void StudyModel::renameTheme(const QString &theme, const QString &name, const QString &definition)
{
    StudyEvent event = researcherEvent(StudyEvent::What::themeRenamed);
    event.theme = theme;
    change(StudyTr::tr("Rename Theme"), std::move(event), [&](StudyFile &study) {
        for (Theme &t : study.codebook.themes) {
            if (t.id == theme) {
                t.name = name;
                t.definition = definition;
                // Raised on a match even if both texts are the same as before, so commit() sees a
                // change. An unknown theme changes nothing and leaves no step.
                ++study.codebook.version;
                return;
            }
        }
    });
}

void StudyModel::merge(const QString &theme, const QString &into)
{
    // Merging a theme into itself must stop here: its excerpts would stay where they are and the
    // theme they point to would then be removed.
    if (theme == into || !m_file.codebook.theme(theme) || !m_file.codebook.theme(into))
        return;
    StudyEvent event = researcherEvent(StudyEvent::What::themesMerged);
    event.theme = into;
    change(StudyTr::tr("Merge Themes"), std::move(event), [&](StudyFile &study) {
        for (qsizetype i = 0; i < study.interviews.size(); ++i) {
            const QList<Excerpt> &excerpts = std::as_const(study.interviews)[i].excerpts;
            for (qsizetype j = 0; j < excerpts.size(); ++j)
                if (excerpts[j].themeID == theme)
                    study.interviews[i].excerpts[j].themeID = into;
        }
        // Its excerpts have moved by now, in the same edit, so none keeps the id of the removed
        // theme. Their state and codebookVersion stay as they were.
        study.codebook.themes.removeIf([&theme](const Theme &t) { return t.id == theme; });
        ++study.codebook.version;
    });
}

void StudyModel::removeInterview(const QUuid &interview)
{
    // Gathered before the edit, because the excerpts go with the interview and their citations
    // couldn't be traced afterwards. The selection test at the end needs them too.
    QSet<QUuid> excerpts;
    if (const std::optional<InterviewRecord> found = this->interview(interview))
        for (const Excerpt &e : found->excerpts)
            excerpts.insert(e.id);
    StudyEvent event = researcherEvent(StudyEvent::What::interviewRemoved);
    event.interview = interview;
    change(StudyTr::tr("Remove Interview"), std::move(event), [&](StudyFile &study) {
        study.interviews.removeIf([&interview](const InterviewRecord &r) { return r.id == interview; });
        removeCitations(study.report, excerpts);
    });
    if (m_openInterview == interview)
        setOpenInterview(std::nullopt);
    if (m_selectedExcerpt && excerpts.contains(*m_selectedExcerpt))
        setSelectedExcerpt(std::nullopt);
}

void StudyModel::setRole(const QUuid &interview, const QString &role)
{
    change(StudyTr::tr("Rename"), std::nullopt, [&](StudyFile &study) {
        for (qsizetype i = 0; i < study.interviews.size(); ++i) {
            if (std::as_const(study.interviews)[i].id == interview) {
                study.interviews[i].role = role;
                return;
            }
        }
    });
}

// --- Settings and the report ------------------------------------------------------

void StudyModel::setQuestion(const QString &question)
{
    // The field key joins keystrokes into one session: a question typed letter by letter gets one
    // history entry, though each letter still registers a step and restarts the save timer.
    type(QStringLiteral("question"), StudyTr::tr("Edit Question"), [&](StudyFile &study) { study.question = question; });
}

void StudyModel::setNumbers(std::optional<NumberStyle> style)
{
    change(StudyTr::tr("Number Style"), std::nullopt, [&](StudyFile &study) { study.numbers = style; });
}

void StudyModel::setAnonymise(bool anonymise)
{
    change(anonymise ? StudyTr::tr("Anonymise Exports") : StudyTr::tr("Keep Names in Exports"), std::nullopt,
           [&](StudyFile &study) { study.anonymise = anonymise; });
}

void StudyModel::updateReport(const QString &name, const std::function<void(ReportDraft &)> &edit)
{
    change(name, std::nullopt, [&](StudyFile &study) {
        edit(study.report);
        // The clock counts milliseconds: two edits within one must still
        // differ, or the second would be dropped as no change.
        Date now = Date::now();
        // The negated comparison also catches a clock set back. With the last edit at 1000.005 and
        // the clock at 1000.005 or 1000.002, the new stamp is 1000.006.
        if (study.report.edited && !(now.secondsSince2001 > study.report.edited->secondsSince2001))
            now.secondsSince2001 = study.report.edited->secondsSince2001 + 0.001;
        // The later stamp makes the call count as a change even when `edit` altered nothing else,
        // so commit() records it.
        study.report.edited = now;
    });
}

// --- Findings -------------------------------------------------------------------------

void StudyModel::addToCurrentFinding(const QUuid &excerpt)
{
    const auto isCurrent = [this](const Finding &f) { return m_currentFinding == f.id; };
    const QList<Finding> &findings = m_file.report.findings;
    // The current finding is window state that undo doesn't adjust, so it may name a finding no
    // longer in the report. A new one is made then, as a change of its own before the citation is
    // added.
    if (!m_currentFinding || std::none_of(findings.begin(), findings.end(), isCurrent)) {
        const Finding finding{QUuid::createUuid(), StudyTr::tr("New finding"), {}};
        updateReport(StudyTr::tr("New Finding"), [&](ReportDraft &report) { report.findings.append(finding); });
        clearClaimResults();
        setCurrentFinding(finding.id);
    }
    // Read again because a new finding may just have become current, and copied so that the edit
    // works with one fixed id.
    const std::optional<QUuid> current = m_currentFinding;
    updateReport(StudyTr::tr("Add to Finding"), [&](ReportDraft &report) {
        for (Finding &finding : report.findings) {
            if (finding.id != current)
                continue;
            // A citation needs a claim to belong to, so a finding without claims gets one with
            // empty text. Otherwise the last claim takes it, and an excerpt it already cites isn't
            // added twice.
            if (finding.claims.isEmpty())
                finding.claims.append(Claim{QUuid::createUuid(), QString(), {}});
            QList<QUuid> &citations = finding.claims.last().citations;
            if (!citations.contains(excerpt))
                citations.append(excerpt);
            return;
        }
    });
    // Verdicts belong to the claims and citations that were checked, and these have just changed.
    clearClaimResults();
}

void StudyModel::saveAnswerAsFinding(const QString &question, const QString &text, const QList<QUuid> &sources)
{
    const Finding finding{QUuid::createUuid(), question, {Claim{QUuid::createUuid(), text, sources}}};
    updateReport(StudyTr::tr("Save Answer as Finding"), [&](ReportDraft &report) { report.findings.append(finding); });
    clearClaimResults();
    // Made current only once the finding is in the report, so slots of currentFindingChanged can
    // look it up.
    setCurrentFinding(finding.id);
    if (m_place != Place::report)
        setPlace(Place::report);
}

ReportDocument StudyModel::reportDocument() const
{
    ReportDocument document;
    document.title = m_file.report.title.isEmpty() ? m_file.name : m_file.report.title;
    document.summary = m_file.report.summary;
    document.findings = m_file.report.findings;
    // The same source that checkClaims() gives to the checker, so report and check draw on the
    // same set of excerpts.
    document.excerpts = People::citable(m_file);
    return document;
}

QString StudyModel::citation(const Excerpt &excerpt, const InterviewRecord &interview)
{
    QString label = People::person(interview, excerpt);
    if (!interview.transcript)
        return label;
    // The turn may be missing or have no start; the label is then the person alone. A start of 0
    // is shown, as it is a real position.
    const std::optional<Turn> turn = interview.transcript->turn(excerpt.turn);
    // A start that no clock could show is no start.
    if (turn && turn->start && std::isfinite(*turn->start) && *turn->start >= 0)
        label += QLatin1Char(' ') + Clock::string(*turn->start);
    return label;
}

// --- Claim checks ------------------------------------------------------------------------

namespace {

// What the worker hands back. Missing results mean that the check threw; an empty list is a check
// that ended without any.
struct ClaimCheckOutcome {
    std::optional<QList<ClaimResult>> results;
    // Asked only after a failure.
    bool onDeviceAvailable = false;
};

} // namespace

void StudyModel::checkClaims(std::shared_ptr<const ThemeModel> model)
{
    // A null hold has no deleter, so this check doesn't count towards holdsEnded.
    checkClaims(std::move(model), nullptr);
}

void StudyModel::checkClaims(std::shared_ptr<const ThemeModel> model, Hold hold)
{
    // Checks may overlap: with two running, the first to end leaves 1 and the checking flag stays
    // on, and the second brings it to 0 and turns it off.
    ++m_runningChecks;
    setCheckingClaims(true);
    setClaimProblem(std::nullopt);
    const QList<Finding> before = m_file.report.findings;
    const QHash<QUuid, CitedExcerpt> excerpts = People::citable(m_file);
    const auto &onDevice = ThemeModelServices::current().onDevice;
    // Null when no on-device service is set up; after a failure the worker then reports the model
    // as unavailable.
    std::shared_ptr<const LanguageModelRuntime> runtime = onDevice ? onDevice() : nullptr;
    // The worker holds copies only; its result is dropped with the controller.
    QtConcurrent::run([model = std::move(model), before, excerpts, runtime = std::move(runtime)] {
        ClaimCheckOutcome outcome;
        // Exceptions are turned into an outcome because a continuation that takes a plain result
        // isn't called after a throw. The running count would then never come down and the
        // checking flag would stay on.
        try {
            outcome.results = ClaimChecker(model).check(before, excerpts);
        } catch (...) {
            // Asking the model server may take a while: not on the main thread.
            outcome.onDeviceAvailable = runtime && runtime->isAvailable();
        }
        return outcome;
    }).then(this, [this, before, hold = std::move(hold)](const ClaimCheckOutcome &outcome) {
        if (!outcome.results) {
            setClaimProblem(outcome.onDeviceAvailable
                                ? StudyTr::tr("Velmora couldn't check the claims just now. Try again in a moment.")
                                : StudyTr::tr("Checking claims needs the on-device model, which is off on this computer. "
                                              "Start the on-device model server, as the README describes."));
        } else if (m_file.report.findings == before) {
            // Reached only while the findings equal the ones checked. After an edit in the
            // meantime the verdicts are dropped and not recorded, since they would speak of other
            // text.
            QHash<QUuid, ClaimStatus> results;
            int holding = 0;
            for (const ClaimResult &result : *outcome.results) {
                // If a claim id turns up twice its first status is kept, while the event's counts
                // run over all results.
                if (!results.contains(result.claim.id))
                    results.insert(result.claim.id, result.status);
                if (result.status.kind == ClaimStatus::Kind::holdsUp)
                    ++holding;
            }
            setClaimResults(results);
            StudyEvent event;
            event.id = QUuid::createUuid();
            event.at = Date::now();
            event.who = StudyEvent::Who::appleOnDevice;
            event.what = StudyEvent::What::claimsChecked;
            // With five results of which three hold up, the history says 3 of 5.
            event.count = holding;
            event.of = int(outcome.results->size());
            record(std::move(event));
        }
        if (--m_runningChecks == 0)
            setCheckingClaims(false);
    });
}

void StudyModel::recheckClaims(const QSet<QUuid> &excerpts)
{
    if (excerpts.isEmpty())
        return;
    QList<QUuid> citing;
    for (const Finding &finding : m_file.report.findings)
        for (const Claim &claim : finding.claims)
            if (std::any_of(claim.citations.begin(), claim.citations.end(),
                            [&excerpts](const QUuid &id) { return excerpts.contains(id); }))
                citing.append(claim.id);
    // There is nothing to renew when no claim cites these excerpts or when no verdicts are held,
    // as before a first check.
    if (citing.isEmpty() || m_claimResults.isEmpty())
        return;
    // Only the affected verdicts go at once. If A, B and C have verdicts and only B cites a moved
    // passage, A and C stay in place while the check, which covers all findings, runs.
    QHash<QUuid, ClaimStatus> kept = m_claimResults;
    for (const QUuid &claim : citing)
        kept.remove(claim);
    setClaimResults(kept);
    // The passages moved for good: the check's verdict is kept even when the
    // window closes before it ends.
    checkClaims(ThemeModels::onDevice(), hold());
}

std::optional<QString> StudyModel::claimSummary() const
{
    QList<ClaimResult> results;
    for (const Finding &finding : m_file.report.findings) {
        for (const Claim &claim : finding.claims) {
            const auto found = m_claimResults.constFind(claim.id);
            // One claim without a verdict is enough to give no summary, so it disappears while a
            // recheck is under way.
            if (found == m_claimResults.cend())
                return std::nullopt;
            results.append(ClaimResult{claim, *found});
        }
    }
    if (results.isEmpty())
        return std::nullopt;
    return ClaimChecker::summary(results);
}

} // namespace velmora
