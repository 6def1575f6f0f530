/*
 * Builds the report page and keeps it in step with the study model. The page's edits pass through
 * edit(), which writes one named change to the model and then empties the claim results. The
 * model's signals lead back to refresh(), which reads the study again and reuses the blocks and
 * rows it already has, matched by id, or to refreshHeader() when only the check's state changed.
 * Showing a row can call back into this class, so refresh() may run inside itself, and the order
 * of its steps depends on that.
 */
#include "app/report/report_view.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/report/claim_row.h"
#include "app/report/editable_line.h"
#include "app/report/evidence_drawer.h"
#include "app/report/finding_block.h"
#include "app/report/report_edits.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"
#include "app/study/theme_models.h"
#include "app/window/growing_text_field.h"
#include "app/window/hairline.h"
#include "app/window/header_bar.h"
#include "app/window/sheet_parts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The document's ground: the card colour under the scrolling column.
class CardGround : public QWidget {
public:
    explicit CardGround(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Color::card());
    }
};

} // namespace

// Lays out the header on top and, below it, the scrolling document beside the evidence drawer. The
// signals are connected last, when the widgets refresh() touches exist, and one refresh() by hand
// fills the page for the first time.
ReportView::ReportView(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *controls = new QWidget;
    auto *controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(10);
    m_checking = new InkLabel(ReportTr::tr("Checking every claim on this computer"), Typeface::system(12.5),
                              Color::muted, controls);
    m_problem = new InkLabel(QString(), Typeface::system(12), Color::needsYou, controls);
    m_problem->setWordWrap(true);
    m_problem->setMaximumWidth(320);
    m_summaryButton = new QPushButton(controls);
    m_summaryButton->setFlat(true);
    QFont summaryFont = Typeface::system(12.5, QFont::Medium);
    m_summaryButton->setFont(summaryFont);
    m_summaryButton->setToolTip(ReportTr::tr("Check again"));
    m_summaryButton->setCursor(Qt::PointingHandCursor);
    m_check = SheetParts::quietButton(ReportTr::tr("Check every claim"));
    auto *exportButton = new QPushButton(ReportTr::tr("Export"), controls);
    exportButton->setAutoDefault(false);
    PrimaryButtonStyle::apply(exportButton);
    // A braced list in a range-for needs one element type, hence the casts. Adding to the row also
    // makes controls the parent of m_check, which was created without naming one.
    for (QWidget *w : {static_cast<QWidget *>(m_checking), static_cast<QWidget *>(m_problem),
                       static_cast<QWidget *>(m_summaryButton), static_cast<QWidget *>(m_check),
                       static_cast<QWidget *>(exportButton)})
        controlRow->addWidget(w);
    connect(m_check, &QPushButton::clicked, this, &ReportView::runCheck);
    connect(m_summaryButton, &QPushButton::clicked, this, &ReportView::runCheck);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        // m_model is a QPointer and turns null once the model is destroyed. The same check guards
        // the other methods, so a late click or callback does nothing.
        if (m_model)
            m_model->setSheet(StudySheet::plain(StudySheet::Kind::exportStudy));
    });
    m_header = new HeaderBar(ReportTr::tr("Report"), QString(), model, controls, this);
    page->addWidget(m_header);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the bar shown from the start, the width left for the text stays the same when the
    // document outgrows the window, and lines do not wrap anew.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *ground = new CardGround;
    auto *centre = new QHBoxLayout(ground);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(ground);
    m_column = column;
    // The text scale is read once, here and in the fonts below, when the page is built.
    column->setMaximumWidth(static_cast<int>(760 * TextSize::shared().scale()));
    centre->addStretch();
    // The column takes the width first, up to its maximum, and the two empty stretches share the
    // rest. At scale 1, a ground 1000 wide leaves 120 on either side of the 760.
    centre->addWidget(column, 100);
    centre->addStretch();
    auto *doc = new QVBoxLayout(column);
    doc->setContentsMargins(64, 40, 64, 40);
    doc->setSpacing(0);
    QFont headFont = Typeface::system(11.5, QFont::DemiBold);
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_headLine = new InkLabel(QString(), headFont, Color::ink2, column);
    // The study's name is free text. Plain format shows something like <b> as typed, where a
    // label's automatic format could read it as markup.
    m_headLine->setTextFormat(Qt::PlainText);
    doc->addWidget(m_headLine);
    doc->addSpacing(14);
    // The line gets a reader and a writer instead of a text. The title stays in the study alone,
    // and refresh() has the line read it again after an undo or any other change.
    m_title = new EditableLine({[this] { return m_model ? m_model->file().report.title : QString(); },
                                [this](const QString &text) { setTitle(text); }},
                               ReportTr::tr("A title that says what you found"),
                               Typeface::caslon(32 * TextSize::shared().scale(), 500), Color::ink, column);
    doc->addWidget(m_title);
    doc->addSpacing(14);
    m_summary = new EditableLine({[this] { return m_model ? m_model->file().report.summary : QString(); },
                                  [this](const QString &text) { setSummary(text); }},
                                 ReportTr::tr("One line on what this report covers"),
                                 Typeface::system(13.5 * TextSize::shared().scale()), Color::ink2, column);
    doc->addWidget(m_summary);
    doc->addSpacing(22);
    doc->addWidget(new Hairline(column));
    doc->addSpacing(22);
    // Only finding blocks may go in this layout: refresh() casts the widget of each item to
    // FindingBlock without a check, and empties the layout when the order changes. The add button
    // therefore sits in the outer layout.
    m_findings = new QVBoxLayout;
    m_findings->setSpacing(0);
    doc->addLayout(m_findings);
    doc->addSpacing(10);
    auto *add = new QPushButton(ReportTr::tr("Add a finding"), column);
    add->setFlat(true);
    add->setFont(Typeface::system(13));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; color: %1; }")
                           .arg(Color::ink2().name(QColor::HexArgb)));
    // The plus is joined on in code, so the translated text stays free of it.
    add->setText(QStringLiteral("+ ") + ReportTr::tr("Add a finding"));
    connect(add, &QPushButton::clicked, this, &ReportView::addFinding);
    doc->addWidget(add, 0, Qt::AlignLeft);
    doc->addStretch();
    scroll->setWidget(ground);
    row->addWidget(scroll, 1);
    m_drawer = new EvidenceDrawer(model, this);
    row->addWidget(m_drawer);
    page->addLayout(row, 1);

    // These three can change what the blocks and rows show, so they redo the page. The two after
    // them concern only the controls in the header.
    connect(&model, &StudyModel::fileChanged, this, &ReportView::refresh);
    connect(&model, &StudyModel::currentFindingChanged, this, &ReportView::refresh);
    connect(&model, &StudyModel::claimResultsChanged, this, &ReportView::refresh);
    connect(&model, &StudyModel::checkingClaimsChanged, this, &ReportView::refreshHeader);
    connect(&model, &StudyModel::claimProblemChanged, this, &ReportView::refreshHeader);
    refresh();
}

