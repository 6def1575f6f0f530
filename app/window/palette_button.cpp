#include "app/window/palette_button.h"

#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/key_cap.h"
#include "app/design/typeface.h"
#include "app/window/header_bar.h"
#include "app/design/ink_label.h"
#include "app/window/window_tr.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velmora {

PaletteButton::PaletteButton(QWidget *parent) : QAbstractButton(parent)
{
    const QString shortcut = HeaderBar::paletteShortcut().toString(QKeySequence::NativeText);
    setToolTip(WindowTr::tr("Do or ask anything (%1)").arg(shortcut));
    setAccessibleName(WindowTr::tr("Do or ask anything"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 6, 0);
    row->setSpacing(10);
    auto *label = new InkLabel(WindowTr::tr("Do or ask anything"), Typeface::system(13), &Color::muted, this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *cap = new KeyCap(HeaderBar::paletteShortcut(), this);
    cap->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addWidget(cap);
    setFixedHeight(30);
}

QSize PaletteButton::sizeHint() const
{
    return {layout()->sizeHint().width(), 30};
}

void PaletteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    CardGround::paint(painter, QRectF(rect()), 8, Color::card());
}

} // namespace velmora
