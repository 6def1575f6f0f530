/*
 * Builds the reading page of one interview and keeps it in step with the study. Changes in the
 * model lead to `follow`, which switches to another interview when one is opened, picks the
 * transcript or the page for an untranscribed one, and calls `refresh`. `refresh` rebuilds the
 * header and the bars, each just when the key of what it shows has changed. Playback is shared by
 * the transcript, the audio bar and the picture, and reports what was heard back to the model.
 * Actions that would remove the bar they were clicked in are queued, so that the bar outlives its
 * own click.
 */
#include "app/reader/reading_view.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/reader/audio_bar.h"
#include "app/reader/held_suggestions_bar.h"
#include "app/reader/info_bar.h"
#include "app/reader/media_backend.h"
#include "app/reader/not_transcribed_view.h"
#include "app/reader/playback.h"
#include "app/reader/qt_media_backend.h"
#include "app/reader/reader_prefs.h"
#include "app/reader/reader_tr.h"
#include "app/reader/transcript_view.h"
#include "app/reader/video_picture.h"
#include "app/reader/wording_bar.h"
#include "app/study/study_model.h"
#include "app/window/header_bar.h"
#include "app/window/progress_line.h"
#include "app/window/status_words.h"
#include "core/exports/methods_record.h"
#include "core/study/clock.h"
#include "core/study/people.h"
#include "core/transcripts/word_timings.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// A ground of one colour from edge to edge, with an optional hairline on top.
class Ground : public QWidget {
public:
    // Takes the colour as a function and asks it at each paint, so a change of appearance shows
    // with the next repaint without a new widget.
    Ground(std::function<QColor()> colour, bool lineOnTop, QWidget *parent = nullptr)
        : QWidget(parent), m_colour(std::move(colour)), m_line(lineOnTop)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour());
        // Half a logical pixel high, which is one device pixel on a screen with a scale of 2.
        if (m_line)
            painter.fillRect(QRectF(0, 0, width(), 0.5), Color::hairline());
    }

private:
    std::function<QColor()> m_colour;
    bool m_line;
};

// Shows the state at the time of the call and doesn't update itself; `refresh` makes a new strip
// when the sentence or the progress changes. It has no parent yet and gets one when `replace` puts
// it into the column.
QWidget *makeProgressStrip(const InterviewRecord &interview)
{
    auto *strip = new Ground(&Color::sidebarGround, false);
    auto *column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QWidget(strip);
    row->setFixedHeight(30);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(28, 0, 28, 0);
    auto *sentence = new InkLabel(StatusWords::sentence(interview), Typeface::system(12), &Color::ink2, row);
    // Keeps the label from reading anything in the sentence as markup.
    sentence->setTextFormat(Qt::PlainText);
    line->addWidget(sentence);
    line->addStretch(1);
    line->addWidget(new InkLabel(ReaderTr::tr("You can keep reading while it works"), Typeface::system(12), &Color::muted, row));
    column->addWidget(row);
    column->addWidget(new ProgressLine(interview.status.progress, strip));
    return strip;
}

} // namespace

// Parts that are unknown are left out before joining, so no separator stands alone, and an
// interview with nothing known gives an empty string.
QString ReadingView::detail(const InterviewRecord &interview)
{
    QStringList parts;
    if (interview.duration)
        parts.append(Clock::minutes(*interview.duration));
    // Two or more participants are counted in place of the voices: two participants with five
    // detected speakers read "2 people". With fewer, the number of speakers is used if there is
    // one, even 0.
    const QStringList participants = People::participantCodes(interview);
    if (participants.size() >= 2)
        parts.append(ReaderTr::tr("%1 people").arg(participants.size()));
    else if (interview.speakers)
        parts.append(*interview.speakers == 1 ? ReaderTr::tr("1 speaker") : ReaderTr::tr("%1 speakers").arg(*interview.speakers));
    if (interview.listening && interview.listening->through)
        parts.append(ReaderTr::tr("Listened through · %1").arg(MethodsRecord::shortDay(*interview.listening->through)));
    return parts.join(QStringLiteral(" · "));
}

// Re-timing needs a recording and a transcript to match against it, and isn't offered in the
// sample study.
bool ReadingView::needsRetime(const StudyFile &file, const InterviewRecord &interview)
{
    if (!interview.sourceBookmark || file.isSample || !interview.transcript)
        return false;
    // A words list that is set but empty counts as untimed. For a transcript without turns this is
    // true as well.
    return std::none_of(interview.transcript->turns.cbegin(), interview.transcript->turns.cend(),
                        [](const Turn &turn) { return turn.words && !turn.words->isEmpty(); });
}

