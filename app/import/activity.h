#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace velmora {

class ReadyNotifier;

// The background work of every study in one place: one progress line per
// working study, the pause switch that every processing queue obeys, and the
// ready notification. One instance for the life of the process, main thread
// only. The switch is not kept: every launch starts unpaused.
class Activity final : public QObject {
    Q_OBJECT

public:
    static Activity &shared();

    // The first of the lines in code-point order after canonical
    // normalisation, so the line shown does not depend on which study spoke
    // last; none while no study has a line.
    std::optional<QString> line() const;
    // Sets the study's line, or drops it for none.
    void report(const std::optional<QString> &line, const QUuid &study);

    bool paused() const { return m_paused; }
    void setPaused(bool paused);

    // The desktop's notification service asks no permission: nothing to do.
    void askForNotifications() {}
    void notifyReady(const QString &study, const QUuid &id, int interviews, int passages);
    // The notifier that posts; the desktop's service unless replaced.
    void setNotifier(std::unique_ptr<ReadyNotifier> notifier);

signals:
    // After every report, whether or not the line changed.
    void linesChanged();
    void pausedChanged();

private:
    Activity();
    ~Activity() override;

    QHash<QUuid, QString> m_lines;
    bool m_paused = false;
    std::unique_ptr<ReadyNotifier> m_notifier;
};

} // namespace velmora
