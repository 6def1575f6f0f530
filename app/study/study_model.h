#pragma once

#include "app/study/codebook_mode.h"
#include "app/study/inbox_tab.h"
#include "app/study/pending_find.h"
#include "app/study/pending_selection.h"
#include "app/study/place.h"
#include "app/study/study_sheet.h"
#include "app/study/study_writer.h"
#include "app/study/timer_source.h"
#include "core/engines/claim_status.h"
#include "core/exports/methods_record.h"
#include "core/exports/report_document.h"
#include "core/study/interview_excerpt.h"
#include "core/study/number_style.h"
#include "core/study/study_file.h"
#include "core/transcripts/wording_suggestion.h"

#include <QFuture>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class StudyStep;
class ThemeModel;

// The live state of one open study: the study value and the state of its
// window. Every edit of the researcher's is one named change of the whole
// study (`change`): a history event, one step on the window's undo stack and
// a save shortly after. Work of the system is appended with `record`. Lives
// on the main thread; each observed field has its own change signal, sent
// only when the value really changes (`sheet` and `pendingFind` on every set).
// An owner that holds it in a shared pointer lets its processing run keep it
// alive after its window has let it go.
class StudyModel final : public QObject, public std::enable_shared_from_this<StudyModel> {
    Q_OBJECT

public:
    // How long after the last edit the study is written, and how long a
    // failed save waits before it tries again.
    static constexpr std::chrono::milliseconds saveDelay{400};
    static constexpr std::chrono::milliseconds retryDelay{60000};
    // The longest a study waits to be written while edits keep coming.
    static constexpr std::chrono::milliseconds longestDelay{2000};

    StudyModel(StudyFile file, QString url, std::shared_ptr<TimerSource> timers = {}, QObject *parent = nullptr);
    ~StudyModel() override;

    // The live controller of a study, while one exists.
    static StudyModel *live(const QUuid &studyID);

    // --- The study --------------------------------------------------------

    const StudyFile &file() const { return m_file; }
    // Work of the system that registers no undo step: no event, no save.
    void setFile(const StudyFile &file);
    const QString &url() const { return m_url; }

    // One named change: runs `edit` on the study and, when the study then
    // differs, records the event (the given one or a default one), registers
    // one undo step under `name` and schedules a save. `edit` must not touch
    // the history.
    void change(const QString &name, std::optional<StudyEvent> event, const std::function<void(StudyFile &)> &edit);
    // A change made by typing into `field`: successive ones join one undo
    // step and one history entry, until typing ends (the field gains or
    // loses focus), another change is made, or a step is undone or redone.
    void type(const QString &field, const QString &name, const std::function<void(StudyFile &)> &edit);
    void endTyping() { m_typing.reset(); }
    // Appends an event of work that is not undone, and schedules a save.
    void record(StudyEvent event);
    // Writes the study now, off the main thread (never once it is removed),
    // when it differs from its file.
    void saveNow();
    // Writes the study now and waits for the outcome, which it also applies
    // as a save's; for closing.
    StudyWriter::Outcome saveAndWait();
    // The system's description of the last failed save; empty while saves
    // succeed.
    const QString &saveFailure() const { return m_saveFailure; }
    // The study's file was changed or removed by another program, so nothing
    // is written over it.
    bool hasConflict() const { return m_conflict; }
    // A study of a newer format: shown, never written.
    bool isReadOnly() const { return m_readOnly; }
    static QString readOnlyLine();
    static QString conflictLine();
    // Asks for a save 0.4 s from now, replacing one asked for before.
    void scheduleSave();
    // Blocks until every write asked for has landed; for closing and tests.
    void waitForWrites();

    QUndoStack *undoManager() const { return m_undoManager; }
    void setUndoManager(QUndoStack *stack) { m_undoManager = stack; }

    // Set once the study has been moved to the Bin: nothing is written after.
    bool isRemoved() const;
    void setRemoved(bool removed);
    bool retryingSave() const { return m_retryingSave; }

    // --- Window state -----------------------------------------------------