// Defined here because the header only declares InkLabel, and turning it into a QLabel pointer
// needs the full class.
QLabel *ReportView::checkingText() const
{
    return m_checking;
}

QLabel *ReportView::problemText() const
{
    return m_problem;
}

// The results are emptied after the change because they judged the old text and citations. This
// also happens when the change altered nothing, such as citing a passage twice. A new edit of the
// page should come through here, or old verdicts would stay beside new words.
void ReportView::edit(const QString &name, const std::function<void(ReportDraft &)> &change)
{
    if (!m_model)
        return;
    m_model->updateReport(name, change);
    m_model->setClaimResults({});
}

void ReportView::setTitle(const QString &title)
{
    // The change holds its arguments by reference, here and in the edits below, so it has to run
    // before updateReport() returns and must not be stored.
    edit(ReportTr::tr("Edit Title"), [&](ReportDraft &r) { ReportEdits::setTitle(r, title); });
}

void ReportView::setSummary(const QString &summary)
{
    edit(ReportTr::tr("Edit Summary"), [&](ReportDraft &r) { ReportEdits::setSummary(r, summary); });
}

void ReportView::addFinding()
{
    // The ids are made outside the change, because the new finding's id is needed again afterwards
    // to open its heading and make it current.
    const QUuid finding = QUuid::createUuid();
    const QUuid claim = QUuid::createUuid();
    edit(ReportTr::tr("Add Finding"), [&](ReportDraft &r) { ReportEdits::addFinding(r, finding, claim); });
    m_editingHeading = finding;
    if (m_model)
        m_model->setCurrentFinding(finding);
    // m_editingHeading was set after edit() had already sent its signals, so the heading's field
    // is opened by an explicit refresh and does not rely on the model reporting a change.
    refresh();
}

