/*
 * Passes the backend's calls on to a `QMediaPlayer` and turns the player's status changes and
 * errors into the signals `loaded`, `ended` and `failed`. Loading is asynchronous: `load` returns
 * at once and the outcome comes as a signal. Callers count in seconds and the player in
 * milliseconds, so the conversion is made here in both directions.
 */
#include "app/reader/qt_media_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <cmath>

namespace velmora {

QtMediaBackend::QtMediaBackend(QObject *parent)
    : MediaBackend(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
            emit loaded();
            break;
        case QMediaPlayer::EndOfMedia:
            emit ended();
            break;
        case QMediaPlayer::InvalidMedia:
            emit failed(m_player->errorString());
            break;
        default:
            break;
        }
    });
    // One bad file can bring both this signal and the `InvalidMedia` status, so a listener must be
    // able to take `failed` twice.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &reason) {
        if (error != QMediaPlayer::NoError)
            emit failed(reason);
    });
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, &MediaBackend::hasVideoChanged);
}

QtMediaBackend::~QtMediaBackend()
{
    // Stops while the audio output still exists; both are children and are deleted later, by the
    // `QObject` destructor.
    m_player->stop();
}

void QtMediaBackend::load(const QUrl &source)
{
    m_player->setSource(source);
}

void QtMediaBackend::unload()
{
    m_player->stop();
    m_player->setSource(QUrl());
}

void QtMediaBackend::play()
{
    m_player->play();
}

void QtMediaBackend::pause()
{
    m_player->pause();
}

void QtMediaBackend::setRate(double rate)
{
    m_player->setPlaybackRate(rate);
}

void QtMediaBackend::seek(double seconds)
{
    // Rounds to the nearest millisecond instead of cutting off: 1.2346 seconds becomes 1235, not
    // 1234.
    m_player->setPosition(qint64(std::llround(seconds * 1000)));
}

double QtMediaBackend::position() const
{
    return double(m_player->position()) / 1000;
}

double QtMediaBackend::duration() const
{
    return double(m_player->duration()) / 1000;
}

} // namespace velmora
