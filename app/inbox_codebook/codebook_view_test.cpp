// The codebook place on a real controller and undo stack: the cards, the
// detail page and its passages, the grid of where themes come up, and what
// each click sets.
#include "app/inbox_codebook/codebook_view.h"

#include "app/design/color.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/citation_chip.h"
#include "app/inbox_codebook/comes_up_line.h"
#include "app/inbox_codebook/segmented.h"
#include "app/inbox_codebook/theme_card.h"
#include "app/inbox_codebook/theme_detail.h"
#include "app/inbox_codebook/where_it_comes_up.h"
#include "app/study/study_model.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_models.h"
#include "app/window/header_bar.h"

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Access holds P1's suggestion (turn 2 at 125 s of 600) and a kept passage
// of P2; Cost holds P2's kept passage; Sleep holds nothing.
StudyFile codebookStudy()
{
    // The theme IDs and positions in these tests come from here: the fixture already has Access
    // and Cost, and its second interview has a second excerpt to refile. No excerpt is added, only
    // changed.
    StudyFile study = smallStudy();
    // Appended last, so Sleep is themes[2], the index that the definition test writes to.
    study.codebook.themes.append(Theme{QStringLiteral("T-SLEEP"), QStringLiteral("Sleep"), {}, std::nullopt});
    study.interviews[1].excerpts[1].themeID = QStringLiteral("T-ACCESS");
    study.interviews[1].excerpts[1].state = ExcerptState::kept;
    study.interviews[1].excerpts[1].quote = QStringLiteral("We never had anywhere to lie down at all.");
    return study;
}

// Holds the view under test beside the model and undo stack of the base fixture. Tests that need a
// launch theme build the view themselves; the others go through show().
class CodebookViewTest : public StudyModelTest {
protected:
    // Clears the stored model choices after the base setup, because QSettings outlives a run and a
    // leftover choice could change the line that says where themes are sorted.
    void SetUp() override
    {
        StudyModelTest::SetUp();
        QSettings().remove(QLatin1String(ThemeModels::choiceKey));
        QSettings().remove(QLatin1String(ThemeModels::localModelKey));
    }
    void TearDown() override
    {
        // The view was built on the base fixture's model, so it is destroyed before the base
        // starts tearing down.
        view.reset();
        StudyModelTest::TearDown();
    }
    // Opens the study and sets the place before the view exists, so the view is built from a
    // complete model. The fixed size gives the width checks a known layout.
    CodebookView &show(const StudyFile &study = codebookStudy())
    {
        open(study);
        model->setPlace(Place::codebook);
        view = std::make_unique<CodebookView>(*model);
        view->resize(1100, 800);
        view->show();
        // Lets the pending show and layout events run; widths and heights read before this would
        // not be the final ones.
        QCoreApplication::processEvents();
        return *view;
    }
    static QStringList ids(const QList<ThemeCard *> &cards)
    {
        QStringList found;
        for (const ThemeCard *card : cards)
            found.append(card->themeID());
        return found;
    }
    std::unique_ptr<CodebookView> view;
};

