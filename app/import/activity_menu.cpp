#include "app/import/activity_menu.h"

#include "app/import/activity.h"
#include "app/import/import_tr.h"

#include <QAction>

namespace velmora {

ActivityMenu::ActivityMenu(std::function<void()> open, QWidget *parent)
    : ActivityMenu(std::move(open), Activity::shared(), parent)
{
}

ActivityMenu::ActivityMenu(std::function<void()> open, Activity &activity, QWidget *parent)
    : QMenu(parent), m_activity(activity), m_onOpen(std::move(open))
{
    m_line = addAction(QString());
    m_line->setEnabled(false);
    addSeparator();
    m_open = addAction(ImportTr::tr("Open Velmora"));
    connect(m_open, &QAction::triggered, this, [this] {
        if (m_onOpen)
            m_onOpen();
    });
    m_pause = addAction(QString());
    connect(m_pause, &QAction::triggered, this, [this] { m_activity.setPaused(!m_activity.paused()); });
    connect(&m_activity, &Activity::linesChanged, this, &ActivityMenu::update);
    connect(&m_activity, &Activity::pausedChanged, this, &ActivityMenu::update);
    update();
}

void ActivityMenu::update()
{
    // The line is the study's own text: shown as it is, never translated,
    // and with its ampersands kept from turning into shortcuts.
    QString text = m_activity.line().value_or(QString());
    if (m_activity.paused())
        text.prepend(QStringLiteral("Paused. "));
    m_line->setText(text.replace(QLatin1Char('&'), QLatin1String("&&")));
    m_pause->setText(m_activity.paused() ? ImportTr::tr("Resume") : ImportTr::tr("Pause"));
}

} // namespace velmora