// A problem hides the hint about hard passages until it is dismissed or cleared by a later
// re-time, since one notice is returned at most.
std::optional<ReadingView::Notice> ReadingView::notice(const std::optional<QString> &retimeProblem,
                                                       const InterviewRecord &interview)
{
    if (retimeProblem)
        return Notice{*retimeProblem, true};
    if (interview.transcript) {
        // Empty when no share can be told, which is not the same as a share of 0. The comparison
        // is strict, so a share right at the limit gives no notice.
        const std::optional<double> share = WordTimings::worthAListenShare(*interview.transcript);
        if (share && *share > WordTimings::hardToHear)
            return Notice{ReaderTr::tr("This recording is hard to hear in places. Plan to listen to all of it."), false};
    }
    return std::nullopt;
}

// Keeps the order given, so the next suggestion to show is the first in the list whose id isn't in
// `skipped`.
std::optional<WordingSuggestion> ReadingView::firstUnskipped(const QList<WordingSuggestion> &suggestions,
                                                             const QSet<QString> &skipped)
{
    for (const WordingSuggestion &suggestion : suggestions) {
        if (!skipped.contains(suggestion.id()))
            return suggestion;
    }
    return std::nullopt;
}

ReadingView::ReadingView(StudyModel &model, const QUuid &interview, QWidget *parent)
    : ReadingView(model, interview, std::make_unique<QtMediaBackend>(), parent)
{
}

// The playback is made first because the audio bar and the transcript take a reference to it. It
// is a child of the page, so it is still there when the destructor's body stops it.
ReadingView::ReadingView(StudyModel &model, const QUuid &interview, std::unique_ptr<MediaBackend> backend,
                         QWidget *parent)
    : QWidget(parent), m_model(&model), m_interview(interview), m_playback(new Playback(std::move(backend), this))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_videoBox = new Ground([] { return QColor(Qt::black); }, true, this);
    m_videoBox->setFixedHeight(176);
    auto *videoLayout = new QVBoxLayout(m_videoBox);
    // The margin of one pixel keeps the picture from covering the hairline that the box paints
    // along its top.
    videoLayout->setContentsMargins(0, 1, 0, 0);
    m_video = new VideoPicture(m_videoBox);
    videoLayout->addWidget(m_video);
    m_videoBox->hide();
    m_audio = new AudioBar(model, interview, *m_playback, this);
    m_column->addWidget(m_videoBox);
    m_column->addWidget(m_audio);
    // Held as a member and called through it in `retime`, so another function can stand in for the
    // model's own. It must return a future that yields a problem, or nothing on success.
    m_retimer = [](StudyModel &study, const QUuid &id) { return study.retime(id); };

    connect(&model, &StudyModel::openInterviewChanged, this, &ReadingView::follow);
    connect(&model, &StudyModel::fileChanged, this, &ReadingView::follow);
    connect(m_playback, &Playback::hasVideoChanged, this, &ReadingView::refreshVideo);
    connect(&ReaderPrefs::shared(), &ReaderPrefs::videoOpenChanged, this, &ReadingView::refreshVideo);
    // `follow` loads just when the open interview differs from the current one, so the first load
    // has to be made here. It comes before `follow`, which creates the transcript on this
    // playback.
    load();
    follow();
}

ReadingView::~ReadingView()
{
    // The transcript goes first: its coordinator holds the playback.
    delete m_transcript;
    m_transcript = nullptr;
    m_playback->stop();
}

// A page taken out of view must not go on sounding. Spontaneous hide events come from the window
// system, as when a window is minimised, and are left alone.
void ReadingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The window hides the page it removes; a minimised window keeps playing.
    if (!event->spontaneous())
        m_playback->stop();
}

void ReadingView::load()
{
    if (!m_model)
        return;
    const std::optional<InterviewRecord> interview = m_model->interview(m_interview);
    if (!interview)
        return;
    // The stretch still open belongs to the interview loaded before.
    m_playback->load(*interview);
    // The callback keeps its own id and doesn't read `m_interview`, which `follow` has already
    // changed when it gets here. A stretch closed by the load above therefore still goes to the
    // interview it was heard in. The guarded pointer covers a model that is gone by the time of a
    // report.
    QPointer<StudyModel> model = m_model;
    const QUuid id = m_interview;
    m_playback->onHeard = [model, id](double from, double to, bool reachedEnd) {
        if (model)
            model->heard(id, from, to, reachedEnd);
    };
    refreshVideo();
}

