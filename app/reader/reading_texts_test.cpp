// The reading page's words and choices as plain functions: the header's
// detail, when Re-time is offered, which notice shows, the first wording
// suggestion not skipped, and the bars' sentences.
#include "app/reader/audio_bar.h"
#include "app/reader/held_suggestions_bar.h"
#include "app/reader/reading_view.h"
#include "app/reader/wording_bar.h"

#include "core/study/person.h"
#include "core/study/study_file.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A person with just the two fields that the header's detail depends on here.
Person person(const QString &code, SpeakerRole role)
{
    Person p;
    p.code = code;
    p.role = role;
    return p;
}

// Each part of the detail is optional and drops out with its separator when unknown. The cases
// also fix which count of people wins when several are known.
TEST(ReadingTextsTest, DetailJoinsLengthPeopleAndListening)
{
    struct Case {
        const char *name;
        std::optional<double> duration;
        std::optional<qint64> speakers;
        std::optional<QList<Person>> people;
        bool heardThrough;
        QString detail;
    };
    // 34 * 60 seconds gives "34 min", and 30 seconds gives "1 min", not 0. The group has three
    // people, but the interviewer isn't counted, so it reads "2 people" although five voices were
    // found. A single participant isn't counted as a group; with no number of speakers either,
    // nothing is left to show.
    const QList<Case> cases{
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, false, QString()},
        {"all three", 34 * 60, 2, std::nullopt, true, QStringLiteral("34 min · 2 speakers · Listened through · 3 Mar")},
        {"a short recording is a minute", 30, std::nullopt, std::nullopt, false, QStringLiteral("1 min")},
        {"one speaker", std::nullopt, 1, std::nullopt, false, QStringLiteral("1 speaker")},
        {"no speakers is still counted", std::nullopt, 0, std::nullopt, false, QStringLiteral("0 speakers")},
        {"a group counts its people, never the voices", 600, 5,
         QList<Person>{person(QStringLiteral("P1"), SpeakerRole::participant), person(QStringLiteral("P2"), SpeakerRole::participant),
                       person(QStringLiteral("I1"), SpeakerRole::interviewer)},
         false, QStringLiteral("10 min · 2 people")},
        {"one participant and no count", std::nullopt, std::nullopt,
         QList<Person>{person(QStringLiteral("P1"), SpeakerRole::participant)}, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview;
        interview.code = QStringLiteral("P1");
        interview.duration = c.duration;
        interview.speakers = c.speakers;
        interview.people = c.people;
        if (c.heardThrough) {
            Listening listening;
            // Noon in UTC is still 3 March in zones less than twelve hours away, so the expected
            // day doesn't hang on where the test runs.
            listening.through = Date::fromDateTime(QDateTime(QDate(2026, 3, 3), QTime(12, 0), QTimeZone::utc()));
            interview.listening = listening;
        }
        EXPECT_EQ(ReadingView::detail(interview), c.detail);
    }
}

// A timed turn differs from an untimed one just in having a words list. One default word is
// enough, because the check asks whether the list is empty and not what it holds.
Turn turn(qint64 id, bool timed)
{
    Turn t;
    t.id = id;
    t.text = QStringLiteral("Yes.");
    if (timed)
        t.words = QList<TimedWord>{TimedWord{}};
    return t;
}

