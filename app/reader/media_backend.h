#pragma once

#include <QObject>
#include <QUrl>

class QMediaPlayer;

namespace velmora {

// The player under `Playback`: what it asks of the platform's media
// framework, so that tests can stand a fake in. Loading is asynchronous:
// a picture or a failure is told later.
class MediaBackend : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~MediaBackend() override = default;

    virtual void load(const QUrl &source) = 0;
    // Drops the recording.
    virtual void unload() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setRate(double rate) = 0;
    // Seconds from the start, exactly.
    virtual void seek(double seconds) = 0;
    virtual double position() const = 0;
    // The recording's length as the media tells it, 0 until known.
    virtual double duration() const = 0;
    // The platform player, for a video output; none for a fake.
    virtual QMediaPlayer *player() const { return nullptr; }

signals:
    // The recording is open and its tracks are known.
    void loaded();
    void hasVideoChanged(bool hasVideo);
    // Playback reached the end of the recording.
    void ended();
    // The recording cannot be played: missing, unreadable or not media.
    void failed(const QString &reason);
};

} // namespace velmora