    Place place() const { return m_place; }
    void setPlace(Place place);
    std::optional<QUuid> openInterview() const { return m_openInterview; }
    void setOpenInterview(const std::optional<QUuid> &id);
    std::optional<QUuid> selectedExcerpt() const { return m_selectedExcerpt; }
    void setSelectedExcerpt(const std::optional<QUuid> &id);
    std::optional<PendingFind> pendingFind() const { return m_pendingFind; }
    void setPendingFind(const std::optional<PendingFind> &find);
    InboxTab inboxTab() const { return m_inboxTab; }
    void setInboxTab(InboxTab tab);
    CodebookMode codebookMode() const { return m_codebookMode; }
    void setCodebookMode(CodebookMode mode);
    std::optional<QString> openThemeOnLaunch() const { return m_openThemeOnLaunch; }
    void setOpenThemeOnLaunch(const std::optional<QString> &theme);
    std::optional<QUuid> currentFinding() const { return m_currentFinding; }
    void setCurrentFinding(const std::optional<QUuid> &id);
    bool showPalette() const { return m_showPalette; }
    void setShowPalette(bool show);
    QString paletteQuery() const { return m_paletteQuery; }
    void setPaletteQuery(const QString &query);
    std::optional<StudySheet> sheet() const { return m_sheet; }
    void setSheet(const std::optional<StudySheet> &sheet);
    std::optional<PendingSelection> pendingSelection() const { return m_pendingSelection; }
    void setPendingSelection(const std::optional<PendingSelection> &selection);
    // Excerpt to the better theme found for it; an absent theme says none is.
    QHash<QUuid, std::optional<QString>> betterTheme() const { return m_betterTheme; }
    void setBetterTheme(const QHash<QUuid, std::optional<QString>> &betterTheme);
    // The outcome of the last check that applied, by claim.
    QHash<QUuid, ClaimStatus> claimResults() const { return m_claimResults; }
    void setClaimResults(const QHash<QUuid, ClaimStatus> &results);
    bool checkingClaims() const { return m_checkingClaims; }
    std::optional<QString> claimProblem() const { return m_claimProblem; }
    std::optional<QString> saveProblem() const { return m_saveProblem; }
    std::optional<QString> status() const { return m_status; }
    void setStatus(const std::optional<QString> &status);
    std::optional<double> progress() const { return m_progress; }
    void setProgress(const std::optional<double> &progress);
    bool isProcessing() const { return m_isProcessing; }
    void setProcessing(bool processing);
    // A share in keeping this controller after its window has closed: a task
    // whose result must still reach the study holds one until it ends, and
    // the application lets a closed window's controller go only once no
    // share is left. The shares may end on any thread.
    using Hold = std::shared_ptr<void>;
    Hold hold();
    bool isHeld() const { return m_holds > 0; }

    // --- The import pipeline (app/import/) --------------------------------

    // Makes one interview of each file, in order: a recording waits for
    // transcription, a transcript is read and parsed now. Then starts the
    // processing queue. Never fails: a file that cannot be read becomes an
    // interview that says so.
    void addFiles(const QStringList &paths);
    // Starts the study's processing run unless one is going; returns at once.
    void processQueue();
    // Writes an interview's status as processing goes, with no undo step; a
    // progress status never brings a finished interview back, and feeds the
    // study's activity line.
    void setStatus(const QUuid &interview, InterviewStatus status);
    // "Show Suggestions": moves the interview's held suggestions into its
    // excerpts as one undoable change, then files them in the background
    // (or drafts themes when the codebook is empty), holding the controller
    // until that ends. Nothing when it holds none.
    void releaseSuggestions(const QUuid &interview);
    // "Swap Speakers": swaps interviewer and participant on every turn and
    // drops the excerpts that now lie in the interviewer's turns.
    void swapSpeakers(const QUuid &interview);

    // Set by the transcript view; no view observes them.
    QPointer<QObject> transcriptText;
    std::function<void()> editTurnAtCaret;
    std::function<void()> nextWorthAListen;
    // Closes the study's window; set by whoever opened it.
    std::function<void()> onClose;

    // --- Reviewing --------------------------------------------------------

    std::optional<InterviewRecord> interview(const std::optional<QUuid> &id) const;
    std::optional<InterviewExcerpt> locate(const QUuid &excerpt) const;
    void keep(const QUuid &excerpt);
    void accept(const QUuid &excerpt);
    void fileUnder(const QUuid &excerpt, const QString &theme);
    void notRelevant(const QUuid &excerpt);
    // Files the words as a new excerpt, under `theme` when one is given, and
    // returns its id even when no interview has `interview`. Selects nothing.
    QUuid keepSelection(const QUuid &interview, qint64 turn, const QString &quote, std::optional<qint64> at,
                        std::optional<qint64> endTurn, const std::optional<QString> &theme);
    QList<InterviewExcerpt> suggestionsToReview() const;
    QList<InterviewExcerpt> worthALook() const;
    QHash<QString, int> themeCounts() const;
    QList<Theme> themesByWeight() const;
    // "3 excerpts · 2 of 5 people".
    QString themeLine(const QString &theme) const;

