#include "app/import/new_study_view.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/application_look.h"
#include "app/design/palette.h"
#include "app/design/testing/window_ground.h"
#include "app/import/interview_card.h"
#include "app/study/testing/study_model_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::testing_support {
namespace {

class NewStudyViewTest : public StudyModelTest {
protected:
    static StudyFile emptyStudy()
    {
        StudyFile file = smallStudy();
        file.interviews.clear();
        file.codebook.themes.clear();
        file.report.findings.clear();
        file.setupFinished = false;
        return file;
    }
    static InterviewRecord interview(InterviewStatus status, bool transcript)
    {
        InterviewRecord record = smallStudy().interviews.first();
        record.id = QUuid::createUuid();
        record.status = status;
        record.excerpts.clear();
        if (!transcript)
            record.transcript.reset();
        return record;
    }
};

TEST(NewStudyView, HeadlineCountsTheInterviewsAndPromisesOnlyWhileWorking)
{
    const struct {
        int n;
        bool working;
        const char *headline;
    } cases[] = {
        {0, true, "Drop your interviews here."},
        {0, false, "Drop your interviews here."},
        {1, true, "One interview in. Your first passages in a few minutes."},
        {4, true, "Four interviews in. Your first themes in a few minutes."},
        {10, true, "Ten interviews in. Your first themes in a few minutes."},
        {11, true, "11 interviews in. Your first themes in a few minutes."},
        {1, false, "One interview in."},
        {4, false, "Four interviews in."},
        {11, false, "11 interviews in."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.working ? " working" : " done"));
        EXPECT_EQ(NewStudyView::headline(c.n, c.working, "en_GB"), QString::fromUtf8(c.headline));
    }
}

TEST_F(NewStudyViewTest, EveryInterviewDoneAndNothingRunningPromisesNothing)
{
    StudyFile file = emptyStudy();
    file.interviews = {interview(InterviewStatus::ready(), true), interview(InterviewStatus::ready(), true)};
    StudyModel &m = open(file);
    NewStudyView view(m);
    EXPECT_EQ(view.headlineLabel()->text(), "Two interviews in.");
    EXPECT_FALSE(view.introduction()->text().contains("listening"));
    // Themes may still be drafted while the queue runs.
    m.setProcessing(true);
    EXPECT_EQ(view.headlineLabel()->text(), "Two interviews in. Your first themes in a few minutes.");
    EXPECT_TRUE(view.introduction()->text().startsWith("Velmora is listening to them now"));
}

TEST_F(NewStudyViewTest, TheEmptyQuestionShowsItsPlaceholderInMutedInkAtNight)
{
    ApplicationLook::install();
    Appearance::shared().force(ColorScheme::dark);
    StudyFile file = emptyStudy();
    file.question.clear();
    NewStudyView view(open(file));
    view.resize(1100, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Without the focus, so that no text cursor is drawn.
    view.questionField()->clearFocus();
    const QImage shot = view.questionField()->grab().toImage();
    Appearance::shared().force(std::nullopt);
    // The lightest pixel is the placeholder's ink at its fullest.
    QColor lightest = Qt::black;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).lightness() > lightest.lightness())
                lightest = shot.pixelColor(x, y);
    const QColor muted = Palette::mutedBase.resolve(ColorScheme::dark);
    EXPECT_LE(std::abs(lightest.lightness() - muted.lightness()), 12)
        << lightest.name().toStdString() << " for " << muted.name().toStdString();
}

TEST_F(NewStudyViewTest, NoGroundIsLeftInTheToolkitsGrey)
{
    // The page paints no ground of its own: it lies on the window's paper.
    class Paper : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Color::paper()); }
    } paper;
    StudyFile file = emptyStudy();
    file.interviews = {interview(InterviewStatus::transcribing(0.4), false)};
    auto *view = new NewStudyView(open(file), &paper);
    paper.resize(1100, 760);
    view->resize(paper.size());
    paper.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&paper));
    EXPECT_EQ(windowColouredPixels(paper), 0);
}

TEST_F(NewStudyViewTest, TypingTheQuestionIsOneStepForEachVisitOfTheField)
{
    StudyFile file = emptyStudy();
    file.question = QString();
    file.interviews = {interview(InterviewStatus::ready(), false)};
    StudyModel &m = open(file);
    NewStudyView view(m);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.questionField()->setFocus();
    QTest::keyClicks(view.questionField(), "Why do people stop budgeting?");
    EXPECT_EQ(m.file().question, "Why do people stop budgeting?");
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), "Edit Question");
    EXPECT_EQ(m.file().history->size(), 1);

    // Leaving the field and coming back starts another step.
    view.chooseButton()->setFocus();
    view.questionField()->setFocus();
    QTest::keyClicks(view.questionField(), " Really");
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    EXPECT_EQ(m.file().question, "Why do people stop budgeting?");
}

