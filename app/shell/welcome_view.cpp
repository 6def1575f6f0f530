#include "app/shell/welcome_view.h"

#include "app/design/application_style.h"
#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/design/user_settings.h"
#include "app/import/activity.h"
#include "app/shell/app_delegate.h"
#include "app/shell/shell_settings.h"
#include "app/shell/shell_tr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int leftWidth = 388;

// A flat button that paints its own label; the whole rectangle takes clicks.
class CardButton : public QAbstractButton {
public:
    using Paint = std::function<void(QPainter &, const QRect &)>;

    CardButton(const QString &accessibleName, QSize hint, Paint paint, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_hint(hint), m_paint(std::move(paint))
    {
        setText(accessibleName);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override { return m_hint; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.8);
        m_paint(painter, rect());
    }

private:
    QSize m_hint;
    Paint m_paint;
};

void drawText(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
              int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, flags, text);
}

void paintNewStudy(QPainter &painter, const QRect &rect)
{
    QPainterPath card;
    card.addRoundedRect(QRectF(rect), 12, 12);
    painter.fillPath(card, Color::accentInk());
    const QColor ink = Color::onAccent();
    const QRectF content = QRectF(rect).adjusted(16, 0, -16, 0);
    Symbol::paint(painter, QRectF(content.left(), content.center().y() - 8, 16, 16), QStringLiteral("plus"), ink);
    const qreal textLeft = content.left() + 16 + 14;
    const QFont title = Typeface::system(14, QFont::DemiBold);
    const QFont detail = Typeface::system(12);
    const qreal titleHeight = QFontMetricsF(title).height();
    const qreal detailHeight = QFontMetricsF(detail).height();
    const qreal top = content.center().y() - (titleHeight + 2 + detailHeight) / 2;
    drawText(painter, QRectF(textLeft, top, content.right() - textLeft, titleHeight), title, ink,
             ShellTr::tr("New study"));
    QColor faded = ink;
    faded.setAlphaF(faded.alphaF() * 0.85);
    drawText(painter, QRectF(textLeft, top + titleHeight + 2, content.right() - textLeft, detailHeight), detail, faded,
             ShellTr::tr("Drop in audio, video or transcripts"));
}

