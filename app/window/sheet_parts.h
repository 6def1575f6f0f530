#pragma once

#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace velmora {

// The pieces every sheet of a study window is built from: its column, the
// label of a field, and the row of buttons at the trailing edge.
namespace SheetParts {

// The sheet's content widget with its column of `spacing` between parts.
QVBoxLayout *column(QWidget *content, int spacing);

// "Cancel" in the system's look; it only calls `done`. Escape closes every
// sheet, so it needs no key of its own.
QPushButton *cancelButton(std::function<void()> done);
// The sheet's primary button: the filled look, answering Return.
QPushButton *primaryButton(const QString &text);
// The filled look answering no key at all: neither Return (no default) nor
// Space (it never takes the focus). Only a click acts.
QPushButton *clickOnlyButton(const QString &text);
// The outlined look, answering no key of its own.
QPushButton *quietButton(const QString &text);

// A flexible space, then `buttons` in order, centred vertically.
QWidget *buttonRow(std::initializer_list<QWidget *> leading, std::initializer_list<QWidget *> trailing);

// A field's label (12 semibold, second ink) above the field, 6 apart.
QWidget *fieldGroup(const QString &label, QWidget *field);

// Plain text for a menu item: "&" shows as itself, never as a mnemonic.
QString menuText(const QString &text);

} // namespace SheetParts

} // namespace velmora
