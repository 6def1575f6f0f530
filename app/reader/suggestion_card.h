#pragma once

#include "core/study/excerpt.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

class StudyModel;

// The card in the transcript's margin beside a passage that still waits:
// its state, its theme, why it is shown so, the earlier and the current
// wording after a correction, and the actions that settle it. It reads the
// passage from the study every time the study changes and keeps nothing.
class SuggestionCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 270;
    static constexpr int padding = 14;

    SuggestionCard(StudyModel &model, const QUuid &excerpt, QWidget *parent = nullptr);

    // Why the passage is shown the way it is, in one sentence or two.
    static QString line(const Excerpt &excerpt);
    // The word above the card for the passage's state.
    static QString badge(ExcerptState state);

    QUuid excerptID() const { return m_excerpt; }
    QPushButton *primaryButton() const { return m_primary; }
    QToolButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The card's width is its own: its height is read from sizeHint.
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QPointer<StudyModel> m_model;
    QUuid m_excerpt;
    std::optional<ExcerptState> m_state;
    QVBoxLayout *m_column;
    QPointer<QPushButton> m_primary;
    QPointer<QToolButton> m_menuButton;
    QPointer<QMenu> m_menu;
};

// A pull-down menu drawn as a quiet button; it opens on the press.
class QuietMenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit QuietMenuButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