    // --- Themes and interviews --------------------------------------------

    QString addTheme(const QString &name, const QString &definition);
    // "T" and the first eight hex digits of a fresh UUID, upper case, that
    // no theme of the codebook has yet.
    static QString newThemeID(const Codebook &codebook);
    void renameTheme(const QString &theme, const QString &name, const QString &definition);
    // Files every excerpt of `theme` under `into` and drops `theme`; nothing
    // unless both are in the codebook and differ.
    void merge(const QString &theme, const QString &into);
    void removeInterview(const QUuid &interview);
    void setRole(const QUuid &interview, const QString &role);

    // --- Settings and the report ------------------------------------------

    void setQuestion(const QString &question);
    void setNumbers(std::optional<NumberStyle> style);
    void setAnonymise(bool anonymise);
    // One change that edits the report and stamps its edit time, so it is
    // always recorded.
    void updateReport(const QString &name, const std::function<void(ReportDraft &)> &edit);

    // --- Findings ---------------------------------------------------------

    void addToCurrentFinding(const QUuid &excerpt);
    void saveAnswerAsFinding(const QString &question, const QString &text, const QList<QUuid> &sources);
    ReportDocument reportDocument() const;
    // The person code of the excerpt, and its turn's start when it has one.
    static QString citation(const Excerpt &excerpt, const InterviewRecord &interview);

    // --- Claim checks -----------------------------------------------------

    // Checks every claim of the report with `model` off the main thread. The
    // results are kept only when the findings are unchanged when it ends; a
    // failure becomes `claimProblem`. Checks may overlap: `checkingClaims`
    // holds until the last ends.
    void checkClaims(std::shared_ptr<const ThemeModel> model);
    // Checks again with the on-device model when results are held for a
    // claim that cites one of `excerpts`, dropping those claims' results.
    // The check holds the controller until it ends.
    void recheckClaims(const QSet<QUuid> &excerpts);
    // The last check's line, once every claim has a result.
    std::optional<QString> claimSummary() const;

    // --- Transcript corrections ---------------------------------------------

    // Moves the start (or end) edge of the excerpt by one word, later when
    // `forward`; nothing when the layout refuses or no participant turn
    // would be left in it.
    void moveEnd(const QUuid &excerpt, bool start, bool forward);
    // Drops the excerpt's earlier wording; a confirmed excerpt is kept.
    void keepNewWords(const QUuid &excerpt);
    // One change under `name` that gives the turn its new text and places
    // the interview's excerpts and held suggestions anew.
    void correctTurn(const QUuid &interview, qint64 turn, const QString &text, const QString &name);
    // Transcribes the interview's recording again off the main thread and
    // gives the words of the transcript it holds then the new times. The
    // future holds the problem to show, none on success; it is cancelled
    // when the controller goes first.
    QFuture<std::optional<QString>> retime(const QUuid &interview);
    void setGlossary(const QStringList &terms);
    // Names and terms, then numbers in the study's style; nothing is stored.
    QList<WordingSuggestion> wordingSuggestions(const QUuid &interview) const;

    // --- Memos and the journal ------------------------------------------------

    void addJournalEntry(const QString &text, const QList<QUuid> &citations);
    void editJournalEntry(const QUuid &entry, const QString &text, const QList<QUuid> &citations);
    void removeJournalEntry(const QUuid &entry);
    void setMemo(const QString &theme, const QString &text, const QList<QUuid> &citations);
    void setMemo(const QUuid &interview, const QString &text, const QList<QUuid> &citations);
    // The memo to store for `current` with a new text and citations, none
    // when both are empty; an existing memo always takes a new edit date.
    static std::optional<Memo> memo(const std::optional<Memo> &current, const QString &text,
                                    const QList<QUuid> &citations);
    // Journal entries, then theme memos, then interview memos.
    QList<ReportDocument::MemoEntry> memoAppendix() const;
    MethodsRecord::Document methodsRecord() const;

    // --- Listening and people ---------------------------------------------------

