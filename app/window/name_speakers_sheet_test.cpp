#include "app/window/name_speakers_sheet.h"

#include "app/window/testing/sheet_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// P1 recorded, its turns voiced: S1 asks (turns 1 and 3), S2 answers in
// turn 2 and S3 in turn 4.
StudyFile voicedStudy()
{
    StudyFile study = smallStudy();
    InterviewRecord &p1 = study.interviews[0];
    p1.sourceBookmark = QByteArray("/recordings/P1.m4a");
    const QString voices[] = {"S1", "S2", "S1", "S3"};
    for (int i = 0; i < 4; ++i)
        p1.transcript->turns[i].voice = voices[i];
    p1.transcript->turns[3].text = "Mostly the car. Sometimes the bus.";
    return study;
}

class NameSpeakersSheetTest : public SheetTest {
protected:
    NameSpeakersSheet *speakers(const QUuid &interview = id(100))
    {
        return present<NameSpeakersSheet>(StudySheet::nameSpeakers(interview));
    }
    struct Shown {
        QString code;
        QString count;
        QString sample;
        SpeakerRole role;
        bool menu;
        bool operator==(const Shown &) const = default;
    };
    static QList<Shown> shown(const NameSpeakersSheet &sheet)
    {
        QList<Shown> out;
        for (PersonBox *box : sheet.boxes())
            out.append({box->code(), box->countLabel()->text(), box->sampleLabel()->text(),
                        box->roleButton(SpeakerRole::interviewer)->isChecked() ? SpeakerRole::interviewer
                                                                               : SpeakerRole::participant,
                        box->sameButton()->isEnabled()});
        return out;
    }
};

TEST_F(NameSpeakersSheetTest, OneBoxPerPersonHeard)
{
    reopen(voicedStudy());
    NameSpeakersSheet *sheet = speakers();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->detailLabel()->text(),
              "Velmora heard three voices and took the one asking the most questions for the interviewer. Say who each "
              "is, and merge two voices that are one person. You can change this later.");
    EXPECT_FALSE(sheet->swapButton()->isVisible());
    EXPECT_TRUE(sheet->voiceTexts().isEmpty());
    using R = SpeakerRole;
    EXPECT_EQ(shown(*sheet), (QList<Shown>{{"Interviewer", "2 turns", "“And then?”", R::interviewer, true},
                                           {"P1a", "1 turn", "“I slept in the car, mostly.”", R::participant, true},
                                           {"P1b", "1 turn", "“Mostly the car.”", R::participant, true}}));
    PersonBox *first = sheet->boxes()[0];
    EXPECT_EQ(first->sameButton()->accessibleName(), "Interviewer is the same person as");
    EXPECT_EQ(first->sameButton()->toolTip(), "Two voices that are one person become one, keeping the other's role");
    QStringList items;
    for (QAction *action : first->sameMenu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"P1a", "P1b"}));
    EXPECT_EQ(stack.count(), 0) << "showing stores nothing";
}

TEST_F(NameSpeakersSheetTest, RolesAndMergesAreEachTheirOwnChange)
{
    reopen(voicedStudy());
    NameSpeakersSheet *sheet = speakers();
    ASSERT_NE(sheet, nullptr);
    using R = SpeakerRole;
    // P1b is the interviewer too: the first change stores the people.
    QTest::mouseClick(sheet->boxes()[2]->roleButton(R::interviewer), Qt::LeftButton);
    EXPECT_EQ(stack.text(0), "Change Speaker");
    EXPECT_EQ(model->file().interviews[0].transcript->turns[3].speaker, R::interviewer);
    EXPECT_EQ(shown(*sheet), (QList<Shown>{{"Interviewer 1", "2 turns", "“And then?”", R::interviewer, true},
                                           {"P1", "1 turn", "“I slept in the car, mostly.”", R::participant, true},
                                           {"Interviewer 2", "1 turn", "“Mostly the car.”", R::interviewer, true}}));
    // Clicking the role a person has changes nothing.
    QTest::mouseClick(sheet->boxes()[1]->roleButton(R::participant), Qt::LeftButton);
    EXPECT_EQ(stack.count(), 1);

    // In P1's box, "Same Person As" Interviewer 1: P1 takes that role.
    PersonBox *p1 = sheet->boxes()[1];
    QMenu *menu = p1->sameMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[0]->trigger();
    EXPECT_EQ(stack.text(1), "Merge Voices");
    EXPECT_EQ(shown(*sheet), (QList<Shown>{{"Interviewer 1", "3 turns · 2 voices merged", "“And then?”", R::interviewer, true},
                                           {"Interviewer 2", "1 turn", "“Mostly the car.”", R::interviewer, true}}));
    // A passage left with only interviewers' words goes.
    EXPECT_FALSE(model->locate(id(1)));
    EXPECT_FALSE(model->locate(id(2)));

    // Merging the other way keeps the chosen person's role.
    menu = sheet->boxes()[0]->sameMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions()[0]->trigger();
    EXPECT_EQ(shown(*sheet), (QList<Shown>{{"Interviewer", "4 turns · 3 voices merged", "“And then?”", R::interviewer, false}}));
    EXPECT_EQ(stack.count(), 3);
    stack.undo();
    EXPECT_EQ(sheet->boxes().size(), 2);
    press(sheetView(), Qt::Key_Return);
    EXPECT_TRUE(closed()) << "Return presses Done";
}

