#pragma once

#include <QWidget>

class QHBoxLayout;

namespace velmora {

// The ground the reading page's notices share: a row on the sidebar colour
// from edge to edge, 28 in from the sides, with a hairline along its foot.
class NoticeBarGround : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidePadding = 28;

    NoticeBarGround(int spacing, int verticalPadding, QWidget *parent = nullptr);

protected:
    QHBoxLayout *row() const { return m_row; }
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};

} // namespace velmora
