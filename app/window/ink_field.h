#pragma once

#include <QLineEdit>

namespace velmora {

// A borderless single-line field on no ground of its own, whose text is in
// the ink and its placeholder in the muted colour of the moment it paints.
class InkField : public QLineEdit {
    Q_OBJECT

public:
    explicit InkField(const QFont &font, const QString &placeholder, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
