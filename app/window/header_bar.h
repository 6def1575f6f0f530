#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace velmora {

class StudyModel;
class InkLabel;

// The header row of every study screen: the title, a short line of facts,
// the screen's own controls at the right end, and the button that opens the
// command palette; a hairline under it, all on paper. Fixed sizes.
class HeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 52;
    static constexpr int sidePadding = 28;

    // `trailing` may be null; the bar takes it over.
    HeaderBar(const QString &title, const QString &detail, StudyModel &model, QWidget *trailing = nullptr,
              QWidget *parent = nullptr);

    void setDetail(const QString &detail);
    QString detail() const;
    QAbstractButton *paletteButton() const { return m_button; }

    // The shortcut the button shows; the Go menu binds it.
    static QKeySequence paletteShortcut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<StudyModel> m_model;
    InkLabel *m_detail;
    QAbstractButton *m_button;
};

} // namespace velmora