TEST_F(CodebookViewTest, CardsByWeightWithTheHeroFirst)
{
    CodebookView &codebook = show();
    EXPECT_EQ(codebook.header()->detail(), "3 themes · 3 excerpts");
    const QList<ThemeCard *> cards = codebook.cards();
    ASSERT_EQ(cards.size(), 3);
    // Access has two passages, Cost one and Sleep none, so the order follows the counts, and a
    // theme with no passages still gets a card.
    EXPECT_EQ(ids(cards), (QStringList{"T-ACCESS", "T-COST", "T-SLEEP"}));
    EXPECT_TRUE(cards[0]->isHero());
    EXPECT_FALSE(cards[1]->isHero());
    // The hero stands across two of the four columns.
    EXPECT_GT(cards[0]->width(), cards[1]->width() * 2 - 1);
    // The suggestion from P1 counts as well as the kept passage from P2, although only the kept
    // one is quoted.
    EXPECT_EQ(cards[0]->countText(), "2");
    // The kept passage gives the showcase, cited with " · ".
    EXPECT_EQ(cards[0]->quoteText(), QStringLiteral("\u201CWe never had anywhere to lie down at all.\u201D"));
    EXPECT_EQ(cards[0]->citationText(), "P2 · 4:05");
    EXPECT_EQ(cards[0]->quoteSize(), Typeface::caslon(26).pointSizeF());
    EXPECT_EQ(cards[1]->quoteSize(), Typeface::caslon(15).pointSizeF());
    EXPECT_EQ(cards[0]->padding(), 20);
    EXPECT_EQ(cards[1]->padding(), 16);
    // A theme without passages: count 0, no quote, still its full height.
    EXPECT_EQ(cards[2]->countText(), "0");
    EXPECT_TRUE(cards[2]->quoteText().isEmpty());
    EXPECT_GE(cards[2]->height(), ThemeCard::minimumHeight);
    // The spoken name joins the theme's name to the model's own summary line, so it follows any
    // change in that line's wording.
    EXPECT_EQ(cards[1]->accessibleName(), "Cost, " + model->themeLine("T-COST"));
    EXPECT_EQ(codebook.themesLine(), "Themes are grouped and sorted on this computer.");
    EXPECT_EQ(codebook.description(),
              "Sorted by how much was said. Each line shows where a theme comes up in each interview.");
}

TEST_F(CodebookViewTest, EmptyStateAndEveryButtonSetsItsSheet)
{
    StudyFile study = smallStudy();
    // Only the themes go; the excerpts stay, which is why the header still reports two of them
    // with no theme to show.
    study.codebook.themes.clear();
    CodebookView &codebook = show(study);
    EXPECT_EQ(codebook.header()->detail(), "0 themes · 2 excerpts");
    EXPECT_TRUE(codebook.cards().isEmpty());
    ASSERT_TRUE(codebook.emptyNewTheme());
    for (QAbstractButton *button : {codebook.emptyNewTheme(), codebook.newThemeButton()}) {
        // Cleared before each click, or the second button would pass on the sheet that the first
        // one had set.
        model->setSheet(std::nullopt);
        button->click();
        EXPECT_EQ(model->sheet(), StudySheet::newTheme());
    }
    // Asking for a sheet is not an edit, so nothing may reach the undo stack.
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(CodebookViewTest, CardMenuOpensRenamesAndMerges)
{
    CodebookView &codebook = show();
    // With no parent given, the test owns the menu, and its actions outlive the page that "Open"
    // replaces below.
    std::unique_ptr<QMenu> menu(codebook.cardMenu("T-COST", nullptr));
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Open");
    actions[1]->trigger();
    EXPECT_EQ(model->sheet(), StudySheet::renameTheme("T-COST"));
    actions[2]->trigger();
    EXPECT_EQ(model->sheet(), StudySheet::mergeThemes("T-COST"));
    // Clicked while the cards are still up. "Open" comes last because it swaps them for the detail
    // page.
    codebook.changeButton()->click();
    EXPECT_EQ(model->sheet(), StudySheet::plain(StudySheet::Kind::whereThemesRun));
    actions[0]->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(codebook.detail());
    EXPECT_EQ(codebook.detail()->themeID(), "T-COST");
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(CodebookViewTest, DetailListsPassagesInStudyOrderWithTagsAndOpensThem)
{
    CodebookView &codebook = show();
    // The first card is the hero, Access, the theme with passages from both interviews.
    codebook.cards()[0]->click();
    QCoreApplication::processEvents();
    ThemeDetail *detail = codebook.detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->definitionText(), "Getting care");
    EXPECT_EQ(detail->countLine(), model->themeLine("T-ACCESS"));
    const QList<PassageCard *> cards = detail->cards();
    ASSERT_EQ(cards.size(), 2);
    // Interview order decides here: the suggestion from P1 stands before the kept passage from P2,
    // whereas the hero card prefers the kept one for its quote.
    EXPECT_EQ(cards[0]->passage().interview.code, "P1");
    EXPECT_EQ(cards[0]->tag(), "Suggested");
    EXPECT_EQ(cards[1]->tag(), "Kept");
    EXPECT_EQ(cards[1]->chip()->citation(), "P2 4:05");
    // The chip shows a compact time but spells it out for screen readers: 4:05 becomes "4 minutes
    // 5".
    EXPECT_EQ(cards[1]->chip()->accessibleName(), "P2 at 4 minutes 5");

    // "Add to finding" is one step, and the page stays.
    const Place place = model->place();
    cards[0]->addToFinding()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), "Add to Finding");
    // From here the page and its cards are fetched again, since the edit may have rebuilt them and
    // left the pointers in the earlier list stale.
    ASSERT_TRUE(codebook.detail());
    EXPECT_EQ(model->place(), place);

    // The chip opens the reader, with no step.
    codebook.detail()->cards()[1]->chip()->click();
    // 200 is the interview P2 and 4 its second excerpt, the one refiled under Access. Both must be
    // set for the reader to land on the passage.
    EXPECT_EQ(model->openInterview(), id(200));
    EXPECT_EQ(model->selectedExcerpt(), id(4));
    EXPECT_EQ(model->place(), Place::sessions);
    // Still the one step from "Add to finding": moving to the reader adds none.
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(CodebookViewTest, DefinitionPlaceholderOnlyForTheEmptyDefinition)
{
    StudyFile study = codebookStudy();
    // Three spaces are not an empty definition. Sleep must show them as they are, while Cost,
    // whose definition is empty, gets the placeholder.
    study.codebook.themes[2].definition = QStringLiteral("   ");
    CodebookView &codebook = show(study);
    codebook.openThemePage("T-COST");
    // Read straight after the call, with no events processed: openThemePage() puts the page up
    // before it returns.
    EXPECT_EQ(codebook.detail()->definitionText(),
              "No definition yet. A one-line definition makes sorting more reliable.");
    codebook.back();
    codebook.openThemePage("T-SLEEP");
    EXPECT_EQ(codebook.detail()->definitionText(), "   ");
    EXPECT_TRUE(codebook.detail()->cards().isEmpty());
}

