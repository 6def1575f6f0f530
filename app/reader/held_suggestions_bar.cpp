/*
 * Builds a notice of fixed height with a count and a button; the button runs the action handed in
 * by the caller, and the bar neither hides itself nor changes its text.
 */
#include "app/reader/held_suggestions_bar.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/reader/reader_tr.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

QString HeldSuggestionsBar::text(qsizetype count, const QString &code)
{
    // Both values go to one arg call, which fills the places in a single pass: a code that itself
    // contains "%1" stays as it is. A count of 0 takes the plural form.
    return count == 1 ? ReaderTr::tr("%1 suggestion is kept back until you've read %2.").arg(QString::number(count), code)
                      : ReaderTr::tr("%1 suggestions are kept back until you've read %2.").arg(QString::number(count), code);
}

HeldSuggestionsBar::HeldSuggestionsBar(qsizetype count, const QString &code, std::function<void()> show,
                                       QWidget *parent)
    : NoticeBarGround(12, 0, parent)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_text = new InkLabel(text(count, code), Typeface::system(12), &Color::ink2, this);
    // Keeps a code that looks like markup from being rendered as such.
    m_text->setTextFormat(Qt::PlainText);
    row()->addWidget(m_text, 1);
    auto *button = new QPushButton(ReaderTr::tr("I've Read It: Show Suggestions"), this);
    QuietButtonStyle::apply(button);
    connect(button, &QAbstractButton::clicked, this, std::move(show));
    row()->addWidget(button);
    m_show = button;
}

QString HeldSuggestionsBar::shownText() const
{
    return m_text->text();
}

} // namespace velmora