// Runs on each change of the study or of the open interview, so it has to be cheap and harmless
// when nothing relevant changed: existing views are kept and told the id again.
void ReadingView::follow()
{
    if (!m_model)
        return;
    // An open id that the model doesn't know is ignored and the page stays with its present
    // interview.
    if (const std::optional<QUuid> open = m_model->openInterview();
        open && *open != m_interview && m_model->interview(open)) {
        // Changed before `load`, which reads it. The audio bar follows after that, when the
        // playback already holds the new recording.
        m_interview = *open;
        load();
        m_audio->setInterview(m_interview);
    }
    const std::optional<InterviewRecord> interview = m_model->interview(m_interview);
    const bool transcribed = interview && interview->transcript;
    // The content takes the place of the video box and pushes it down, so the order stays header
    // and bars, content, picture, audio bar.
    const int contentIndex = m_column->indexOf(m_videoBox);
    if (transcribed && !m_transcript) {
        delete m_notTranscribed;
        m_notTranscribed = nullptr;
        m_transcript = new TranscriptView(*m_model, m_interview, *m_playback, this);
        m_column->insertWidget(contentIndex, m_transcript, 1);
    } else if (transcribed) {
        m_transcript->setInterview(m_interview);
    } else if (interview && !m_notTranscribed) {
        // The interview has no transcript, so a transcript view left from another interview, or
        // from before the transcript went, gives way to the page for untranscribed ones.
        delete m_transcript;
        m_transcript = nullptr;
        m_notTranscribed = new NotTranscribedView(*m_model, m_interview, this);
        m_column->insertWidget(contentIndex, m_notTranscribed, 1);
    } else if (m_notTranscribed) {
        m_notTranscribed->setInterview(m_interview);
    }
    // An interview gone from the study leaves the page empty.
    if (m_transcript)
        m_transcript->setVisible(interview.has_value());
    if (m_notTranscribed)
        m_notTranscribed->setVisible(interview.has_value());
    m_audio->setVisible(interview.has_value());
    refresh();
}

// Exchanges the widget in a slot, which is passed by reference so that the page's member changes
// too. A null `made` empties the slot, and an empty slot is just filled. `index` is the place in
// the column once the old widget is out.
void ReadingView::replace(QWidget *&slot, QWidget *made, int index)
{
    if (slot) {
        // Later: the click that led here may come from a button inside it.
        m_column->removeWidget(slot);
        // Out of the layout but still a child of the page, the old widget would stay painted in
        // its last place until it is deleted.
        slot->hide();
        slot->deleteLater();
    }
    slot = made;
    if (made)
        m_column->insertWidget(index, made);
}

