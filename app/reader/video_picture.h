#pragma once

#include <QPointer>
#include <QVideoWidget>

#include <QMediaPlayer>

namespace velmora {

// The recording's picture, whole and in proportion on black, without
// controls. It is handed the page's player on every redraw and takes it
// only when it is another one, so the picture does not flicker.
class VideoPicture : public QVideoWidget {
    Q_OBJECT

public:
    explicit VideoPicture(QWidget *parent = nullptr);

    void setPlayer(QMediaPlayer *player);
    QMediaPlayer *player() const { return m_player; }
    // How many times a player was taken, for tests.
    int attachments() const { return m_attachments; }

private:
    QPointer<QMediaPlayer> m_player;
    int m_attachments = 0;
};

} // namespace velmora