void ReportView::removeFinding(const QUuid &finding)
{
    edit(ReportTr::tr("Remove Finding"), [&](ReportDraft &r) { ReportEdits::removeFinding(r, finding); });
}

void ReportView::setHeading(const QUuid &finding, const QString &heading)
{
    edit(ReportTr::tr("Edit Heading"), [&](ReportDraft &r) { ReportEdits::setHeading(r, finding, heading); });
}

void ReportView::addClaim(const QUuid &finding)
{
    const QUuid claim = QUuid::createUuid();
    edit(ReportTr::tr("Add Claim"), [&](ReportDraft &r) { ReportEdits::addClaim(r, finding, claim); });
}

void ReportView::setClaim(const QUuid &finding, const QUuid &claim, const QString &text)
{
    edit(ReportTr::tr("Edit Claim"), [&](ReportDraft &r) { ReportEdits::setClaim(r, finding, claim, text); });
}

void ReportView::removeClaim(const QUuid &finding, const QUuid &claim)
{
    edit(ReportTr::tr("Remove Claim"), [&](ReportDraft &r) { ReportEdits::removeClaim(r, finding, claim); });
}

void ReportView::cite(const QUuid &finding, const QUuid &claim, const QList<QUuid> &passages)
{
    // A drop without a passage leaves before anything is touched: no Undo step, no emptied
    // results, and the current finding stays.
    if (!m_model || passages.isEmpty())
        return;
    // The finding becomes current before the edit, so whatever follows the current finding, as the
    // drawer does, already points at it when the citation arrives.
    m_model->setCurrentFinding(finding);
    edit(ReportTr::tr("Cite"), [&](ReportDraft &r) { ReportEdits::cite(r, finding, claim, passages); });
}

void ReportView::follow(const QUrl &link)
{
    if (!m_model)
        return;
    // This branch returns in every case. A citation that cannot be read or found ends here and is
    // not passed on to the system.
    if (link.scheme() == QLatin1String("velmora-cite")) {
        // A citation whose passage is gone goes nowhere.
        const std::optional<QUuid> passage = ReportRules::citedPassage(link);
        const std::optional<InterviewExcerpt> found = passage ? m_model->locate(*passage) : std::nullopt;
        if (!found)
            return;
        // The interview is opened first, then the passage is selected, and the place changes last,
        // so the sessions page comes up with both already set.
        m_model->setOpenInterview(found->interview.id);
        m_model->setSelectedExcerpt(found->excerpt.id);
        if (m_model->place() != Place::sessions)
            m_model->setPlace(Place::sessions);
        return;
    }
    // Only web links leave the program.
    if (link.scheme() != QLatin1String("http") && link.scheme() != QLatin1String("https"))
        return;
    if (openExternal)
        openExternal(link);
    else
        QDesktopServices::openUrl(link);
}

void ReportView::runCheck()
{
    if (!m_model)
        return;
    // When set, the static hook replaces the on-device check altogether, for all views at once.
    if (check)
        check(*m_model);
    else
        m_model->checkClaims(ThemeModels::onDevice());
}