TEST_F(CodebookViewTest, LaunchThemeOpensUntilBackClearsBoth)
{
    StudyFile study = codebookStudy();
    // Does not use show(), because the launch theme has to be set before the view is constructed;
    // the constructor alone must open the page.
    open(study);
    model->setOpenThemeOnLaunch(QStringLiteral("T-COST"));
    view = std::make_unique<CodebookView>(*model);
    ASSERT_TRUE(view->detail());
    EXPECT_EQ(view->detail()->themeID(), "T-COST");
    view->detail()->backButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->detail());
    // Both must be cleared. If the launch theme stayed set, it could open the page again at the
    // next refresh.
    EXPECT_FALSE(view->openTheme());
    EXPECT_FALSE(model->openThemeOnLaunch());
    EXPECT_EQ(view->cards().size(), 3);

    // A launch theme that names no theme leaves the cards, and stays set.
    model->setOpenThemeOnLaunch(QStringLiteral("T-GONE"));
    // Unlike the way back, an unknown ID is left alone in the model; it just opens nothing.
    EXPECT_FALSE(view->detail());
    EXPECT_EQ(model->openThemeOnLaunch(), "T-GONE");
}

TEST_F(CodebookViewTest, MergeThenUndoShowsTheDetailAgain)
{
    CodebookView &codebook = show();
    codebook.openThemePage("T-COST");
    ASSERT_TRUE(codebook.detail());
    // Merges Cost into Access, so the theme whose page is open disappears from the codebook.
    model->merge("T-COST", "T-ACCESS");
    QCoreApplication::processEvents();
    // Access and Sleep remain as cards. The view shows them but keeps its open theme, and this is
    // what lets the undo below bring the page back without another click.
    EXPECT_FALSE(codebook.detail());
    EXPECT_EQ(codebook.cards().size(), 2);
    stack.undo();
    QCoreApplication::processEvents();
    ASSERT_TRUE(codebook.detail());
    EXPECT_EQ(codebook.detail()->themeID(), "T-COST");
}