TEST_F(NewStudyViewTest, EnablingFollowsTheInterviews)
{
    const struct {
        const char *name;
        QList<InterviewRecord> interviews;
        bool continues;
        bool picker;
        const char *second;
        int dropHeight;
        QList<bool> steps;
    } cases[] = {
        {"empty study", {}, false, true, "Choose Files", 220, {false, false, false, false}},
        {"one transcript being read", {interview(InterviewStatus::suggesting(0.2), true)}, false, false,
         "Add more interviews", 50, {true, false, false, false}},
        {"one failed", {interview(InterviewStatus::couldNotTranscribe("No sound."), false)}, true, true,
         "Add more interviews", 50, {false, false, false, false}},
        {"one waiting for names", {interview(InterviewStatus::namingSpeakers(), true)}, true, false,
         "Add more interviews", 50, {true, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile file = emptyStudy();
        file.interviews = c.interviews;
        StudyModel &m = open(file);
        NewStudyView view(m);
        EXPECT_EQ(view.continueButton()->isEnabled(), c.continues);
        EXPECT_EQ(view.languagePicker()->isEnabled(), c.picker);
        EXPECT_EQ(view.chooseButton()->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(view.dropZone()->minimumHeight(), c.dropHeight);
        EXPECT_EQ(view.stepsDone(), c.steps);
        EXPECT_EQ(view.cards().size(), c.interviews.size());
        EXPECT_EQ(view.introduction()->text().startsWith("Audio, video or transcripts"), c.interviews.isEmpty());
    }
}

TEST_F(NewStudyViewTest, HeldSuggestionsMarkTheSecondStep)
{
    StudyFile file = emptyStudy();
    InterviewRecord record = interview(InterviewStatus::ready(), true);
    record.heldSuggestions = smallStudy().interviews.first().excerpts;
    file.interviews = {record};
    NewStudyView view(open(file));
    EXPECT_EQ(view.stepsDone(), (QList<bool>{true, true, false, false}));
}

TEST_F(NewStudyViewTest, CardsFollowTheQueuesStatusWrites)
{
    StudyFile file = emptyStudy();
    file.interviews = {interview(InterviewStatus::transcribing(0.1), false)};
    StudyModel &m = open(file);
    NewStudyView view(m);
    InterviewCard *card = view.cards().first();
    m.setStatus(file.interviews.first().id, InterviewStatus::transcribing(0.62));
    ASSERT_EQ(view.cards().size(), 1);
    EXPECT_EQ(view.cards().first(), card) << "the card is kept";
    EXPECT_EQ(InterviewCard::statusWord(card->interview().status), "Transcribing · 62%");
}

TEST_F(NewStudyViewTest, QuestionLanguageAndContinueAreNamedChanges)
{
    StudyFile file = emptyStudy();
    file.question = "Why now?";
    file.interviews = {interview(InterviewStatus::ready(), false)};
    StudyModel &m = open(file);
    NewStudyView view(m);
    view.show();
    EXPECT_EQ(view.questionField()->toPlainText(), "Why now?");
    EXPECT_EQ(stack.count(), 0) << "showing the question records nothing";

    view.questionField()->setFocus();
    view.questionField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.questionField(), " Really");
    EXPECT_EQ(m.file().question, "Why now? Really");

    const int steps = stack.count();
    QComboBox *picker = view.languagePicker();
    const int current = picker->currentIndex();
    ASSERT_GE(current, 0);
    emit picker->activated(current);
    EXPECT_EQ(stack.count(), steps) << "the language already chosen changes nothing";
    const int other = current == 0 ? 1 : 0;
    emit picker->activated(other);
    EXPECT_EQ(m.file().language, picker->itemData(other).toString());

    QTest::mouseClick(view.continueButton(), Qt::LeftButton);
    EXPECT_EQ(m.file().setupFinished, true);
    EXPECT_EQ(m.place(), Place::inbox);
    EXPECT_EQ(stack.undoText(), "Continue");
}

TEST_F(NewStudyViewTest, ADropOfThreeFilesIsOneAdditionInDropOrder)
{
    StudyModel &m = open(emptyStudy());
    NewStudyView view(m);
    view.resize(1280, 800);
    view.show();
    QList<QUrl> urls;
    for (const char *name : {"c.txt", "a.txt", "b.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Q: Hello?\nA: Hi.\n");
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = view.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.dropping());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(view.dropping());
    EXPECT_TRUE(m.file().interviews.isEmpty()) << "the drop is answered before anything is added";
    // One call: the three arrive together, never one by one.
    QList<qsizetype> seen;
    ASSERT_TRUE(waitUntil([&] {
        const qsizetype n = m.file().interviews.size();
        if (seen.isEmpty() || seen.last() != n)
            seen.append(n);
        return n == 3;
    }));
    EXPECT_EQ(seen, (QList<qsizetype>{0, 3}));
    QStringList names;
    for (const InterviewRecord &record : m.file().interviews)
        names << record.sourceName;
    EXPECT_EQ(names, (QStringList{"c.txt", "a.txt", "b.txt"}));
}

TEST(NewStudyView, OnlyFilesAreTakenAsADrop)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.m4a")});
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.m4a")});
    QMimeData text;
    text.setText("hello");
    EXPECT_TRUE(NewStudyView::carriesFiles(files));
    EXPECT_FALSE(NewStudyView::carriesFiles(web));
    EXPECT_FALSE(NewStudyView::carriesFiles(text));
}

} // namespace
} // namespace velmora::testing_support
