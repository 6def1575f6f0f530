#include "app/window/sheet_parts.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/window/window_tr.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

QVBoxLayout *SheetParts::column(QWidget *content, int spacing)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QPushButton *SheetParts::cancelButton(std::function<void()> done)
{
    auto *button = new QPushButton(WindowTr::tr("Cancel"));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [done = std::move(done)] { done(); });
    return button;
}

QPushButton *SheetParts::primaryButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(false);
    button->setDefault(true);
    PrimaryButtonStyle::apply(button);
    return button;
}

QPushButton *SheetParts::clickOnlyButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    PrimaryButtonStyle::apply(button);
    return button;
}

QPushButton *SheetParts::quietButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(false);
    QuietButtonStyle::apply(button);
    return button;
}

QWidget *SheetParts::buttonRow(std::initializer_list<QWidget *> leading, std::initializer_list<QWidget *> trailing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *widget : leading)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    for (QWidget *widget : trailing)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    return row;
}

QWidget *SheetParts::fieldGroup(const QString &label, QWidget *field)
{
    auto *group = new QWidget;
    QVBoxLayout *layout = column(group, 6);
    layout->addWidget(new InkLabel(label, Typeface::system(12, QFont::DemiBold), &Color::ink2, group));
    layout->addWidget(field);
    return group;
}

QString SheetParts::menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace velmora
