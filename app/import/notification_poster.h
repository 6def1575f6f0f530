#pragma once

#include <QString>

namespace velmora {

// Shows a notification on the desktop. A newer notification under the same
// key replaces the one still shown. Nothing is reported back: a desktop
// without the service simply shows nothing.
class NotificationPoster {
public:
    virtual ~NotificationPoster() = default;
    virtual void post(const QString &key, const QString &title, const QString &body) = 0;
};

} // namespace velmora