// The offer needs a bookmark, a study that isn't the sample, a transcript, and no turn with timed
// words. The refused cases each break one of these conditions and keep the others.
TEST(ReadingTextsTest, RetimeIsOfferedForAnUntimedTranscriptOfARecordingOutsideTheSample)
{
    struct Case {
        const char *name;
        bool bookmark;
        bool sample;
        std::optional<QList<Turn>> turns;
        bool offered;
    };
    // A transcript without turns still gets the offer, since none of its turns is timed. In the
    // last case one timed turn among two withdraws it.
    const QList<Case> cases{
        {"untimed turns", true, false, QList<Turn>{turn(1, false), turn(2, false)}, true},
        {"no turns at all", true, false, QList<Turn>{}, true},
        {"no recording", false, false, QList<Turn>{turn(1, false)}, false},
        {"the sample study", true, true, QList<Turn>{turn(1, false)}, false},
        {"no transcript", true, false, std::nullopt, false},
        {"one timed turn is enough", true, false, QList<Turn>{turn(1, false), turn(2, true)}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile file;
        file.isSample = c.sample;
        InterviewRecord interview;
        // The bytes don't have to lead to a file: the check looks at whether a bookmark is
        // present, not where it points.
        if (c.bookmark)
            interview.sourceBookmark = QByteArray("file:///tmp/p1.flac");
        if (c.turns) {
            Transcript transcript;
            transcript.turns = *c.turns;
            interview.transcript = transcript;
        }
        EXPECT_EQ(ReadingView::needsRetime(file, interview), c.offered);
    }
    // An empty words list counts as untimed.
    StudyFile file;
    InterviewRecord interview;
    interview.sourceBookmark = QByteArray("x");
    Transcript transcript;
    transcript.turns = {turn(1, false)};
    // Present but empty, unlike the turns above, whose `words` is not set at all. Both must give
    // the same answer.
    transcript.turns[0].words = QList<TimedWord>{};
    interview.transcript = transcript;
    EXPECT_TRUE(ReadingView::needsRetime(file, interview));
}

// A transcript with `low` of 100 words below the confidence worth a listen.
InterviewRecord heardWith(std::optional<int> low)
{
    InterviewRecord interview;
    Transcript transcript;
    Turn t = turn(1, false);
    QList<TimedWord> words;
    // The first `low` words get a confidence of 0.3 and the others 0.95, so 21 gives a share of 21
    // in 100, or 0.21. Without `low` the confidences stay unset, which is not the same as a share
    // of 0.
    for (int i = 0; i < 100; ++i) {
        TimedWord word;
        word.text = QStringLiteral("w");
        if (low)
            word.confidence = i < *low ? 0.3 : 0.95;
        words.append(word);
    }
    t.words = words;
    transcript.turns = {t};
    interview.transcript = transcript;
    return interview;
}

// One notice shows at a time. A failed re-time wins, and its flag `needsYou` is true; the hint
// about hard passages has it false.
TEST(ReadingTextsTest, NoticeShowsTheProblemFirstThenHardToHear)
{
    const ReadingView::Notice hard{QStringLiteral("This recording is hard to hear in places. Plan to listen to all of it."), false};
    const QString problem = QStringLiteral("P1 couldn't be timed. Check the recording plays in a media player.");
    struct Case {
        const char *name;
        std::optional<QString> problem;
        InterviewRecord interview;
        std::optional<ReadingView::Notice> notice;
    };
    // The limit itself is not enough: 20 words in 100 give no notice and 21 do. The transcript
    // with 50 low words would earn the hint by itself, which proves that the problem goes first.
    // The text with markup must come back unchanged, as escaping isn't this function's work.
    const QList<Case> cases{
        {"a share of exactly 0.2", std::nullopt, heardWith(20), std::nullopt},
        {"a share of 0.21", std::nullopt, heardWith(21), hard},
        {"no confidences", std::nullopt, heardWith(std::nullopt), std::nullopt},
        {"no transcript", std::nullopt, InterviewRecord{}, std::nullopt},
        {"the problem over hard to hear", problem, heardWith(50), ReadingView::Notice{problem, true}},
        {"a problem shows as written", QStringLiteral("<b>&"), InterviewRecord{}, ReadingView::Notice{QStringLiteral("<b>&"), true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadingView::notice(c.problem, c.interview), c.notice);
    }
}

// The length is taken from `found`, in the UTF-16 units that `QString` counts, so it always fits
// the text.
WordingSuggestion suggestion(qint64 turn, int at, const QString &found, const QString &replacement)
{
    WordingSuggestion s;
    s.turn = turn;
    s.at = at;
    s.length = static_cast<int>(found.size());
    s.found = found;
    s.replacement = replacement;
    return s;
}

// A suggestion's id is made of its turn, its position and its replacement, such as "2:0:John". Two
// suggestions in the same turn therefore stay apart, and skipping one doesn't skip the other.
TEST(ReadingTextsTest, FirstUnskippedKeepsTheOrderGiven)
{
    const QList<WordingSuggestion> all{suggestion(2, 0, QStringLiteral("Jon"), QStringLiteral("John")),
                                       suggestion(2, 9, QStringLiteral("5"), QStringLiteral("five")),
                                       suggestion(4, 0, QStringLiteral("Ana"), QStringLiteral("Anna"))};
    EXPECT_EQ(ReadingView::firstUnskipped(all, {}), all[0]);
    EXPECT_EQ(ReadingView::firstUnskipped(all, {QStringLiteral("2:0:John")}), all[1]);
    EXPECT_EQ(ReadingView::firstUnskipped(all, {QStringLiteral("2:0:John"), QStringLiteral("2:9:five")}), all[2]);
    // With everything skipped there is no suggestion left, the same answer as for an empty list.
    EXPECT_EQ(ReadingView::firstUnskipped(all, {all[0].id(), all[1].id(), all[2].id()}), std::nullopt);
    EXPECT_EQ(ReadingView::firstUnskipped({}, {}), std::nullopt);
}

// The reason is drawn from the two texts themselves: a decimal digit in either one makes it a
// matter of writing numbers, otherwise it is about names and terms.
TEST(ReadingTextsTest, WordingReasonLooksForDecimalDigitsInEitherText)
{
    const QString numbers = QStringLiteral(", the study's way of writing numbers.");
    const QString names = QStringLiteral(", from your names and terms.");
    struct Case {
        QString found;
        QString replacement;
        QString reason;
    };
    // The mathematical digit takes two UTF-16 units in a `QString`, so a search that looks at
    // single `QChar`s would miss it and give the wrong reason.
    const QList<Case> cases{
        {QStringLiteral("5"), QStringLiteral("five"), numbers},
        {QStringLiteral("five"), QStringLiteral("5"), numbers},
        {QStringLiteral("Smyth"), QStringLiteral("Smith"), names},
        // Arabic-Indic and, beyond the first plane, mathematical digits are
        // decimal digits too; a Roman numeral and a superscript are not.
        {QStringLiteral("٣"), QStringLiteral("three"), numbers},
        {QString::fromUcs4(U"\U0001D7D0"), QStringLiteral("two"), numbers},
        {QStringLiteral("Ⅻ"), QStringLiteral("twelve"), names},
        {QStringLiteral("x²"), QStringLiteral("x squared"), names},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.found.toStdString());
        EXPECT_EQ(WordingBar::reason(suggestion(1, 0, c.found, c.replacement)), c.reason);
    }
}

// The message is plain text with a range to set in bold, so markup in an interview's words stays
// visible as characters.
TEST(ReadingTextsTest, WordingMessageSetsTheReplacementApartByPosition)
{
    const WordingBar::Message message = WordingBar::message(suggestion(1, 0, QStringLiteral("<b>Jon&"), QStringLiteral("John & co")));
    EXPECT_EQ(message.text, QStringLiteral("“<b>Jon&” might be “John & co”, from your names and terms."));
    // The range includes the quotation marks around the replacement. Cutting it out of the text
    // proves that start and length fit together.
    EXPECT_EQ(message.text.mid(message.boldFrom, message.boldLength), QStringLiteral("“John & co”"));
    EXPECT_EQ(WordingBar::replaceLabel(suggestion(1, 0, QStringLiteral("Jon"), QStringLiteral("John"))),
              QStringLiteral("Replace Jon with John"));
}

TEST(ReadingTextsTest, BarsSayWhatTheyHold)
{
    EXPECT_EQ(HeldSuggestionsBar::text(1, QStringLiteral("P1")), QStringLiteral("1 suggestion is kept back until you've read P1."));
    EXPECT_EQ(HeldSuggestionsBar::text(2, QStringLiteral("P1")), QStringLiteral("2 suggestions are kept back until you've read P1."));
    // 187 seconds are 3 minutes and 7 seconds, and the seconds are padded to two digits.
    EXPECT_EQ(AudioBar::timeText(187, 41 * 60 + 52), QStringLiteral("3:07 / 41:52"));
    // 3729 is 3600 + 120 + 9. From an hour on the hours lead, and the minutes are padded too,
    // giving 1:02:09.
    EXPECT_EQ(AudioBar::timeText(3729, 4500), QStringLiteral("1:02:09 / 1:15:00"));
    EXPECT_EQ(AudioBar::timeText(0, 0), QStringLiteral("0:00 / 0:00"));
    struct Hint {
        bool available, playing, sample, recording;
        QString hint;
    };
    // The rows go from playing, to ready, to three reasons for having no sound. The sample study
    // has its own sentence, and the last row differs from the one before it just in that a
    // recording exists but can't be played.
    for (const Hint &h : QList<Hint>{{true, true, false, true, QStringLiteral("Following along in the transcript")},
                                     {true, false, false, true, QStringLiteral("Space plays from the selected passage")},
                                     {false, false, true, false, QStringLiteral("The sample study has no recordings, only transcripts")},
                                     {false, false, false, false, QStringLiteral("No recording, only the transcript")},
                                     {false, false, false, true, QStringLiteral("The recording can't be played")}}) {
        SCOPED_TRACE(h.hint.toStdString());
        EXPECT_EQ(AudioBar::hint(h.available, h.playing, h.sample, h.recording), h.hint);
    }
    // Either flag alone is enough for the first sentence; an imported transcript is one with
    // neither.
    EXPECT_EQ(AudioBar::source(true, false), QStringLiteral("Transcribed on this computer"));
    EXPECT_EQ(AudioBar::source(false, true), QStringLiteral("Transcribed on this computer"));
    EXPECT_EQ(AudioBar::source(false, false), QStringLiteral("Imported transcript"));
}

} // namespace
} // namespace velmora