void paintSample(QPainter &painter, const QRect &rect)
{
    CardGround::paint(painter, QRectF(rect), 12, Color::card());
    const QRectF content = QRectF(rect).adjusted(16, 14, -16, -14);
    const QFont title = Typeface::system(14, QFont::DemiBold);
    const qreal titleHeight = QFontMetricsF(title).height();
    drawText(painter, QRectF(content.left(), content.top(), content.width(), titleHeight), title, Color::ink(),
             ShellTr::tr("Open the sample study"), Qt::AlignLeft | Qt::AlignTop);
    drawText(painter, QRectF(content.left(), content.top() + titleHeight + 2, content.width(), content.height()),
             Typeface::system(12), Color::ink2(), ShellTr::tr("Four made-up interviews about household money"),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

} // namespace

QList<StudyLibrary::Entry> WelcomeView::shownOf(const QList<StudyLibrary::Entry> &recent)
{
    QList<StudyLibrary::Entry> shown;
    for (const StudyLibrary::Entry &entry : recent) {
        if (entry.isSample)
            continue;
        shown.append(entry);
        if (shown.size() == listed)
            break;
    }
    return shown;
}

QString WelcomeView::countText(int interviews)
{
    if (interviews == 1)
        return ShellTr::tr("1 interview");
    return ShellTr::tr("%1 interviews").arg(interviews);
}

WelcomeView::WelcomeView(AppDelegate &delegate, QWidget *parent) : QWidget(parent), m_delegate(delegate)
{
    setMinimumSize(AppDelegate::welcomeSize);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The left side: name, promise and privacy line, on paper.
    auto *left = new QWidget;
    left->setFixedWidth(leftWidth);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(52, 64, 52, 30);
    leftColumn->setSpacing(0);
    auto *icon = new QLabel;
    icon->setFixedSize(84, 84);
    icon->setContentsMargins(0, 0, 0, 0);
    if (const QIcon appIcon = QApplication::windowIcon(); !appIcon.isNull())
        icon->setPixmap(appIcon.pixmap(84, 84));
    leftColumn->addWidget(icon, 0, Qt::AlignLeft);
    leftColumn->addSpacing(22);
    QFont name = Typeface::caslon(40, 500);
    name.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    leftColumn->addWidget(new InkLabel(QStringLiteral("Velmora"), name, &Color::ink));
    leftColumn->addSpacing(14);
    auto *promise = new InkLabel(ShellTr::tr("From what people said to what it means."),
                                 Typeface::withoutHistoricalLigatures(Typeface::caslon(17, 400, true)), &Color::ink2);
    promise->setWordWrap(true);
    leftColumn->addWidget(promise);
    leftColumn->addSpacing(20);
    auto *paragraph = new InkLabel(
        ShellTr::tr("Bring in your interviews. Velmora transcribes them, suggests what to keep and groups it into "
                    "themes, all on this computer. You decide what goes in, and every finding stays linked to what "
                    "people said."),
        Typeface::system(13.5), &Color::ink2);
    paragraph->setWordWrap(true);
    leftColumn->addWidget(paragraph);
    leftColumn->addStretch(1);
    auto *privacy = new QHBoxLayout;
    privacy->setSpacing(6);
    auto *lock = new QLabel;
    lock->setFixedSize(12, 12);
    lock->setPixmap(Symbol::pixmap(QStringLiteral("lock"), 12, Color::muted(), devicePixelRatioF()));
    privacy->addWidget(lock);
    auto *privacyLine = new InkLabel(ShellTr::tr("Nothing is uploaded unless you turn on cloud themes."),
                                     Typeface::system(12), &Color::muted);
    privacyLine->setWordWrap(true);
    privacy->addWidget(privacyLine, 1);
    leftColumn->addLayout(privacy);
    row->addWidget(left);
    row->addSpacing(1);

    // The right side: the two ways to begin, the recent studies, the switch.
    auto *right = new QWidget;
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(34, 66, 34, 26);
    column->setSpacing(10);
    m_newStudy = new CardButton(ShellTr::tr("New study"), QSize(320, 62), paintNewStudy);
    connect(m_newStudy, &QAbstractButton::clicked, this, [this] { m_delegate.newStudy(); });
    column->addWidget(m_newStudy);
    m_sample = new CardButton(ShellTr::tr("Open the sample study"), QSize(320, 66), paintSample);
    connect(m_sample, &QAbstractButton::clicked, this, [this] { m_delegate.openSample(); });
    column->addWidget(m_sample);
    column->addSpacing(22);
    auto *heading = new InkLabel(ShellTr::tr("Recent"), Typeface::system(11.5, QFont::DemiBold), &Color::muted);
    heading->setContentsMargins(4, 0, 0, 0);
    column->addWidget(heading);

    m_empty = new InkLabel(ShellTr::tr("Your studies will appear here."), Typeface::system(13), &Color::muted);
    m_empty->setContentsMargins(4, 6, 0, 0);
    m_empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_empty);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *listHolder = new QWidget;
    listHolder->setAutoFillBackground(false);
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    m_list->addStretch(1);
    scroll->setWidget(listHolder);
    // Setting the widget turns its window-coloured fill back on.
    listHolder->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    m_scroll = scroll;
    // The flexible space under an empty list.
    column->addStretch(0);

    // Work that goes on without a study window is shown here.
    auto *activity = new InkLabel({}, Typeface::system(12), &Color::ink2);
    activity->setWordWrap(true);
    activity->setContentsMargins(4, 0, 0, 6);
    m_activity = activity;
    const auto showActivity = [activity] {
        const std::optional<QString> line = Activity::shared().line();
        activity->setText(line.value_or(QString()));
        activity->setVisible(line.has_value());
    };
    connect(&Activity::shared(), &Activity::linesChanged, activity, showActivity);
    showActivity();
    column->addWidget(activity);

    m_switch = new QCheckBox(ShellTr::tr("Show this window when Velmora opens"));
    m_switch->setProperty(ApplicationStyle::switchProperty, true);
    m_switch->setFont(Typeface::system(12));
    m_switch->setChecked(ShellSettings::showWelcome());
    connect(m_switch, &QCheckBox::toggled, this, [](bool on) { ShellSettings::setShowWelcome(on); });
    // The settings window's toggle is the same setting.
    connect(&UserSettings::shared(), &UserSettings::changed, m_switch, [this](const QString &key) {
        if (key == ShellSettings::showWelcomeKey) {
            const QSignalBlocker quiet(m_switch);
            m_switch->setChecked(ShellSettings::showWelcome());
        }
    });
    column->addWidget(m_switch);
    row->addWidget(right, 1);

    // Return is the window's default action, whichever control has focus.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this] { m_delegate.newStudy(); });
    }

    connect(&delegate, &AppDelegate::welcomeActivated, this, &WelcomeView::reload);
    reload();
}

