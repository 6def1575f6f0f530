#include "app/window/command_palette.h"

#include "app/study/testing/study_model_fixture.h"
#include "app/window/answer_view.h"
#include "app/window/palette_actions.h"
#include "app/window/palette_asking.h"
#include "app/window/row_button.h"
#include "app/window/study_window_view.h"
#include "core/language_models/provider_error.h"

#include <QLineEdit>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace velmora {
namespace {

using namespace testing_support;

QStringList ids(const QList<PaletteAction> &rows)
{
    QStringList out;
    for (const PaletteAction &row : rows)
        out.append(row.id);
    return out;
}

// The small study with P2 as a group interview of P2-A and P2-B.
StudyFile groupStudy()
{
    StudyFile study = smallStudy();
    study.interviews[1].people = QList<Person>{{"P2-A", SpeakerRole::participant, {"a"}},
                                               {"P2-B", SpeakerRole::participant, {"b"}}};
    return study;
}

class PaletteTest : public StudyModelTest {
protected:
    void TearDown() override
    {
        view.reset();
        PaletteAsking::replace(PaletteAsking::standard());
        StudyModelTest::TearDown();
    }
    // The study window with its palette up.
    CommandPalette &showPalette()
    {
        if (!view) {
            view = std::make_unique<StudyWindowView>(*model);
            view->setUndoStack(&stack);
            view->resize(1200, 760);
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            view->activateWindow();
        }
        model->setShowPalette(true);
        return *view->palette();
    }
    QLineEdit *field() { return view->palette()->field(); }
    // Asking answers from a script, holding each answer while `gate` has no
    // permit when `gated`.
    void fakeAsking(std::function<StudyAnswer(const QString &)> answer, bool available = true, bool gated = false)
    {
        PaletteAsking::replace([this, answer, available, gated](const QString &question,
                                                                 const QList<StudyInterview> &interviews,
                                                                 const QString &language) {
            languages.append(language);
            askedWith.append(interviews.size());
            QSemaphore *wait = gated ? &gate : nullptr;
            return PaletteAsking::Engine{[answer, question, wait] {
                                             if (wait)
                                                 wait->acquire();
                                             return answer(question);
                                         },
                                         [available] { return available; }};
        });
    }
    bool settled() { return waitUntil([this] { return view->palette() && !view->palette()->asking(); }); }

    static StudyAnswer answered()
    {
        return StudyAnswer::answered("They *sleep* in cars <b>.", {{"P2", 2, 125, "I slept in the car, mostly."},
                                                                   {"P1", 4, std::nullopt, "slept in the car"}},
                                     1);
    }

