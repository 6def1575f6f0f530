/*
 * Builds one row of playback controls above a collapsible box of lanes, and keeps both in step
 * with the playback, the study model and the shared reader preferences. A click on a control acts
 * on the playback or on a preference; the signals that come back then drive refresh, refreshTime,
 * refreshSpeeds and showLanes, which update the widgets. The constructor makes all widgets before
 * it connects signals, and ends by filling them in once. Model and playback are held by QPointer
 * and checked before use, because either may be destroyed before the bar.
 */
#include "app/reader/audio_bar.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/reader/lanes_view.h"
#include "app/reader/playback.h"
#include "app/reader/reader_prefs.h"
#include "app/reader/reader_tr.h"
#include "app/study/study_model.h"
#include "core/study/clock.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

// The speed menu is built from this list in order, and refreshSpeeds pairs menu actions with
// speeds by index, so nothing else may be added to the menu ahead of them.
const QList<float> AudioBar::speeds{0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

namespace {

// A circle of ink with the play or pause shape in paper; nothing else.
class PlayButton : public QAbstractButton {
public:
    static constexpr int diameter = 30;

    explicit PlayButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(diameter, diameter);
        // Tab reaches the button but a click doesn't focus it, so the keyboard stays with the
        // widget that had it.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }
    void setPlaying(bool playing)
    {
        m_playing = playing;
        // The name tells what a click will do, not the present state: while playing it is "Pause".
        setAccessibleName(playing ? ReaderTr::tr("Pause") : ReaderTr::tr("Play"));
        update();
    }
    bool playing() const { return m_playing; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::ink());
        painter.drawEllipse(QRectF(0, 0, diameter, diameter));
        painter.setBrush(Color::paper());
        const QPointF c(diameter / 2.0, diameter / 2.0);
        if (m_playing) {
            // With the centre at 15, the bars cover 11 to 14 and 16 to 19, which leaves an even
            // gap of 2 around the centre.
            painter.drawRoundedRect(QRectF(c.x() - 4, c.y() - 5, 3, 10), 0.8, 0.8);
            painter.drawRoundedRect(QRectF(c.x() + 1, c.y() - 5, 3, 10), 0.8, 0.8);
        } else {
            QPainterPath triangle;
            // The corners lie at x = 12, 20.5 and 12. The box is off centre to the right, but the
            // centroid, 44.5 / 3 = 14.8, falls almost on the circle's centre at 15, so the shape
            // looks balanced.
            triangle.moveTo(c.x() - 3, c.y() - 5.5);
            triangle.lineTo(c.x() + 5.5, c.y());
            triangle.lineTo(c.x() - 3, c.y() + 5.5);
            triangle.closeSubpath();
            painter.drawPath(triangle);
        }
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Color::accentInk(), 2));
            // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the whole
            // ring inside the widget.
            painter.drawEllipse(QRectF(1, 1, diameter - 2, diameter - 2));
        }
    }

private:
    bool m_playing = false;
};

// The time in ink and " / length" in the muted colour, on one line.
class TimeLabel : public QLabel {
public:
    explicit TimeLabel(QWidget *parent) : QLabel(parent)
    {
        QFont font = Typeface::system(13, QFont::Medium);
        setFont(font);
        setTextFormat(Qt::PlainText);
    }
    void setTimes(const QString &now, const QString &length)
    {
        m_now = now;
        m_rest = QStringLiteral(" / ") + length;
        // paintEvent draws the two parts itself, but the label still needs the joined text: its
        // size hint is measured from it, and timeShown returns it.
        setText(m_now + m_rest);
        setAccessibleName(text());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetricsF metrics(font());
        // drawText at a point takes the baseline, not the top: half the free height centres the
        // line, and the ascent leads down from its top to the baseline.
        const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        painter.setPen(Color::ink());
        painter.drawText(QPointF(0, baseline), m_now);
        painter.setPen(Color::muted());
        painter.drawText(QPointF(metrics.horizontalAdvance(m_now), baseline), m_rest);
    }

private:
    QString m_now;
    QString m_rest;
};

} // namespace

QString AudioBar::timeText(double time, double duration)
{
    return Clock::string(time) + QStringLiteral(" / ") + Clock::string(duration);
}

// The tests run in order of precedence. A playable recording decides first, then the sample study,
// and only then does it matter whether a recording exists: unavailable, not the sample, but with a
// recording gives "can't be played".
QString AudioBar::hint(bool available, bool playing, bool sample, bool hasRecording)
{
    if (available)
        return playing ? ReaderTr::tr("Following along in the transcript") : ReaderTr::tr("Space plays from the selected passage");
    if (sample)
        return ReaderTr::tr("The sample study has no recordings, only transcripts");
    return hasRecording ? ReaderTr::tr("The recording can't be played") : ReaderTr::tr("No recording, only the transcript");
}

