/*
 * Runs a real ReportView over the fixture's study and checks what reaches the model, the Undo
 * stack and the widgets. Edits are made through the page's own methods, through key presses and
 * through drop events sent to a row. A test first calls open(), which sets up the model, and then
 * show(), which builds the page on it. The study used has finding 300 with claims 301 and 302.
 * Tests that set the static hooks of ReportView put them back to null before they end.
 */
#include "app/report/report_view.h"

#include "app/report/claim_row.h"
#include "app/report/editable_line.h"
#include "app/report/evidence_card.h"
#include "app/report/evidence_drawer.h"
#include "app/report/finding_block.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/growing_text_field.h"
#include "app/window/header_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class ReportViewTest : public StudyModelTest {
protected:
    // Needs a model, so open() has to come first. The page is really shown because isVisible() is
    // false for any widget whose window is not.
    ReportView &show()
    {
        page = std::make_unique<ReportView>(*model);
        page->resize(1200, 800);
        page->show();
        return *page;
    }
    const ReportDraft &report() const { return model->file().report; }
    // A drop of `text` on the row of `claim`; whether it was taken.
    bool drop(const QUuid &claim, const QString &text)
    {
        ClaimRow *row = page->row(claim);
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &dropped);
        return dropped.isAccepted();
    }
    // The form in which cards hand out passage ids and chips link to them: hyphens, upper case, no
    // braces.
    static QString upper(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

    // Members of a derived fixture are destroyed before those of its base, so the page goes before
    // the model it watches.
    std::unique_ptr<ReportView> page;
};

TEST_F(ReportViewTest, EveryEditIsOneNamedUndoStep)
{
    open();
    show();
    const QUuid finding = id(300);
    model->setClaimResults({{id(301), ClaimStatus::holdsUp()}});
    struct Case {
        const char *name;
        std::function<void()> act;
        QString undo;
    };
    // The rows build on one another. Claim 302 is removed after claim 301 was edited, and the new
    // finding is added before finding 300 is removed, so the report ends with the new one alone.
    const Case cases[] = {
        {"title", [&] { page->setTitle("T"); }, "Edit Title"},
        {"summary", [&] { page->setSummary("S"); }, "Edit Summary"},
        {"heading", [&] { page->setHeading(finding, "H"); }, "Edit Heading"},
        {"add claim", [&] { page->addClaim(finding); }, "Add Claim"},
        {"claim", [&] { page->setClaim(finding, id(301), "C"); }, "Edit Claim"},
        {"remove claim", [&] { page->removeClaim(finding, id(302)); }, "Remove Claim"},
        {"cite", [&] { page->cite(finding, id(301), {id(2)}); }, "Cite"},
        {"add finding", [&] { page->addFinding(); }, "Add Finding"},
        {"remove finding", [&] { page->removeFinding(finding); }, "Remove Finding"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = stack.count();
        // Filled again before each act, or the check that an edit empties the results would pass
        // on results emptied by an earlier row.
        model->setClaimResults({{id(301), ClaimStatus::holdsUp()}});
        c.act();
        // An assertion that stops the test, since the next line reads the step at index before,
        // which exists only if one was added.
        ASSERT_EQ(stack.count(), before + 1);
        EXPECT_EQ(stack.text(before), c.undo);
        EXPECT_TRUE(model->claimResults().isEmpty());
    }
    EXPECT_EQ(report().findings.size(), 1);
    EXPECT_EQ(report().findings[0].heading, "New finding");
    // The added finding's heading stays open and the finding stays current, even though another
    // finding was removed after it.
    EXPECT_EQ(page->editingHeading(), report().findings[0].id);
    EXPECT_EQ(model->currentFinding(), report().findings[0].id);
    // Going all the way back has to give the fixture's report again, so no edit may change
    // something its Undo step does not restore.
    while (stack.canUndo())
        stack.undo();
    EXPECT_EQ(report(), smallStudy().report);
}

TEST_F(ReportViewTest, TypingInAClaimKeepsItsCursorAndUndoRefreshes)
{
    open();
    show();
    // Emptying the text is enough to open the field: the row reports that it came into view, and
    // the page notes claim 302 as being edited without a call to editClaim().
    page->setClaim(id(300), id(302), "");
    ClaimRow *row = page->row(id(302));
    ASSERT_TRUE(row->field()->isVisible()) << "an empty claim is its field";
    EXPECT_EQ(page->editingClaim(), id(302));
    row->field()->setFocus();
    QTest::keyClicks(row->field(), "ab");
    QTest::keyClick(row->field(), Qt::Key_Left);
    QTest::keyClicks(row->field(), "X");
    // After "ab" and one step left, the cursor is between the letters, so X gives "aXb" and leaves
    // the cursor at 2. The keys change the study and refresh the page as they are typed; a refresh
    // that set the field's text anew would lose that position.
    EXPECT_EQ(report().findings[0].claims[1].text, "aXb");
    EXPECT_EQ(row->field()->textCursor().position(), 2);
    // One undo takes back the X alone, and the open field has to follow the study back to "ab".
    stack.undo();
    EXPECT_EQ(row->field()->text(), "ab");
    // Return closes the field, and the row shows the claim as a sentence again.
    QTest::keyClick(row->field(), Qt::Key_Return);
    EXPECT_EQ(page->editingClaim(), std::nullopt);
    EXPECT_FALSE(row->field()->isVisible());
    EXPECT_TRUE(row->sentence()->toPlainText().startsWith("ab"));
}

TEST_F(ReportViewTest, ClaimTextIsPlainWithOneLinkedChipPerPassage)
{
    StudyFile study = smallStudy();
    study.report.findings[0].claims[0].text = "<a href=\"x\">Fares</a> & waits";
    // Id 99 belongs to no passage, so it gets no chip and leaves no gap between the other two.
    study.report.findings[0].claims[0].citations = {id(1), id(99), id(3)};
    open(study);
    show();
    const QTextBrowser *sentence = page->row(id(301))->sentence();
    // toRawText() keeps the no-break spaces that toPlainText() would turn into ordinary ones, so
    // the chips can be compared exactly. The tags in the claim have to appear as typed.
    EXPECT_EQ(sentence->document()->toRawText(), QString::fromUtf8("<a href=\"x\">Fares</a> & waits \u202FP1\u00A02:05\u202F "
                                                         "\u202FP2\u00A02:05\u202F"));
    QStringList links;
    for (QTextBlock block = sentence->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Chips are told from the claim's words by their anchor format. Just two links may
            // turn up, so the <a> typed into the claim has not become one.
            if (it.fragment().charFormat().isAnchor())
                links << it.fragment().charFormat().anchorHref();
        }
    }
    EXPECT_EQ(links, (QStringList{"velmora-cite://" + upper(id(1)), "velmora-cite://" + upper(id(3))}));
}

