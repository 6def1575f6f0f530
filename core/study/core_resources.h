#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The core library's own resources (the sample study among them), compiled
// into the library under one bundle folder of Qt's resource system.
class CoreResources {
public:
    // The bundle's folder, found once on first use from any thread. A program
    // built without the bundle stops with "unable to find bundle named
    // Velmora_VelmoraCore".
    static QString bundle();

    // The path of resource `name` of type `extension` in the bundle, if any.
    static std::optional<QString> path(const QString &name, const QString &extension);

    // Where the bundle is looked for, in order of preference.
    static QStringList candidates();
};

} // namespace velmora
