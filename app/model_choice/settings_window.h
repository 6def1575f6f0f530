#pragma once

#include "app/model_choice/language_settings.h"

#include <QTabWidget>

namespace velmora {

class GeneralSettings;
class WhereThemesRun;

// The application's settings window: General, Themes (the chooser of where
// theme work runs, with no study) and Languages, one top-level window for
// the whole application.
class SettingsWindow : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int width = 560;

    explicit SettingsWindow(LanguageSettings::OpenLanguages openLanguages, QWidget *parent = nullptr);

    GeneralSettings *general() const { return m_general; }
    WhereThemesRun *themes() const { return m_themes; }
    LanguageSettings *languages() const { return m_languages; }

    // Opens the one settings window, or raises it when it is open.
    static SettingsWindow &showShared(LanguageSettings::OpenLanguages openLanguages);
    // The open settings window, if any.
    static SettingsWindow *shared();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GeneralSettings *m_general = nullptr;
    WhereThemesRun *m_themes = nullptr;
    LanguageSettings *m_languages = nullptr;
};

} // namespace velmora