// Goes through the slots from top to bottom with `index` as the place of the next one, and counts
// a slot just when it holds a widget. For each slot it makes a key from what would be shown and
// leaves the widget alone when the key is unchanged, which keeps focus and pressed buttons through
// unrelated changes. Something new shown in a bar has to go into its key, or the bar will go
// stale.
void ReadingView::refresh()
{
    if (!m_model)
        return;
    const std::optional<InterviewRecord> found = m_model->interview(m_interview);
    if (!found) {
        // Gone from the study: the page is empty.
        m_headerShown = m_noticeShown = m_wordingShown = m_progressShown = m_heldShown = QString();
        // The button goes with the header, so the pointer is cleared before the header is taken
        // out. Emptying the keys above makes the bars come back if the interview does.
        m_retimeButton = nullptr;
        for (QWidget **slot : {&m_header, &m_notice, &m_wording, &m_progress, &m_held})
            replace(*slot, nullptr, 0);
        return;
    }
    const InterviewRecord &interview = *found;
    int index = 0;

    const bool retimable = needsRetime(m_model->file(), interview);
    const bool memoWritten = interview.memo && !interview.memo->isEmpty();
    // True when there is someone to name: a turn spoken by the interviewer, or one with a voice
    // attached.
    const bool speakers = interview.transcript
        && std::any_of(interview.transcript->turns.cbegin(), interview.transcript->turns.cend(),
                       [](const Turn &turn) { return turn.speaker == SpeakerRole::interviewer || turn.voice; });
    // The parts are joined with a null character so that they can't run together: "ab" and "c"
    // would otherwise give the same key as "a" and "bc".
    const QString headerKey = QStringList{interview.title(), detail(interview), interview.code, QString::number(retimable),
                                          QString::number(m_retiming), QString::number(memoWritten), QString::number(speakers)}
                                  .join(QChar(0));
    if (headerKey != m_headerShown) {
        m_headerShown = headerKey;
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // The old button is leaving with the old header, and a new one is made just when a re-time
        // is offered.
        m_retimeButton = nullptr;
        // Copied into the button handlers, so a click acts on the interview the header was made
        // for.
        const QUuid id = interview.id;
        if (retimable) {
            auto *button = new QPushButton(m_retiming ? ReaderTr::tr("Timing") : ReaderTr::tr("Re-time"), trailing);
            QuietButtonStyle::apply(button);
            // While a re-time runs the button stays in place, reads "Timing" and can't be clicked.
            // `m_retiming` is part of the key, so the header is rebuilt when it starts and when it
            // ends.
            button->setEnabled(!m_retiming);
            button->setToolTip(ReaderTr::tr("Re-time this interview: times each word against the recording, for following "
                                            "along and words worth a listen. The words don't change."));
            button->setAccessibleName(ReaderTr::tr("Re-time this interview"));
            connect(button, &QAbstractButton::clicked, this, [this, id] { retime(id); });
            row->addWidget(button);
            m_retimeButton = button;
        }
        auto *memo = new QPushButton(ReaderTr::tr("Memo"), trailing);
        QuietButtonStyle::apply(memo);
        // The paragraph tag makes this rich text, which Qt wraps in a tooltip. The interview's
        // code goes into it and so has to be escaped.
        memo->setToolTip(QStringLiteral("<p>%1</p>").arg(ReaderTr::tr("Your memo on %1").arg(interview.code).toHtmlEscaped()));
        memo->setAccessibleName(memoWritten ? ReaderTr::tr("Memo on %1, written").arg(interview.code)
                                            : ReaderTr::tr("Memo on %1").arg(interview.code));
        connect(memo, &QAbstractButton::clicked, this, [this, id] {
            if (m_model)
                m_model->setSheet(StudySheet::interviewMemo(id));
        });
        row->addWidget(memo);
        if (speakers) {
            auto *who = new QPushButton(ReaderTr::tr("Speakers"), trailing);
            QuietButtonStyle::apply(who);
            who->setToolTip(ReaderTr::tr("Who is who: the interviewer, each participant, and voices that are one person"));
            connect(who, &QAbstractButton::clicked, this, [this, id] {
                if (m_model)
                    m_model->setSheet(StudySheet::nameSpeakers(id));
            });
            row->addWidget(who);
        }
        replace(m_header, new HeaderBar(interview.title(), detail(interview), *m_model, trailing), index);
    }
    ++index;

    const std::optional<Notice> shownNotice = notice(m_retimeProblem, interview);
    // The flag is part of the key because it decides the colour and whether the bar can be
    // dismissed, even when the text is the same. An empty key stands for no notice.
    const QString noticeKey = shownNotice ? QString::number(shownNotice->needsYou) + shownNotice->text : QString();
    if (noticeKey != m_noticeShown) {
        m_noticeShown = noticeKey;
        QWidget *bar = nullptr;
        if (shownNotice && shownNotice->needsYou)
            bar = new InfoBar(shownNotice->text, &Color::needsYou, [this] {
                // With the problem cleared, the next refresh may show the hint about hard passages
                // in its place.
                m_retimeProblem.reset();
                // Later: the bar being removed holds the button clicked.
                QMetaObject::invokeMethod(this, &ReadingView::refresh, Qt::QueuedConnection);
            });
        else if (shownNotice)
            bar = new InfoBar(shownNotice->text, &Color::ink2);
        replace(m_notice, bar, index);
    }
    // The slot is asked, not the key: a bar kept from an earlier refresh takes up a place just as
    // a new one does.
    if (m_notice)
        ++index;

    const std::optional<WordingSuggestion> suggestion = firstUnskipped(m_model->wordingSuggestions(interview.id), m_skipped);
    // The id covers turn, position and replacement but not the words found, which the bar shows
    // too, so they are added.
    const QString wordingKey = suggestion ? suggestion->id() + QChar(0) + suggestion->found : QString();
    if (wordingKey != m_wordingShown) {
        m_wordingShown = wordingKey;
        QWidget *bar = nullptr;
        if (suggestion) {
            const QUuid id = interview.id;
            const WordingSuggestion s = *suggestion;
            bar = new WordingBar(
                s,
                [this, id, s] {
                    if (!m_model)
                        return;
                    // Fetches the turn as it is at the moment of the click, because it may have
                    // been edited since the bar was made. If the interview, its transcript or the
                    // turn is gone, nothing happens.
                    const std::optional<InterviewRecord> now = m_model->interview(id);
                    const std::optional<Turn> turn = now && now->transcript ? now->transcript->turn(s.turn) : std::nullopt;
                    if (turn)
                        m_model->correctTurn(id, s.turn, s.applied(turn->text), ReaderTr::tr("Replace with %1").arg(s.replacement));
                },
                [this, s] {
                    // The queued refresh finds this id in the set and moves on to the next
                    // suggestion, or removes the bar when none is left.
                    m_skipped.insert(s.id());
                    QMetaObject::invokeMethod(this, &ReadingView::refresh, Qt::QueuedConnection);
                });
        }
        replace(m_wording, bar, index);
    }
    if (m_wording)
        ++index;

    const bool suggesting = interview.status.kind == InterviewStatus::Case::suggesting;
    // Holds the progress as well as the sentence, so the strip is rebuilt as the work advances.
    const QString progressKey = suggesting ? StatusWords::sentence(interview) + QString::number(interview.status.progress) : QString();
    if (progressKey != m_progressShown) {
        m_progressShown = progressKey;
        replace(m_progress, suggesting ? makeProgressStrip(interview) : nullptr, index);
    }
    if (m_progress)
        ++index;

    // An unset list and an empty one both mean that nothing is held back, and no bar shows.
    const qsizetype held = interview.heldSuggestions ? interview.heldSuggestions->size() : 0;
    const QString heldKey = held > 0 ? QString::number(held) + interview.code : QString();
    if (heldKey != m_heldShown) {
        m_heldShown = heldKey;
        QWidget *bar = nullptr;
        if (held > 0) {
            const QUuid id = interview.id;
            bar = new HeldSuggestionsBar(held, interview.code, [this, id] {
                // Releasing changes the study, which leads back to `refresh` and takes away the
                // bar whose button is being clicked; hence the queue. The call is queued on the
                // model and not on the page, so it is still carried out if the page closes in
                // between.
                if (m_model)
                    QMetaObject::invokeMethod(m_model.data(), [model = m_model, id] {
                        if (model)
                            model->releaseSuggestions(id);
                    }, Qt::QueuedConnection);
            });
        }
        replace(m_held, bar, index);
    }
    refreshVideo();
}

