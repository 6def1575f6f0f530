#include "app/window/sheet_title.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/window/tone_label.h"

#include <QVBoxLayout>

namespace velmora {

SheetTitle::SheetTitle(const QString &title, const QString &detail, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ToneLabel(title, Typeface::system(17, QFont::DemiBold), &Color::ink, this));
    if (!detail.isEmpty()) {
        auto *label = new ToneLabel(detail, Typeface::system(13), &Color::ink2, this);
        label->setWordWrap(true);
        column->addWidget(label);
    }
}

} // namespace velmora
