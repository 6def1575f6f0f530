/*
 * Draws located excerpts as a row of capsules, each with a citation button and, given a remove
 * function, a cross. refresh() looks up the host's ids in the model, makes chips until there are
 * enough, fills the first m_shown of them and hides the rest. It runs at construction, on setIds()
 * and when the file changes. Chips are reused by position, so the click handlers look up the id at
 * the moment of the click.
 */
#include "app/report/cited_chips.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

constexpr int chipHeight = 18;
constexpr int chipInset = 7;

// The capsule behind a chip's buttons.
class ChipBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // Half the height makes the ends full half circles: 9 for a chip 18 high.
        const qreal radius = height() / 2.0;
        capsule.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(capsule, Color::keptGround());
    }
};

// A borderless button of plain text in the accent.
class ChipText : public QAbstractButton {
public:
    explicit ChipText(QWidget *parent) : QAbstractButton(parent)
    {
        setFont(Typeface::system(10.5, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 1, chipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Color::accentInk());
        painter.setOpacity(isDown() ? 0.7 : 1);
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
};

// The cross that stops citing, drawn at 8 points with bold strokes.
class ChipCross : public QAbstractButton {
public:
    explicit ChipCross(QWidget *parent) : QAbstractButton(parent) { setFixedSize(8, chipHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.7 : 1);
        painter.setPen(QPen(Color::accentInk(), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Six by six in the middle of the button: x from 1 to 7 of 8, y from 6 to 12 of 18. The
        // margin of 1 at each side leaves room for half the stroke, 0.8.
        const QRectF box(1, (height() - 6) / 2.0, 6, 6);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
};

} // namespace

CitedChips::CitedChips(StudyModel &model, QList<QUuid> ids, Remove remove, QWidget *parent)
    : QWidget(parent), m_model(&model), m_ids(std::move(ids)), m_remove(std::move(remove))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    // The stretch stays the last item and pushes the chips to the leading side; makeChip() inserts
    // before it.
    m_row->addStretch(1);
    connect(&model, &StudyModel::fileChanged, this, &CitedChips::refresh);
    refresh();
}

void CitedChips::setIds(QList<QUuid> ids)
{
    m_ids = std::move(ids);
    refresh();
}

void CitedChips::open(StudyModel &model, const QUuid &excerpt)
{
    const std::optional<InterviewExcerpt> found = model.locate(excerpt);
    // Checked before anything is set, so an unknown id leaves sheet, place and selection as they
    // were.
    if (!found)
        return;
    model.setSheet(std::nullopt);
    model.setPlace(Place::sessions);
    model.setOpenInterview(found->interview.id);
    model.setSelectedExcerpt(excerpt);
}

CitedChips::Chip CitedChips::makeChip()
{
    Chip chip;
    chip.box = new ChipBox(this);
    chip.box->setFixedHeight(chipHeight);
    auto *row = new QHBoxLayout(chip.box);
    row->setContentsMargins(chipInset, 0, chipInset, 0);
    row->setSpacing(4);
    chip.citation = new ChipText(chip.box);
    row->addWidget(chip.citation);
    // The place this chip will have once refresh() appends it, so the chip must be appended before
    // the next one is made. The handlers keep this index rather than an id, because the chip may
    // later stand for another passage.
    const qsizetype index = m_chips.size();
    connect(chip.citation, &QAbstractButton::clicked, this, [this, index] {
        if (m_model && index < m_shown)
            open(*m_model, m_chips[index].id);
    });
    // Decided when the chip is made: without a remove function its remove pointer stays null.
    if (m_remove) {
        chip.remove = new ChipCross(chip.box);
        row->addWidget(chip.remove);
        connect(chip.remove, &QAbstractButton::clicked, this, [this, index] {
            if (m_remove && index < m_shown)
                m_remove(m_chips[index].id);
        });
    }
    // count() - 1 is the stretch's index. With the stretch alone it is 0, with one chip already
    // there it is 1, so chips keep the order they were made in.
    m_row->insertWidget(m_row->count() - 1, chip.box);
    return chip;
}

void CitedChips::refresh()
{
    if (!m_model)
        return;
    struct Shown {
        QUuid id;
        QString citation;
    };
    QList<Shown> shown;
    // Ids that locate nothing are skipped here but stay in m_ids, so their chips return if the
    // passages do. An id listed twice gets two chips.
    for (const QUuid &id : std::as_const(m_ids)) {
        if (const std::optional<InterviewExcerpt> found = m_model->locate(id))
            shown.append({id, StudyModel::citation(found->excerpt, found->interview)});
    }
    // The list only grows. Going from three passages to one keeps three chips and hides the last
    // two.
    while (m_chips.size() < shown.size())
        m_chips.append(makeChip());
    m_shown = shown.size();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        Chip &chip = m_chips[i];
        chip.box->setVisible(i < m_shown);
        if (i >= m_shown)
            continue;
        chip.id = shown[i].id;
        chip.citation->setText(shown[i].citation);
        chip.citation->setAccessibleName(ReportTr::tr("Cites %1. Opens the passage").arg(shown[i].citation));
        chip.citation->updateGeometry();
        if (chip.remove)
            chip.remove->setAccessibleName(ReportTr::tr("Stop citing %1").arg(shown[i].citation));
    }
    // Never shown here while unparented: that would open a window of its own.
    if (parentWidget())
        setVisible(m_shown > 0);
    else if (m_shown == 0)
        hide();
}

QList<QAbstractButton *> CitedChips::citationButtons() const
{
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < m_shown; ++i)
        buttons.append(m_chips[i].citation);
    return buttons;
}

QList<QAbstractButton *> CitedChips::removeButtons() const
{
    QList<QAbstractButton *> buttons;
    // Without a remove function the loop ends at once, so no null pointers get into the list.
    for (qsizetype i = 0; i < m_shown && m_remove; ++i)
        buttons.append(m_chips[i].remove);
    return buttons;
}

} // namespace velmora
