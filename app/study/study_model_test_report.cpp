#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <limits>

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

TEST_F(StudyModelTest, StudySettingsAreUndoableChanges)
{
    open();
    model->setQuestion(model->file().question);
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(stack.count(), 0);

    model->setQuestion(QStringLiteral("Where do nurses rest?"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Question"));

    model->setAnonymise(true);
    EXPECT_TRUE(model->file().anonymise);
    EXPECT_EQ(history().last().name, QStringLiteral("Anonymise Exports"));
    EXPECT_EQ(history().last().what, QStringLiteral("other"));
    EXPECT_EQ(history().last().codebookVersion, 3);
    stack.undo();
    EXPECT_FALSE(model->file().anonymise);
    EXPECT_EQ(history().last().what, QStringLiteral("undone"));
    EXPECT_EQ(history().last().name, QStringLiteral("Anonymise Exports"));
    stack.redo();
    model->setAnonymise(false);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Keep Names in Exports"));

    model->setNumbers(NumberStyle::words);
    EXPECT_EQ(model->file().numbers, NumberStyle::words);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Number Style"));
    model->setNumbers(std::nullopt);
    EXPECT_FALSE(model->file().numbers);
}

TEST_F(StudyModelTest, EveryReportEditIsRecordedEvenOneThatChangesNothingElse)
{
    open();
    const int events = 5;
    for (int i = 0; i < events; ++i)
        model->updateReport(QStringLiteral("Edit Heading"), [](ReportDraft &) {});
    ASSERT_EQ(history().size(), events);
    EXPECT_EQ(history().last().name, QStringLiteral("Edit Heading"));
    EXPECT_EQ(stack.count(), events);
    ASSERT_TRUE(model->file().report.edited);
    EXPECT_EQ(model->file().report.findings, smallStudy().report.findings);
}

TEST_F(StudyModelTest, AddingToACurrentFindingThatIsMissingStartsOne)
{
    StudyFile study = smallStudy();
    study.report.findings.clear();
    open(study);
    model->addToCurrentFinding(id(2));
    const QList<Finding> &findings = model->file().report.findings;
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].heading, QStringLiteral("New finding"));
    ASSERT_EQ(findings[0].claims.size(), 1);
    EXPECT_TRUE(findings[0].claims[0].text.isEmpty());
    EXPECT_EQ(findings[0].claims[0].citations, QList<QUuid>{id(2)});
    EXPECT_EQ(model->currentFinding(), findings[0].id);
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), QStringLiteral("New Finding"));
    EXPECT_EQ(stack.text(1), QStringLiteral("Add to Finding"));

    // A current finding deleted since gets a new one, so the passage lands.
    model->setCurrentFinding(id(999));
    model->addToCurrentFinding(id(4));
    EXPECT_EQ(model->file().report.findings.size(), 2);
    EXPECT_EQ(model->file().report.findings[1].claims[0].citations, QList<QUuid>{id(4)});
}

TEST_F(StudyModelTest, AddingToTheCurrentFindingCitesOnItsLastClaim)
{
    open();
    ASSERT_EQ(model->currentFinding(), id(300));
    model->addToCurrentFinding(id(2));
    const QList<Claim> &claims = model->file().report.findings[0].claims;
    EXPECT_EQ(claims[0].citations, (QList<QUuid>{id(1), id(3)}));
    EXPECT_EQ(claims[1].citations, (QList<QUuid>{id(3), id(2)}));

    // Already cited there: the findings stay, the edit is still recorded.
    const QList<Finding> before = model->file().report.findings;
    const int steps = stack.count();
    model->addToCurrentFinding(id(2));
    EXPECT_EQ(model->file().report.findings, before);
    EXPECT_EQ(stack.count(), steps + 1);
    EXPECT_EQ(history().last().name, QStringLiteral("Add to Finding"));
}

TEST_F(StudyModelTest, SavingAnAnswerMakesAFindingAndShowsTheReport)
{
    open();
    for (Place place : {Place::inbox, Place::report}) {
        SCOPED_TRACE(rawValue(place).toStdString());
        model->setPlace(place);
        model->saveAnswerAsFinding(QStringLiteral("Where do they sleep?"), QStringLiteral("In cars."), {id(3), id(1)});
        const Finding &finding = model->file().report.findings.last();
        EXPECT_EQ(finding.heading, QStringLiteral("Where do they sleep?"));
        ASSERT_EQ(finding.claims.size(), 1);
        EXPECT_EQ(finding.claims[0].text, QStringLiteral("In cars."));
        EXPECT_EQ(finding.claims[0].citations, (QList<QUuid>{id(3), id(1)}));
        EXPECT_EQ(model->currentFinding(), finding.id);
        EXPECT_EQ(model->place(), Place::report);
        EXPECT_EQ(stack.undoText(), QStringLiteral("Save Answer as Finding"));
    }
}

TEST_F(StudyModelTest, TheReportDocumentTakesTheStudysNameWithoutATitle)
{
    StudyFile study = smallStudy();
    study.report.summary = QStringLiteral("Short.");
    open(study);
    ReportDocument document = model->reportDocument();
    EXPECT_EQ(document.title, QStringLiteral("Rest on nights"));
    EXPECT_EQ(document.summary, QStringLiteral("Short."));
    EXPECT_EQ(document.findings, study.report.findings);
    EXPECT_EQ(document.excerpts.size(), 4);
    EXPECT_EQ(document.excerpts.value(id(3)).participant, QStringLiteral("P2"));
    EXPECT_TRUE(document.memos.isEmpty());

    model->updateReport(QStringLiteral("Edit Title"), [](ReportDraft &r) { r.title.clear(); });
    EXPECT_EQ(model->reportDocument().title, QStringLiteral("Night shifts"));
}

TEST(StudyModelCitation, LabelsAPassageWithItsPersonAndTurnStart)
{
    const InterviewRecord base = smallStudy().interviews[0];
    const Excerpt excerpt = base.excerpts[0]; // turn 2, starting at 125 s
    const struct {
        const char *name;
        std::function<void(InterviewRecord &)> edit;
        const char *label;
    } cases[] = {
        {"start in minutes", [](InterviewRecord &) {}, "P1 2:05"},
        {"start in hours", [](InterviewRecord &r) { r.transcript->turns[1].start = 3 * 3600 + 7.9; }, "P1 3:00:07"},
        {"no start", [](InterviewRecord &r) { r.transcript->turns[1].start.reset(); }, "P1"},
        {"negative start", [](InterviewRecord &r) { r.transcript->turns[1].start = -1; }, "P1"},
        {"start not a number",
         [](InterviewRecord &r) { r.transcript->turns[1].start = std::numeric_limits<double>::quiet_NaN(); }, "P1"},
        {"no such turn", [](InterviewRecord &r) { r.transcript->turns.removeAt(1); }, "P1"},
        {"no transcript", [](InterviewRecord &r) { r.transcript.reset(); }, "P1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview = base;
        c.edit(interview);
        EXPECT_EQ(StudyModel::citation(excerpt, interview), QString::fromUtf8(c.label));
    }
}