void WelcomeView::reload()
{
    ShellServices &services = m_delegate.services();
    StudyLibrary::Listing listing;
    if (services.listing)
        listing = services.listing();
    else
        listing.studies = services.recent();
    m_shown = shownOf(listing.studies);
    m_unreadable = listing.unreadable;
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const StudyLibrary::Entry &entry : std::as_const(m_shown)) {
        const QString name = entry.name;
        const QString count = countText(entry.interviews);
        auto *rowButton = new CardButton(name, QSize(300, 30), [name, count](QPainter &painter, const QRect &rect) {
            const QRectF content = QRectF(rect).adjusted(8, 0, -8, 0);
            const QFont countFont = Typeface::system(12);
            const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
            drawText(painter, content, countFont, Color::muted(), count, Qt::AlignRight | Qt::AlignVCenter);
            const QFont nameFont = Typeface::system(13, QFont::Medium);
            const QRectF nameRect = content.adjusted(0, 0, -countWidth - 8, 0);
            drawText(painter, nameRect, nameFont, Color::ink(),
                     QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, nameRect.width()));
        });
        const QUuid id = entry.id;
        const QString path = entry.path;
        connect(rowButton, &QAbstractButton::clicked, this, [this, id, path] {
            // Listed by file: a copy under another name opens as itself.
            if (path.isEmpty())
                m_delegate.open(id);
            else
                m_delegate.openFile(path);
        });
        m_list->insertWidget(m_list->count() - 1, rowButton);
        m_rows.append(rowButton);
    }
    // A file that cannot be read is named with what is wrong, never hidden.
    for (const StudyLibrary::Unreadable &file : std::as_const(m_unreadable)) {
        const QString name = QFileInfo(file.path).fileName();
        const QString problem = ShellTr::tr("Velmora can't read this study. %1 Show it in its folder to mend or move it.")
                                  .arg(file.problem);
        const QString action = ShellTr::tr("Show in Folder");
        auto *rowButton = new CardButton(
            action, QSize(300, 44), [name, problem, action](QPainter &painter, const QRect &rect) {
                const QRectF content = QRectF(rect).adjusted(8, 4, -8, -4);
                const QFont actionFont = Typeface::system(12);
                const qreal actionWidth = QFontMetricsF(actionFont).horizontalAdvance(action);
                drawText(painter, content, actionFont, Color::accentInk(), action, Qt::AlignRight | Qt::AlignVCenter);
                const QRectF text = content.adjusted(0, 0, -actionWidth - 8, 0);
                const QFont nameFont = Typeface::system(13, QFont::Medium);
                const QFont problemFont = Typeface::system(11.5);
                const QRectF top(text.left(), text.top(), text.width(), text.height() / 2);
                const QRectF bottom(text.left(), text.center().y(), text.width(), text.height() / 2);
                drawText(painter, top, nameFont, Color::ink(),
                         QFontMetricsF(nameFont).elidedText(name, Qt::ElideMiddle, top.width()));
                drawText(painter, bottom, problemFont, Color::muted(),
                         QFontMetricsF(problemFont).elidedText(problem, Qt::ElideRight, bottom.width()));
            });
        rowButton->setToolTip(problem);
        const QString path = file.path;
        connect(rowButton, &QAbstractButton::clicked, this, [this, path] { m_delegate.showInFolder(path); });
        m_list->insertWidget(m_list->count() - 1, rowButton);
        m_rows.append(rowButton);
    }
    auto *emptyLine = static_cast<QLabel *>(m_empty);
    emptyLine->setWordWrap(listing.folderUnreadable);
    emptyLine->setText(listing.folderUnreadable
                           ? ShellTr::tr("Velmora can't read its Studies folder, so no study can be listed. Check "
                                         "that %1 is a folder you can open, then show this window again.")
                                 .arg(QDir::toNativeSeparators(services.studiesFolder ? services.studiesFolder()
                                                                                      : QString()))
                           : ShellTr::tr("Your studies will appear here."));
    const bool empty = m_rows.isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
}

void WelcomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void WelcomeView::paintEvent(QPaintEvent *)
{
    // The switch is a standard control: its label takes the view's ink.
    if (QPalette palette = m_switch->palette(); palette.color(QPalette::WindowText) != Color::ink2()) {
        palette.setColor(QPalette::WindowText, Color::ink2());
        m_switch->setPalette(palette);
    }
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, leftWidth, height()), Color::paper());
    painter.fillRect(QRect(leftWidth, 0, 1, height()), Color::hairline());
    painter.fillRect(QRect(leftWidth + 1, 0, width() - leftWidth - 1, height()), Color::sidebarGround());
}

} // namespace velmora
