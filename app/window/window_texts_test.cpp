// The words and numbers the study window's pieces show, worked out without a
// window: sidebar words and badges, table cells, the progress line's share,
// and the answer view's sentences.
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_models.h"
#include "app/window/answer_view.h"
#include "app/window/command_palette.h"
#include "app/window/progress_line.h"
#include "app/window/sessions_view.h"
#include "app/window/sidebar.h"
#include "core/exports/methods_record.h"
#include "core/study/people.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

using namespace testing_support;

TEST(SidebarWordsTest, StatusWordForEachStatus)
{
    struct Case {
        const char *name;
        InterviewStatus status;
        std::optional<double> duration;
        QString word;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"transcribing cut", InterviewStatus::transcribing(0.999), 600, "99%"},
        {"suggesting cut", InterviewStatus::suggesting(0.625), 600, "62%"},
        {"suggesting done", InterviewStatus::suggesting(1), 600, "100%"},
        {"no number", InterviewStatus::transcribing(nan), 600, "0%"},
        {"beyond an integer", InterviewStatus::transcribing(1e40), 600, "100%"},
        {"far below", InterviewStatus::transcribing(-1e40), 600, "0%"},
        {"could not", InterviewStatus::couldNotTranscribe("The file is gone."), 600, "Needs you"},
        {"waiting", InterviewStatus::waiting(), 600, "Waiting"},
        {"finding speakers", InterviewStatus::findingSpeakers(), 600, "Speakers"},
        {"ready 20 s", InterviewStatus::ready(), 20, "1 min"},
        {"ready 90 s", InterviewStatus::ready(), 90, "2 min"},
        {"ready 150 s", InterviewStatus::ready(), 150, "3 min"},
        {"naming, no length", InterviewStatus::namingSpeakers(), std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview;
        interview.status = c.status;
        interview.duration = c.duration;
        EXPECT_EQ(Sidebar::statusWord(interview), c.word);
    }
}

TEST(SidebarWordsTest, CountLineKeepsOneSingular)
{
    EXPECT_EQ(Sidebar::countLine(0), "0 interviews");
    EXPECT_EQ(Sidebar::countLine(1), "1 interview");
    EXPECT_EQ(Sidebar::countLine(2), "2 interviews");
    // The table's header and the palette's chip stay plural.
    EXPECT_EQ(SessionsView::detail(1), "1 interviews");
    EXPECT_EQ(CommandPalette::chipText(1), "All 1 interviews");
}

TEST(ProgressLineTest, FilledShare)
{
    struct Case {
        const char *name;
        std::optional<double> value;
        double fraction;
    };
    const Case cases[] = {
        {"none", std::nullopt, 0},        {"zero", 0.0, 0},      {"half", 0.5, 0.5},
        {"above one", 1.7, 1},            {"below zero", -0.2, 0},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgressLine::fraction(c.value), c.fraction);
    }
    ProgressLine line;
    EXPECT_EQ(line.height(), 2); // kept while nothing is known
}

TEST(SessionsCellsTest, CellsOfEachKindOfInterview)
{
    InterviewRecord plain;
    plain.code = "P1";
    plain.role = "Nurse <b>&";
    plain.duration = 2670;
    plain.speakers = 2;
    plain.status = InterviewStatus::ready();
    plain.sourceBookmark = QByteArray("/x.m4a");
    Excerpt kept;
    kept.state = ExcerptState::kept;
    Excerpt notFiled;
    notFiled.state = ExcerptState::notFiled;
    plain.excerpts = {kept, notFiled};
    plain.heldSuggestions = QList<Excerpt>{kept, kept, kept};
    const Date through = Date::fromDateTime(QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC));
    plain.listening = Listening{{}, through};

    InterviewRecord group;
    group.code = "G1";
    group.speakers = 7;
    group.people = QList<Person>{{"G1-A", SpeakerRole::participant, {"a"}},
                                 {"G1-B", SpeakerRole::participant, {"b"}},
                                 {"G1-C", SpeakerRole::participant, {"c"}}};
    group.listening = Listening{{}, std::nullopt};
    group.status = InterviewStatus::couldNotTranscribe("The recording is silent.");

    struct Case {
        const char *name;
        InterviewRecord interview;
        SessionsView::Cells cells;
    };
    const Case cases[] = {
        {"finished, heard through", plain,
         {"P1", "Nurse <b>&", "45 min", "2", "2", MethodsRecord::shortDay(through),
          "Listened through on " + MethodsRecord::day(through), "Transcribed on this computer", false}},
        {"group that failed", group,
         {"G1", "", "", "3 people", "0", "", "Not listened through", "The recording is silent.", true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SessionsView::cells(c.interview), c.cells);
    }
}

