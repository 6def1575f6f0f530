#include "app/window/sheet_title.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/design/ink_label.h"

#include <QVBoxLayout>

namespace velmora {

SheetTitle::SheetTitle(const QString &title, const QString &detail, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new InkLabel(title, Typeface::system(17, QFont::DemiBold), &Color::ink, this));
    if (!detail.isEmpty()) {
        auto *label = new InkLabel(detail, Typeface::system(13), &Color::ink2, this);
        label->setWordWrap(true);
        column->addWidget(label);
        m_detail = label;
    }
}

} // namespace velmora
