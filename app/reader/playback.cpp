/*
 * Drives a media backend and works out which stretches were really heard. While playing, a timer
 * feeds positions to `tick`; `m_heardFrom` holds where the open stretch began and `m_lastTick` the
 * last position read. Pause, stop and failure close the stretch through `closeStretch`, while
 * `ended` reports its own with the end flag. `m_loaded` gates the backend's signals, so late ones
 * after a stop do nothing.
 */
#include "app/reader/playback.h"

#include "app/reader/qt_media_backend.h"
#include "core/study/bookmark.h"
#include "core/study/interview_record.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace velmora {

Playback::Playback(QObject *parent) : Playback(std::make_unique<QtMediaBackend>(), parent)
{
}

Playback::Playback(std::unique_ptr<MediaBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_rate(storedRate())
{
    m_tick.setInterval(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, [this] { tick(m_backend->position()); });
    connect(m_backend.get(), &MediaBackend::hasVideoChanged, this, [this](bool video) {
        if (m_loaded)
            setHasVideo(video);
    });
    connect(m_backend.get(), &MediaBackend::ended, this, &Playback::ended);
    connect(m_backend.get(), &MediaBackend::failed, this, &Playback::failed);
}

Playback::~Playback()
{
    // The owner stops playback when the reader goes; the player is let go
    // without another report.
    onHeard = nullptr;
    stop();
}

float Playback::storedRate()
{
    const QVariant stored = QSettings().value(rateKey);
    bool ok = false;
    const float rate = stored.toFloat(&ok);
    // The steps are exact in binary, so `==` is reliable; any other stored value, such as 0.9,
    // gives 1.
    for (const float step : {0.75F, 1.0F, 1.25F, 1.5F, 1.75F, 2.0F}) {
        if (ok && rate == step)
            return rate;
    }
    return 1;
}

void Playback::setTime(double time)
{
    if (time == m_time)
        return;
    m_time = time;
    emit timeChanged();
}

void Playback::setPlaying(bool playing, bool always)
{
    if (playing == m_isPlaying && !always)
        return;
    m_isPlaying = playing;
    if (playing)
        m_tick.start();
    else
        m_tick.stop();
    emit isPlayingChanged();
}

void Playback::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    emit availableChanged();
}

void Playback::setHasVideo(bool hasVideo)
{
    if (hasVideo == m_hasVideo)
        return;
    m_hasVideo = hasVideo;
    emit hasVideoChanged();
}

void Playback::setDuration(double duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void Playback::report(double from, double to, bool reachedEnd)
{
    if (onHeard)
        onHeard(from, to, reachedEnd);
}

void Playback::closeStretch()
{
    // A stretch with no length is dropped, and the reset keeps it from being reported twice.
    if (m_heardFrom && *m_heardFrom < m_lastTick)
        report(*m_heardFrom, m_lastTick, false);
    m_heardFrom.reset();
}

void Playback::load(const InterviewRecord &interview)
{
    // Must come first: it closes the old stretch before the time and last tick go back to 0.
    stop();
    setDuration(interview.duration.value_or(0));
    setTime(0);
    m_lastTick = 0;
    m_atEnd = false;
    const std::optional<QString> path =
        interview.sourceBookmark ? Bookmark::resolve(*interview.sourceBookmark) : std::nullopt;
    if (!path) {
        setAvailable(false);
        return;
    }
    m_backend->load(QUrl::fromLocalFile(*path));
    m_backend->setRate(m_rate);
    // The handlers ignore the backend until this is set, which relies on `load` reporting later
    // and not during the call.
    m_loaded = true;
    setAvailable(true);
    setHasVideo(false);
}

void Playback::stop()
{
    closeStretch();
    if (m_loaded) {
        m_backend->pause();
        m_backend->unload();
    }
    m_loaded = false;
    setPlaying(false);
    setHasVideo(false);
}

void Playback::toggle()
{
    if (!m_loaded)
        return;
    if (m_isPlaying) {
        m_backend->pause();
        closeStretch();
        setPlaying(false, true);
        return;
    }
    if (m_atEnd) {
        m_atEnd = false;
        setTime(0);
    }
    // A seek made as loading ends can be lost in the player: the position
    // is applied again as play starts.
    m_backend->seek(m_time);
    m_backend->setRate(m_rate);
    m_backend->play();
    setPlaying(true, true);
}

void Playback::setRate(float rate)
{
    // Stored before the comparison, so choosing the current rate still writes it.
    QSettings().setValue(rateKey, rate);
    m_backend->setRate(rate);
    if (rate == m_rate)
        return;
    m_rate = rate;
    emit rateChanged();
}

// Leaves the open stretch alone; the next tick sees the jump and closes it at the old position.
void Playback::seek(double seconds)
{
    const double t = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    setTime(t);
    m_atEnd = false;
    if (m_loaded)
        m_backend->seek(t);
}

QString Playback::label(float rate)
{
    const QString number = rate == std::floor(rate) ? QString::number(qint64(rate))
                                                    : QString::asprintf("%g", double(rate));
    return number + QChar(0x00D7);
}

void Playback::tick(double position)
{
    const double previous = m_lastTick;
    setTime(position);
    // Updated while paused too; `previous` keeps the old value for the jump test.
    m_lastTick = position;
    if (!m_isPlaying)
        return;
    // The first tick after a start only opens the stretch.
    if (!m_heardFrom) {
        m_heardFrom = position;
        return;
    }
    // At 1× a step from 10 to 11.4 goes on, and one to 11.6 is a jump. At 2× the limit is 3
    // seconds.
    const bool jump = position < previous || position - previous > std::max(double(m_rate), 1.0) * 1.5;
    if (jump) {
        if (previous > *m_heardFrom)
            report(*m_heardFrom, previous, false);
        m_heardFrom = position;
        return;
    }
    // A stretch open from 20 is reported at 25 and the next starts at 25, so pieces meet without a
    // gap.
    if (position - *m_heardFrom >= 5) {
        if (position > *m_heardFrom)
            report(*m_heardFrom, position, false);
        m_heardFrom = position;
    }
}

void Playback::ended()
{
    if (!m_loaded)
        return;
    setPlaying(false);
    const double from = m_heardFrom.value_or(m_lastTick);
    m_heardFrom.reset();
    m_atEnd = true;
    // The last tick can fall short of the end: with a duration of 60 and a tick at 59.9, the
    // stretch runs to 60. An unknown duration is 0, and the tick stands.
    report(from, std::max(m_duration, m_lastTick), true);
}

void Playback::failed()
{
    if (!m_loaded)
        return;
    // The player cannot go on: what was heard up to here still counts.
    closeStretch();
    m_loaded = false;
    setPlaying(false);
    setHasVideo(false);
    setAvailable(false);
}

QMediaPlayer *Playback::player() const
{
    return m_loaded ? m_backend->player() : nullptr;
}

} // namespace velmora
