#pragma once

#include "app/design/color_scheme.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace velmora {

// The system's appearance as drawing needs it: light or dark, increased
// contrast and reduced motion. The freedesktop appearance portal answers
// where it runs (asked asynchronously, then followed through its change
// signal); until it answers, or without it, the application palette's
// lightness decides light or dark and the two accessibility settings are off.
// A launch option may force light or dark over both.
class Appearance : public QObject {
    Q_OBJECT

public:
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");

    // The one instance the view colours read. Every widget is repainted when
    // it changes, so views need no code of their own to follow it.
    static Appearance &shared();

    explicit Appearance(QObject *parent = nullptr);
    ~Appearance() override;

    // Starts following the portal of `service` on `bus`, forgetting what an
    // earlier portal said. Returns at once; `changed` tells when it answered.
    void watchPortal(const QDBusConnection &bus, const QString &service = portalService);

    // Light or dark for the whole run whatever the system says; none follows it.
    void force(std::optional<ColorScheme> scheme);

    // Installs the application's own palette. Its lightness is not taken
    // for the system's: the palette the system gave stays the fallback.
    void applyPalette(const QPalette &palette);

    ColorScheme scheme() const;
    bool isDark() const { return scheme() == ColorScheme::dark; }
    bool increasedContrast() const;
    bool reducedMotion() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    struct State {
        ColorScheme scheme = ColorScheme::light;
        bool increasedContrast = false;
        bool reducedMotion = false;
        bool operator==(const State &) const = default;
    };

    State current() const;
    void update(const std::function<void()> &edit);
    void readAll(QDBusPendingCallWatcher *watcher);
    void apply(const QString &key, const QVariant &value);
    void disconnectPortal();
    static ColorScheme paletteScheme();

    std::optional<ColorScheme> m_forced;
    ColorScheme m_paletteScheme = ColorScheme::light;
    // What the portal offered; absent keys leave the fallbacks in charge.
    std::optional<ColorScheme> m_portalScheme;
    std::optional<bool> m_portalContrast;
    std::optional<bool> m_portalReducedMotion;
    std::optional<QDBusConnection> m_bus;
    QString m_service;
    QDBusPendingCallWatcher *m_pending = nullptr;
    bool m_applyingPalette = false;
};

} // namespace velmora