QString AudioBar::source(bool hasRecording, bool sample)
{
    // The condition is (hasRecording || sample), so the sample study counts as transcribed here
    // although it has no recording.
    return hasRecording || sample ? ReaderTr::tr("Transcribed on this computer") : ReaderTr::tr("Imported transcript");
}

AudioBar::AudioBar(StudyModel &model, const QUuid &interview, Playback &playback, QWidget *parent)
    : QWidget(parent), m_model(&model), m_interview(interview), m_playback(&playback)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    // The top margin of 1 keeps the controls clear of the hairline that paintEvent draws along the
    // upper edge.
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(0);

    auto *controls = new QWidget(this);
    controls->setFixedHeight(rowHeight);
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(12);
    auto *play = new PlayButton(controls);
    play->setPlaying(false);
    m_play = play;
    m_time = new TimeLabel(controls);
    m_hint = new InkLabel(QString(), Typeface::system(12), &Color::muted, controls);
    m_hint->setTextFormat(Qt::PlainText);
    m_speed = new QToolButton(controls);
    m_speed->setAutoRaise(true);
    m_speed->setPopupMode(QToolButton::InstantPopup);
    m_speed->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_speed->setToolTip(ReaderTr::tr("Playback speed"));
    QFont speedFont = Typeface::system(12.5, QFont::Medium);
    m_speed->setFont(speedFont);
    m_speed->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The menu is a child of the button because setMenu doesn't take ownership; the parent is what
    // deletes it.
    auto *menu = new QMenu(m_speed);
    for (const float speed : speeds) {
        QAction *item = menu->addAction(Playback::label(speed));
        item->setCheckable(true);
        // The speed is captured by value, since the loop variable is gone by the time an item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, speed] {
            if (m_playback)
                m_playback->setRate(speed);
        });
    }
    m_speed->setMenu(menu);
    auto *video = new QPushButton(controls);
    QuietButtonStyle::apply(video);
    m_video = video;
    m_source = new InkLabel(QString(), Typeface::system(12), &Color::muted, controls);
    auto *lanes = new QPushButton(controls);
    QuietButtonStyle::apply(lanes);
    m_lanes = lanes;
    row->addWidget(m_play);
    row->addWidget(m_time);
    row->addWidget(m_hint);
    row->addStretch(1);
    row->addWidget(m_speed);
    row->addWidget(m_video);
    row->addWidget(m_source);
    row->addWidget(m_lanes);
    column->addWidget(controls);

    m_lanesBox = new QWidget(this);
    auto *box = new QVBoxLayout(m_lanesBox);
    box->setContentsMargins(sidePadding, 0, sidePadding, 14);
    m_lanesView = new LanesView(model, interview, playback, m_lanesBox);
    box->addWidget(m_lanesView);
    column->addWidget(m_lanesBox);
    // Animating the maximum height makes the column layout squeeze or release the box, so the rest
    // of the bar moves along with it.
    m_lanesAnimation = new QPropertyAnimation(m_lanesBox, "maximumHeight", this);
    m_lanesAnimation->setDuration(lanesAnimationMs);
    m_lanesAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // Runs when a move reaches its end. The box is hidden only now, so that closing stays visible
    // to the last step, and the height cap is lifted so that open lanes can grow later. The
    // preference is read afresh rather than remembered from the start of the move.
    connect(m_lanesAnimation, &QPropertyAnimation::finished, this, [this] {
        m_lanesBox->setVisible(ReaderPrefs::shared().lanesOpen());
        m_lanesBox->setMaximumHeight(QWIDGETSIZE_MAX);
    });

    connect(m_play, &QAbstractButton::clicked, this, [this] {
        if (m_playback)
            m_playback->toggle();
    });
    connect(m_video, &QAbstractButton::clicked, this,
            [] { ReaderPrefs::shared().setVideoOpen(!ReaderPrefs::shared().videoOpen()); });
    // The click only flips the preference. The box itself moves on lanesOpenChanged, so a change
    // made elsewhere has the same effect as one made here.
    connect(m_lanes, &QAbstractButton::clicked, this,
            [] { ReaderPrefs::shared().setLanesOpen(!ReaderPrefs::shared().lanesOpen()); });
    connect(&ReaderPrefs::shared(), &ReaderPrefs::lanesOpenChanged, this,
            [this](bool open) { showLanes(open, !Appearance::shared().reducedMotion()); });
    connect(&ReaderPrefs::shared(), &ReaderPrefs::videoOpenChanged, this, &AudioBar::refresh);
    connect(&model, &StudyModel::fileChanged, this, &AudioBar::refresh);
    connect(&playback, &Playback::timeChanged, this, &AudioBar::refreshTime);
    connect(&playback, &Playback::durationChanged, this, &AudioBar::refreshTime);
    // The braced list compiles only while these signals have the same signature; one with other
    // parameters needs a connect of its own.
    for (auto signal : {&Playback::isPlayingChanged, &Playback::availableChanged, &Playback::hasVideoChanged})
        connect(&playback, signal, this, &AudioBar::refresh);
    connect(&playback, &Playback::rateChanged, this, &AudioBar::refreshSpeeds);
    // The opening state is set without animation.
    showLanes(ReaderPrefs::shared().lanesOpen(), false);
    refresh();
}

