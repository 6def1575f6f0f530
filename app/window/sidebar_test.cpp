#include "app/window/sidebar.h"

#include "app/study/testing/study_model_fixture.h"
#include "app/window/row_button.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class SidebarTest : public StudyModelTest {
protected:
    Sidebar &show()
    {
        sidebar = std::make_unique<Sidebar>(*model);
        sidebar->resize(Sidebar::columnWidth, 700);
        sidebar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
        return *sidebar;
    }
    void TearDown() override
    {
        sidebar.reset();
        StudyModelTest::TearDown();
    }
    // Which rows are drawn selected: place rows by name, then interviews by code.
    QStringList selected() const
    {
        QStringList out;
        for (Place place : allPlaces())
            if (sidebar->placeRow(place)->isSelected())
                out.append(Sidebar::placeName(place));
        const QList<RowButton *> rows = sidebar->interviewRows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i]->isSelected())
                out.append(model->file().interviews[i].code);
        return out;
    }

    std::unique_ptr<Sidebar> sidebar;
};

TEST_F(SidebarTest, SelectionFollowsPlaceAndOpenInterview)
{
    open();
    show();
    struct Case {
        const char *name;
        Place place;
        std::optional<QUuid> open;
        QStringList selected;
    };
    const Case cases[] = {
        {"sessions", Place::sessions, std::nullopt, {"Sessions"}},
        {"an interview open", Place::sessions, id(200), {"P2"}},
        {"a stale interview", Place::sessions, id(999), {}},
        {"inbox with one open", Place::inbox, id(100), {"Inbox"}},
        {"report", Place::report, std::nullopt, {"Report"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setPlace(c.place);
        model->setOpenInterview(c.open);
        EXPECT_EQ(selected(), c.selected);
    }
}

TEST_F(SidebarTest, ClicksMoveTheWindowWithoutEditing)
{
    open();
    show();
    QTest::mouseClick(sidebar->interviewRows()[1], Qt::LeftButton);
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(model->openInterview(), id(200));
    QTest::mouseClick(sidebar->placeRow(Place::codebook), Qt::LeftButton);
    EXPECT_EQ(model->place(), Place::codebook);
    EXPECT_EQ(model->openInterview(), id(200)); // only Sessions closes it
    QTest::mouseClick(sidebar->placeRow(Place::sessions), Qt::LeftButton);
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(model->openInterview(), std::nullopt);
    EXPECT_EQ(selected(), QStringList{"Sessions"});
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(SidebarTest, RenamingWithReturn)
{
    struct Case {
        const char *name;
        QString typed;
        QString stored;
        int steps;
    };
    const Case cases[] = {
        {"a new name", "Nights <b>&*", "Nights <b>&*", 1},
        {"empty keeps the old", "", "Night shifts", 0},
        {"the same name", "Night shifts", "Night shifts", 0},
        {"spaces as typed", "   ", "   ", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        stack.clear();
        show();
        QTest::mouseDClick(sidebar->nameLabel(), Qt::LeftButton);
        ASSERT_TRUE(sidebar->isRenaming());
        QLineEdit *field = sidebar->nameField();
        EXPECT_EQ(field->text(), "Night shifts");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(sidebar->isRenaming());
        EXPECT_EQ(model->file().name, c.stored);
        EXPECT_EQ(sidebar->nameLabel()->text(), c.stored);
        EXPECT_EQ(stack.count(), c.steps);
        EXPECT_EQ(history().size(), c.steps);
        if (c.steps) {
            EXPECT_EQ(stack.text(0), "Rename Study");
        }
    }
}

TEST_F(SidebarTest, WithoutInterviewsTheHeaderStaysTogetherAndTheFooterDown)
{
    StudyFile empty = smallStudy();
    empty.interviews.clear();
    for (const bool any : {false, true}) {
        SCOPED_TRACE(any ? "with interviews" : "without interviews");
        open(any ? smallStudy() : empty);
        show();
        QLabel *name = sidebar->nameLabel();
        QLabel *count = nullptr;
        for (QLabel *label : sidebar->findChildren<QLabel *>())
            if (label->text().endsWith("interviews") && label->isVisible())
                count = label;
        ASSERT_TRUE(count);
        // The count's line sits right under the name's: no label is
        // stretched to take up the height the list would have.
        EXPECT_LE(count->mapTo(sidebar.get(), QPoint()).y() - name->mapTo(sidebar.get(), QPoint()).y(),
                  name->sizeHint().height() + 2);
        EXPECT_LE(count->height(), count->sizeHint().height());
        // The footer keeps to the bottom.
        QWidget *footer = nullptr;
        for (QLabel *label : sidebar->findChildren<QLabel *>())
            if (label->text() == Sidebar::footerLines(model->file()).first())
                footer = label->parentWidget();
        ASSERT_TRUE(footer);
        EXPECT_GE(footer->y(), sidebar->height() - footer->sizeHint().height() - 1);
    }
}

TEST_F(SidebarTest, TheRenameFieldTakesTheTyping)
{
    open();
    show();
    sidebar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get()));
    QTest::mouseDClick(sidebar->nameLabel(), Qt::LeftButton);
    EXPECT_TRUE(sidebar->nameField()->hasFocus());
    // Typed into whatever has the focus, as the keyboard does.
    QTest::keyClicks(QApplication::focusWidget(), " late");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model->file().name, "Night shifts late");
}

TEST_F(SidebarTest, RenameFieldAndRowsOutliveStudyChanges)
{
    open();
    show();
    QTest::mouseDClick(sidebar->nameLabel(), Qt::LeftButton);
    QLineEdit *field = sidebar->nameField();
    QTest::keyClicks(field, " late");
    RowButton *first = sidebar->interviewRows()[0];
    // Work of the system lands while the researcher types.
    model->setStatus(id(100), InterviewStatus::suggesting(0.5));
    StudyFile fewer = model->file();
    fewer.interviews.removeLast();
    model->setFile(fewer);
    EXPECT_EQ(sidebar->nameField(), field);
    EXPECT_EQ(field->text(), "Night shifts late");
    EXPECT_EQ(sidebar->interviewRows(), QList<RowButton *>{first});
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(model->file().name, "Night shifts late");
}

TEST_F(SidebarTest, InterviewMenuOpensItsSheets)
{
    StudyFile study = smallStudy();
    study.interviews[1].transcript.reset();
    study.interviews[1].code = "P&2";
    open(study);
    show();
    struct Case {
        const char *name;
        QUuid interview;
        int item;
        QString title;
        bool enabled;
        std::optional<StudySheet> sheet;
    };
    const Case cases[] = {
        {"describe", id(100), 0, "Describe P1…", true, StudySheet::interviewRole(id(100))},
        {"who is who", id(100), 1, "Who Is Who…", true, StudySheet::nameSpeakers(id(100))},
        {"no transcript", id(200), 1, "Who Is Who…", false, std::nullopt},
        {"code as typed", id(200), 0, "Describe P&&2…", true, StudySheet::interviewRole(id(200))},
        {"memo", id(200), 2, "Memo…", true, StudySheet::interviewMemo(id(200))},
        {"remove", id(200), 4, "Remove from Study…", true, StudySheet::removeInterview(id(200))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setSheet(std::nullopt);
        std::unique_ptr<QMenu> menu(sidebar->interviewMenu(c.interview, nullptr));
        QAction *item = menu->actions()[c.item];
        EXPECT_EQ(item->text(), c.title);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        if (c.enabled)
            item->trigger();
        EXPECT_EQ(model->sheet(), c.sheet);
        EXPECT_EQ(model->place(), Place::sessions);
    }
    std::unique_ptr<QMenu> menu(sidebar->interviewMenu(id(100), nullptr));
    EXPECT_TRUE(menu->actions()[3]->isSeparator());
}

} // namespace
} // namespace velmora