TEST_F(CodebookViewTest, ModeChosenOnTheDetailPageAppliesWhenItCloses)
{
    CodebookView &codebook = show();
    codebook.openThemePage("T-ACCESS");
    // The second segment is the grid. The model takes the mode at once, but an open theme outranks
    // it, so the grid appears only after back().
    codebook.modes()->buttons()[1]->click();
    EXPECT_EQ(model->codebookMode(), CodebookMode::whereItComesUp);
    ASSERT_TRUE(codebook.detail());
    codebook.back();
    ASSERT_TRUE(codebook.whereItComesUp());
    EXPECT_EQ(codebook.description(), "Each row is a theme; each mark is a passage, placed where it was said.");
}

TEST_F(CodebookViewTest, WhereItComesUpMarksOpenPassagesAndTellTheirCitations)
{
    CodebookView &codebook = show();
    // Set on the model and not through the buttons, so the view has to follow a change that it did
    // not start itself.
    model->setCodebookMode(CodebookMode::whereItComesUp);
    QCoreApplication::processEvents();
    WhereItComesUp *grid = codebook.whereItComesUp();
    ASSERT_TRUE(grid);
    const QList<WhereRow *> rows = grid->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->themeID(), "T-ACCESS");
    // Geometry for the row's present width. The cell below is worked out from the same width, or
    // the two could not be compared.
    const WhereRowGeometry geometry = rows[0]->geometry();
    ASSERT_EQ(geometry.marks().size(), 2);
    const WhereRowGeometry::Mark first = geometry.marks()[0];
    // P1's turn 2 starts at 125 s of 600.
    const QRectF cell = WhereColumns(2, rows[0]->width()).cell(0, 0, WhereRowGeometry::height);
    // The product runs from left to right in floating point; 125 / 600 taken first would be an
    // integer division giving 0. The mark's centre lies about 20.8% into the cell.
    EXPECT_NEAR(first.rect.center().x(), cell.left() + cell.width() * 125 / 600, 1e-9);

    QHelpEvent help(QEvent::ToolTip, first.rect.center().toPoint(), rows[0]->mapToGlobal(first.rect.center().toPoint()));
    EXPECT_EQ(WhereRowController::tooltip(geometry, first.rect.center()), "<span>P1 2:05</span>");
    // Sending the event shows only that the row handles it; the text itself is checked through the
    // static function above.
    EXPECT_TRUE(QCoreApplication::sendEvent(rows[0], &help));
    // Near the cell's right edge there is no mark, as P1's only one is about a fifth of the way
    // in, so the tip is empty.
    EXPECT_TRUE(WhereRowController::tooltip(geometry, QPointF(cell.right() - 1, 2)).isEmpty());

    QTest::mouseClick(rows[0], Qt::LeftButton, {}, first.rect.center().toPoint());
    // The interview and the excerpt both belong to P1, matching the mark that was clicked.
    EXPECT_EQ(model->openInterview(), id(100));
    EXPECT_EQ(model->selectedExcerpt(), id(1));
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(stack.count(), 0);

    // The theme's name opens its page.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(10, 20));
    // The click at x = 10 falls on the name, left of the cells, so it must not be taken for a
    // mark.
    QCoreApplication::processEvents();
    ASSERT_TRUE(codebook.detail());
    EXPECT_EQ(codebook.detail()->themeID(), "T-ACCESS");
}