    std::unique_ptr<StudyWindowView> view;
    QStringList languages;
    QList<qsizetype> askedWith;
    QSemaphore gate;
};

TEST_F(PaletteTest, ShownRowsForEachState)
{
    open();
    const QStringList eight{"new", "inbox", "codebook", "report", "check", "export", "journal", "methods"};
    const QString p1 = "open" + id(100).toString(QUuid::WithoutBraces).toUpper();
    const QString p2 = "open" + id(200).toString(QUuid::WithoutBraces).toUpper();
    struct Case {
        const char *name;
        QString query;
        std::optional<StudyAnswer> answer;
        std::optional<PendingSelection> pending;
        std::optional<QUuid> selected;
        std::optional<QUuid> open;
        QStringList ids;
    };
    const Case cases[] = {
        {"nothing typed", "", {}, {}, {}, {}, eight},
        {"spaces only", "   ", {}, {}, {}, {}, eight},
        {"go to", "Go To ", {}, {}, {}, {}, {"inbox", "codebook", "report"}},
        {"a question", "how do nurses rest", {}, {}, {}, {}, {}},
        {"open", "open", {}, {}, {}, {}, {p1, p2}},
        {"filing, equal weights by name", "", {}, PendingSelection{id(100), 2, "car", 3, {}}, {}, {},
         {"fileT-ACCESS", "fileT-COST", "new", "inbox", "codebook", "report", "check", "export"}},
        {"a passage selected", "", {}, {}, id(1), {}, QStringList{"cite"} + eight.mid(0, 7)},
        {"an interview open", "memo on p1", {}, {}, {}, id(100), {"memo"}},
        {"a stale interview", "correct", {}, {}, {}, id(999), {}},
        {"not covered, typing", "go to", StudyAnswer::notCovered(4), {}, {}, {}, {"new", "inbox", "codebook"}},
        {"answered", "anything", answered(), {}, {}, {}, {"save", "new", "inbox"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setPendingSelection(c.pending);
        model->setSelectedExcerpt(c.selected);
        model->setOpenInterview(c.open);
        const QList<PaletteAction> rows = PaletteActions::shown(*model, {c.query, c.answer, "q"}, [] {});
        EXPECT_EQ(ids(rows), c.ids);
    }
}

TEST_F(PaletteTest, TitlesAndKeysOfTheRows)
{
    open();
    model->setPendingSelection(PendingSelection{id(100), 2, "car", 3, {}});
    model->setSelectedExcerpt(id(1));
    model->setOpenInterview(id(100));
    QMap<QString, std::pair<QString, QString>> shown;
    for (const PaletteAction &row : PaletteActions::all(*model, {"", answered(), "q"}, [] {}))
        shown.insert(row.id, {row.title, row.key});
    EXPECT_EQ(shown["save"], std::make_pair(QString("Save the answer as a finding"), QString()));
    EXPECT_EQ(shown["fileT-COST"], std::make_pair(QString("File the selection under Cost"), QString("2")));
    EXPECT_EQ(shown["cite"].second, "Ctrl+E");
    EXPECT_EQ(shown["export"].second, "Ctrl+Shift+E");
    EXPECT_EQ(shown["inbox"].second, "Ctrl+1");
    EXPECT_EQ(shown["memo"].first, "Memo on P1");
    EXPECT_EQ(shown["correct"].second, "↩");
    EXPECT_EQ(shown["listen"].second, "Alt+Down");
    EXPECT_EQ(shown.size(), 18);
}

TEST_F(PaletteTest, ExcerptIDFindsOrKeepsThePassage)
{
    open(groupStudy());
    struct Case {
        const char *name;
        Passage passage;
        std::optional<QUuid> found; // absent: a new passage, or nothing when `none`
        bool none;
    };
    const Case cases[] = {
        {"quote holds the words", {"P1", 2, std::nullopt, "in the car"}, id(1), false},
        {"words hold the quote", {"P1", 4, std::nullopt, "I slept in the car, mostly."}, id(2), false},
        {"a group's person", {"P2-B", 2, std::nullopt, "slept in the car"}, id(3), false},
        {"case counts", {"P1", 2, std::nullopt, "Slept in the car"}, std::nullopt, false},
        {"no one of that code", {"P9", 2, std::nullopt, "slept"}, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = stack.count();
        const std::optional<QUuid> got = PaletteActions::excerptID(*model, c.passage);
        if (c.found) {
            EXPECT_EQ(got, c.found);
            EXPECT_EQ(stack.count(), steps);
        } else if (c.none) {
            EXPECT_EQ(got, std::nullopt);
            EXPECT_EQ(stack.count(), steps);
        } else {
            ASSERT_TRUE(got);
            ASSERT_EQ(stack.count(), steps + 1);
            EXPECT_EQ(stack.text(steps), "Keep Passage");
            const QList<Excerpt> &excerpts = model->file().interviews[0].excerpts;
            ASSERT_EQ(excerpts.size(), 3);
            // After the passages of its turn, before later turns.
            EXPECT_EQ(excerpts[1].id, *got);
            EXPECT_EQ(excerpts[1].state, ExcerptState::notFiled);
            EXPECT_EQ(excerpts[1].code, "");
            EXPECT_EQ(excerpts[1].quote, "Slept in the car");
            EXPECT_EQ(excerpts[1].at, std::nullopt);
            EXPECT_FALSE(excerpts[1].confirmed);
            EXPECT_EQ(history().last().what, StudyEvent::What::keptByHand);
        }
    }
}

TEST_F(PaletteTest, KeysMoveTheHighlightAndRun)
{
    open();
    CommandPalette &palette = showPalette();
    ASSERT_TRUE(field()->hasFocus());
    EXPECT_EQ(palette.chipText(), "All 2 interviews");

    // Empty query: the up arrow stays on the first row; down moves, then stops.
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(palette.highlighted(), 0);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(palette.highlighted(), 7);

    // Typing puts the highlight on the first match; Return runs it and closes.
    QTest::keyClicks(field(), "go to");
    EXPECT_EQ(model->paletteQuery(), "go to");
    EXPECT_EQ(palette.highlighted(), 0);
    EXPECT_EQ(palette.commandRows().size(), 3);
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(model->place(), Place::codebook);
    EXPECT_FALSE(model->showPalette());
    EXPECT_EQ(model->paletteQuery(), "");

    // Up from a typed query reaches the Ask row; Escape closes and empties.
    CommandPalette &again = showPalette();
    EXPECT_EQ(again.highlighted(), 0);
    QTest::keyClicks(field(), "x");
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(again.highlighted(), -1);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(model->showPalette());
    EXPECT_EQ(model->paletteQuery(), "");
}

TEST_F(PaletteTest, ClicksOnRowsAndOutside)
{
    open();
    CommandPalette &palette = showPalette();
    QTest::keyClicks(field(), "report");
    ASSERT_EQ(palette.commandRows().size(), 1);
    QTest::mouseClick(palette.commandRows()[0], Qt::LeftButton);
    EXPECT_EQ(model->place(), Place::report);
    EXPECT_FALSE(model->showPalette());

    CommandPalette &next = showPalette();
    // Inside the panel's blank edge nothing happens; outside it closes.
    QTest::mouseClick(&next, Qt::LeftButton, {}, next.panel()->geometry().topLeft() + QPoint(2, 60));
    EXPECT_TRUE(model->showPalette());
    QTest::mouseClick(&next, Qt::LeftButton, {}, QPoint(5, next.height() - 5));
    EXPECT_FALSE(model->showPalette());
}

TEST_F(PaletteTest, SubmitAsksOnlyAFilledQuestion)
{
    open();
    fakeAsking([](const QString &) { return StudyAnswer::notCovered(8); });
    CommandPalette &palette = showPalette();
    // Spaces only: the Ask row does nothing, by click or by Up and Return.
    QTest::keyClicks(field(), "  ");
    ASSERT_TRUE(palette.askRow()->isVisible());
    QTest::mouseClick(palette.askRow(), Qt::LeftButton);
    QTest::keyClick(field(), Qt::Key_Up);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(languages.isEmpty());
    EXPECT_FALSE(palette.asking());

    // A question no title holds: Return asks it, trimmed.
    field()->clear();
    QTest::keyClicks(field(), "\t where do they sleep?  ");
    EXPECT_TRUE(palette.commandRows().isEmpty());
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(palette.highlighted(), -1);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(palette.askedQuestion(), "where do they sleep?");
    ASSERT_TRUE(settled());
    EXPECT_EQ(palette.answer(), StudyAnswer::notCovered(8));
    EXPECT_EQ(palette.highlighted(), 0);
    // Not covered: the first three rows, whatever is typed.
    EXPECT_EQ(palette.commandRows().size(), 3);
}

TEST_F(PaletteTest, AskingReadsCopiesAndLeavesTheStudyAlone)
{
    struct Case {
        const char *name;
        std::function<void(StudyFile &)> edit;
        QString language;
        qsizetype interviews;
    };
    const Case cases[] = {
        {"transcribed in English", [](StudyFile &) {}, "en", 2},
        {"no interviews", [](StudyFile &s) { s.interviews.clear(); }, "en", 0},
        {"first untranscribed, second German",
         [](StudyFile &s) {
             s.interviews[0].transcript.reset();
             s.interviews[0].status = InterviewStatus::waiting();
             s.interviews[1].transcript->language = "de";
         },
         "en", 1},
        {"first in German", [](StudyFile &s) { s.interviews[0].transcript->language = "de"; }, "de", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = smallStudy();
        c.edit(study);
        open(study);
        stack.clear();
        view.reset();
        languages.clear();
        askedWith.clear();
        fakeAsking([](const QString &) { return answered(); }, true, true);
        CommandPalette &palette = showPalette();
        const StudyFile before = model->file();
        QTest::keyClicks(field(), "where do they sleep");
        palette.submit(true);
        EXPECT_TRUE(palette.asking());
        EXPECT_EQ(palette.messageText(), "Reading the interviews for an answer, on this computer.");
        gate.release();
        ASSERT_TRUE(settled());
        EXPECT_EQ(languages, QStringList{c.language});
        EXPECT_EQ(askedWith, QList<qsizetype>{c.interviews});
        EXPECT_EQ(palette.answer(), answered());
        EXPECT_EQ(model->file(), before);
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(PaletteTest, FailuresAreWordedByTheModelsAvailability)
{
    struct Case {
        const char *name;
        bool available;
        QString message;
    };
    const Case cases[] = {
        {"model there", true, "Velmora couldn't answer just now. Try again in a moment."},
        {"model off", false,
         "Answering questions needs the on-device model, which is off on this computer. Start the on-device model "
         "server, as the README describes."},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeAsking([](const QString &) -> StudyAnswer { throw ProviderError::unavailable(); }, c.available);
        CommandPalette &palette = showPalette();
        QTest::keyClicks(field(), "sleep?");
        palette.submit(true);
        ASSERT_TRUE(settled());
        EXPECT_EQ(palette.askProblem(), c.message);
        EXPECT_EQ(palette.messageText(), c.message);
        EXPECT_EQ(palette.answer(), std::nullopt);
        EXPECT_EQ(palette.highlighted(), 0);
        EXPECT_FALSE(palette.askRow()->isVisible());
        palette.close();
    }
}

TEST_F(PaletteTest, OnlyTheLatestQuestionWritesItsOutcome)
{
    open();
    fakeAsking([](const QString &question) { return StudyAnswer::notCovered(int(question.size())); }, true, true);
    CommandPalette &palette = showPalette();
    QTest::keyClicks(field(), "first");
    palette.submit(true);
    field()->clear();
    QTest::keyClicks(field(), "the second");
    palette.submit(true);
    gate.release(); // one of the two ends; whichever it is, nothing shows yet or the second's does
    QTest::qWait(50);
    if (!palette.asking()) {
        EXPECT_EQ(palette.answer(), StudyAnswer::notCovered(10));
    }
    gate.release();
    ASSERT_TRUE(settled());
    QTest::qWait(50);
    EXPECT_EQ(palette.askedQuestion(), "the second");
    EXPECT_EQ(palette.answer(), StudyAnswer::notCovered(10));
}

TEST_F(PaletteTest, AnOutcomeAfterClosingIsDropped)
{
    open();
    fakeAsking([](const QString &) { return answered(); }, true, true);
    CommandPalette &palette = showPalette();
    QTest::keyClicks(field(), "sleep");
    palette.submit(true);
    QTest::keyClick(field(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return view->palette() == nullptr; }));
    QTest::qWait(200); // the fade, and the old palette gone
    gate.release();
    QTest::qWait(100);
    CommandPalette &fresh = showPalette();
    QTest::qWait(50);
    EXPECT_FALSE(fresh.asking());
    EXPECT_EQ(fresh.answer(), std::nullopt);
    EXPECT_EQ(fresh.messageText(), "");
}

TEST_F(PaletteTest, AnswerStaysOnlyWhileTheQueryIsTheQuestion)
{
    open();
    fakeAsking([](const QString &) { return answered(); });
    CommandPalette &palette = showPalette();
    QTest::keyClicks(field(), "sleep ");
    palette.submit(false); // no title holds it
    ASSERT_TRUE(settled());
    ASSERT_NE(palette.answerView(), nullptr);
    EXPECT_EQ(palette.commandRows().size(), 3);
    QTest::keyClick(field(), Qt::Key_Backspace); // now exactly the asked question
    EXPECT_TRUE(palette.answer());
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(palette.answer(), std::nullopt);
    QTest::keyClicks(field(), "p");
    EXPECT_EQ(palette.answer(), std::nullopt);
}

TEST_F(PaletteTest, SavingTheAnswerAsAFinding)
{
    open();
    fakeAsking([](const QString &) { return answered(); });
    CommandPalette &palette = showPalette();
    QTest::keyClicks(field(), "Where do they sleep?");
    palette.submit(true);
    ASSERT_TRUE(settled());
    QTest::keyClick(field(), Qt::Key_Return); // "Save the answer as a finding" is first
    EXPECT_FALSE(model->showPalette());
    const Finding &finding = model->file().report.findings.last();
    EXPECT_EQ(finding.heading, "Where do they sleep?");
    ASSERT_EQ(finding.claims.size(), 1);
    EXPECT_EQ(finding.claims[0].text, "They *sleep* in cars <b>.");
    // Turn 2 of P2 holds excerpt 3; turn 4 of P1 holds excerpt 2.
    EXPECT_EQ(finding.claims[0].citations, (QList<QUuid>{id(3), id(2)}));
    EXPECT_EQ(stack.text(stack.count() - 1), "Save Answer as Finding");
}

TEST_F(PaletteTest, SourcesOpenTheirPassage)
{
    open(groupStudy());
    struct Case {
        const char *name;
        Passage passage;
        std::optional<QUuid> interview;
        std::optional<QUuid> excerpt;
    };
    const Case cases[] = {
        {"a passage of the turn", {"P1", 4, 245, "x"}, id(100), id(2)},
        {"a turn without one", {"P1", 3, 185, "x"}, id(100), std::nullopt},
        {"a group's person", {"P2-A", 2, std::nullopt, "x"}, id(200), id(3)},
        {"no one of that code", {"P7", 2, std::nullopt, "x"}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setOpenInterview(std::nullopt);
        model->setSelectedExcerpt(std::nullopt);
        model->setPlace(Place::report);
        model->setPaletteQuery("asked");
        fakeAsking([c](const QString &) { return StudyAnswer::answered("A.", {c.passage}, 0); });
        CommandPalette &palette = showPalette();
        palette.submit(true);
        ASSERT_TRUE(settled());
        ASSERT_NE(palette.answerView(), nullptr);
        ASSERT_EQ(palette.answerView()->sourceRows().size(), 1);
        // Laid out and drawn, as a researcher would see it: the panel
        // settles its height over a few turns of the event loop.
        QWidget *row = palette.answerView()->sourceRows()[0];
        QPoint last(-1, -1);
        QTest::qWaitFor([&] {
            const QPoint now = row->mapTo(row->window(), row->rect().center());
            const bool settledThere = now == last && row->isVisible();
            last = now;
            return settledThere;
        });
        QTest::mouseClick(row, Qt::LeftButton);
        EXPECT_EQ(model->openInterview(), c.interview);
        EXPECT_EQ(model->selectedExcerpt(), c.excerpt);
        EXPECT_EQ(model->place(), c.interview ? Place::sessions : Place::report);
        EXPECT_EQ(model->showPalette(), !c.interview);
        EXPECT_EQ(model->paletteQuery(), "asked");
        model->setShowPalette(false);
    }
    EXPECT_EQ(stack.count(), 0);
}

} // namespace
} // namespace velmora
