#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"
#include "core/exports/methods_record.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

TEST(StudyModelMemoTest, AMemoIsTrimmedAndGoesOnlyWhenTextAndCitationsAreBothEmpty)
{
    const Memo current{id(50), Date{100}, std::nullopt, QStringLiteral("old"), QList<QUuid>{id(1)}};
    const struct {
        const char *name;
        std::optional<Memo> current;
        QString text;
        QList<QUuid> citations;
        bool stored;
        QString storedText;
    } cases[] = {
        {"blank, nothing cited", current, QStringLiteral(" \n\t\u2029 "), {}, false, {}},
        {"blank, one citation", current, QStringLiteral(" \n "), {id(3)}, true, QString()},
        {"new memo, trimmed", std::nullopt, QStringLiteral("\n  Cost comes first.\n\n"), {}, true,
         QStringLiteral("Cost comes first.")},
        {"inner line breaks stay", current, QStringLiteral("One.\n\nTwo."), {}, true, QStringLiteral("One.\n\nTwo.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Memo> memo = StudyModel::memo(c.current, c.text, c.citations);
        ASSERT_EQ(memo.has_value(), c.stored);
        if (!memo)
            continue;
        EXPECT_EQ(memo->text, c.storedText);
        EXPECT_EQ(memo->citations, c.citations.isEmpty() ? std::nullopt : std::optional(c.citations));
        if (c.current) {
            EXPECT_EQ(memo->id, c.current->id);
            EXPECT_EQ(memo->created, c.current->created);
            EXPECT_TRUE(memo->edited);
        } else {
            EXPECT_FALSE(memo->id.isNull());
            EXPECT_FALSE(memo->edited);
        }
    }
}

TEST_F(StudyModelTest, SavingAThemeMemoAgainUnchangedStillRecordsAStepAndMovesItsDate)
{
    open();
    model->setMemo(QStringLiteral("T-COST"), QStringLiteral("Cost decides."), {id(3)});
    const Memo first = *model->file().codebook.theme(QStringLiteral("T-COST"))->memo;
    model->setMemo(QStringLiteral("T-COST"), QStringLiteral("Cost decides."), {id(3)});
    const Memo second = *model->file().codebook.theme(QStringLiteral("T-COST"))->memo;
    EXPECT_EQ(second.id, first.id);
    EXPECT_FALSE(first.edited);
    ASSERT_TRUE(second.edited);
    model->setMemo(QStringLiteral("T-COST"), QStringLiteral("Cost decides."), {id(3)});
    const Memo third = *model->file().codebook.theme(QStringLiteral("T-COST"))->memo;
    EXPECT_GT(third.edited->secondsSince2001, second.edited->secondsSince2001);
    ASSERT_EQ(history().size(), 3);
    for (const StudyEvent &event : history()) {
        EXPECT_EQ(event.what, QStringLiteral("memo"));
        EXPECT_EQ(event.theme, QStringLiteral("T-COST"));
        EXPECT_EQ(event.name, QStringLiteral("Edit Theme Memo"));
    }
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(model->file().codebook.version, 3);

    model->setMemo(id(200), QStringLiteral("Works nights."), {});
    EXPECT_EQ(model->file().interviews[1].memo->text, QStringLiteral("Works nights."));
    EXPECT_EQ(history().last().interview, id(200));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Interview Memo"));

    // Unknown theme or interview: nothing.
    const StudyFile before = model->file();
    model->setMemo(QStringLiteral("T-GONE"), QStringLiteral("x"), {});
    model->setMemo(id(999), QStringLiteral("x"), {});
    EXPECT_EQ(model->file(), before);
}

TEST_F(StudyModelTest, TheJournalGrowsAtItsEndAndEmptiesToAList)
{
    open();
    model->addJournalEntry(QStringLiteral("  First day. "), {});
    model->addJournalEntry(QStringLiteral("Second."), {id(1)});
    ASSERT_TRUE(model->file().journal);
    QList<Memo> journal = *model->file().journal;
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[0].text, QStringLiteral("  First day. "));
    EXPECT_FALSE(journal[0].citations);
    EXPECT_EQ(journal[1].citations, QList<QUuid>{id(1)});
    EXPECT_EQ(history().last().name, QStringLiteral("Add to Journal"));
    EXPECT_EQ(history().last().what, QStringLiteral("memo"));

    model->editJournalEntry(journal[0].id, QStringLiteral("First day!"), {id(3)});
    journal = *model->file().journal;
    EXPECT_EQ(journal[0].text, QStringLiteral("First day!"));
    EXPECT_EQ(journal[0].citations, QList<QUuid>{id(3)});
    EXPECT_TRUE(journal[0].edited);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Journal Entry"));

    const int steps = stack.count();
    model->editJournalEntry(id(999), QStringLiteral("x"), {});
    EXPECT_EQ(stack.count(), steps);

    model->removeJournalEntry(journal[0].id);
    model->removeJournalEntry(journal[1].id);
    EXPECT_EQ(model->file().journal, QList<Memo>{});
    EXPECT_EQ(stack.undoText(), QStringLiteral("Remove Journal Entry"));
}

TEST_F(StudyModelTest, TheAppendixListsJournalThenThemesThenInterviewsWithTheCitationsThatResolve)
{
    StudyFile study = smallStudy();
    open(study);
    EXPECT_TRUE(model->memoAppendix().isEmpty());

    // 2023-03-06 12:00 UTC.
    const Date day{699796800};
    study.journal = QList<Memo>{Memo{id(40), day, std::nullopt, QString(), std::nullopt},
                                Memo{id(41), day, std::nullopt, QStringLiteral("Cars again."), QList<QUuid>{id(3), id(99), id(1)}}};
    study.codebook.themes[0].memo = Memo{id(42), day, std::nullopt, QStringLiteral(" \n"), std::nullopt};
    study.codebook.themes[1].memo = Memo{id(43), day, std::nullopt, QStringLiteral("Cost."), std::nullopt};
    study.interviews[0].role = QStringLiteral("Nurse");
    study.interviews[0].memo = Memo{id(44), day, std::nullopt, QStringLiteral("Tired."), std::nullopt};
    study.interviews[1].memo = Memo{id(45), day, std::nullopt, QString(), std::nullopt};
    open(study);

    using Entry = ReportDocument::MemoEntry;
    const QList<Entry> expected{
        Entry{QStringLiteral("Journal, 6 Mar 2023"), QString(), {}},
        Entry{QStringLiteral("Journal, 6 Mar 2023"), QStringLiteral("Cars again."),
              {QStringLiteral("P2 2:05"), QStringLiteral("P1 2:05")}},
        Entry{QStringLiteral("Theme: Cost"), QStringLiteral("Cost."), {}},
        Entry{QStringLiteral("Interview: P1 · Nurse"), QStringLiteral("Tired."), {}},
    };
    const QList<Entry> appendix = model->memoAppendix();
    ASSERT_EQ(appendix.size(), expected.size());
    for (qsizetype i = 0; i < appendix.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(appendix[i].heading, expected[i].heading);
        EXPECT_EQ(appendix[i].text, expected[i].text);
        EXPECT_EQ(appendix[i].cites, expected[i].cites);
    }
}

TEST_F(StudyModelTest, TheMethodsRecordCarriesTheApplicationsVersion)
{
    open();
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    const MethodsRecord::Document record = model->methodsRecord();
    QCoreApplication::setApplicationVersion(before);
    const MethodsRecord::Document expected = MethodsRecord::make(model->file(), QStringLiteral("3.1.4"), Date::now());
    EXPECT_EQ(record, expected);
    EXPECT_THAT(record.lede.toStdString(), testing::StartsWith("Made by Velmora 3.1.4 on "));
}
