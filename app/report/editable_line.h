#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace velmora {

class GrowingTextField;

// A line of text that reads as plain text and becomes a field on a double
// click; an empty line is always its field, showing the placeholder. Every
// change of the field is written through the binding at once.
class EditableLine : public QWidget {
    Q_OBJECT

public:
    struct Binding {
        std::function<QString()> get;
        std::function<void(const QString &)> set;
    };

    EditableLine(Binding text, const QString &placeholder, const QFont &font, std::function<QColor()> colour,
                 QWidget *parent = nullptr);

    bool editing() const { return m_editing; }
    // Reads the binding again; a field already showing that text is left
    // alone, so its cursor stays where it is.
    void refresh();

    QLabel *reading() const { return m_reading; }
    GrowingTextField *field() const { return m_field; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditing(bool editing);
    void showFace();

    Binding m_text;
    std::function<QColor()> m_colour;
    bool m_editing = false;
    QStackedLayout *m_faces;
    QLabel *m_reading;
    GrowingTextField *m_field;
};

} // namespace velmora
