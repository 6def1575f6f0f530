#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// The reading page's two switches, shared by every open page and kept
// across runs: whether the lanes and the video picture show. A flip on one
// page reaches the others at once.
class ReaderPrefs : public QObject {
    Q_OBJECT

public:
    static inline const QString lanesOpenKey = QStringLiteral("lanesOpen");
    static inline const QString videoOpenKey = QStringLiteral("videoOpen");

    static ReaderPrefs &shared();

    // Reads both from the settings, true when nothing is stored.
    explicit ReaderPrefs(QObject *parent = nullptr);

    bool lanesOpen() const { return m_lanesOpen; }
    bool videoOpen() const { return m_videoOpen; }
    // Store the value and tell every page; nothing for no change.
    void setLanesOpen(bool open);
    void setVideoOpen(bool open);
    // Reads both again, as another instance may have stored them.
    void reload();

signals:
    void lanesOpenChanged(bool open);
    void videoOpenChanged(bool open);

private:
    bool m_lanesOpen = true;
    bool m_videoOpen = true;
};

} // namespace velmora