void ReportView::setEditingClaim(const std::optional<QUuid> &claim)
{
    // Stops the circle: refresh() shows the rows, a row may ask to be edited, and that request
    // comes back here with the id already set.
    if (m_editingClaim == claim)
        return;
    m_editingClaim = claim;
    refresh();
    if (claim) {
        // The row is looked up after refresh(), which may have made or dropped it. Focus is given
        // only if the field is really on screen.
        if (ClaimRow *row = m_rows.value(*claim); row && row->field()->isVisible())
            row->field()->setFocus(Qt::OtherFocusReason);
    }
}

void ReportView::setEditingHeading(const std::optional<QUuid> &finding)
{
    if (m_editingHeading == finding)
        return;
    m_editingHeading = finding;
    refresh();
}

// Decides which controls are seen. While checking, only the checking text shows; after a problem,
// its text and the check button; with a summary and no problem, the summary button, which checks
// again; otherwise the check button alone.
void ReportView::refreshHeader()
{
    if (!m_model)
        return;
    m_header->setDetail(ReportRules::draftDetail(m_model->file().report.edited, Date::now()));
    const bool checking = m_model->checkingClaims();
    const std::optional<QString> problem = m_model->claimProblem();
    const std::optional<QString> summary = m_model->claimSummary();
    m_checking->setVisible(checking);
    m_problem->setVisible(!checking && problem.has_value());
    if (problem)
        m_problem->setText(*problem);
    const bool showSummary = !checking && !problem && summary.has_value();
    m_summaryButton->setVisible(showSummary);
    if (summary) {
        m_summaryButton->setText(SheetParts::menuText(*summary));
        // The colour hangs on the summary's first word: "Every claim cited · 1 of 1" gets plain
        // ink, other wording the colour for what needs the user. The model's wording and this test
        // have to change together.
        const QColor ink = summary->startsWith(QLatin1String("Every")) ? Color::ink() : Color::needsYou();
        m_summaryButton->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; }").arg(ink.name(QColor::HexArgb)));
    }
    m_check->setVisible(!checking && !showSummary);
    // After a problem the check can be repeated even when the report has no findings; without one,
    // there must be a finding to check.
    m_check->setEnabled(problem.has_value() || !m_model->file().report.findings.isEmpty());
}