TEST_F(ReportViewTest, DropsCiteOnlyPassageIds)
{
    open();
    show();
    // Cleared so that a change of the current finding can only come from a drop.
    model->setCurrentFinding(std::nullopt);
    const int before = stack.count();
    // A drop that holds no id is refused before anything happens: no step, and still no current
    // finding.
    EXPECT_FALSE(drop(id(302), "not an id"));
    EXPECT_EQ(stack.count(), before);
    EXPECT_EQ(model->currentFinding(), std::nullopt);

    EXPECT_TRUE(drop(id(302), upper(id(2))));
    EXPECT_EQ(report().findings[0].claims[1].citations, (QList<QUuid>{id(3), id(2)}));
    EXPECT_EQ(model->currentFinding(), id(300));

    // Three ids in one drop: 4 and 1 are added in the order of their lines, and 3 is left out
    // because the claim cites it already. The middle one is in lower case and is read all the
    // same.
    EXPECT_TRUE(drop(id(302), upper(id(4)) + "\n" + upper(id(1)).toLower() + "\n" + upper(id(3))));
    EXPECT_EQ(report().findings[0].claims[1].citations, (QList<QUuid>{id(3), id(2), id(4), id(1)}));

    // A passage already cited still records one step that changes nothing else.
    const int count = stack.count();
    EXPECT_TRUE(drop(id(302), upper(id(3))));
    EXPECT_EQ(stack.count(), count + 1);
    EXPECT_EQ(stack.text(count), "Cite");
    EXPECT_EQ(report().findings[0].claims[1].citations.size(), 4);
}

TEST_F(ReportViewTest, FollowingLinks)
{
    open();
    show();
    QStringList order;
    // The three signals write into one list, which shows the order of the changes and not just
    // their outcome.
    QObject::connect(model.get(), &StudyModel::openInterviewChanged, [&] { order << "interview"; });
    QObject::connect(model.get(), &StudyModel::selectedExcerptChanged, [&] { order << "selection"; });
    QObject::connect(model.get(), &StudyModel::placeChanged, [&] { order << "place"; });
    QList<QUrl> external;
    ReportView::openExternal = [&](const QUrl &url) { external << url; };
    // Starts away from the sessions, so that following the citation has to change the place. The
    // signal this sends is then cleared from the list.
    model->setPlace(Place::report);
    order.clear();
    page->follow(QUrl("velmora-cite://" + upper(id(3)).toLower()));
    EXPECT_EQ(order, (QStringList{"interview", "selection", "place"}));
    EXPECT_EQ(model->openInterview(), id(200));
    EXPECT_EQ(model->selectedExcerpt(), id(3));
    EXPECT_EQ(model->place(), Place::sessions);

    // An unknown passage, a file link and an unreadable citation: none may move the page or reach
    // the opener.
    order.clear();
    page->follow(QUrl("velmora-cite://" + upper(id(99))));
    page->follow(QUrl("file:///etc/passwd"));
    page->follow(QUrl("velmora-cite://nonsense"));
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(external.isEmpty());
    page->follow(QUrl("https://example.org/"));
    EXPECT_EQ(external, QList<QUrl>{QUrl("https://example.org/")});
    // The hook is static and refers to a local list, so it must not outlive this test.
    ReportView::openExternal = nullptr;
}

