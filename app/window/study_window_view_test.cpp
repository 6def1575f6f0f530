#include "app/window/study_window_view.h"

#include "app/design/color.h"
#include "app/design/testing/window_ground.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/command_palette.h"
#include "app/window/header_bar.h"
#include "app/window/paper_view.h"
#include "app/window/row_button.h"
#include "app/window/sessions_view.h"
#include "app/window/sidebar.h"
#include "app/window/study_sheet_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;
using Screen = StudyWindowView::Screen;
using Kind = StudySheet::Kind;

TEST(SheetRouterTest, EveryCaseHasItsSheetArgumentsAndWidth)
{
    using Arguments = StudySheetView::Arguments;
    using Target = StudySheetView::MemoTarget;
    const QUuid interview = QUuid::createUuid();
    const QUuid excerpt = QUuid::createUuid();
    struct Case {
        const char *name;
        StudySheet sheet;
        QString view;
        Arguments arguments;
        int width;
    };
    const Case cases[] = {
        {"new theme", StudySheet::newTheme(), "ThemeSheet", {}, 480},
        {"new theme from a passage", StudySheet::newTheme(excerpt), "ThemeSheet", {.excerptID = excerpt}, 480},
        {"rename theme", StudySheet::renameTheme("T-A"), "ThemeSheet", {.themeID = "T-A"}, 480},
        {"merge", StudySheet::mergeThemes("T-A"), "MergeSheet", {.fromID = "T-A"}, 480},
        {"who is who", StudySheet::nameSpeakers(interview), "NameSpeakersSheet", {.interviewID = interview}, 600},
        {"role", StudySheet::interviewRole(interview), "RoleSheet", {.interviewID = interview}, 480},
        {"remove", StudySheet::removeInterview(interview), "RemoveInterviewSheet", {.interviewID = interview}, 480},
        {"theme memo", StudySheet::themeMemo("T-A"), "MemoSheet",
         {.target = Target{Target::Kind::theme, "T-A", {}}}, 480},
        {"interview memo", StudySheet::interviewMemo(interview), "MemoSheet",
         {.target = Target{Target::Kind::interview, {}, interview}}, 480},
        {"bin", StudySheet::plain(Kind::moveToBin), "BinSheet", {}, 480},
        {"export", StudySheet::plain(Kind::exportStudy), "ExportSheet", {}, 480},
        {"where themes run", StudySheet::plain(Kind::whereThemesRun), "WhereThemesRun", {.withStudy = true}, 540},
        {"find", StudySheet::plain(Kind::findInStudy), "FindInStudySheet", {}, 600},
        {"journal", StudySheet::plain(Kind::journal), "JournalSheet", {}, 600},
        {"methods record", StudySheet::plain(Kind::methodsRecord), "MethodsRecordSheet", {}, 600},
        {"names and terms", StudySheet::plain(Kind::namesAndTerms), "NamesAndTermsSheet", {}, 480},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StudySheetView::route(c.sheet), (StudySheetView::Route{c.view, c.arguments, c.width}));
    }
}

class StudyWindowViewTest : public StudyModelTest {
protected:
    void TearDown() override
    {
        view.reset();
        StudySheetView::removeBuilder("MemoSheet");
        StudySheetView::removeBuilder("JournalSheet");
        StudyModelTest::TearDown();
    }
    StudyWindowView &show()
    {
        view = std::make_unique<StudyWindowView>(*model);
        view->setUndoStack(&stack);
        view->resize(1200, 760);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    // A sheet made here: a label, "Cancel" and a primary "Done" that calls done.
    static void addTestSheet(const QString &name)
    {
        StudySheetView::addBuilder(name, [](StudyModel &, const StudySheetView::Arguments &a,
                                            std::function<void()> done) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new QLabel(a.interviewID ? a.interviewID->toString() : QStringLiteral("plain")));
            auto *cancel = new QPushButton("Cancel");
            auto *act = new QPushButton("Done");
            act->setObjectName("done");
            QObject::connect(act, &QPushButton::clicked, content, done);
            column->addWidget(cancel);
            column->addWidget(act);
            return content;
        });
    }

    std::unique_ptr<StudyWindowView> view;
};