void ReportView::refresh()
{
    if (!m_model)
        return;
    refreshHeader();
    const StudyFile &file = m_model->file();
    m_headLine->setText(file.name.toUpper() + ReportTr::tr(" · FINDINGS"));
    m_title->refresh();
    m_summary->refresh();

    // Blocks and rows are kept by id and shown again in place; only those
    // whose finding or claim went are let go.
    const ReportDraft &report = file.report;
    // The blocks on hand, by finding id. The loop below takes out those still wanted, so what is
    // left at the end belongs to findings that are gone. m_rows is used up in the same way.
    QHash<QUuid, FindingBlock *> blocks;
    for (FindingBlock *block : std::as_const(m_blocks))
        blocks.insert(block->findingID(), block);
    QList<FindingBlock *> shown;
    QHash<QUuid, ClaimRow *> rows;
    const QHash<QUuid, ClaimStatus> results = m_model->claimResults();
    // The column is laid out again only when its blocks or their order
    // changed.
    QList<FindingBlock *> laidOut;
    for (int i = 0; i < m_findings->count(); ++i)
        laidOut << static_cast<FindingBlock *>(m_findings->itemAt(i)->widget());
    for (qsizetype i = 0; i < report.findings.size(); ++i) {
        const Finding &finding = report.findings[i];
        // Copied, because the callbacks below outlive this loop and the finding it refers to; they
        // keep the id and let the edits look the finding up.
        const QUuid findingID = finding.id;
        FindingBlock *block = blocks.take(findingID);
        if (!block || shown.contains(block)) {
            FindingBlock::Actions actions;
            actions.makeCurrent = [this, findingID] {
                if (m_model)
                    m_model->setCurrentFinding(findingID);
            };
            actions.writeHeading = [this, findingID](const QString &text) { setHeading(findingID, text); };
            actions.setEditingHeading = [this, findingID](bool on) {
                setEditingHeading(on ? std::optional(findingID) : std::nullopt);
            };
            actions.addClaim = [this, findingID] { addClaim(findingID); };
            actions.remove = [this, findingID] { removeFinding(findingID); };
            block = new FindingBlock(findingID, std::move(actions));
        }
        QList<ClaimRow *> claimRows;
        for (const Claim &claim : finding.claims) {
            const QUuid claimID = claim.id;
            ClaimRow *row = m_rows.take(claimID);
            if (!row || rows.contains(claimID)) {
                ClaimRow::Actions actions;
                actions.write = [this, findingID, claimID](const QString &text) { setClaim(findingID, claimID, text); };
                actions.setEditing = [this, claimID](bool on) {
                    // A row that closes clears only its own id. If claim B was opened before A
                    // reports that it closed, B stays open.
                    if (on)
                        setEditingClaim(claimID);
                    else if (m_editingClaim == claimID)
                        setEditingClaim(std::nullopt);
                };
                // Only notes which field is open, without the refresh that setEditingClaim() would
                // run.
                actions.cameIntoView = [this, claimID] { m_editingClaim = claimID; };
                actions.cite = [this, findingID, claimID](const QList<QUuid> &ids) { cite(findingID, claimID, ids); };
                actions.remove = [this, findingID, claimID] { removeClaim(findingID, claimID); };
                actions.follow = [this](const QUrl &link) { follow(link); };
                row = new ClaimRow(*m_model, findingID, claimID, std::move(actions));
            }
            rows.insert(claimID, row);
            claimRows << row;
        }
        block->setClaims(claimRows);
        shown << block;
    }
    // Compares the pointers in order, so a new, removed or moved finding counts as a change, while
    // typing in an existing one leaves the layout alone.
    if (shown != laidOut) {
        // takeAt() hands over the layout item, and deleting that leaves the widget alive, so kept
        // blocks can be added again.
        while (m_findings->count() > 0)
            delete m_findings->takeAt(0);
        for (FindingBlock *block : std::as_const(shown)) {
            m_findings->addWidget(block);
            block->setVisible(true);
        }
    }
    // shown has exactly one block per finding in the report's order, so the same index fits both.
    // Numbers start at 1.
    for (qsizetype i = 0; i < report.findings.size(); ++i) {
        const QUuid findingID = report.findings[i].id;
        shown[i]->show(report.findings[i], i + 1, m_model->currentFinding() == findingID,
                       m_editingHeading == findingID);
    }
    // Hidden now and deleted later, because this refresh may have been started by a button inside
    // the very widget that goes away.
    for (FindingBlock *gone : std::as_const(blocks)) {
        gone->hide();
        gone->deleteLater();
    }
    for (ClaimRow *gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    // Stored before the rows are shown: a refresh started from within the loop below has to find
    // the new blocks and rows, not the emptied m_rows.
    m_blocks = shown;
    m_rows = rows;
    // Showing a widget inside a visible page lays out the whole page there
    // and then; with the column hidden for the while, the rows' notes and
    // fields are shown and the page laid out once, after. Not while a field
    // in it has the focus, which hiding would take away.
    const QWidget *focused = QApplication::focusWidget();
    // When the constructor calls refresh() the page is not yet visible, so there is no batch and
    // the column is left as it is.
    const bool batch = m_column->isVisible() && !(focused && m_column->isAncestorOf(focused));
    if (batch)
        m_column->hide();
    // Rows are shown last: an empty claim's field asks to be edited as it
    // comes into view, which refreshes again.
    for (const Finding &finding : report.findings) {
        for (const Claim &claim : finding.claims) {
            // Asks m_rows and not the local rows, since a nested refresh may have replaced a row
            // or dropped it.
            if (ClaimRow *row = m_rows.value(claim.id)) {
                const auto status = results.find(claim.id);
                row->show(claim, status == results.end() ? std::nullopt : std::optional(*status),
                          m_editingClaim == claim.id);
            }
        }
    }
    if (batch)
        m_column->show();
}

} // namespace velmora
