#pragma once

#include <QAbstractButton>

namespace velmora {

// A switch with its two lines of label, the whole row one button. A click
// only asks: the owner sets the state it shows from what it stores.
class SettingSwitch : public QAbstractButton {
    Q_OBJECT

public:
    SettingSwitch(const QString &title, const QString &detail, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    QString m_detail;
};

} // namespace velmora
