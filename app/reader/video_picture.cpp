/*
 * Shows a player's video on black and moves between players: the old player loses this output only
 * if it still draws here, then the new one, unless null, is pointed at it.
 */
#include "app/reader/video_picture.h"

#include <QMediaPlayer>

namespace velmora {

VideoPicture::VideoPicture(QWidget *parent) : QVideoWidget(parent)
{
    setAspectRatioMode(Qt::KeepAspectRatio);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

void VideoPicture::setPlayer(QMediaPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player && m_player->videoOutput() == this)
        m_player->setVideoOutput(nullptr);
    m_player = player;
    if (player)
        player->setVideoOutput(this);
    ++m_attachments;
}

} // namespace velmora
