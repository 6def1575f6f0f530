#include "app/window/sessions_view.h"

#include "app/design/color.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/import/new_study_view.h"
#include "app/study/study_model.h"
#include "app/window/hairline.h"
#include "app/window/header_bar.h"
#include "app/window/row_button.h"
#include "app/window/status_words.h"
#include "app/design/ink_label.h"
#include "app/window/window_tr.h"
#include "core/exports/methods_record.h"
#include "core/study/clock.h"
#include "core/study/people.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

// Widths of the fixed columns, after the Interview column that takes the rest.
static constexpr int columnWidths[] = {90, 90, 90, 130, 220};

// The paper behind the table.
class PaperGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Color::paper());
    }
};

static InkLabel *cell(const QFont &font, std::function<QColor()> tone, int width, QWidget *parent)
{
    auto *label = new InkLabel({}, font, std::move(tone), parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

SessionsView::SessionsView(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_add = new QPushButton(WindowTr::tr("Add Interviews"));
    m_add->setAutoDefault(false);
    QuietButtonStyle::apply(m_add);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_model)
            NewStudyView::chooseFiles(*m_model);
    });
    m_header = new HeaderBar(WindowTr::tr("Sessions"), {}, model, m_add, this);
    column->addWidget(m_header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new PaperGround;
    m_table = new QVBoxLayout(content);
    m_table->setContentsMargins(28, 28, 28, 28);
    m_table->setSpacing(0);

    auto *titles = new QWidget(content);
    titles->setFixedHeight(30);
    auto *titleRow = new QHBoxLayout(titles);
    titleRow->setContentsMargins(12, 0, 12, 0);
    titleRow->setSpacing(0);
    const QFont titleFont = Typeface::system(11.5, QFont::DemiBold);
    const QString names[] = {WindowTr::tr("Interview"), WindowTr::tr("Length"), WindowTr::tr("Speakers"),
                             WindowTr::tr("Excerpts"), WindowTr::tr("Listened through"), WindowTr::tr("Status")};
    for (int i = 0; i < 6; ++i) {
        InkLabel *title = cell(titleFont, &Color::muted, i == 0 ? 0 : columnWidths[i - 1], titles);
        title->setText(names[i]);
        titleRow->addWidget(title, i == 0 ? 1 : 0);
    }
    m_table->addWidget(titles);
    m_table->addWidget(new Hairline(content));
    m_table->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    connect(&model, &StudyModel::fileChanged, this, &SessionsView::refresh);
    refresh();
}

QString SessionsView::detail(qsizetype interviews)
{
    // Plural for every number, as the table's header reads.
    return WindowTr::tr("%1 interviews").arg(interviews);
}

SessionsView::Cells SessionsView::cells(const InterviewRecord &interview)
{
    Cells cells;
    cells.code = interview.code;
    cells.role = interview.role;
    if (interview.duration)
        cells.length = Clock::minutes(*interview.duration);
    if (People::isGroup(interview))
        cells.speakers = WindowTr::tr("%1 people").arg(People::participantCodes(interview).size());
    else if (interview.speakers)
        cells.speakers = QString::number(*interview.speakers);
    cells.excerpts = QString::number(interview.excerpts.size());
    const std::optional<Date> through = interview.listening ? interview.listening->through : std::nullopt;
    cells.listenedThrough = through ? MethodsRecord::shortDay(*through) : QString();
    cells.listenedLabel = through ? WindowTr::tr("Listened through on %1").arg(MethodsRecord::day(*through))
                                  : WindowTr::tr("Not listened through");
    cells.status = StatusWords::sentence(interview);
    cells.needsYou = interview.status.kind == InterviewStatus::Case::couldNotTranscribe;
    return cells;
}

SessionsView::Row SessionsView::makeRow()
{
    QWidget *content = m_table->parentWidget();
    auto *button = new RowButton(0, content);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    auto *interviewCell = new QWidget(button);
    interviewCell->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *interviewRow = new QHBoxLayout(interviewCell);
    interviewRow->setContentsMargins(0, 0, 0, 0);
    interviewRow->setSpacing(8);
    QList<InkLabel *> labels;
    labels.append(cell(Typeface::system(13.5, QFont::DemiBold), &Color::ink, 0, interviewCell));
    labels.append(cell(Typeface::system(13.5), &Color::ink2, 0, interviewCell));
    interviewRow->addWidget(labels[0]);
    interviewRow->addWidget(labels[1], 1);
    row->addWidget(interviewCell, 1);
    const QFont font = Typeface::system(13);
    for (int i = 0; i < 5; ++i) {
        InkLabel *label = cell(font, i == 4 ? &Color::ink2 : &Color::ink, columnWidths[i], button);
        if (i == 4)
            label->setWordWrap(true);
        labels.append(label);
        row->addWidget(label);
    }
    auto *rule = new Hairline(content);
    const int at = m_table->count() - 1; // before the stretch
    m_table->insertWidget(at, button);
    m_table->insertWidget(at + 1, rule);
    const int index = int(m_rows.size());
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        if (m_model && index < m_rows.size())
            m_model->setOpenInterview(m_rows[index].id);
    });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this, index, button](const QPoint &at) {
        if (index >= m_rows.size())
            return;
        QMenu *menu = rowMenu(m_rows[index].id, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(button->mapToGlobal(at));
    });
    return {button, labels, rule, {}};
}

QMenu *SessionsView::rowMenu(const QUuid &interview, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QPointer<StudyModel> model = m_model;
    const std::optional<InterviewRecord> record = model ? model->interview(interview) : std::nullopt;
    menu->addAction(WindowTr::tr("Memo…"), [model, interview] {
        if (model)
            model->setSheet(StudySheet::interviewMemo(interview));
    });
    QAction *who = menu->addAction(WindowTr::tr("Who Is Who…"), [model, interview] {
        if (model)
            model->setSheet(StudySheet::nameSpeakers(interview));
    });
    who->setEnabled(record && record->transcript.has_value());
    return menu;
}

void SessionsView::refresh()
{
    if (!m_model)
        return;
    const QList<InterviewRecord> &interviews = m_model->file().interviews;
    m_header->setDetail(detail(interviews.size()));
    while (m_rows.size() < interviews.size())
        m_rows.append(makeRow());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        const bool shown = i < interviews.size();
        // Surplus rows are hidden, not deleted: one may have its menu open.
        row.button->setVisible(shown);
        row.rule->setVisible(shown);
        if (!shown)
            continue;
        row.id = interviews[i].id;
        const Cells texts = cells(interviews[i]);
        const QString values[] = {texts.code,     texts.role,  texts.length, texts.speakers, texts.excerpts,
                                  texts.listenedThrough, texts.status};
        for (int c = 0; c < 7; ++c)
            row.cells[c]->setText(values[c]);
        row.cells[5]->setAccessibleName(texts.listenedLabel);
        row.cells[6]->setInk(texts.needsYou ? &Color::needsYou : &Color::ink2);
        row.button->setAccessibleName(interviews[i].title());
    }
}

QList<RowButton *> SessionsView::rows() const
{
    QList<RowButton *> shown;
    const qsizetype count = m_model ? m_model->file().interviews.size() : 0;
    for (qsizetype i = 0; i < count && i < m_rows.size(); ++i)
        shown.append(m_rows[i].button);
    return shown;
}

} // namespace velmora
