/*
 * Holds the two switches in memory, writes each change to the settings and announces it by signal.
 * Both the setters and `reload` compare with the held value first, so a signal means a real
 * change.
 */
#include "app/reader/reader_prefs.h"

#include <QSettings>

namespace velmora {

ReaderPrefs &ReaderPrefs::shared()
{
    static ReaderPrefs prefs;
    return prefs;
}

ReaderPrefs::ReaderPrefs(QObject *parent) : QObject(parent)
{
    // Nothing can be connected yet, so signals sent during construction reach nobody.
    reload();
}

void ReaderPrefs::reload()
{
    const QSettings settings;
    const bool lanes = settings.value(lanesOpenKey, true).toBool();
    const bool video = settings.value(videoOpenKey, true).toBool();
    if (lanes != m_lanesOpen) {
        m_lanesOpen = lanes;
        emit lanesOpenChanged(lanes);
    }
    if (video != m_videoOpen) {
        m_videoOpen = video;
        emit videoOpenChanged(video);
    }
}

void ReaderPrefs::setLanesOpen(bool open)
{
    if (open == m_lanesOpen)
        return;
    // Set before the signal goes out, so a slot that asks `lanesOpen` gets the new value.
    m_lanesOpen = open;
    QSettings().setValue(lanesOpenKey, open);
    emit lanesOpenChanged(open);
}

void ReaderPrefs::setVideoOpen(bool open)
{
    if (open == m_videoOpen)
        return;
    m_videoOpen = open;
    QSettings().setValue(videoOpenKey, open);
    emit videoOpenChanged(open);
}

} // namespace velmora