TEST(AnswerTextsTest, SentencesOfTheAnswerView)
{
    EXPECT_EQ(AnswerView::notCoveredLine(0, 3), "Velmora looked through 0 passages in 3 interviews and found nothing "
                                                "on this. Nothing was made up to fill the gap.");
    EXPECT_EQ(AnswerView::notCoveredLine(1, 1), "Velmora looked through 1 passages in 1 interviews and found nothing "
                                                "on this. Nothing was made up to fill the gap.");
    EXPECT_EQ(AnswerView::quoteCheckLine(0), "Every quote found word for word in the transcripts");
    EXPECT_EQ(AnswerView::quoteCheckLine(1),
              "Every quote found word for word in the transcripts. One quotation that didn't match exactly was put "
              "in the participant's exact words, or lost its quotation marks.");
    EXPECT_EQ(AnswerView::quoteCheckLine(3),
              "Every quote found word for word in the transcripts. 3 quotations that didn't match exactly were put "
              "in the participant's exact words, or lost their quotation marks.");

    EXPECT_EQ(AnswerView::whereFrom({"P3", 4, std::nullopt, "x"}), "P3");
    EXPECT_EQ(AnswerView::whereFrom({"P3", 4, 3725, "x"}), "P3 · 1:02:05");
    EXPECT_EQ(AnswerView::whereFrom({"P3", 4, 65, "x"}), "P3 · 1:05");
    EXPECT_EQ(AnswerView::sourceLabel(2, {"P%1", 4, 65, "We *save* <b>"}), "Source 2, P%1: We *save* <b>");
}

class SidebarBadgesTest : public StudyModelTest {};

TEST_F(SidebarBadgesTest, BadgesFollowTheStudy)
{
    StudyModel &m = open();
    // The small study: one suggested and one worth a look in P1, one not filed in P2.
    EXPECT_EQ(Sidebar::badge(m, Place::inbox), (Sidebar::Badge{"3", true}));
    EXPECT_EQ(Sidebar::badge(m, Place::sessions), (Sidebar::Badge{"2"}));
    EXPECT_EQ(Sidebar::badge(m, Place::codebook), (Sidebar::Badge{"2"}));
    EXPECT_EQ(Sidebar::badge(m, Place::report), (Sidebar::Badge{"Draft"}));

    StudyFile bare = smallStudy();
    bare.interviews.clear();
    bare.codebook.themes.clear();
    bare.report.findings.clear();
    bare.report.summary = "A summary but no finding";
    m.setFile(bare);
    EXPECT_EQ(Sidebar::badge(m, Place::inbox), Sidebar::Badge{});
    EXPECT_EQ(Sidebar::badge(m, Place::sessions), (Sidebar::Badge{"0"}));
    EXPECT_EQ(Sidebar::badge(m, Place::codebook), (Sidebar::Badge{"0"}));
    EXPECT_EQ(Sidebar::badge(m, Place::report), Sidebar::Badge{});
}

TEST_F(SidebarBadgesTest, FooterSecondLineOnlyWhenPassagesLeave)
{
    struct Case {
        const char *name;
        const char *choice;
        bool sample;
        qsizetype lines;
    };
    const Case cases[] = {
        {"this computer", "thisMac", false, 1}, {"local model", "localModel", false, 1},
        {"cloud reads as this computer", "appleCloud", false, 1}, {"own account", "ownAccount", false, 2},
        {"sample, own account", "ownAccount", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().setValue(ThemeModels::choiceKey, QString::fromLatin1(c.choice));
        StudyFile study = smallStudy();
        study.isSample = c.sample;
        const QStringList lines = Sidebar::footerLines(study);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0], MethodsRecord::footer(study));
        if (c.lines == 2) {
            EXPECT_EQ(lines[1], ThemeModels::footer());
        }
    }
    QSettings().remove(ThemeModels::choiceKey);
}

} // namespace
} // namespace velmora