// Needs no view or model: the geometry, tooltip and painter work on plain records and an image.
TEST(WhereRowGeometryTest, MarkAtStartOverhangsAndTopmostWins)
{
    StudyFile study = codebookStudy();
    InterviewRecord interview = study.interviews[0];
    // At second 0 the mark's centre lies on the cell's left edge, so half of its 8 pixels stick
    // out.
    interview.transcript->turns[1].start = 0;
    // The copy has the same turn and therefore the same rectangle. Its own ID and kept state are
    // all that tell which of the two is hit or painted on top.
    interview.excerpts.append(interview.excerpts[0]);
    interview.excerpts.last().id = id(77);
    interview.excerpts.last().state = ExcerptState::kept;
    // A code that looks like markup shows as typed in the tooltip.
    interview.code = QStringLiteral("<b>&");
    const WhereRowGeometry geometry({interview}, "T-ACCESS", 532);
    ASSERT_EQ(geometry.marks().size(), 2);
    const QString tip = WhereRowController::tooltip(geometry, geometry.marks()[0].rect.center());
    EXPECT_EQ(tip, "<span>" + StudyModel::citation(interview.excerpts.last(), interview).toHtmlEscaped() + "</span>");
    // The line above would also pass if neither side were escaped as expected, so the entities are
    // spelled out here.
    EXPECT_TRUE(tip.contains("&lt;b&gt;&amp;"));
    const QRectF cell = WhereColumns(1, 532).cell(0, 0, WhereRowGeometry::height);
    EXPECT_DOUBLE_EQ(geometry.marks()[0].rect.left(), cell.left() - 4);
    // Two passages of one turn: the later one is on top.
    EXPECT_EQ(geometry.markAt(geometry.marks()[0].rect.center())->passage.excerpt.id, id(77));

    // The painter draws the kept mark in the accent, over the suggested one,
    // and the overhang outside the cell.
    QImage image(532, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        WhereRowPainter::paint(painter, geometry, "Access", "2 excerpts");
    }
    // Two pixels outside the cell is within the 4-pixel overhang, so clipping to the cell would
    // leave this white. Two pixels inside, the suggested ink would show if the earlier mark were
    // painted last.
    EXPECT_EQ(image.pixelColor(QPointF(cell.left() - 2, 20).toPoint()).rgb(), Color::accentInk().rgb());
    EXPECT_EQ(image.pixelColor(QPointF(cell.left() + 2, 20).toPoint()).rgb(), Color::accentInk().rgb());
}

TEST(ComesUpLineTest, DotsSharedColumnsAndColours)
{
    StudyFile study = codebookStudy();
    // A width of 208 less one gap of 8 leaves 200, or 100 for each interview.
    const ComesUpLineGeometry geometry(study.interviews, "T-ACCESS", 208);
    ASSERT_EQ(geometry.columns().size(), 2);
    // Two columns of 100 with 8 between.
    EXPECT_DOUBLE_EQ(geometry.columns()[1].strip.left(), 108);
    ASSERT_EQ(geometry.columns()[0].dots.size(), 1);
    // The first strip starts at 0, so the dot's x is simply its share of the width: 100 × 125 /
    // 600, about 20.83.
    EXPECT_DOUBLE_EQ(geometry.columns()[0].dots[0].centre.x(), 100.0 * 125 / 600);
    EXPECT_FALSE(geometry.columns()[0].dots[0].kept);
    ASSERT_EQ(geometry.columns()[1].dots.size(), 1);
    EXPECT_TRUE(geometry.columns()[1].dots[0].kept);
    // With no interviews the constructor must return before it divides by their number.
    EXPECT_TRUE(ComesUpLineGeometry({}, "T-ACCESS", 208).columns().isEmpty());

    QImage image(208, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Painted off the accent, since on it kept and suggested dots share one colour. The
        // baseline of 24 puts the codes well below the dots, which are centred at y = 3.
        ComesUpLinePainter::paint(painter, geometry, false, 24);
    }
    EXPECT_EQ(image.pixelColor(geometry.columns()[0].dots[0].centre.toPoint()).rgb(), Color::suggestedInk().rgb());
    EXPECT_EQ(image.pixelColor(geometry.columns()[1].dots[0].centre.toPoint()).rgb(), Color::accentInk().rgb());
}

} // namespace
} // namespace velmora
