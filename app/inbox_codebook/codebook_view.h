#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <QAbstractButton>
class QMenu;
class QScrollArea;

namespace velmora {

class HeaderBar;
class Segmented;
class StudyModel;
class ThemeCard;
class ThemeDetail;
class WhereItComesUp;

// The codebook place of a study: the themes as cards sorted by how much was
// said (the heaviest as the hero), or as a grid of where each comes up in
// each interview, or the page of one open theme. It changes nothing in the
// study: its actions set the window's mode, sheet and launch theme, or its
// own open theme, which lives as long as the view.
class CodebookView : public QWidget {
    Q_OBJECT

public:
    explicit CodebookView(StudyModel &model, QWidget *parent = nullptr);

    std::optional<QString> openTheme() const { return m_openTheme; }
    void openThemePage(const QString &themeID);
    // The detail page's way back: to all themes, the launch theme forgotten.
    void back();

    // A card's menu, built apart so that its actions can be triggered
    // without showing it.
    QMenu *cardMenu(const QString &themeID, QWidget *parent);

    // For tests: what is on screen.
    HeaderBar *header() const { return m_header; }
    Segmented *modes() const { return m_modes; }
    QAbstractButton *newThemeButton() const { return m_newTheme; }
    QList<ThemeCard *> cards() const;
    ThemeDetail *detail() const;
    WhereItComesUp *whereItComesUp() const;
    // The empty state's own "New theme" button, when it shows.
    QAbstractButton *emptyNewTheme() const { return m_emptyNewTheme; }
    QAbstractButton *changeButton() const { return m_change; }
    QString themesLine() const;
    QString description() const;

private:
    void refresh();
    void showPage(QWidget *page);
    QWidget *makeEmpty();
    QWidget *makeScrollPage();
    QWidget *makeCards();
    void newTheme();

    QPointer<StudyModel> m_model;
    std::optional<QString> m_openTheme;
    HeaderBar *m_header;
    Segmented *m_modes;
    QAbstractButton *m_newTheme;
    QPointer<QWidget> m_page;
    QPointer<QAbstractButton> m_emptyNewTheme;
    QPointer<QAbstractButton> m_change;
    QPointer<QWidget> m_themesLine;
    QPointer<QWidget> m_description;
};

} // namespace velmora