TEST_F(StudyWindowViewTest, ScreenFollowsPlaceInterviewsAndSetup)
{
    struct Case {
        const char *name;
        Place place;
        bool interviews;
        std::optional<bool> setupFinished;
        std::optional<QUuid> open;
        StudyWindowView::Choice choice;
    };
    const Case cases[] = {
        {"no interviews, one open", Place::sessions, false, true, QUuid::createUuid(), {Screen::newStudy, {}}},
        {"setup unfinished", Place::sessions, true, false, std::nullopt, {Screen::newStudy, {}}},
        {"setup unfinished, one open", Place::sessions, true, false, id(100), {Screen::reader, id(100)}},
        {"setup absent", Place::sessions, true, std::nullopt, std::nullopt, {Screen::sessions, {}}},
        {"set up", Place::sessions, true, true, std::nullopt, {Screen::sessions, {}}},
        {"stale id, unfinished", Place::sessions, true, false, id(999), {Screen::sessions, {}}},
        {"inbox ignores the open one", Place::inbox, true, true, id(100), {Screen::inbox, {}}},
        {"codebook", Place::codebook, false, false, std::nullopt, {Screen::codebook, {}}},
        {"report", Place::report, true, true, id(200), {Screen::report, {}}},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = smallStudy();
        if (!c.interviews)
            study.interviews.clear();
        study.setupFinished = c.setupFinished;
        model->setFile(study);
        model->setPlace(c.place);
        model->setOpenInterview(c.open);
        EXPECT_EQ(StudyWindowView::choose(*model), c.choice);
        EXPECT_EQ(model->openInterview(), c.open);
    }
}

TEST_F(StudyWindowViewTest, ScreenStaysWhileOnlyTheOpenInterviewChanges)
{
    open();
    show();
    EXPECT_EQ(view->shownScreen(), Screen::sessions);
    EXPECT_NE(qobject_cast<SessionsView *>(view->screen()), nullptr);
    model->setOpenInterview(id(100));
    QWidget *reader = view->screen();
    EXPECT_EQ(view->shownScreen(), Screen::reader);
    model->setOpenInterview(id(200));
    EXPECT_EQ(view->screen(), reader);
    // Places without their screens yet show bare paper.
    model->setPlace(Place::report);
    EXPECT_EQ(view->shownScreen(), Screen::report);
    EXPECT_NE(qobject_cast<PaperView *>(view->screen()), nullptr);
}

TEST_F(StudyWindowViewTest, SizesOfTheFrame)
{
    open();
    show();
    EXPECT_EQ(view->minimumSize(), QSize(1100, 700));
    EXPECT_EQ(view->sidebar()->width(), 220);
    EXPECT_EQ(view->mainArea()->geometry().left(), 221);
    EXPECT_EQ(view->screen()->geometry(), view->mainArea()->rect());
}

TEST_F(StudyWindowViewTest, UndoStackGoesToTheControllerWhenShown)
{
    open();
    model->setUndoManager(nullptr);
    view = std::make_unique<StudyWindowView>(*model);
    view->setUndoStack(&stack);
    model->setRole(id(100), "Before shown");
    EXPECT_EQ(model->file().interviews[0].role, "Before shown");
    EXPECT_EQ(stack.count(), 0);
    view->show();
    EXPECT_EQ(model->undoManager(), &stack);
    model->setRole(id(100), "After");
    EXPECT_EQ(stack.count(), 1);
    QUndoStack other;
    view->setUndoStack(&other);
    EXPECT_EQ(model->undoManager(), &other);
}