    // Marks a stretch of playback heard (never past the recording's known
    // length), without undo; the first time nine tenths are heard and
    // playback reached the end, records that the interview was listened
    // through.
    void heard(const QUuid &interview, double from, double to, bool reachedEnd);
    // The stored persons, or those the transcript's voices give.
    std::optional<QList<Person>> people(const QUuid &interview) const;
    // Stores the persons, gives each voiced turn its person's role, and
    // drops the excerpts left without a participant's words.
    void setPeople(const QUuid &interview, const QList<Person> &persons, const QString &name);

signals:
    void fileChanged();
    void placeChanged();
    void openInterviewChanged();
    void selectedExcerptChanged();
    void pendingFindChanged();
    void inboxTabChanged();
    void codebookModeChanged();
    void openThemeOnLaunchChanged();
    void currentFindingChanged();
    void showPaletteChanged();
    void paletteQueryChanged();
    void sheetChanged();
    void pendingSelectionChanged();
    void betterThemeChanged();
    void claimResultsChanged();
    void checkingClaimsChanged();
    void claimProblemChanged();
    void saveProblemChanged();
    void statusChanged();
    void progressChanged();
    void isProcessingChanged();
    // The study has just been moved to the Bin.
    void removed();
    // The last hold on the controller has ended.
    void holdsEnded();
    // A write asked for has ended; for tests and the window's close.
    void saveFinished();
    // A save found the study's file changed or removed by another program.
    void saveConflict();

private:
    friend class StudyStep;

    struct Typing {
        QString field;
        quint64 session = 0;
        // The session's one history entry has been appended.
        bool recorded = false;
    };

    void commit(const QString &name, std::optional<StudyEvent> event, const std::function<void(StudyFile &)> &edit);
    void registerUndo(const QString &name, StudyFile restoring);
    // The handler of an undo step: puts `restoring` back over the current
    // study and returns the value that would put the current one back.
    StudyFile runStep(const QString &name, bool undoing, const StudyFile &restoring, const StudyFile &registered);
    void saveEnded(const StudyWriter::Result &result);
    void setSaveProblem(const std::optional<QString> &problem);
    void setCheckingClaims(bool checking);
    void setClaimProblem(const std::optional<QString> &problem);
    // A check whose continuation keeps `hold` until it has run.
    void checkClaims(std::shared_ptr<const ThemeModel> model, Hold hold);
    std::function<void(StudyFile &)> editExcerpt(const QUuid &excerpt, std::function<void(Excerpt &)> change);
    void appendToHistory(StudyEvent event);
    void clearClaimResults() { setClaimResults({}); }
    static StudyEvent newEvent(QLatin1String who, QLatin1String what);
    // Now, or just after `last` when the clock has not moved past it.
    static Date editedNow(const std::optional<Date> &last);

    StudyFile m_file;
    const QString m_url;
    Place m_place = Place::sessions;
    std::optional<QUuid> m_openInterview;
    std::optional<QUuid> m_selectedExcerpt;
    std::optional<PendingFind> m_pendingFind;
    InboxTab m_inboxTab = InboxTab::suggestions;
    CodebookMode m_codebookMode = CodebookMode::cards;
    std::optional<QString> m_openThemeOnLaunch;
    std::optional<QUuid> m_currentFinding;
    bool m_showPalette = false;
    QString m_paletteQuery;
    std::optional<StudySheet> m_sheet;
    std::optional<PendingSelection> m_pendingSelection;
    QHash<QUuid, std::optional<QString>> m_betterTheme;
    QHash<QUuid, ClaimStatus> m_claimResults;
    int m_runningChecks = 0;
    bool m_checkingClaims = false;
    std::optional<QString> m_claimProblem;
    std::optional<QString> m_saveProblem;
    QString m_saveFailure;
    bool m_conflict = false;
    bool m_readOnly = false;
    quint64 m_heardGeneration = 0;
    bool m_retryingSave = false;
    std::optional<QString> m_status;
    std::optional<double> m_progress;
    bool m_isProcessing = false;
    int m_holds = 0;
    QPointer<QUndoStack> m_undoManager;
    std::optional<Typing> m_typing;
    quint64 m_typingSessions = 0;

    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<TimerSource::Pending> m_saveTask;
    std::unique_ptr<TimerSource::Pending> m_deadlineTask;
    std::unique_ptr<TimerSource::Pending> m_retryTask;
    // Last, so that it is destroyed first and its writes land while the
    // rest of the controller still stands.
    std::unique_ptr<StudyWriter> m_writer;
};

} // namespace velmora
