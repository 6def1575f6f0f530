/*
 * Finds typed words across the study's transcripts and opens a chosen match in the reader. Each
 * change of the query or of the study file runs search, which refills the FindMatches model, the
 * summary line and the list's height from one result. A click on a row, or Return for the first
 * match, goes to open, which sets the place, the interview and the pending find on the StudyModel
 * and then calls the done callback. FindList sizes itself from its rows, so it has to be told
 * whenever they change.
 */
#include "app/window/find_in_study_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/study/study_model.h"
#include "app/window/find_match_delegate.h"
#include "app/window/find_matches.h"
#include "app/window/header_bar.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"
#include "core/study/study_search.h"
#include "core/study/text_kit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

FindList::FindList(QWidget *parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    // Focus stays in the query field when a row is clicked, so Return and further typing keep
    // working there.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rows are measured a batch at a time as the event loop turns, so the
    // first rows paint before the 500th has been laid out.
    setLayoutMode(QListView::Batched);
    setBatchSize(30);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

QSize FindList::sizeHint() const
{
    // The rows' heights until the cap is reached: the rest never matter.
    int height = 0;
    QStyleOptionViewItem option;
    option.initFrom(viewport());
    const int rows = model() ? model()->rowCount() : 0;
    // The 2 stands for the spacing of 1 on both sides of a row, which FindInStudySheet sets;
    // change them together. With rows 40 high, the ninth brings the sum to 378, the loop ends, and
    // the result is held to 360.
    for (int row = 0; row < rows && height < cap; ++row)
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height() + 2;
    return {QListView::sizeHint().width(), std::min(height, cap)};
}

// The minimum height equals the wanted height, so a layout short of room does not squash the list.
// The zero width leaves it free to narrow.
QSize FindList::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void FindList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Row heights are measured with an option taken from the viewport, so a new width can change
    // them and the layout has to ask again.
    updateGeometry();
}

FindInStudySheet::FindInStudySheet(StudyModel &model, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_done(std::move(done))
{
    QVBoxLayout *column = SheetParts::column(this, 14);
    const QString palette = HeaderBar::paletteShortcut().toString(QKeySequence::NativeText);
    column->addWidget(new SheetTitle(
        WindowTr::tr("Find in this study"),
        WindowTr::tr("The exact words, in every interview. To ask a question instead, press %1.").arg(palette), this));
    m_query = new QLineEdit(this);
    m_query->setPlaceholderText(WindowTr::tr("Words to find"));
    column->addWidget(m_query);
    m_summary = new InkLabel({}, Typeface::system(12), &Color::ink2, this);
    m_summary->hide();
    column->addWidget(m_summary);

    m_matches = new FindMatches(this);
    m_delegate = new FindMatchDelegate(this);
    m_list = new FindList(this);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_matches);
    // Two points between rows, as each row's height includes none.
    m_list->setSpacing(1);
    m_list->hide();
    column->addWidget(m_list);
    // A row number is also the position in matches(), so the model must keep its rows in that
    // order.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_matches->matches().size())
            open(m_matches->matches()[index.row()]);
    });

    auto *doneButton = SheetParts::quietButton(WindowTr::tr("Done"));
    connect(doneButton, &QPushButton::clicked, this, [this] { m_done(); });
    column->addWidget(SheetParts::buttonRow({}, {doneButton}));

    connect(m_query, &QLineEdit::textChanged, this, &FindInStudySheet::search);
    connect(m_query, &QLineEdit::returnPressed, this, [this] {
        if (!m_matches->matches().isEmpty())
            open(m_matches->matches().first());
    });
    // An edit made while the sheet is open would otherwise leave matches pointing at old text and
    // offsets.
    connect(&model, &StudyModel::fileChanged, this, &FindInStudySheet::search);
    setFocusProxy(m_query);
}

const QList<StudyMatch> &FindInStudySheet::matches() const
{
    return m_matches->matches();
}

void FindInStudySheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_query->setFocus();
}

// Counts distinct interviews through a set: matches in interviews 0, 0 and 2 give 3 places in 2
// interviews. The total is passed in because interviews without a match count too.
QString FindInStudySheet::summary(const QList<StudyMatch> &matches, qsizetype interviews)
{
    QSet<int> found;
    for (const StudyMatch &match : matches)
        found.insert(match.interview);
    const qsizetype n = matches.size();
    // "interviews" stays plural whatever the numbers.
    return (n == 1 ? WindowTr::tr("%1 place, in %2 of %3 interviews") : WindowTr::tr("%1 places, in %2 of %3 interviews"))
        .arg(QString::number(n), QString::number(found.size()), QString::number(interviews));
}

void FindInStudySheet::search()
{
    if (!m_model)
        return;
    const StudyFile &study = m_model->file();
    const QString query = m_query->text();
    QList<std::optional<Transcript>> transcripts;
    transcripts.reserve(study.interviews.size());
    // An interview without a transcript still adds an empty entry. Skipping it would shift the
    // later positions, and match.interview is used as an index into study.interviews.
    for (const InterviewRecord &interview : study.interviews)
        transcripts.append(interview.transcript);
    QList<StudyMatch> found = StudySearch::matches(query, transcripts, limit);
    // Decides only whether the summary shows; the list goes by the matches themselves. "  s  "
    // trims to one character, so the summary stays hidden instead of saying that nobody said it.
    const bool asked = TextKit::characterCount(TextKit::trimmed(query, TextKit::Spaces::spaces)) >= 2;
    m_summary->setVisible(asked);
    if (asked)
        m_summary->setText(found.isEmpty() ? WindowTr::tr("Nobody said that, as written.")
                                           : summary(found, study.interviews.size()));
    m_delegate->forget();
    // This moves found away, so the summary has to be built before it, and the lines after it ask
    // m_matches instead.
    m_matches->setMatches(std::move(found), study);
    m_list->setVisible(!m_matches->matches().isEmpty());
    m_list->scrollToTop();
    m_list->updateGeometry();
}

void FindInStudySheet::open(const StudyMatch &match)
{
    if (!m_model)
        return;
    const QList<InterviewRecord> &interviews = m_model->file().interviews;
    // open is public and takes any match, so its position is checked against the interviews as
    // they are now.
    if (match.interview < 0 || match.interview >= interviews.size())
        return;
    // A match names its interview by position, while the model is given the id, which does not
    // depend on the order of the list.
    const QUuid interview = interviews[match.interview].id;
    if (m_model->place() != Place::sessions)
        m_model->setPlace(Place::sessions);
    m_model->setOpenInterview(interview);
    m_model->setPendingFind(PendingFind{interview, match.turn, match.offset, match.length});
    m_done();
}

} // namespace velmora