// The picture shows when the media has video and the reader's switch is on. It runs when either of
// these changes, after each load and at the end of each refresh, the last so that a new title
// reaches the accessible name.
void ReadingView::refreshVideo()
{
    const bool shown = m_playback->hasVideo() && ReaderPrefs::shared().videoOpen();
    // The player is attached just when the picture is to be seen, before the box becomes visible.
    if (shown)
        m_video->setPlayer(m_playback->player());
    if (m_model) {
        if (const std::optional<InterviewRecord> interview = m_model->interview(m_interview))
            m_videoBox->setAccessibleName(ReaderTr::tr("Video of %1").arg(interview->title()));
    }
    m_videoBox->setVisible(shown);
}

// Starts one re-time at a time for this page. A call while one is running, or without a model,
// does nothing.
void ReadingView::retime(const QUuid &interview)
{
    if (!m_model || m_retiming)
        return;
    // Set before the refresh, which turns the button to "Timing" and disables it before the work
    // starts.
    m_retiming = true;
    refresh();
    // The re-time belongs to the study: it runs on when the page goes, and
    // only the page's own record of it is dropped then.
    m_retimer(*m_model, interview).then(this, [this](const std::optional<QString> &problem) {
        // Success gives no problem, which also clears the notice of an earlier failed try. Both
        // members are set before the refresh, so header and notice change together.
        m_retimeProblem = problem;
        m_retiming = false;
        refresh();
    });
}

} // namespace velmora
