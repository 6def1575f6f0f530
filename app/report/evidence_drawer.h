#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace velmora {

class EvidenceCard;
class StudyModel;

// The column beside the report: the passages of one theme as cards to drag
// onto a claim. The theme follows the current finding's citations until the
// researcher picks another, which holds until the current finding changes.
class EvidenceDrawer : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 316;

    explicit EvidenceDrawer(StudyModel &model, QWidget *parent = nullptr);

    // The theme shown: the one picked, else the suggestion.
    std::optional<QString> shownTheme() const;
    void pickTheme(const QString &themeID);

    QLabel *findingLabel() const { return m_finding; }
    QToolButton *themeButton() const { return m_themeButton; }
    QString themeName() const;
    QString countText() const;
    QList<EvidenceCard *> cards() const { return m_cards; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<StudyModel> m_model;
    std::optional<QString> m_themeID;
    QLabel *m_finding;
    QToolButton *m_themeButton;
    QLabel *m_themeName;
    QLabel *m_count;
    QMenu *m_menu;
    // The ids and names the theme menu was made from.
    QStringList m_menuThemes;
    QWidget *m_list;
    QVBoxLayout *m_cardColumn;
    QList<EvidenceCard *> m_cards;
};

} // namespace velmora