TEST_F(StudyWindowViewTest, PaletteLiesOverTheMainAreaOnly)
{
    open();
    show();
    EXPECT_EQ(view->palette(), nullptr);
    QTest::mouseClick(view->findChild<QAbstractButton *>(), Qt::LeftButton); // anything, so focus is real
    model->setShowPalette(true);
    CommandPalette *palette = view->palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->parentWidget(), view->mainArea());
    EXPECT_EQ(palette->geometry(), view->mainArea()->rect());
    EXPECT_LE(std::abs(palette->panel()->x() * 2 + palette->panel()->width() - view->mainArea()->width()), 1);
    // The sidebar stays usable under it.
    QTest::mouseClick(view->sidebar()->placeRow(Place::codebook), Qt::LeftButton);
    EXPECT_EQ(model->place(), Place::codebook);
    EXPECT_TRUE(model->showPalette());
    // Each showing starts afresh.
    model->setShowPalette(false);
    model->setShowPalette(true);
    EXPECT_NE(view->palette(), palette);
}

TEST_F(StudyWindowViewTest, SheetWithoutItsViewIsNotPresented)
{
    open();
    show();
    model->setSheet(StudySheet::plain(Kind::namesAndTerms));
    EXPECT_EQ(model->sheet(), std::nullopt);
    EXPECT_EQ(view->sheetView(), nullptr);
}

TEST_F(StudyWindowViewTest, SheetAskedForBeforeTheWindowWaitsForIt)
{
    addTestSheet("JournalSheet");
    open();
    model->setSheet(StudySheet::plain(Kind::journal));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    view = std::make_unique<StudyWindowView>(*model);
    layout->addWidget(view.get());
    EXPECT_EQ(view->sheetView(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->sheetView(), nullptr) << "nothing shows before its window";
    EXPECT_EQ(model->sheet(), StudySheet::plain(Kind::journal));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ASSERT_NE(view->sheetView(), nullptr);
    EXPECT_EQ(view->sheetView()->parentWidget(), &window);
    EXPECT_TRUE(view->sheetView()->isVisible());
    EXPECT_EQ(view->sheetView()->windowModality(), Qt::WindowModal);
    view->sheetView()->reject();
    EXPECT_EQ(model->sheet(), std::nullopt);
    layout->removeWidget(view.get());
    view->setParent(nullptr);
}

TEST_F(StudyWindowViewTest, SheetFrameAndWaysOfClosing)
{
    addTestSheet("MemoSheet");
    addTestSheet("JournalSheet");
    open();
    show();
    model->setSheet(StudySheet::interviewMemo(id(100)));
    StudySheetView *sheet = view->sheetView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 480);
    EXPECT_EQ(sheet->content()->geometry().topLeft(), QPoint(24, 24));
    EXPECT_EQ(sheet->content()->width(), 480 - 48);
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();

    // Done closes it, and the controller holds no sheet.
    QTest::mouseClick(sheet->findChild<QPushButton *>("done"), Qt::LeftButton);
    EXPECT_EQ(model->sheet(), std::nullopt);
    EXPECT_EQ(view->sheetView(), nullptr);

    // Escape closes it the same way.
    model->setSheet(StudySheet::plain(Kind::journal));
    sheet = view->sheetView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 600);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(model->sheet(), std::nullopt);

    // Replaced by another id: the first closes without clearing the second.
    model->setSheet(StudySheet::interviewMemo(id(100)));
    QPointer<StudySheetView> first = view->sheetView();
    model->setSheet(StudySheet::interviewMemo(id(200)));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->sheet(), StudySheet::interviewMemo(id(200)));
    ASSERT_NE(view->sheetView(), nullptr);
    EXPECT_NE(view->sheetView(), first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_EQ(view->sheetView()->sheet(), StudySheet::interviewMemo(id(200)));

    // Cleared elsewhere: the shown sheet closes.
    model->setSheet(std::nullopt);
    EXPECT_EQ(view->sheetView(), nullptr);
}

class SessionsViewTest : public StudyModelTest {};

