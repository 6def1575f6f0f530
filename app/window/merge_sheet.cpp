#include "app/window/merge_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/study/study_model.h"
#include "app/window/capped_scroll_area.h"
#include "app/window/row_button.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The radio mark of a target row: a ring, filled at its centre when chosen.
class RadioMark : public QWidget {
public:
    RadioMark(RowButton *row, QWidget *parent) : QWidget(parent), m_row(row)
    {
        setFixedSize(14, 14);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = m_row->isSelected();
        const QColor tone = chosen ? Color::accentInk() : Color::muted();
        painter.setPen(QPen(tone, 1.2));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(tone);
            painter.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
        }
    }

private:
    RowButton *m_row;
};

QColor noGround()
{
    return Qt::transparent;
}

} // namespace

MergeSheet::MergeSheet(StudyModel &model, QString fromID, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_fromID(std::move(fromID)), m_done(std::move(done))
{
    QVBoxLayout *column = SheetParts::column(this, 16);
    const QString undo = QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText);
    column->addWidget(new SheetTitle(
        WindowTr::tr("Merge two themes?"),
        WindowTr::tr("Merging keeps every excerpt and its place in the transcript. You can undo it with %1.").arg(undo),
        this));
    m_line = new InkLabel({}, Typeface::system(13, QFont::Medium), &Color::ink, this);
    m_line->setWordWrap(true);
    column->addWidget(m_line);

    m_list = new CappedScrollArea(260, this);
    auto *rows = new QWidget;
    m_rowsLayout = SheetParts::column(rows, 2);
    m_rowsLayout->addStretch(1);
    m_list->setContent(rows);
    column->addWidget(m_list);

    m_merge = SheetParts::primaryButton(WindowTr::tr("Merge"));
    connect(m_merge, &QPushButton::clicked, this, [this] {
        if (!m_into)
            return;
        if (m_model)
            m_model->merge(m_fromID, *m_into);
        m_done();
    });
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton([this] { m_done(); }), m_merge}));

    connect(&model, &StudyModel::fileChanged, this, &MergeSheet::refresh);
    refresh();
}

QString MergeSheet::line(const StudyModel &model, const QString &fromID)
{
    const std::optional<Theme> theme = model.file().codebook.theme(fromID);
    return WindowTr::tr("Merge %1 (%2) into").arg(theme ? theme->name : QString(), QString::number(model.themeCounts().value(fromID)));
}

MergeSheet::Row MergeSheet::makeRow()
{
    Row row;
    QWidget *rows = m_list->widget();
    row.button = new RowButton(6, rows);
    row.button->setGround(&noGround);
    row.button->setFixedHeight(30);
    auto *layout = new QHBoxLayout(row.button);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(new RadioMark(row.button, row.button));
    row.name = new InkLabel({}, Typeface::system(13), &Color::ink, row.button);
    row.name->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(row.name, 1);
    // The interface face's digits are all of one width already.
    row.count = new InkLabel({}, Typeface::system(13), &Color::muted, row.button);
    row.count->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(row.count);
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.button);
    const qsizetype index = m_rows.size();
    connect(row.button, &QAbstractButton::clicked, this, [this, index] {
        if (index >= m_shown)
            return;
        m_into = m_rows[index].theme;
        refresh();
    });
    return row;
}

void MergeSheet::refresh()
{
    if (!m_model)
        return;
    m_line->setText(line(*m_model, m_fromID));
    const QHash<QString, int> counts = m_model->themeCounts();
    QList<Theme> targets = m_model->themesByWeight();
    targets.removeIf([&](const Theme &theme) { return theme.id == m_fromID; });
    while (m_rows.size() < targets.size())
        m_rows.append(makeRow());
    m_shown = targets.size();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        row.button->setVisible(i < m_shown);
        if (i >= m_shown)
            continue;
        row.theme = targets[i].id;
        row.name->setText(targets[i].name);
        row.count->setText(QString::number(counts.value(targets[i].id)));
        row.button->setSelected(m_into == row.theme);
        row.button->setAccessibleName(targets[i].name);
        row.button->update();
    }
    m_list->updateGeometry();
    m_merge->setEnabled(m_into.has_value());
}

QList<RowButton *> MergeSheet::rows() const
{
    QList<RowButton *> shown;
    for (qsizetype i = 0; i < m_shown; ++i)
        shown.append(m_rows[i].button);
    return shown;
}

QStringList MergeSheet::rowThemes() const
{
    QStringList themes;
    for (qsizetype i = 0; i < m_shown; ++i)
        themes.append(m_rows[i].theme);
    return themes;
}

} // namespace velmora
