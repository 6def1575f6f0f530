/*
 * Builds a settings window of three tabs and keeps at most one shared copy of it. The constructor
 * makes the pages, which come to belong to the tab widget, and lets the window grow when the
 * chooser in the Themes tab changes page. showShared() creates the shared window or brings it to
 * the front. Closing that window deletes it, which empties the pointer that shared() reads.
 */
#include "app/model_choice/settings_window.h"

#include "app/design/color.h"
#include "app/design/symbol.h"
#include "app/model_choice/general_settings.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/where_themes_run.h"

#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

static QPointer<SettingsWindow> &instance()
{
    // A QPointer turns null by itself when the window is destroyed, so no close handler has to
    // reset it.
    static QPointer<SettingsWindow> window;
    return window;
}

static QIcon symbolIcon(const QString &symbol)
{
    QIcon icon;
    const QPixmap pixmap = Symbol::pixmap(symbol, 16, Color::ink2(), 2);
    // A null pixmap leaves the icon empty, and the tab then shows its title alone.
    if (!pixmap.isNull())
        icon.addPixmap(pixmap);
    return icon;
}

SettingsWindow::SettingsWindow(LanguageSettings::OpenLanguages openLanguages, QWidget *parent) : QTabWidget(parent)
{
    setWindowTitle(ModelChoiceTr::tr("Settings"));
    setDocumentMode(true);
    setMinimumWidth(width);
    setMaximumWidth(width);

    m_general = new GeneralSettings;
    m_general->setFixedWidth(540);
    addTab(m_general, symbolIcon(QStringLiteral("gearshape")), ModelChoiceTr::tr("General"));

    // The chooser with no study and no done action, 24 in on every side.
    auto *themesTab = new QWidget;
    auto *inset = new QVBoxLayout(themesTab);
    inset->setContentsMargins(24, 24, 24, 24);
    m_themes = new WhereThemesRun(nullptr, {});
    // 540 less the inset of 24 on both sides leaves 492.
    m_themes->setFixedWidth(540 - 2 * 24);
    inset->addWidget(m_themes);
    inset->addStretch(1);
    addTab(themesTab, symbolIcon(QStringLiteral("square.grid.2x2")), ModelChoiceTr::tr("Themes"));
    // A page taller than the others makes the window grow to show it whole.
    connect(m_themes, &WhereThemesRun::pageChanged, this, [this] {
        // Waits for the event loop to come round, so that the size hint counts the new page.
        // Taking the larger height means a short page doesn't shrink the window. QWidget:: is
        // needed because this class's constant width hides the method.
        QTimer::singleShot(0, this, [this] { resize(QWidget::width(), std::max(height(), sizeHint().height())); });
    });

    m_languages = new LanguageSettings(std::move(openLanguages));
    m_languages->setFixedSize(540, 360);
    addTab(m_languages, symbolIcon(QStringLiteral("character.bubble")), ModelChoiceTr::tr("Languages"));
}

SettingsWindow *SettingsWindow::shared()
{
    return instance();
}

SettingsWindow &SettingsWindow::showShared(LanguageSettings::OpenLanguages openLanguages)
{
    // openLanguages is used only when a window is built here; a call that finds one open leaves
    // the earlier callback in place.
    if (!instance()) {
        instance() = new SettingsWindow(std::move(openLanguages));
        instance()->setAttribute(Qt::WA_DeleteOnClose);
    }
    SettingsWindow &window = *instance();
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

void SettingsWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::card());
    QTabWidget::paintEvent(event);
}

} // namespace velmora