TEST_F(NameSpeakersSheetTest, DetailCountsVoicesInWordsUpToTen)
{
    struct Case {
        const char *name;
        int voices;
        bool recording;
        QString begins;
    };
    const Case cases[] = {
        {"one", 1, true, "Velmora heard one voice and took"},
        {"ten", 10, true, "Velmora heard ten voices and took"},
        {"eleven", 11, true, "Velmora heard 11 voices and took"},
        {"a transcript", 3, false, "Velmora took the speaker asking the questions for the interviewer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview = voicedStudy().interviews[0];
        if (!c.recording)
            interview.sourceBookmark.reset();
        QList<Person> people;
        for (int v = 0; v < c.voices; ++v)
            people.append(Person{QStringLiteral("P1%1").arg(v), SpeakerRole::participant, {QStringLiteral("S%1").arg(v)}});
        EXPECT_TRUE(NameSpeakersSheet::detail(interview, people).startsWith(c.begins))
            << NameSpeakersSheet::detail(interview, people).toStdString();
    }
    EXPECT_TRUE(NameSpeakersSheet::detail(std::nullopt, std::nullopt).startsWith("Velmora took the speaker"));
    // The count is spelled out in the user's language.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QList<Person> two{{"P1a", SpeakerRole::participant, {"S1"}}, {"P1b", SpeakerRole::participant, {"S2"}}};
    const QString german = NameSpeakersSheet::detail(voicedStudy().interviews[0], two);
    QLocale::setDefault(before);
    EXPECT_TRUE(german.startsWith("Velmora heard zwei voices")) << german.toStdString();
}

TEST_F(NameSpeakersSheetTest, CountsAndSamplesOfEachPerson)
{
    InterviewRecord interview = voicedStudy().interviews[0];
    interview.transcript->turns[1].text = " \t ";
    struct Case {
        const char *name;
        QList<QString> voices;
        QString count;
        QString sample;
    };
    const Case cases[] = {
        {"one voice, one turn", {"S3"}, "1 turn", "“Mostly the car.”"},
        {"two voices", {"S1", "S3"}, "3 turns · 2 voices merged", "“And then?”"},
        {"a voice that owns no turn", {"S9"}, "0 turns", "No words heard from this voice."},
        {"no sentence in the turn: quoted whole", {"S2"}, "1 turn", "“ \t ”"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameSpeakersSheet::countLine(NameSpeakersSheet::turnCount(interview, c.voices), c.voices.size()), c.count);
        EXPECT_EQ(NameSpeakersSheet::sample(NameSpeakersSheet::firstTurn(interview, c.voices)), c.sample);
    }
    interview.transcript.reset();
    EXPECT_EQ(NameSpeakersSheet::turnCount(interview, {"S1"}), 0);
}

TEST_F(NameSpeakersSheetTest, WithoutVoicesTheRolesCanBeSwapped)
{
    // P1 of the small study: no voice labels.
    NameSpeakersSheet *sheet = speakers();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->boxes().isEmpty());
    EXPECT_TRUE(sheet->swapButton()->isVisible());
    EXPECT_EQ(sheet->detailLabel()->text(),
              "Velmora took the speaker asking the questions for the interviewer. Swap them if that's the other way round.");
    EXPECT_EQ(sheet->voiceTexts(),
              (QStringList{"Interviewer", "“And then?”", "P1", "“I slept in the car, mostly.”"}));
    QTest::mouseClick(sheet->swapButton(), Qt::LeftButton);
    EXPECT_FALSE(closed()) << "the sheet stays open";
    EXPECT_EQ(sheet->voiceTexts(),
              (QStringList{"Interviewer", "“I slept in the car, mostly.”", "P1", "“And then?”"}));
    // Both passages started in turns that became the interviewer's.
    EXPECT_TRUE(model->file().interviews[0].excerpts.isEmpty());
    QTest::mouseClick(sheet->swapButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->voiceTexts(),
              (QStringList{"Interviewer", "“And then?”", "P1", "“I slept in the car, mostly.”"}));
    EXPECT_TRUE(model->file().interviews[0].excerpts.isEmpty()) << "a dropped passage stays dropped";
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(1), "Swap Speakers");
}

TEST_F(NameSpeakersSheetTest, AnInterviewThatIsGone)
{
    NameSpeakersSheet *sheet = speakers(id(999));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->voiceTexts(), (QStringList{"Interviewer", "No words heard from this voice.", "Participant",
                                                "No words heard from this voice."}));
    QTest::mouseClick(sheet->swapButton(), Qt::LeftButton);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(NameSpeakersSheetTest, ATranscriptWithVoicesShowsPeopleWithoutSwapping)
{
    StudyFile study = voicedStudy();
    study.interviews[0].sourceBookmark.reset();
    reopen(study);
    NameSpeakersSheet *sheet = speakers();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->boxes().size(), 3);
    EXPECT_FALSE(sheet->swapButton()->isVisible());
    EXPECT_TRUE(sheet->detailLabel()->text().startsWith("Velmora took the speaker"));
}

} // namespace
} // namespace velmora
