#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace velmora {

class InkLabel;

// The small pieces every page of the chooser is built from.
namespace PageParts {

// A column of `spacing` with no margins, on `parent` when given.
QVBoxLayout *column(int spacing, QWidget *parent = nullptr);
// Plain text in the system font at `size`, wrapping when asked.
InkLabel *text(const QString &text, qreal size, std::function<QColor()> ink, bool wrap = false,
               QFont::Weight weight = QFont::Normal);
// A field's label: 12 semibold, second ink.
InkLabel *fieldLabel(const QString &text);
// A note: 11.5, muted, wrapping.
InkLabel *note(const QString &text);
// A button titled with plain text: "&" shows as itself.
QPushButton *button(const QString &title);
// A title that shows "&" as itself on a button.
QString buttonTitle(const QString &text);
// Return and Enter click `button` while it is shown and enabled, wherever
// the focus is in the page's window.
void returnClicks(QWidget *page, QAbstractButton *button);

} // namespace PageParts

} // namespace velmora
