#include "app/shell/welcome_view.h"

#include "app/design/testing/window_ground.h"
#include "app/import/activity.h"
#include "app/model_choice/general_settings.h"
#include "app/shell/shell_settings.h"
#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using WelcomeTest = DelegateTest;

TEST_F(WelcomeTest, ListsAtMostEightStudiesWithoutTheSample)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 10; ++i)
        recent.append({QUuid::createUuid(), QStringLiteral("S%1").arg(i), i, Date::fromDateTime(now.addSecs(-i)), false});
    recent.insert(2, {QUuid::createUuid(), "Sample", 4, Date::fromDateTime(now), true});
    const QList<StudyLibrary::Entry> shown = WelcomeView::shownOf(recent);
    ASSERT_EQ(shown.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown[i].name, QStringLiteral("S%1").arg(i));
    EXPECT_EQ(WelcomeView::countText(1), "1 interview");
    EXPECT_EQ(WelcomeView::countText(0), "0 interviews");
    EXPECT_EQ(WelcomeView::countText(12), "12 interviews");
}

TEST_F(WelcomeTest, EmptyListSaysWhereStudiesWillAppear)
{
    StudyFile sampleStudy = study("Sample", 4);
    sampleStudy.isSample = true;
    save(sampleStudy);
    AppDelegate &d = make();
    d.showWelcome();
    auto *view = d.welcomeWindow()->findChild<WelcomeView *>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->rows().isEmpty());
    bool sawEmpty = false;
    for (QLabel *label : view->findChildren<QLabel *>())
        sawEmpty |= label->text() == "Your studies will appear here." && label->isVisible();
    EXPECT_TRUE(sawEmpty);
}

TEST_F(WelcomeTest, ActionsGoThroughTheDelegate)
{
    const StudyFile listed = study("Listed", 1);
    save(listed);
    sample = study("Sample", 4);
    sample->isSample = true;
    AppDelegate &d = make();
    d.showWelcome();
    auto *view = d.welcomeWindow()->findChild<WelcomeView *>();
    ASSERT_EQ(view->rows().size(), 1);
    QTest::mouseClick(view->rows().first(), Qt::LeftButton);
    EXPECT_TRUE(d.studies().contains(listed.id));
    EXPECT_FALSE(d.welcomeWindow()->isVisible());

    d.showWelcome();
    QTest::mouseClick(view->sampleButton(), Qt::LeftButton);
    EXPECT_TRUE(d.studies().contains(sample->id));

    d.showWelcome();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.welcomeWindow()));
    QTest::keyClick(d.welcomeWindow(), Qt::Key_Return);
    EXPECT_EQ(d.studies().size(), 3) << "Return makes a new study";
}

TEST_F(WelcomeTest, SwitchStartsOnAndStoresItsState)
{
    AppDelegate &d = make();
    d.showWelcome();
    QCheckBox *toggle = d.welcomeWindow()->findChild<WelcomeView *>()->launchSwitch();
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_FALSE(ShellSettings::showWelcome());
}

TEST_F(WelcomeTest, SwitchFollowsTheSettingsWindowsToggle)
{
    AppDelegate &d = make();
    d.showWelcome();
    QCheckBox *toggle = d.welcomeWindow()->findChild<WelcomeView *>()->launchSwitch();
    GeneralSettings general;
    general.welcome()->click();
    EXPECT_FALSE(ShellSettings::showWelcome());
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(general.welcome()->isChecked());
}

TEST_F(WelcomeTest, ListReloadsWhenTheWelcomeWindowComesBack)
{
    AppDelegate &d = make();
    d.showWelcome();
    auto *view = d.welcomeWindow()->findChild<WelcomeView *>();
    EXPECT_TRUE(view->rows().isEmpty());
    const StudyFile later = study("Later", 2);
    save(later);
    d.welcomeWindow()->hide();
    d.showWelcome();
    ASSERT_EQ(view->shown().size(), 1);
    EXPECT_EQ(view->shown().first().name, "Later");
}

TEST_F(WelcomeTest, NoGroundIsLeftInTheToolkitsGreyAndTheWorkShows)
{
    save(study("Listed", 1));
    save(study("Another", 3));
    AppDelegate &d = make();
    d.showWelcome();
    auto *view = d.welcomeWindow()->findChild<WelcomeView *>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.welcomeWindow()));
    ASSERT_EQ(view->rows().size(), 2);
    EXPECT_EQ(windowColouredPixels(*view), 0);

    EXPECT_FALSE(view->activityLine()->isVisible());
    const QUuid working = QUuid::createUuid();
    Activity::shared().report(QStringLiteral("Transcribing P1 · 40%"), working);
    EXPECT_TRUE(view->activityLine()->isVisible());
    EXPECT_EQ(view->activityLine()->text(), "Transcribing P1 · 40%");
    Activity::shared().report(std::nullopt, working);
    EXPECT_FALSE(view->activityLine()->isVisible());
}

} // namespace

namespace {

TEST_F(WelcomeTest, FilesThatCannotBeReadAreListedAndACopyOpensAsItself)
{
    const StudyFile original = study("Original", 1);
    save(original);
    const QString copy = QDir(folder).filePath(QStringLiteral("copy.json"));
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(original.id.toString(QUuid::WithoutBraces).toUpper() + ".json"), copy));
    const QString damaged = QDir(folder).filePath(QStringLiteral("damaged.json"));
    AppDelegate &d = make();
    StudyLibrary::Listing listing;
    listing.studies = {{original.id, "Original", 1, Date::now(), false, copy}};
    listing.unreadable = {{damaged, QStringLiteral("The data couldn't be read because it isn't in the correct format.")}};
    d.services().listing = [&] { return listing; };
    QList<QUrl> shown;
    d.services().openURL = [&](const QUrl &url) { shown.append(url); };
    d.showWelcome();
    auto *view = d.welcomeWindow()->findChild<WelcomeView *>();
    ASSERT_EQ(view->rows().size(), 2);
    EXPECT_EQ(view->rows()[1]->text(), "Show in Folder");
    EXPECT_EQ(view->rows()[1]->toolTip(), "Velmora can't read this study. The data couldn't be read because it isn't "
                                          "in the correct format. Show it in its folder to mend or move it.");
    QTest::mouseClick(view->rows()[1], Qt::LeftButton);
    EXPECT_EQ(shown, QList<QUrl>{QUrl::fromLocalFile(folder)});

    QTest::mouseClick(view->rows()[0], Qt::LeftButton);
    ASSERT_TRUE(d.studies().contains(original.id));
    EXPECT_EQ(modelOf(original.id)->url(), copy);

    listing = {};
    listing.folderUnreadable = true;
    view->reload();
    bool said = false;
    for (QLabel *label : view->findChildren<QLabel *>())
        said |= label->text().startsWith("Velmora can't read its Studies folder") && !label->isHidden();
    EXPECT_TRUE(said);
}

} // namespace
