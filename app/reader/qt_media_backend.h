#pragma once

#include "app/reader/media_backend.h"

class QAudioOutput;

namespace velmora {

// The media backend on Qt Multimedia: a `QMediaPlayer` playing into the
// default audio output. On GStreamer, without a sound device the output is
// a sink that keeps time, so the position still runs and the end still
// comes.
class QtMediaBackend : public MediaBackend {
    Q_OBJECT

public:
    explicit QtMediaBackend(QObject *parent = nullptr);
    ~QtMediaBackend() override;

    void load(const QUrl &source) override;
    void unload() override;
    void play() override;
    void pause() override;
    void setRate(double rate) override;
    void seek(double seconds) override;
    double position() const override;
    double duration() const override;
    QMediaPlayer *player() const override { return m_player; }

private:
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
};

} // namespace velmora
