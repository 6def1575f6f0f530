/*
 * Builds a wrapping notice whose colour comes from a function and whose Close button exists only
 * when there is an action for it; the bar leaves its own removal to that action.
 */
#include "app/reader/info_bar.h"

#include "app/design/ink_label.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/reader/reader_tr.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

InfoBar::InfoBar(const QString &text, std::function<QColor()> colour, std::function<void()> dismiss, QWidget *parent)
    : NoticeBarGround(10, 8, parent)
{
    m_text = new InkLabel(text, Typeface::system(12), std::move(colour), this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row()->addWidget(m_text, 1);
    // An empty function tests false. Connecting it anyway would make a click throw
    // std::bad_function_call.
    if (dismiss) {
        auto *close = new QPushButton(ReaderTr::tr("Close"), this);
        QuietButtonStyle::apply(close);
        connect(close, &QAbstractButton::clicked, this, std::move(dismiss));
        row()->addWidget(close);
        m_close = close;
    }
    // One element for assistive technology: the text, then its button.
    setAccessibleName(text);
}

QString InfoBar::text() const
{
    return m_text->text();
}

} // namespace velmora