TEST_F(ReportViewTest, HeaderShowsTheCheckAndItsOutcome)
{
    StudyFile fresh = smallStudy();
    // An empty report has no edit time, hence the bare "Draft", and no findings, hence a check
    // button that is shown but disabled.
    fresh.report = {};
    open(fresh);
    show();
    EXPECT_EQ(page->header()->detail(), "Draft");
    EXPECT_TRUE(page->checkButton()->isVisible());
    EXPECT_FALSE(page->checkButton()->isEnabled());
    int checks = 0;
    // Stands in for the on-device model: a click is only counted, and the results are set by hand
    // below.
    ReportView::check = [&](StudyModel &) { ++checks; };
    page->addFinding();
    EXPECT_EQ(page->header()->detail(), "Draft · edited just now");
    ASSERT_TRUE(page->checkButton()->isEnabled());
    QTest::mouseClick(page->checkButton(), Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    const QUuid claim = report().findings[0].claims[0].id;
    model->setClaimResults({{claim, ClaimStatus::holdsUp()}});
    EXPECT_TRUE(page->summaryButton()->isVisible());
    EXPECT_EQ(page->summaryButton()->text(), "Every claim cited · 1 of 1");
    // The result shows in two places: the summary in the header and the note under the claim's own
    // row.
    model->setClaimResults({{claim, ClaimStatus::uncited()}});
    EXPECT_EQ(page->row(claim)->note()->text(),
              "This claim needs a look: it cites nothing yet. Drag a passage onto it from the evidence.");
    // Writing to the claim empties the results. Without them there is no summary, so the check
    // button takes its place again.
    page->setClaim(report().findings[0].id, claim, "x");
    EXPECT_FALSE(page->summaryButton()->isVisible()) << "an edit brings the check back";
    EXPECT_TRUE(page->checkButton()->isVisible());
    ReportView::check = nullptr;
}

TEST_F(ReportViewTest, DrawerFollowsTheCurrentFindingUntilAThemeIsPicked)
{
    open();
    show();
    EvidenceDrawer *drawer = page->drawer();
    // Without a current finding no citations count, and the suggestion falls back to Access.
    model->setCurrentFinding(std::nullopt);
    EXPECT_EQ(drawer->findingLabel()->isVisibleTo(drawer), false);
    EXPECT_EQ(drawer->themeName(), "Access");
    EXPECT_EQ(drawer->countText(), "1 excerpts");
    model->setCurrentFinding(id(300));
    EXPECT_EQ(drawer->findingLabel()->text(), "for finding 1");
    EXPECT_EQ(drawer->themeName(), "Cost") << "cost is cited twice, access once";
    ASSERT_EQ(drawer->cards().size(), 1);
    EXPECT_EQ(drawer->cards()[0]->mark(), "Cited");
    EXPECT_EQ(drawer->cards()[0]->dragText(), upper(id(3)));

    // Citations alone would suggest Cost here, so the name stays Access only because the pick
    // outlasts the edit that follows.
    drawer->pickTheme("T-ACCESS");
    page->cite(id(300), id(302), {id(3)});
    EXPECT_EQ(drawer->themeName(), "Access") << "a pick holds while the finding stays current";
    // Adding a finding makes it current, which ends the pick. The name is the same as before but
    // now comes from the suggestion.
    page->addFinding();
    EXPECT_EQ(drawer->findingLabel()->text(), "for finding 2");
    EXPECT_EQ(drawer->themeName(), "Access") << "back to the suggestion: the new finding cites nothing";
    // A theme id the study does not have leaves the drawer asking for a choice, with no count and
    // no cards.
    drawer->pickTheme("T-GONE");
    EXPECT_EQ(drawer->themeName(), "Choose a theme");
    EXPECT_EQ(drawer->countText(), "");
    EXPECT_TRUE(drawer->cards().isEmpty());
}

} // namespace
} // namespace velmora
