#include "app/design/appearance.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace velmora {

Appearance &Appearance::shared()
{
    static QPointer<Appearance> instance;
    if (!instance) {
        instance = new Appearance(QCoreApplication::instance());
        connect(instance, &Appearance::changed, instance, [] {
            // Colours are read while painting, so a repaint is all it takes.
            if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
                const QList<QWidget *> widgets = QApplication::allWidgets();
                for (QWidget *widget : widgets)
                    widget->update();
            }
        });
    }
    return *instance;
}

Appearance::Appearance(QObject *parent)
    : QObject(parent)
    , m_paletteScheme(paletteScheme())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Appearance::~Appearance()
{
    disconnectPortal();
}

ColorScheme Appearance::paletteScheme()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return ColorScheme::light;
    // A dark theme draws light text on a dark window.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightnessF() > palette.color(QPalette::Window).lightnessF()
        ? ColorScheme::dark
        : ColorScheme::light;
}

Appearance::State Appearance::current() const
{
    return State{m_forced.value_or(m_portalScheme.value_or(m_paletteScheme)), m_portalContrast.value_or(false),
                 m_portalReducedMotion.value_or(false)};
}

ColorScheme Appearance::scheme() const
{
    return current().scheme;
}

bool Appearance::increasedContrast() const
{
    return current().increasedContrast;
}

bool Appearance::reducedMotion() const
{
    return current().reducedMotion;
}

void Appearance::update(const std::function<void()> &edit)
{
    const State before = current();
    edit();
    if (current() != before)
        emit changed();
}

void Appearance::force(std::optional<ColorScheme> scheme)
{
    update([&] { m_forced = scheme; });
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange
        && !m_applyingPalette)
        update([this] { m_paletteScheme = paletteScheme(); });
    return QObject::eventFilter(watched, event);
}

void Appearance::applyPalette(const QPalette &palette)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_applyingPalette = true;
    QApplication::setPalette(palette);
    m_applyingPalette = false;
}

void Appearance::disconnectPortal()
{
    delete m_pending;
    m_pending = nullptr;
    if (m_bus) {
        m_bus->disconnect(m_service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                          SLOT(settingChanged(QString, QString, QDBusVariant)));
        m_bus.reset();
    }
}

void Appearance::watchPortal(const QDBusConnection &bus, const QString &service)
{
    update([&] {
        disconnectPortal();
        m_portalScheme.reset();
        m_portalContrast.reset();
        m_portalReducedMotion.reset();
    });
    if (!bus.isConnected())
        return;
    m_bus = bus;
    m_service = service;
    // The slot's argument types are looked up by name: the variant's type
    // must be known before the first connection, or the signal is lost.
    qRegisterMetaType<QDBusVariant>();
    m_bus->connect(service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                   SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, portalPath, settingsInterface, QStringLiteral("ReadAll"));
    call << QStringList{appearanceNamespace};
    m_pending = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this, &Appearance::readAll);
}

void Appearance::readAll(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    if (watcher != m_pending)
        return;
    m_pending = nullptr;
    // Without a portal, or with one too old to read settings, the fallbacks stay.
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QDBusArgument groups = reply.arguments().constFirst().value<QDBusArgument>();
    if (groups.currentType() != QDBusArgument::MapType)
        return;
    update([&] {
        groups.beginMap();
        while (!groups.atEnd()) {
            QString group;
            QVariantMap values;
            groups.beginMapEntry();
            groups >> group >> values;
            groups.endMapEntry();
            if (group != appearanceNamespace)
                continue;
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                apply(it.key(), it.value());
        }
        groups.endMap();
    });
}

void Appearance::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == appearanceNamespace)
        update([&] { apply(key, value.variant()); });
}

void Appearance::apply(const QString &key, const QVariant &value)
{
    // Some portals wrap each value in one more variant.
    const QVariant plain = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    bool ok = false;
    const uint number = plain.toUInt(&ok);
    if (!ok)
        return;
    if (key == QLatin1String("color-scheme")) {
        // 0 is "no preference": the palette decides, as without a portal.
        if (number == 1)
            m_portalScheme = ColorScheme::dark;
        else if (number == 2)
            m_portalScheme = ColorScheme::light;
        else
            m_portalScheme.reset();
    } else if (key == QLatin1String("contrast")) {
        m_portalContrast = number == 1;
    } else if (key == QLatin1String("reduced-motion")) {
        m_portalReducedMotion = number == 1;
    }
}

} // namespace velmora
