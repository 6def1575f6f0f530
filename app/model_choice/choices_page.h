#pragma once

#include "app/model_choice/chooser_page.h"
#include "app/study/theme_choice.h"

#include <QMap>
#include <QWidget>

class QPushButton;

namespace velmora {

class InkLabel;
class RadioMark;
class RowButton;

// The first page of the chooser: one row for each place theme work can run,
// the saved one marked with its current line, a button for each provider of
// an own account, and "Done" when the chooser has a done action. A click on
// "This computer" saves that choice at once; the others open a page. It
// redraws whenever a theme setting changes.
class ChoicesPage : public QWidget {
    Q_OBJECT

public:
    explicit ChoicesPage(bool withDone, QWidget *parent = nullptr);

    RowButton *option(ThemeChoice choice) const;
    QPushButton *providerButton(AccountProvider provider) const;
    QPushButton *doneButton() const { return m_done; }
    // The current line shown under an option; empty when none.
    QString shownLine(ThemeChoice choice) const;

signals:
    void open(const ChooserPage &page);
    void done();

private:
    struct Option {
        RowButton *row = nullptr;
        RadioMark *mark = nullptr;
        InkLabel *line = nullptr;
    };

    void addOption(ThemeChoice choice, const QString &title, const QString &detail, const QString &price);
    void clicked(ThemeChoice choice);
    void refresh();

    QMap<ThemeChoice, Option> m_options;
    QMap<AccountProvider, QPushButton *> m_providers;
    QPushButton *m_done = nullptr;
};

} // namespace velmora
