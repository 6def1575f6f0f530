#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

Excerpt excerptOf(const StudyModel &model, int n)
{
    const auto found = model.locate(id(n));
    return found ? found->excerpt : Excerpt{};
}

QList<QUuid> ids(const QList<InterviewExcerpt> &pairs)
{
    QList<QUuid> out;
    for (const auto &pair : pairs)
        out.append(pair.excerpt.id);
    return out;
}

} // namespace

TEST_F(StudyModelTest, VerdictsOnSuggestedExcerpts)
{
    StudyFile study = smallStudy();
    study.interviews[0].excerpts[0].before = QStringLiteral("slept in a car");
    study.interviews[1].excerpts[0].before = QStringLiteral("old words");
    open(study);

    model->accept(id(1));
    Excerpt e = excerptOf(*model, 1);
    EXPECT_EQ(e.state, ExcerptState::kept);
    EXPECT_TRUE(e.confirmed);
    EXPECT_EQ(e.codebookVersion, 3);
    EXPECT_EQ(e.before, QStringLiteral("slept in a car"));
    EXPECT_EQ(history().last().what, QStringLiteral("accepted"));
    EXPECT_EQ(history().last().theme, QStringLiteral("T-ACCESS"));
    EXPECT_EQ(history().last().suggestedTheme, QStringLiteral("T-ACCESS"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Accept"));

    // Already confirmed: no suggested theme.
    model->fileUnder(id(3), QStringLiteral("T-ACCESS"));
    EXPECT_EQ(history().last().what, QStringLiteral("filed"));
    EXPECT_EQ(history().last().theme, QStringLiteral("T-ACCESS"));
    EXPECT_FALSE(history().last().suggestedTheme);
    EXPECT_EQ(excerptOf(*model, 3).before, QStringLiteral("old words"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("File under Access"));
    model->accept(id(3));
    EXPECT_FALSE(history().last().suggestedTheme);

    model->keep(id(1));
    e = excerptOf(*model, 1);
    EXPECT_FALSE(e.before);
    EXPECT_EQ(e.themeID, QStringLiteral("T-ACCESS"));
    EXPECT_EQ(history().last().what, QStringLiteral("keptAsFiled"));
    EXPECT_EQ(history().last().excerpts, QList<QUuid>{id(1)});
}

TEST_F(StudyModelTest, VerdictsThatChangeNothingLeaveNoTrace)
{
    StudyFile study = smallStudy();
    study.interviews[0].excerpts[0].themeID = QStringLiteral("T-GONE");
    open(study);
    const struct {
        const char *name;
        std::function<void(StudyModel &)> act;
    } cases[] = {
        {"accept without a theme", [](StudyModel &m) { m.accept(id(2)); }},
        {"accept under a removed theme", [](StudyModel &m) { m.accept(id(1)); }},
        {"accept of no excerpt", [](StudyModel &m) { m.accept(id(999)); }},
        {"file under a theme not in the codebook", [](StudyModel &m) { m.fileUnder(id(2), QStringLiteral("T-GONE")); }},
        {"file of no excerpt", [](StudyModel &m) { m.fileUnder(id(999), QStringLiteral("T-COST")); }},
        {"file under its own theme, already filed", [](StudyModel &m) {
             m.fileUnder(id(3), QStringLiteral("T-COST"));
         }},
        {"not relevant of no excerpt", [](StudyModel &m) { m.notRelevant(id(999)); }},
    };
    // Excerpt 3 is kept and confirmed; filed under the current version it
    // is exactly as filing would leave it.
    StudyFile current = model->file();
    current.interviews[1].excerpts[0].codebookVersion = 3;
    model->setFile(current);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StudyFile before = model->file();
        c.act(*model);
        EXPECT_EQ(model->file(), before);
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(StudyModelTest, FilingRecordsTheThemeItReplaced)
{
    open();
    model->fileUnder(id(1), QStringLiteral("T-COST"));
    EXPECT_EQ(history().last().theme, QStringLiteral("T-COST"));
    EXPECT_EQ(history().last().suggestedTheme, QStringLiteral("T-ACCESS"));
    const Excerpt e = excerptOf(*model, 1);
    EXPECT_EQ(e.themeID, QStringLiteral("T-COST"));
    EXPECT_EQ(e.state, ExcerptState::kept);
    EXPECT_TRUE(e.confirmed);
    EXPECT_EQ(e.codebookVersion, 3);

    model->fileUnder(id(2), QStringLiteral("T-COST"));
    EXPECT_FALSE(history().last().suggestedTheme);
}

TEST_F(StudyModelTest, SettingAsideRemovesTheExcerptAndItsCitations)
{
    open();
    model->setSelectedExcerpt(id(1));
    model->notRelevant(id(3));
    EXPECT_FALSE(model->locate(id(3)));
    const QList<Claim> &claims = model->file().report.findings[0].claims;
    EXPECT_EQ(claims[0].citations, QList<QUuid>{id(1)});
    EXPECT_TRUE(claims[1].citations.isEmpty());
    EXPECT_EQ(history().last().what, QStringLiteral("setAside"));
    EXPECT_EQ(model->selectedExcerpt(), id(1));

    model->notRelevant(id(1));
    EXPECT_FALSE(model->selectedExcerpt());
    // Clearing the selection does not wait for something to remove.
    model->setSelectedExcerpt(id(999));
    model->notRelevant(id(999));
    EXPECT_FALSE(model->selectedExcerpt());

    stack.undo();
    stack.undo();
    EXPECT_EQ(model->file().interviews, smallStudy().interviews);
    EXPECT_EQ(model->file().report.findings, smallStudy().report.findings);
}

TEST_F(StudyModelTest, KeepingASelectionFilesANewExcerptAfterItsTurn)
{
    StudyFile study = smallStudy();
    Excerpt a = study.interviews[0].excerpts[0];
    a.id = id(5);
    a.turn = 5;
    Excerpt b = a;
    b.id = id(6);
    study.interviews[0].excerpts.append({a, b});
    open(study);
    model->setPendingSelection(PendingSelection{id(100), 5, QStringLiteral("car"), 3, std::nullopt});

    const QUuid filed = model->keepSelection(id(100), 5, QStringLiteral("car"), 3, 6, QStringLiteral("T-COST"));
    const QList<Excerpt> &excerpts = model->file().interviews[0].excerpts;
    ASSERT_EQ(excerpts.size(), 5);
    EXPECT_EQ(excerpts[4].id, filed);
    EXPECT_EQ(excerpts[3].id, id(6));
    const Excerpt &e = excerpts[4];
    EXPECT_EQ(e.code, QStringLiteral("Cost"));
    EXPECT_EQ(e.state, ExcerptState::kept);
    EXPECT_TRUE(e.confirmed);
    EXPECT_EQ(e.at, 3);
    EXPECT_EQ(e.endTurn, 6);
    EXPECT_EQ(e.codebookVersion, 3);
    EXPECT_EQ(stack.undoText(), QStringLiteral("File under Cost"));
    const StudyEvent &event = history().last();
    EXPECT_EQ(event.what, QStringLiteral("keptByHand"));
    EXPECT_EQ(event.interview, id(100));
    EXPECT_EQ(event.turn, 5);
    EXPECT_EQ(event.excerpts, QList<QUuid>{filed});
    EXPECT_EQ(event.theme, QStringLiteral("T-COST"));
    // Its callers select it; it does not.
    EXPECT_FALSE(model->selectedExcerpt());
    EXPECT_TRUE(model->pendingSelection());
}

TEST_F(StudyModelTest, KeepingASelectionKeepsTurnNumbersBeyond32Bits)
{
    // Stored turn numbers are 64-bit; a passage filed at one must name that
    // turn, not a truncated one.
    const qint64 turn = (qint64(1) << 32) + 5;
    const PendingSelection pending{id(100), turn, QStringLiteral("car"), 3, turn + 2};
    EXPECT_EQ(pending.turn, turn);
    EXPECT_EQ(pending.endTurn, turn + 2);
    EXPECT_EQ((PendingFind{id(100), turn, 0, 1}).turn, turn);

    open();
    const QUuid filed = model->keepSelection(id(100), turn, QStringLiteral("car"), 3, turn + 2, std::nullopt);
    const Excerpt e = model->locate(filed)->excerpt;
    EXPECT_EQ(e.turn, turn);
    EXPECT_EQ(e.endTurn, turn + 2);
    EXPECT_EQ(history().last().turn, turn);
    // Sorted by the whole number: after the interview's earlier turns.
    EXPECT_EQ(model->file().interviews[0].excerpts.last().id, filed);
}

TEST_F(StudyModelTest, KeepingASelectionWithoutOrWithAnUnknownTheme)
{
    open();
    const QUuid plain = model->keepSelection(id(200), 3, QStringLiteral("then"), std::nullopt, std::nullopt, std::nullopt);
    Excerpt e = model->locate(plain)->excerpt;
    EXPECT_EQ(e.state, ExcerptState::notFiled);
    EXPECT_FALSE(e.confirmed);
    EXPECT_TRUE(e.code.isEmpty());
    EXPECT_FALSE(e.themeID);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Keep Passage"));
    EXPECT_FALSE(history().last().theme);
    EXPECT_THAT(ids(model->suggestionsToReview()), testing::Contains(plain));

    const QUuid unknown = model->keepSelection(id(200), 3, QStringLiteral("then"), 0, std::nullopt, QStringLiteral("T-GONE"));
    e = model->locate(unknown)->excerpt;
    EXPECT_EQ(e.state, ExcerptState::kept);
    EXPECT_TRUE(e.confirmed);
    EXPECT_TRUE(e.code.isEmpty());
    EXPECT_EQ(stack.undoText(), QStringLiteral("File under theme"));

    const int steps = stack.count();
    const QUuid nowhere = model->keepSelection(id(999), 1, QStringLiteral("x"), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(nowhere.isNull());
    EXPECT_FALSE(model->locate(nowhere));
    EXPECT_EQ(stack.count(), steps);
}

TEST_F(StudyModelTest, QueuesAndLookups)
{
    StudyFile study = smallStudy();
    Excerpt held = study.interviews[0].excerpts[0];
    held.id = id(50);
    study.interviews[0].heldSuggestions = QList<Excerpt>{held};
    open(study);
    EXPECT_EQ(ids(model->suggestionsToReview()), (QList<QUuid>{id(1), id(4)}));
    EXPECT_EQ(ids(model->worthALook()), QList<QUuid>{id(2)});
    EXPECT_FALSE(model->interview(std::nullopt));
    EXPECT_EQ(model->interview(id(200))->code, QStringLiteral("P2"));
    EXPECT_FALSE(model->locate(id(50)));
    EXPECT_EQ(model->locate(id(4))->interview.id, id(200));
}

TEST_F(StudyModelTest, ThemeCountsOrderAndLine)
{
    StudyFile study = smallStudy();
    study.codebook.themes.append(Theme{QStringLiteral("T-THIRD"), QStringLiteral("Zeal"), QString(), std::nullopt});
    study.codebook.themes.append(Theme{QStringLiteral("T-EMPTY"), QStringLiteral("Empty"), QString(), std::nullopt});
    QList<Excerpt> &excerpts = study.interviews[0].excerpts;
    const auto add = [&](int n, const QString &theme) {
        Excerpt e = excerpts[0];
        e.id = id(n);
        e.themeID = theme;
        e.state = n % 2 ? ExcerptState::kept : ExcerptState::suggested;
        excerpts.append(e);
    };
    // Access 3, Cost 3, Zeal 5, and two under a theme the codebook lacks.
    add(10, QStringLiteral("T-ACCESS"));
    add(11, QStringLiteral("T-ACCESS"));
    add(12, QStringLiteral("T-COST"));
    add(13, QStringLiteral("T-COST"));
    for (int n = 20; n < 25; ++n)
        add(n, QStringLiteral("T-THIRD"));
    add(30, QStringLiteral("T-GONE"));
    add(31, QStringLiteral("T-GONE"));
    open(study);

    const QHash<QString, int> counts = model->themeCounts();
    EXPECT_EQ(counts.value(QStringLiteral("T-ACCESS")), 3);
    EXPECT_EQ(counts.value(QStringLiteral("T-COST")), 3);
    EXPECT_EQ(counts.value(QStringLiteral("T-GONE")), 2);
    EXPECT_FALSE(counts.contains(QStringLiteral("T-EMPTY")));

    QStringList order;
    for (const Theme &t : model->themesByWeight())
        order.append(t.name);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Zeal"), QStringLiteral("Access"), QStringLiteral("Cost"), QStringLiteral("Empty")}));

    EXPECT_EQ(model->themeLine(QStringLiteral("T-EMPTY")), QStringLiteral("0 excerpts · 0 of 2 people"));
    EXPECT_EQ(model->themeLine(QStringLiteral("T-COST")), QStringLiteral("3 excerpts · 2 of 2 people"));
}

TEST_F(StudyModelTest, NamesOfEqualWeightSortByScalarsWithEquivalentFormsEqual)
{
    StudyFile study = smallStudy();
    study.interviews[0].excerpts.clear();
    study.interviews[1].excerpts.clear();
    // "é" composed and decomposed are the same name and keep codebook order;
    // a letter beyond the basic plane sorts after one just below it.
    study.codebook.themes = {
        Theme{QStringLiteral("T1"), QStringLiteral("caf\u00e9"), {}, {}},
        Theme{QStringLiteral("T2"), QStringLiteral("\U0001D400"), {}, {}},
        Theme{QStringLiteral("T3"), QStringLiteral("\uFF21"), {}, {}},
        Theme{QStringLiteral("T4"), QStringLiteral("cafe\u0301"), {}, {}},
        Theme{QStringLiteral("T5"), QStringLiteral("Cafe"), {}, {}},
    };
    open(study);
    QStringList order;
    for (const Theme &t : model->themesByWeight())
        order.append(t.id);
    EXPECT_EQ(order, (QStringList{QStringLiteral("T5"), QStringLiteral("T1"), QStringLiteral("T4"), QStringLiteral("T3"),
                                  QStringLiteral("T2")}));
}
