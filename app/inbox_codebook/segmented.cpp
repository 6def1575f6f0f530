/*
 * Keeps a row of buttons in which the segment matching one stored value shows as chosen. A click
 * checks nothing by itself: it emits chosen with the segment's value, and the check moves when
 * setSelection is called. In the two bind methods that path runs through the StudyModel, whose
 * change signal leads back to setSelection. setSelection emits no chosen signal, so following the
 * model does not loop. m_buttons and m_segments must match in length and order, since setSelection
 * indexes both with one counter.
 */
#include "app/inbox_codebook/segmented.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/study/study_model.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

// One segment: its label on a card while chosen, on nothing otherwise. It
// is checked while chosen, which accessibility reads as selected; a click
// never checks it, only its control does.
class SegmentButton : public QAbstractButton {
public:
    explicit SegmentButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    static QFont font(bool chosen) { return Typeface::system(12.5, chosen ? QFont::Medium : QFont::Normal); }

    // Measured in the weight of the current state, so the hint changes when the check does.
    QSize sizeHint() const override
    {
        return {QFontMetrics(font(isChecked())).horizontalAdvance(text()) + 2 * Segmented::segmentPadding,
                Segmented::segmentHeight};
    }

protected:
    // QAbstractButton calls this on a click to flip the check. Doing nothing leaves the state as
    // it was, while setChecked still works.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath ground;
            ground.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(ground, Color::card());
        }
        painter.setFont(font(isChecked()));
        painter.setPen(isChecked() ? Color::ink() : Color::ink2());
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

Segmented::Segmented(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Segmented::setSegments(const QList<Segment> &segments)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Buttons are reused, and dropped from the end alone, so the index each one captures below
    // stays its position. Going from three segments to two and back deletes the button of index 2
    // and makes a new one with index 2.
    while (m_buttons.size() > segments.size())
        delete m_buttons.takeLast();
    while (m_buttons.size() < segments.size()) {
        auto *button = new SegmentButton(this);
        const qsizetype index = m_buttons.size();
        row->addWidget(button, 0, Qt::AlignVCenter);
        // The value is looked up at the click, so a reused button sends the value of its present
        // segment.
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            if (index < m_segments.size())
                emit chosen(m_segments[index].value);
        });
        m_buttons.append(button);
    }
    // Must come before setSelection, which reads m_segments[i] for each button.
    m_segments = segments;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        QAbstractButton *button = m_buttons[i];
        if (button->text() != segments[i].label) {
            button->setText(segments[i].label);
            button->updateGeometry();
        }
        button->setAccessibleName(segments[i].label);
    }
    // The selection is remembered by value, not by position, so the check follows its value to a
    // new place. A value not in the list checks nothing but is kept for a later list.
    setSelection(m_selection);
}

void Segmented::setLabels(const QStringList &labels)
{
    QList<Segment> segments = m_segments;
    // Stops at the shorter list: two labels for three segments leave the third as it was, and a
    // surplus label is ignored. The values stay, so the selection does too.
    for (qsizetype i = 0; i < segments.size() && i < labels.size(); ++i)
        segments[i].label = labels[i];
    if (segments != m_segments)
        setSegments(segments);
}

void Segmented::setSelection(const QVariant &value)
{
    m_selection = value;
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        // An invalid variant clears the choice; without the test it could match a segment whose
        // own value is invalid.
        const bool chosen = value.isValid() && m_segments[i].value == value;
        if (m_buttons[i]->isChecked() != chosen) {
            m_buttons[i]->setChecked(chosen);
            // The chosen label is of a heavier weight, so a little wider.
            m_buttons[i]->updateGeometry();
        }
    }
}

QList<QAbstractButton *> Segmented::buttons() const
{
    return m_buttons;
}

// Stored values stand for the enumerations, so that equal cases are equal
// variants without registering them.
void Segmented::bindInboxTab(StudyModel &model, const QString &suggestions, const QString &worthALook)
{
    m_model = &model;
    setSegments({{rawValue(InboxTab::suggestions), suggestions}, {rawValue(InboxTab::worthALook), worthALook}});
    const auto follow = [this] {
        if (m_model)
            setSelection(rawValue(m_model->inboxTab()));
    };
    connect(&model, &StudyModel::inboxTabChanged, this, follow);
    connect(this, &Segmented::chosen, this, [this](const QVariant &value) {
        if (const std::optional<InboxTab> tab = inboxTab(value); tab && m_model)
            m_model->setInboxTab(*tab);
    });
    // The signal reports later changes, so the model's present tab is read once here.
    follow();
}

// Works as bindInboxTab does, for the codebook's mode. Both replace m_model and the segments,
// while their connections add up, so a control is meant for one bind call.
void Segmented::bindCodebookMode(StudyModel &model, const QString &cards, const QString &whereItComesUp)
{
    m_model = &model;
    setSegments({{rawValue(CodebookMode::cards), cards}, {rawValue(CodebookMode::whereItComesUp), whereItComesUp}});
    const auto follow = [this] {
        if (m_model)
            setSelection(rawValue(m_model->codebookMode()));
    };
    connect(&model, &StudyModel::codebookModeChanged, this, follow);
    connect(this, &Segmented::chosen, this, [this](const QVariant &value) {
        if (const std::optional<CodebookMode> mode = codebookMode(value); mode && m_model)
            m_model->setCodebookMode(*mode);
    });
    follow();
}

// Reads back the raw value that bindInboxTab stored in the segment; the optional lets its click
// handler pass over a value without a tab.
std::optional<InboxTab> Segmented::inboxTab(const QVariant &value)
{
    return inboxTabFromRawValue(value.toString());
}

std::optional<CodebookMode> Segmented::codebookMode(const QVariant &value)
{
    return codebookModeFromRawValue(value.toString());
}

// Painted before the child buttons, so the chosen segment's card lies on top of this ground.
void Segmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(ground, Color::chip());
}

} // namespace velmora
