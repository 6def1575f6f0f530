#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace velmora {

// The researcher's settings as the views write them: each write goes through
// here, so that every view showing a setting (the welcome window's toggle,
// the sidebar's footer, the settings window) redraws when another view
// changes it. Reads go straight to the settings store. Main thread only.
class UserSettings : public QObject {
    Q_OBJECT

public:
    static UserSettings &shared();

    static QVariant value(const QString &key, const QVariant &fallback = {});
    // Stores the value and tells the views, even when it was already stored.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

signals:
    void changed(const QString &key);

private:
    using QObject::QObject;
};

} // namespace velmora
