#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

namespace velmora {

// A label of plain text whose colour is asked for at every paint, so a change
// of appearance or contrast shows at once; its font is fixed, as interface
// text does not follow the text size.
class ToneLabel : public QLabel {
    Q_OBJECT

public:
    ToneLabel(const QString &text, const QFont &font, std::function<QColor()> tone, QWidget *parent = nullptr);

    void setTone(std::function<QColor()> tone);
    QColor tone() const { return m_tone(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> m_tone;
};

} // namespace velmora
