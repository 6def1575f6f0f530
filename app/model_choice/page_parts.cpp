/*
 * Builds the layouts, labels and buttons the pages share, so that sizes, inks and key handling are
 * set in one place. Labels and buttons are made without a parent and belong to a widget only once
 * they are placed in its layout.
 */
#include "app/model_choice/page_parts.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"

#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace velmora {

QVBoxLayout *PageParts::column(int spacing, QWidget *parent)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

InkLabel *PageParts::text(const QString &text, qreal size, std::function<QColor()> ink, bool wrap, QFont::Weight weight)
{
    auto *label = new InkLabel(text, Typeface::system(size, weight), std::move(ink));
    label->setWordWrap(wrap);
    return label;
}

InkLabel *PageParts::fieldLabel(const QString &title)
{
    return text(title, 12, &Color::ink2, false, QFont::DemiBold);
}

InkLabel *PageParts::note(const QString &note)
{
    return text(note, 11.5, &Color::muted, true);
}

QString PageParts::buttonTitle(const QString &text)
{
    QString title = text;
    // To be applied once: "Q&A" becomes "Q&&A", but a second pass would give four ampersands.
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QPushButton *PageParts::button(const QString &title)
{
    auto *button = new QPushButton(buttonTitle(title));
    // Keeps a button in a dialog from taking Return merely by having the focus.
    button->setAutoDefault(false);
    return button;
}

void PageParts::returnClicks(QWidget *page, QAbstractButton *button)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), page);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            // click() ignores a disabled button but not a hidden one, so visibility has to be
            // checked here.
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
    }
}

} // namespace velmora
