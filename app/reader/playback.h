#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMediaPlayer;

namespace velmora {

class MediaBackend;
struct InterviewRecord;

// Plays the recording of the interview the reader shows, and reports the
// stretches really heard: in pieces of about five seconds while it plays,
// and at every jump, pause, stop and end. Lives on the main thread; each
// observed value has its own change signal, sent only on a real change
// (`isPlaying` on every toggle). The position is read every 100 ms while it
// plays, whatever the backend's own cadence.
class Playback : public QObject {
    Q_OBJECT

public:
    static inline const QString rateKey = QStringLiteral("playbackRate");
    static constexpr int tickMilliseconds = 100;

    // On the platform's media framework.
    explicit Playback(QObject *parent = nullptr);
    explicit Playback(std::unique_ptr<MediaBackend> backend, QObject *parent = nullptr);
    ~Playback() override;

    double time() const { return m_time; }
    // Moves only the value, not the player (`seek` does that).
    void setTime(double time);
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    bool available() const { return m_available; }
    bool hasVideo() const { return m_hasVideo; }
    float rate() const { return m_rate; }

    // Replaces whatever was loaded, after reporting its open stretch. A
    // recording that is missing leaves `available` false; one that turns
    // out unreadable or not media makes it false once the player says so.
    void load(const InterviewRecord &interview);
    // Ends playback and releases the recording; `available`, `time` and
    // `duration` stay.
    void stop();
    // Plays when paused, pauses when playing; nothing without a recording.
    // After the end it plays from the start.
    void toggle();
    void setRate(float rate);
    // A negative or non-finite time is 0; there is no upper clamp.
    void seek(double seconds);
    // "1×", "0.75×".
    static QString label(float rate);

    // Called with each heard stretch: from, to, and whether it reached the
    // end.
    std::function<void(double, double, bool)> onHeard;

    // A position report; the tick runs it while playing.
    void tick(double position);
    // The platform player while a recording is loaded, for a video output.
    QMediaPlayer *player() const;
    MediaBackend &backend() const { return *m_backend; }

signals:
    void timeChanged();
    void durationChanged();
    void isPlayingChanged();
    void availableChanged();
    void hasVideoChanged();
    void rateChanged();

private:
    void report(double from, double to, bool reachedEnd);
    // Reports the stretch still open, up to the last position.
    void closeStretch();
    void ended();
    void failed();
    void setPlaying(bool playing, bool always = false);
    void setAvailable(bool available);
    void setHasVideo(bool hasVideo);
    void setDuration(double duration);
    static float storedRate();

    std::unique_ptr<MediaBackend> m_backend;
    QTimer m_tick;
    double m_time = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_available = false;
    bool m_hasVideo = false;
    float m_rate = 1;
    // A recording is open in the backend.
    bool m_loaded = false;
    // Playback stopped at the end; the next play starts from the start.
    bool m_atEnd = false;
    std::optional<double> m_heardFrom;
    double m_lastTick = 0;
};

} // namespace velmora
