#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

TEST_F(StudyModelTest, AddingAThemeAppendsItAndRaisesTheVersion)
{
    open();
    const QString theme = model->addTheme(QStringLiteral("Sleep"), QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T[0-9A-F]{8}$")).match(theme).hasMatch()) << theme.toStdString();
    const Codebook &codebook = model->file().codebook;
    ASSERT_EQ(codebook.themes.size(), 3);
    EXPECT_EQ(codebook.themes.last(), (Theme{theme, QStringLiteral("Sleep"), QString(), std::nullopt}));
    EXPECT_EQ(codebook.version, 4);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().last().what, QStringLiteral("themeAdded"));
    EXPECT_EQ(history().last().theme, theme);
    EXPECT_EQ(history().last().codebookVersion, 4);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("New Theme"));
}

TEST_F(StudyModelTest, RenamingAlwaysRaisesTheVersionOfAThemeThatExists)
{
    open();
    model->renameTheme(QStringLiteral("T-COST"), QStringLiteral("Cost"), QString());
    EXPECT_EQ(model->file().codebook.version, 4);
    EXPECT_EQ(history().last().what, QStringLiteral("themeRenamed"));
    EXPECT_EQ(history().last().theme, QStringLiteral("T-COST"));
    model->renameTheme(QStringLiteral("T-COST"), QStringLiteral("Money"), QStringLiteral("What it costs"));
    EXPECT_EQ(model->file().codebook.theme(QStringLiteral("T-COST"))->name, QStringLiteral("Money"));
    EXPECT_EQ(model->file().codebook.version, 5);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename Theme"));
}

TEST_F(StudyModelTest, MergingRefilesEveryExcerptAndDropsTheMergedTheme)
{
    StudyFile study = smallStudy();
    study.codebook.themes[1].memo = Memo{id(60), Date{1}, std::nullopt, QStringLiteral("cost memo"), std::nullopt};
    study.interviews[1].excerpts[1].themeID = QStringLiteral("T-ACCESS");
    Excerpt held = study.interviews[1].excerpts[1];
    held.id = id(70);
    study.interviews[1].heldSuggestions = QList<Excerpt>{held};
    open(study);

    model->merge(QStringLiteral("T-ACCESS"), QStringLiteral("T-COST"));
    const StudyFile &merged = model->file();
    ASSERT_EQ(merged.codebook.themes.size(), 1);
    EXPECT_EQ(merged.codebook.themes[0], study.codebook.themes[1]);
    EXPECT_EQ(merged.codebook.version, 4);
    EXPECT_EQ(merged.interviews[0].excerpts[0].themeID, QStringLiteral("T-COST"));
    EXPECT_EQ(merged.interviews[0].excerpts[0].state, ExcerptState::suggested);
    EXPECT_EQ(merged.interviews[0].excerpts[0].codebookVersion, 2);
    EXPECT_EQ(merged.interviews[1].excerpts[1].themeID, QStringLiteral("T-COST"));
    EXPECT_FALSE(merged.interviews[0].excerpts[1].themeID);
    EXPECT_EQ(merged.interviews[1].heldSuggestions->first().themeID, QStringLiteral("T-ACCESS"));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().last().what, QStringLiteral("themesMerged"));
    EXPECT_EQ(history().last().theme, QStringLiteral("T-COST"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Merge Themes"));
}

TEST_F(StudyModelTest, MergingNeedsTwoDifferentThemesThatExist)
{
    StudyFile study = smallStudy();
    study.codebook.themes.append(Theme{QStringLiteral("T-UNUSED"), QStringLiteral("Unused"), {}, {}});
    open(study);
    model->merge(QStringLiteral("T-COST"), QStringLiteral("T-COST"));
    model->merge(QStringLiteral("T-GONE"), QStringLiteral("T-COST"));
    model->merge(QStringLiteral("T-COST"), QStringLiteral("T-GONE"));
    EXPECT_EQ(model->file().codebook, study.codebook);
    EXPECT_EQ(stack.count(), 0);

    // A theme without excerpts still goes, and the version still rises.
    model->merge(QStringLiteral("T-UNUSED"), QStringLiteral("T-COST"));
    EXPECT_EQ(model->file().codebook.themes.size(), 2);
    EXPECT_EQ(model->file().codebook.version, 4);
}

TEST_F(StudyModelTest, RemovingAnInterviewTakesItsCitationsAndSelectionWithIt)
{
    open();
    model->setOpenInterview(id(200));
    model->setSelectedExcerpt(id(3));
    model->removeInterview(id(200));
    ASSERT_EQ(model->file().interviews.size(), 1);
    const QList<Claim> &claims = model->file().report.findings[0].claims;
    EXPECT_EQ(claims[0].citations, QList<QUuid>{id(1)});
    EXPECT_TRUE(claims[1].citations.isEmpty());
    EXPECT_EQ(model->file().anonymiseKey, smallStudy().anonymiseKey);
    EXPECT_FALSE(model->openInterview());
    EXPECT_FALSE(model->selectedExcerpt());
    EXPECT_EQ(history().last().what, QStringLiteral("interviewRemoved"));
    EXPECT_EQ(history().last().interview, id(200));

    stack.undo();
    EXPECT_EQ(model->file().interviews, smallStudy().interviews);
    EXPECT_EQ(model->file().report.findings, smallStudy().report.findings);
    // Undo leaves the window state alone.
    EXPECT_FALSE(model->openInterview());
}

TEST_F(StudyModelTest, RemovingAnotherInterviewLeavesTheReaderAndSelection)
{
    open();
    model->setOpenInterview(id(100));
    model->setSelectedExcerpt(id(1));
    model->removeInterview(id(200));
    EXPECT_EQ(model->openInterview(), id(100));
    EXPECT_EQ(model->selectedExcerpt(), id(1));
}

TEST_F(StudyModelTest, SettingARole)
{
    open();
    model->setRole(id(100), QStringLiteral("Nurse"));
    EXPECT_EQ(model->file().interviews[0].role, QStringLiteral("Nurse"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename"));
    EXPECT_EQ(history().last().what, QStringLiteral("other"));
    model->setRole(id(100), QStringLiteral("Nurse"));
    model->setRole(id(999), QStringLiteral("Nurse"));
    EXPECT_EQ(history().size(), 1);
    EXPECT_EQ(stack.count(), 1);
}
