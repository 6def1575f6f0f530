#include "app/window/header_bar.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/study/study_model.h"
#include "app/window/hairline.h"
#include "app/window/palette_button.h"
#include "app/design/ink_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velmora {

HeaderBar::HeaderBar(const QString &title, const QString &detail, StudyModel &model, QWidget *trailing,
                     QWidget *parent)
    : QWidget(parent), m_model(&model)
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(10);
    auto *titleLabel = new InkLabel(title, Typeface::system(14, QFont::DemiBold), &Color::ink, this);
    titleLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_detail = new InkLabel(detail, Typeface::system(12.5), &Color::muted, this);
    m_detail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_detail->setVisible(!detail.isEmpty());
    row->addWidget(titleLabel);
    row->addWidget(m_detail);
    row->addSpacing(2); // with the spacing on both sides: the gap's minimum of 12
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    m_button = new PaletteButton(this);
    row->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // Only ever opens: the button never hides the palette.
        if (m_model)
            m_model->setShowPalette(true);
    });
}

void HeaderBar::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

QString HeaderBar::detail() const
{
    return m_detail->text();
}

QKeySequence HeaderBar::paletteShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_K);
}

void HeaderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::paper());
    const qreal rule = Hairline::thickness(*this);
    painter.fillRect(QRectF(0, height() - rule, width(), rule), Color::hairline());
}

} // namespace velmora