TEST_F(SessionsViewTest, RowsOpenInterviewsAndTheirSheets)
{
    StudyFile study = smallStudy();
    study.interviews[1].transcript.reset();
    study.interviews[1].status = InterviewStatus::transcribing(0.4);
    open(study);
    SessionsView table(*model);
    table.resize(1000, 600);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    EXPECT_EQ(table.headerBar()->detail(), "2 interviews");
    ASSERT_EQ(table.rows().size(), 2);

    QTest::mouseClick(table.rows()[1], Qt::LeftButton);
    EXPECT_EQ(model->openInterview(), id(200));

    struct Case {
        const char *name;
        QUuid interview;
        int item;
        QString title;
        bool enabled;
        std::optional<StudySheet> sheet;
    };
    const Case cases[] = {
        {"memo", id(200), 0, "Memo…", true, StudySheet::interviewMemo(id(200))},
        {"who is who", id(100), 1, "Who Is Who…", true, StudySheet::nameSpeakers(id(100))},
        {"still transcribing", id(200), 1, "Who Is Who…", false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setSheet(std::nullopt);
        std::unique_ptr<QMenu> menu(table.rowMenu(c.interview, nullptr));
        ASSERT_EQ(menu->actions().size(), 2);
        QAction *item = menu->actions()[c.item];
        EXPECT_EQ(item->text(), c.title);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        if (c.enabled)
            item->trigger();
        EXPECT_EQ(model->sheet(), c.sheet);
    }
    EXPECT_EQ(stack.count(), 0);

    // Rows follow the study in place.
    RowButton *first = table.rows()[0];
    model->setStatus(id(200), InterviewStatus::transcribing(0.9));
    StudyFile more = model->file();
    more.interviews.append(more.interviews[0]);
    more.interviews.last().id = id(300);
    model->setFile(more);
    EXPECT_EQ(table.rows().size(), 3);
    EXPECT_EQ(table.rows()[0], first);
    EXPECT_EQ(table.headerBar()->detail(), "3 interviews");
}

TEST_F(SessionsViewTest, HeaderButtonOnlyOpensThePalette)
{
    open();
    SessionsView table(*model);
    table.show();
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(table.headerBar()->paletteButton(), Qt::LeftButton);
        EXPECT_TRUE(model->showPalette());
    }
    EXPECT_EQ(table.headerBar()->paletteButton()->toolTip(), "Do or ask anything (Ctrl+K)");
}

// Records the regions a widget is asked to repaint.
class PaintRegions : public QObject {
public:
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

TEST_F(StudyWindowViewTest, APanelThatShrinksTakesItsShadowAlong)
{
    open();
    // The palette alone: in the window its fade repaints everything anyway.
    CommandPalette palette(*model);
    palette.resize(900, 700);
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    QCoreApplication::processEvents();
    const QRect before = palette.panel()->geometry();
    PaintRegions regions(&palette);
    QTest::keyClicks(palette.field(), "zzqqxx");
    QTest::qWait(100);
    ASSERT_LT(palette.panel()->height(), before.height());
    // The shadow reaches 15 around the panel and 14 lower.
    const QRect shadow = before.adjusted(-15, -1, 15, 29);
    EXPECT_TRUE((QRegion(shadow) - regions.painted).isEmpty()) << "part of the old shadow is left on the screen";
}

class WindowGroundTest : public StudyModelTest {};

TEST_F(WindowGroundTest, TheSessionsScreenHasNoGreyNoStandingBarAndAVisibleRule)
{
    StudyFile file = smallStudy();
    file.setupFinished = true;
    open(file);
    StudyWindowView view(*model);
    view.resize(1200, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.shownScreen(), Screen::sessions);
    EXPECT_EQ(windowColouredPixels(view), 0);

    auto *sessions = view.screen()->findChild<SessionsView *>();
    if (!sessions)
        sessions = qobject_cast<SessionsView *>(view.screen());
    ASSERT_TRUE(sessions);
    for (QScrollBar *bar : sessions->findChildren<QScrollBar *>())
        EXPECT_FALSE(bar->isVisible()) << "two rows need no scroll bar";

    // The header's half-point rule is a whole pixel at one pixel a point.
    HeaderBar header(QStringLiteral("Sessions"), {}, *model);
    header.resize(600, HeaderBar::rowHeight);
    const QImage shot = header.grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, shot.height() - 1), Color::hairline());
    EXPECT_EQ(shot.pixelColor(300, shot.height() - 2), Color::paper());
}

} // namespace
} // namespace velmora
