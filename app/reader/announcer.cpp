/*
 * Speaks a message for a view by renaming a hidden child widget and raising an accessibility alert
 * on it, then signals the text whether or not a view was given.
 */
#include "app/reader/announcer.h"

#include <QAccessible>
#include <QWidget>

namespace velmora {

Announcer &Announcer::shared()
{
    static Announcer announcer;
    return announcer;
}

void Announcer::announce(QWidget *from, const QString &text)
{
    if (from) {
        // One status object per view, made when it first speaks.
        auto *status = from->findChild<QWidget *>(QStringLiteral("velmoraAnnouncement"), Qt::FindDirectChildrenOnly);
        if (!status) {
            status = new QWidget(from);
            status->setObjectName(QStringLiteral("velmoraAnnouncement"));
            status->setAccessibleDescription(QStringLiteral("status"));
            status->hide();
        }
        // The name is set before the alert goes out, so that a client reacting to the event finds
        // the new text.
        status->setAccessibleName(text);
        if (QAccessible::isActive()) {
            QAccessibleEvent event(status, QAccessible::Alert);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit announced(text);
}

} // namespace velmora