void AudioBar::setInterview(const QUuid &interview)
{
    m_interview = interview;
    // The lanes view keeps its own interview and must be switched along with the bar, or the lanes
    // would show another interview than the row above them.
    m_lanesView->setInterview(interview);
    refresh();
}

void AudioBar::refreshTime()
{
    if (!m_playback)
        return;
    const QString now = Clock::string(m_playback->time());
    const QString length = Clock::string(m_playback->duration());
    // Time changes too small to alter either string end here, which spares the label a new text
    // and a repaint.
    if (now + length == m_lastTime)
        return;
    m_lastTime = now + length;
    // The cast holds because the constructor puts a TimeLabel in m_time. The header can name only
    // QLabel, as TimeLabel is local to this source file; m_play and PlayButton work the same way.
    static_cast<TimeLabel *>(m_time)->setTimes(now, length);
}

void AudioBar::refreshSpeeds()
{
    if (!m_playback)
        return;
    const float rate = m_playback->rate();
    const QString label = Playback::label(rate);
    m_speed->setText(label);
    m_speed->setAccessibleName(ReaderTr::tr("Playback speed, %1").arg(label));
    const QList<QAction *> items = m_speed->menu()->actions();
    for (qsizetype i = 0; i < items.size() && i < speeds.size(); ++i)
        items[i]->setChecked(speeds[i] == rate);
}

// Recomputes the whole row from the present state rather than from what changed, so any of the
// connected signals can call it, in any order and more than once.
void AudioBar::refresh()
{
    if (!m_playback || !m_model)
        return;
    const std::optional<InterviewRecord> interview = m_model->interview(m_interview);
    const bool sample = m_model->file().isSample;
    // An interview that the model doesn't find counts as one without a recording.
    const bool recording = interview && interview->sourceBookmark;
    const bool available = m_playback->available();
    auto *play = static_cast<PlayButton *>(m_play);
    play->setPlaying(m_playback->isPlaying());
    play->setEnabled(available);
    refreshTime();
    m_hint->setText(hint(available, m_playback->isPlaying(), sample, recording));
    m_speed->setVisible(available);
    refreshSpeeds();
    m_video->setVisible(m_playback->hasVideo());
    m_video->setText(ReaderPrefs::shared().videoOpen() ? ReaderTr::tr("Hide video") : ReaderTr::tr("Show video"));
    m_source->setText(source(recording, sample));
    m_lanes->setText(ReaderPrefs::shared().lanesOpen() ? ReaderTr::tr("Hide lanes") : ReaderTr::tr("Show lanes"));
}

void AudioBar::showLanes(bool open, bool animate)
{
    refresh();
    // Stopping a move part way doesn't emit finished, so the handler for its end doesn't run and
    // can't hide the box under the new move.
    m_lanesAnimation->stop();
    if (!animate || !isVisible()) {
        // An interrupted move may have left a partial height cap, which would cut off the lanes if
        // it weren't lifted here.
        m_lanesBox->setMaximumHeight(QWIDGETSIZE_MAX);
        m_lanesBox->setVisible(open);
        return;
    }
    const int full = m_lanesBox->sizeHint().height();
    // The box must be shown before an opening starts, as a hidden widget takes no room in the
    // layout.
    m_lanesBox->setVisible(true);
    // Closing starts from the height the box has now: an opening interrupted at 70 runs from 70
    // back to 0 without a jump. Opening starts from 0.
    m_lanesAnimation->setStartValue(open ? 0 : m_lanesBox->height());
    m_lanesAnimation->setEndValue(open ? full : 0);
    m_lanesAnimation->start();
}

QString AudioBar::timeShown() const
{
    return m_time->text();
}

QString AudioBar::hintShown() const
{
    return m_hint->text();
}

QString AudioBar::sourceShown() const
{
    return m_source->text();
}

void AudioBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::sidebarGround());
    painter.fillRect(QRectF(0, 0, width(), 0.5), Color::hairline());
}

} // namespace velmora
