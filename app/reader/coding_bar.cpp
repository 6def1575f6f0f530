/*
 * Draws the floating strip of chips and turns a click on a theme chip into a kept passage. Each
 * theme chip carries its theme's id to CodingBar::file, which takes the pending selection from the
 * model, keeps it, selects the result and clears the pending one. The last chip opens the new
 * theme sheet instead. Chips are measured and painted from the same fonts and spacings, so a
 * change in one place must be matched in the other.
 */
#include "app/reader/coding_bar.h"

#include "app/design/typeface.h"
#include "app/reader/reader_tr.h"
#include "app/study/study_model.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr qreal chipPadding = 8;
constexpr qreal partSpacing = 7;
constexpr qreal keyPadding = 5;
constexpr qreal keyMinimum = 18;

QFont keyFont()
{
    return Typeface::system(11, QFont::Medium);
}

QFont titleFont()
{
    return Typeface::system(13);
}
} // namespace

CodingChip::CodingChip(const QString &key, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_key(key)
{
    setText(title);
    setAccessibleName(title);
    // Clicking a chip must not pull the focus away from where the user is working.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF CodingChip::keySize() const
{
    // A key text 6 wide gives 6 + 10 = 16, which is raised to 18 and stays square; one 12 wide
    // gives 22 by 18.
    const qreal width = QFontMetricsF(keyFont()).horizontalAdvance(m_key) + 2 * keyPadding;
    return QSizeF(std::max(keyMinimum, width), keyMinimum);
}

QSize CodingChip::sizeHint() const
{
    // Adds up the pieces in the order paintEvent places them. Rounding up keeps a fraction of a
    // unit from cutting the title's end.
    const qreal width =
        chipPadding + keySize().width() + partSpacing + QFontMetricsF(titleFont()).horizontalAdvance(text()) + chipPadding;
    return QSize(int(std::ceil(width)), chipHeight);
}

void CodingChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);
    const QSizeF key = keySize();
    const QRectF square(chipPadding, (height() - key.height()) / 2, key.width(), key.height());
    QPainterPath ground;
    ground.addRoundedRect(square, 5, 5);
    painter.fillPath(ground, QColor::fromRgbF(1, 1, 1, 0.14f));
    painter.setPen(Qt::white);
    painter.setFont(keyFont());
    painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, m_key);
    painter.setFont(titleFont());
    const QRectF title(square.right() + partSpacing, 0, width() - square.right() - partSpacing, height());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

CodingBar::CodingBar(StudyModel &model, QList<NumberedTheme> themes, QWidget *parent)
    : QWidget(parent), m_model(&model), m_themes(std::move(themes))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    // The shadow's room comes on top of 4 units of padding, so the chips stand inside the dark
    // ground and not on its shadow.
    row->setContentsMargins(shadowSide + 4, shadowTop + 4, shadowSide + 4, shadowBottom + 4);
    row->setSpacing(4);
    for (const NumberedTheme &numbered : std::as_const(m_themes)) {
        auto *chip = new CodingChip(QString::number(numbered.number), numbered.theme.name, this);
        // Copied for the handler, which outlives the loop.
        const QString id = numbered.theme.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { file(id); });
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    auto *newTheme = new CodingChip(QStringLiteral("N"), ReaderTr::tr("New theme"), this);
    QPointer<StudyModel> study(&model);
    connect(newTheme, &QAbstractButton::clicked, this, [study] {
        if (study)
            study->setSheet(StudySheet::newTheme());
    });
    row->addWidget(newTheme, 0, Qt::AlignVCenter);
}

QList<CodingChip *> CodingBar::chips() const
{
    return findChildren<CodingChip *>(Qt::FindDirectChildrenOnly);
}

void CodingBar::file(const QString &themeID)
{
    if (!m_model)
        return;
    StudyModel &model = *m_model;
    // This is a copy, so its fields stay usable whatever happens to the model's own selection
    // during the calls below. Without a pending selection nothing is filed.
    const std::optional<PendingSelection> pending = model.pendingSelection();
    if (!pending)
        return;
    const QUuid filed =
        model.keepSelection(pending->interview, pending->turn, pending->quote, pending->at, pending->endTurn, themeID);
    model.setSelectedExcerpt(filed);
    // Cleared last, once the passage is kept and selected.
    model.setPendingSelection(std::nullopt);
}

void CodingBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ground = QRectF(rect()).adjusted(shadowSide, shadowTop, -shadowSide, -shadowBottom);
    // A soft shadow 4 points down: rings of falling opacity out to the blur.
    constexpr int rings = 10;
    // The largest ring is painted first and the smaller ones over it, so the darkness builds up
    // towards the ground. The opacity goes from 0.0024 for ring 10 to 0.024 for ring 1, adding up
    // to about 0.13 at most. Rings reach 10 out and are moved 4 down, which takes 10 at the sides,
    // 10 - 4 = 6 above and 10 + 4 = 14 below: exactly the shadow constants.
    for (int i = rings; i >= 1; --i) {
        QPainterPath ring;
        const qreal grow = i;
        ring.addRoundedRect(ground.translated(0, 4).adjusted(-grow, -grow, grow, grow), 10 + grow, 10 + grow);
        painter.fillPath(ring, QColor::fromRgbF(0, 0, 0, float(0.18 * 2.0 / (rings * 1.5) * (1.0 - (i - 1.0) / rings))));
    }
    QPainterPath path;
    path.addRoundedRect(ground, 10, 10);
    painter.fillPath(path, QColor::fromRgbF(0.11f, 0.11f, 0.11f, 1));
}

} // namespace velmora
