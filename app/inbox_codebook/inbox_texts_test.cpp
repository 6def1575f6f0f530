// The inbox's decisions and texts that need no window: counts, keys, the
// source line, the passage in its turn, the doubted filing, the accept card,
// the before and after lines and the end page.
#include "app/inbox_codebook/all_reviewed.h"
#include "app/inbox_codebook/before_after.h"
#include "app/inbox_codebook/fit_doubt.h"
#include "app/inbox_codebook/inbox_counts.h"
#include "app/inbox_codebook/inbox_keys.h"
#include "app/inbox_codebook/passage_in_context.h"
#include "app/inbox_codebook/passage_source.h"
#include "app/inbox_codebook/suggestion_focus.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The counts are filled in by hand, so this covers the arithmetic and the wording without a study;
// the tallying in InboxCounts::of is not part of it.
TEST(InboxCountsTest, DetailProgressAndTabLabels)
{
    struct Case {
        const char *name;
        InboxCounts counts;
        const char *detail;
        std::optional<double> progress;
        const char *suggestions;
        const char *worth;
    };
    // The three numbers are passages, suggestions and worth a look. With {8, 0, 3}, 3 wait, 8 - 3
    // = 5 are reviewed and the share is 5 / 8 = 0.625. With {12000, 1000, 234}, 1234 wait and
    // 10766 are reviewed, written without a thousands separator.
    const Case cases[] = {
        {"no passages", {0, 0, 0}, "All 0 reviewed", std::nullopt, "Suggestions 0", "Worth a look 0"},
        {"all decided", {8, 0, 0}, "All 8 reviewed", 1.0, "Suggestions 0", "Worth a look 0"},
        {"waiting only in the other tab", {8, 0, 3}, "5 of 8 reviewed", 0.625, "Suggestions 0", "Worth a look 3"},
        {"passages never in the inbox count as reviewed", {10, 4, 0}, "6 of 10 reviewed", 0.6, "Suggestions 4",
         "Worth a look 0"},
        {"no grouping separators", {12000, 1000, 234}, "10766 of 12000 reviewed", 10766.0 / 12000,
         "Suggestions 1000", "Worth a look 234"},
    };
    for (const Case &c : cases) {
        // The trace adds the row's name to a failure message, and EXPECT lets the remaining rows
        // run after a failure. The tables below work the same way.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.counts.detail(), QString::fromUtf8(c.detail));
        // Exact comparison of doubles works because each expected share is the same correctly
        // rounded quotient that progress() computes. An empty optional differs from 0.0, so "no
        // passages" cannot pass as "none reviewed".
        EXPECT_EQ(c.counts.progress(), c.progress);
        EXPECT_EQ(c.counts.suggestionsLabel(), QString::fromUtf8(c.suggestions));
        EXPECT_EQ(c.counts.worthALookLabel(), QString::fromUtf8(c.worth));
    }
}

// A passage with just the fields the decisions read: state, theme and quote. The other fields keep
// their defaults.
Excerpt passage(ExcerptState state, std::optional<QString> theme)
{
    Excerpt e;
    // The fixed id is shared by every passage made here, so an answer stored under one passage's
    // id is found for another one too. Cases that need no answer must therefore pass an empty
    // hash.
    e.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    e.state = state;
    e.themeID = std::move(theme);
    e.quote = QStringLiteral("slept in the car");
    return e;
}

// Each row goes through decide() in its order of checks: empty queue and auto-repeat first, then
// modifiers, then the named keys, and last the typed text. A row's result often depends on an
// earlier check winning over a later one.
TEST(InboxKeysTest, EachPressToItsDecision)
{
    using Kind = InboxKeys::Decision::Kind;
    using Press = InboxKeys::Press;
    // The codebook serves to look up the better theme by id, while digits index the list below
    // from 1. So "1" gives byWeight[0], T-C, "2" gives T-A and "3" gives T-B; using the codebook's
    // order by mistake would give T-A for "1" and fail.
    const Codebook codebook{4,
                            {Theme{"T-A", "Access", {}, {}}, Theme{"T-B", "Cost", {}, {}}, Theme{"T-C", "Sleep", {}, {}}}};
    // The grid's order, which is not the codebook's.
    const QList<Theme> byWeight{codebook.themes[2], codebook.themes[0], codebook.themes[1]};
    const Excerpt suggested = passage(ExcerptState::suggested, QStringLiteral("T-A"));
    const Excerpt unfiled = passage(ExcerptState::notFiled, std::nullopt);
    const Excerpt worth = passage(ExcerptState::worthALook, QStringLiteral("T-A"));
    using Answers = QHash<QUuid, std::optional<QString>>;
    // Three different things an answer can be: no entry means the second look has not answered, an
    // entry without a value means it found no better theme, and an entry with a value names one.
    const Answers none;
    const Answers noBetter{{worth.id, std::nullopt}};
    const Answers better{{worth.id, QStringLiteral("T-B")}};
    // An id the codebook lacks. decide() looks the theme up before it files, so this answer ends
    // in keep, not in a filing under a theme that no longer exists.
    const Answers gone{{worth.id, QStringLiteral("T-GONE")}};
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    // Qt sets this flag for keys of the numeric keypad. decide() masks it out before testing for
    // modifiers, so keypad Enter and digits work, yet Ctrl together with it is still refused.
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    struct Case {
        const char *name;
        Press press;
        std::optional<Excerpt> head;
        Answers answers;
        InboxKeys::Decision expected;
    };
    // `ignored` leaves the key to the window, whereas `nothing` swallows it, as for Return on a
    // passage without a theme. Ctrl+1 and Meta+n carry the texts "1" and "n", so just the modifier
    // check stops them from filing. Caps Lock sets no modifier, and "N" is refused because the
    // text is compared with a lower-case "n". "4" and "9" are valid digits but lie beyond the
    // three themes; "0" is no valid digit at all.
    const Case cases[] = {
        {"nothing waits", {Qt::Key_Return, plain, "\r", false}, std::nullopt, none, {Kind::ignored, {}}},
        {"Return accepts a suggestion", {Qt::Key_Return, plain, "\r", false}, suggested, none, {Kind::accept, {}}},
        {"keypad Enter is Return", {Qt::Key_Enter, pad, "\r", false}, suggested, none, {Kind::accept, {}}},
        {"Return without a theme is handled and does nothing", {Qt::Key_Return, plain, "\r", false}, unfiled, none,
         {Kind::nothing, {}}},
        {"Return before any answer keeps", {Qt::Key_Return, plain, "\r", false}, worth, none, {Kind::keep, {}}},
        {"Return with no better theme keeps", {Qt::Key_Return, plain, "\r", false}, worth, noBetter, {Kind::keep, {}}},
        {"Return files under the better theme", {Qt::Key_Return, plain, "\r", false}, worth, better,
         {Kind::file, "T-B"}},
        {"Return keeps when the better theme left the codebook", {Qt::Key_Return, plain, "\r", false}, worth, gone,
         {Kind::keep, {}}},
        {"Backspace", {Qt::Key_Backspace, plain, "\b", false}, suggested, none, {Kind::notRelevant, {}}},
        {"Delete", {Qt::Key_Delete, plain, "\x7f", false}, worth, none, {Kind::notRelevant, {}}},
        {"Escape", {Qt::Key_Escape, plain, "\x1b", false}, suggested, none, {Kind::open, {}}},
        {"1 is the heaviest theme", {Qt::Key_1, plain, "1", false}, suggested, none, {Kind::file, "T-C"}},
        {"3 is the third", {Qt::Key_3, plain, "3", false}, unfiled, none, {Kind::file, "T-B"}},
        {"a keypad digit", {Qt::Key_2, pad, "2", false}, suggested, none, {Kind::file, "T-A"}},
        {"4 with three themes", {Qt::Key_4, plain, "4", false}, suggested, none, {Kind::ignored, {}}},
        {"9 with three themes", {Qt::Key_9, plain, "9", false}, suggested, none, {Kind::ignored, {}}},
        {"0", {Qt::Key_0, plain, "0", false}, suggested, none, {Kind::ignored, {}}},
        {"n", {Qt::Key_N, plain, "n", false}, suggested, none, {Kind::newTheme, {}}},
        {"Shift-N", {Qt::Key_N, Qt::ShiftModifier, "N", false}, suggested, none, {Kind::ignored, {}}},
        {"N under Caps Lock", {Qt::Key_N, plain, "N", false}, suggested, none, {Kind::ignored, {}}},
        {"a digit under Caps Lock still files", {Qt::Key_1, plain, "1", false}, suggested, none, {Kind::file, "T-C"}},
        {"Ctrl+1", {Qt::Key_1, Qt::ControlModifier, "1", false}, suggested, none, {Kind::ignored, {}}},
        {"Ctrl+Z", {Qt::Key_Z, Qt::ControlModifier, "\x1a", false}, suggested, none, {Kind::ignored, {}}},
        {"Alt+Return", {Qt::Key_Return, Qt::AltModifier, "\r", false}, suggested, none, {Kind::ignored, {}}},
        {"Ctrl+Backspace", {Qt::Key_Backspace, Qt::ControlModifier, {}, false}, suggested, none, {Kind::ignored, {}}},
        {"Meta+n", {Qt::Key_N, Qt::MetaModifier, "n", false}, suggested, none, {Kind::ignored, {}}},
        {"Ctrl with the keypad flag", {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, "1", false}, suggested,
         none, {Kind::ignored, {}}},
        {"a held key repeats nothing", {Qt::Key_Return, plain, "\r", true}, suggested, none, {Kind::ignored, {}}},
        {"another letter", {Qt::Key_J, plain, "j", false}, suggested, none, {Kind::ignored, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole decision is compared, kind and theme id, so a right kind with a wrong theme
        // fails too.
        EXPECT_EQ(InboxKeys::decide(c.press, c.head, c.answers, byWeight, codebook), c.expected);
    }
}

// Pins which part of an interviewer's turn the source line quotes: the last sentence, with a
// question mark kept and a closing full stop or exclamation mark dropped.
TEST(PassageSourceTest, ShortQuestion)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // "Tell me about nights. Then the day." gives "Then the day", while "How do you rest?" keeps
    // its mark. Text with no words in it comes back as it was. Spaces and tabs around the sentence
    // go, but a line break stays, as in "\nLine two?". The ellipsis character and the full-width
    // question mark do not end a sentence, so those texts stay whole apart from outer spaces.
    const Case cases[] = {
        {"", ""},
        {"...?!", "...?!"},
        {"How do you rest?", "How do you rest?"},
        {"You said nights are hard. How do you rest?", "How do you rest?"},
        {"Tell me about nights. Then the day.", "Then the day"},
        {"Was it hard! Really hard!", "Really hard"},
        {"Why? ", "Why? "},
        {"Why? And then", "And then"},
        {"\tAnd then\t?", "And then?"},
        {"Line one?\nLine two?", "\nLine two?"},
        {"どうでしたか？ 夜は？", "どうでしたか？ 夜は？"},
        {" 夜は？ ", "夜は？"},
        {"So… you slept there?", "So… you slept there?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PassageSource::shortQuestion(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

// The code is fixed at P3, which is why each expected source line begins with it. The id is random
// because no expectation here depends on it.
InterviewRecord interview(QList<Turn> turns, QString role = {})
{
    InterviewRecord r;
    r.id = QUuid::createUuid();
    r.code = QStringLiteral("P3");
    r.role = std::move(role);
    r.transcript = Transcript{QStringLiteral("en"), {}, std::move(turns)};
    return r;
}

// `start` is in seconds, and no value means the turn's time is unknown, which is not the same as
// 0.
Turn turn(qint64 id, SpeakerRole role, const char *text, std::optional<double> start)
{
    return Turn{id, role, QString::fromUtf8(text), start, std::nullopt, std::nullopt};
}

// Checks the pieces of the source line in order: the code with the role, the time, the question
// before the passage and an optional note. The "·" between pieces is an item of its own, and none
// is left dangling when a piece is missing.
TEST(PassageSourceTest, TheLineOfEachKindOfInterview)
{
    const auto I = SpeakerRole::interviewer, P = SpeakerRole::participant;
    // Start times show as m:ss, or h:mm:ss from an hour on: 725 is 12:05, and 3725.5 is 1:02:05
    // with the fraction dropped. Turn 5 has no time, so its line goes straight from the code to
    // the question.
    const QList<Turn> talk{turn(1, I, "Hello. How did nights go?", 0), turn(2, P, "Badly.", 65),
                           turn(3, P, "I slept in the car.", 725), turn(4, I, "Why?", 3725.5),
                           turn(5, P, "It was quiet.", std::nullopt)};
    // An interview without a transcript has neither turns nor times to draw on; its line comes
    // down to the code and the note.
    InterviewRecord noTranscript = interview({});
    noTranscript.transcript.reset();
    struct Case {
        const char *name;
        InterviewRecord interview;
        qint64 turn;
        QString extra;
        QStringList expected;
    };
    // The question is searched for backwards from the passage: turn 3 passes over the
    // participant's turn 2 to reach turn 1, and just the last sentence of that turn is quoted.
    // Turn 4 is itself the interviewer's, yet it shows the earlier question, not its own. Turn 1
    // starts at 0, which shows as "0:00" and is not taken for a missing time. Markup in the note
    // stays as typed.
    const Case cases[] = {
        {"the question however far back", interview(talk, "Nurse"), 3, {},
         {"P3 · Nurse", "12:05", "·", "after “How did nights go?”"}},
        {"an hour in, with a note", interview(talk), 4, "filed under Cost",
         {"P3", "1:02:05", "·", "after “How did nights go?”", "·", "filed under Cost"}},
        {"a turn without a time keeps its question", interview(talk), 5, {}, {"P3", "·", "after “Why?”"}},
        {"the first turn", interview(talk), 1, {}, {"P3", "0:00"}},
        {"one voice, no interviewer", interview({turn(1, P, "Yes.", 3), turn(2, P, "No.", 9)}), 2, {}, {"P3", "0:09"}},
        {"a turn the transcript lacks", interview(talk), 9, {}, {"P3"}},
        {"no transcript", noTranscript, 1, "filed under <b>&amp;</b>", {"P3", "·", "filed under <b>&amp;</b>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Excerpt e;
        // The turn number is what ties the passage to the transcript; 9 matches no turn, so time
        // and question both drop out.
        e.turn = c.turn;
        EXPECT_EQ(PassageSource::items({c.interview, e}, c.extra), c.expected);
    }
}

// The text is empty both for a passage without a theme and for an id the codebook lacks, so a
// removed theme leaves no trace in the line. A known theme's name is inserted unescaped, "&" and
// tags included.
TEST(PassageSourceTest, FiledUnderOnlyAThemeOfTheCodebook)
{
    const Codebook codebook{1, {Theme{"T-A", "Cost & <b>care</b>", {}, {}}}};
    Excerpt e;
    EXPECT_EQ(PassageSource::filedUnder(e, codebook), "");
    e.themeID = QStringLiteral("T-GONE");
    EXPECT_EQ(PassageSource::filedUnder(e, codebook), "");
    e.themeID = QStringLiteral("T-A");
    EXPECT_EQ(PassageSource::filedUnder(e, codebook), "filed under Cost & <b>care</b>");
}

// Pins the text shown for a turn and the passage's range in it. Ranges count UTF-16 units with the
// end excluded: "in the car" starts at 8 and is 10 long, hence {8, 18}.
TEST(PassageInContextTest, WhereThePassageStandsInItsTurn)
{
    using Split = PassageInContext::Split;
    // The same sentence in two Unicode spellings: "é" as one unit here, and below as "e" followed
    // by a combining accent, two units. They look alike but differ as strings, so a plain search
    // for one in the other finds nothing.
    const QString composed = QStringLiteral("Un caf\u00e9 le soir.");
    const QString decomposed = QStringLiteral("Un cafe\u0301 le soir.");
    struct Case {
        const char *name;
        QString turn;
        QString quote;
        Split expected;
    };
    // Both spellings are brought to the composed form, so "café" is {3, 7} whichever side was
    // decomposed. A match may not cut a visible character: the thumb with a skin tone is four
    // units, and the bare thumb at its start is refused. In the last row the search goes on past
    // those 4 units and the 5 of " and " to {9, 11}. When nothing matches, the turn is still
    // returned, without a range.
    const Case cases[] = {
        {"inside", "I slept in the car, mostly.", "in the car", {"I slept in the car, mostly.", TextRange{8, 18}}},
        {"twice: the first", "car, then car", "car", {"car, then car", TextRange{0, 3}}},
        {"the whole turn", "Badly.", "Badly.", {"Badly.", TextRange{0, 6}}},
        {"case differs", "I slept in the car.", "In the car", {"I slept in the car.", std::nullopt}},
        {"an empty quote", "Badly.", "", {"Badly.", std::nullopt}},
        {"a decomposed turn shows composed", decomposed, QStringLiteral("caf\u00e9"), {composed, TextRange{3, 7}}},
        {"a decomposed quote", composed, QStringLiteral("cafe\u0301"), {composed, TextRange{3, 7}}},
        {"no match inside a character", QStringLiteral("ok \U0001F44D\U0001F3FD ok"), QStringLiteral("\U0001F44D"),
         {QStringLiteral("ok \U0001F44D\U0001F3FD ok"), std::nullopt}},
        {"a later match on whole characters", QStringLiteral("\U0001F44D\U0001F3FD and \U0001F44D"),
         QStringLiteral("\U0001F44D"), {QStringLiteral("\U0001F44D\U0001F3FD and \U0001F44D"), TextRange{9, 11}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassageInContext::split(c.turn, c.quote), c.expected);
    }
}

// Follows each combination of answer, running check and failure to what the card shows, without
// building a card.
TEST(FitDoubtTest, EachStateToItsTextButtonsAndGrid)
{
    using State = FitDoubt::State;
    // The definitions begin with a capital so that the lowered first letter of the status line can
    // be seen: "What it costs" becomes "what it costs".
    const Codebook codebook{2,
                            {Theme{"T-A", "Access", "Getting care", {}}, Theme{"T-B", "Cost", "What it costs", {}}}};
    const Excerpt filed = passage(ExcerptState::worthALook, QStringLiteral("T-A"));
    // Without a theme there is nothing to keep the passage in, so `current` stays empty and the
    // card offers no keep button.
    const Excerpt unthemed = passage(ExcerptState::worthALook, std::nullopt);
    using Answers = QHash<QUuid, std::optional<QString>>;
    const Answers none;
    const Answers noBetter{{filed.id, std::nullopt}};
    const Answers better{{filed.id, QStringLiteral("T-B")}};
    // An answer whose theme has left the codebook. It must read as "no better theme", in step with
    // InboxKeys, where Return keeps the passage in that case.
    const Answers gone{{filed.id, QStringLiteral("T-GONE")}};
    // Waiting and checking share this text, so the card does not change its wording when the
    // comparison starts.
    const QString checkingText = "Checking which theme it reads more like, on this computer.";
    const QString failedText = "Velmora couldn't compare the themes just now. Keep it here, or choose one below.";
    const QString noBetterText =
        "The fit check doubts this filing, and no other theme fits better. Keep it, or choose one below.";
    struct Case {
        const char *name;
        Excerpt excerpt;
        Answers answers;
        bool checking;
        bool failed;
        State state;
        QString status;
        bool move;
        bool keep;
        bool grid;
    };
    // The grid opens in the two states that leave the choice to the reader, noBetter and failed.
    // While the check is pending or a better theme is named it stays closed.
    const Case cases[] = {
        {"waiting to start", filed, none, false, false, State::waiting, checkingText, false, true, false},
        {"checking", filed, none, true, false, State::checking, checkingText, false, true, false},
        {"better theme found", filed, better, false, false, State::betterFound,
         "This reads more like Cost: what it costs", true, true, false},
        {"no better theme", filed, noBetter, false, false, State::noBetter, noBetterText, false, true, true},
        {"the better theme left the codebook", filed, gone, false, false, State::noBetter, noBetterText, false, true,
         true},
        {"comparison failed", filed, none, false, true, State::failed, failedText, false, true, true},
        {"no theme: no Keep in", unthemed, none, true, false, State::checking, checkingText, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FitDoubt shown = FitDoubt::of(c.excerpt, codebook, c.answers, c.checking, c.failed);
        EXPECT_EQ(shown.state, c.state);
        EXPECT_EQ(shown.status, c.status);
        // The optional themes double as switches for the buttons: `better` stands for the move
        // button, `current` for the keep button.
        EXPECT_EQ(shown.better.has_value(), c.move);
        EXPECT_EQ(shown.current.has_value(), c.keep);
        EXPECT_EQ(shown.grid, c.grid);
    }
}

// Covers the sentence that names the better theme, the range of the name inside it and the labels
// of the two buttons.
TEST(FitDoubtTest, BetterThemeTextAndLabels)
{
    struct Case {
        const char *name;
        Theme theme;
        const char *text;
    };
    // Just the first character of the definition is lowered, so "Money Spent on care." keeps its
    // second capital. The decomposed "É" is an "E" plus a combining accent: the letter is lowered
    // and the accent stays with it. The full stop belongs to the form without a definition;
    // otherwise the definition's own ending is kept.
    const Case cases[] = {
        {"no definition", {"T", "Cost", "", {}}, "This reads more like Cost."},
        {"a capital lowered", {"T", "Cost", "Money Spent on care.", {}}, "This reads more like Cost: money Spent on care."},
        {"no full stop added", {"T", "Cost", "what it costs", {}}, "This reads more like Cost: what it costs"},
        {"a decomposed capital lowered whole", {"T", "Zeal", "E\u0301lan and drive", {}},
         "This reads more like Zeal: e\u0301lan and drive"},
        {"markup shows as typed", {"T", "<b>Cost</b> & *care*", "", {}}, "This reads more like <b>Cost</b> & *care*."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [text, name] = FitDoubt::betterText(c.theme);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // Cutting the range out of the text must give back the name. "This reads more like " is 21
        // units long, so for "Cost" the range runs from 21 to 25.
        EXPECT_EQ(text.mid(name.start, name.length()), c.theme.name);
    }
    // In a Qt button text a single "&" marks a shortcut letter. The labels keep the name as typed,
    // so escaping is left to whoever puts them on a button.
    const Theme amp{"T", "Cost & care", "", {}};
    EXPECT_EQ(FitDoubt::moveLabel(amp), "Move to Cost & care");
    EXPECT_EQ(FitDoubt::keepLabel(amp), "Keep in Cost & care");
}

// Covers the line with the number of excerpts and the people they come from, who may be given in
// any order.
TEST(SuggestionFocusTest, SuggestedLine)
{
    struct Case {
        qsizetype count;
        QStringList people;
        const char *line;
    };
    // Codes are sorted as text, not by number, so P10 comes before P2. The singular is used for 1
    // alone, so 0 takes "excerpts". Without people the ", from" part is left out, and 1200 has no
    // separator.
    const Case cases[] = {
        {1, {"P3"}, "Suggested · 1 excerpt so far, from P3"},
        {2, {}, "Suggested · 2 excerpts so far"},
        {0, {}, "Suggested · 0 excerpts so far"},
        {4, {"P4", "P1", "P3"}, "Suggested · 4 excerpts so far, from P1, P3 and P4"},
        {2, {"P2", "P10"}, "Suggested · 2 excerpts so far, from P10 and P2"},
        {1200, {"P1"}, "Suggested · 1200 excerpts so far, from P1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SuggestionFocus::suggestedLine(c.count, c.people), QString::fromUtf8(c.line));
    }
}

// The explanation is picked by priority: a refusal by the model first, then a code, then the
// general hint.
TEST(SuggestionFocusTest, WhyAPassageHasNoTheme)
{
    struct Case {
        const char *name;
        // Three values, of which just `true` means the model declined; unset and false both go on
        // to the code.
        std::optional<bool> declined;
        QString code;
        const char *expected;
    };
    const char *declined = "No suggestion for this one. The on-device model declined to read it, which happens with "
                           "some sensitive subjects. Your study is fine: file it yourself, or leave it unfiled.";
    const Case cases[] = {
        {"declined wins over a code", true, "rest", declined},
        {"a code", false, "rest & <i>sleep</i>", "Code: rest & <i>sleep</i>. Choose a theme below, or start a new one with N."},
        {"unset declined, a code", std::nullopt, "rest", "Code: rest. Choose a theme below, or start a new one with N."},
        {"nothing", std::nullopt, "", "Choose one below, or leave it unfiled."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Excerpt e;
        e.declined = c.declined;
        e.code = c.code;
        EXPECT_EQ(SuggestionFocus::explanation(e), QString::fromUtf8(c.expected));
    }
}

// Checks how two versions of a text are trimmed to the words around their difference.
TEST(BeforeAfterTest, TheTwoLines)
{
    // Thirteen words that differ in the seventh. With 5 words of context on either side the lines
    // run from the second word to the twelfth, so one word is cut at each end and the trimming
    // shows.
    const QString longBefore = "one two three four five six seven eight nine ten eleven twelve thirteen";
    const QString longNow = "one two three four five six SEVEN eight nine ten eleven twelve thirteen";
    struct Case {
        const char *name;
        QString before;
        QString now;
        // How many unchanged words to keep on either side of the change; no value means the lines
        // are not cut.
        std::optional<int> context;
        QString expectedBefore;
        QString expectedNow;
    };
    // In the first row "the" became "a", and one word either side gives "in the car" and "in a
    // car". For words added at the end, the 3 shared words before them remain, and the old line
    // has nothing after those. If just the spacing differs, no word has changed, and both texts
    // come back uncut with their own spaces and tabs.
    const Case cases[] = {
        {"one middle word, context 1", "we slept in the car", "we slept in a car", 1, "in the car", "in a car"},
        {"context 5 in a long turn", longBefore, longNow, 5, "two three four five six seven eight nine ten eleven twelve",
         "two three four five six SEVEN eight nine ten eleven twelve"},
        {"words added at the end", "we slept in the car", "we slept in the car most nights", 3, "in the car",
         "in the car most nights"},
        {"same words, other spacing, kept as given", "we  slept\tthere", "we slept there", 5, "we  slept\tthere",
         "we slept there"},
        {"without a context, whole", longBefore, longNow, std::nullopt, longBefore, longNow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BeforeAfter::lines(c.before, c.now, c.context), std::make_pair(c.expectedBefore, c.expectedNow));
    }
}

// Covers the two sentences of the end page: what became of the passages, and which interviews
// still hold suggestions back.
TEST(AllReviewedTest, SummaryAndWaitingInterviews)
{
    // `held` may be absent or an empty list. Neither makes the interview wait; it takes at least
    // one held suggestion.
    const auto withExcerpts = [](QString code, QList<Excerpt> excerpts, std::optional<QList<Excerpt>> held) {
        InterviewRecord r;
        r.id = QUuid::createUuid();
        r.code = std::move(code);
        r.excerpts = std::move(excerpts);
        r.heldSuggestions = std::move(held);
        return r;
    };
    const Excerpt kept = passage(ExcerptState::kept, QStringLiteral("T-A"));
    // Kept but without a theme, so it counts under "not filed" and not under "kept".
    const Excerpt keptBare = passage(ExcerptState::kept, std::nullopt);
    const Excerpt suggested = passage(ExcerptState::suggested, QStringLiteral("T-A"));
    struct Case {
        const char *name;
        QList<InterviewRecord> interviews;
        const char *summary;
        const char *waiting;
    };
    // The second row has three passages but a sum of 1 + 1: the open suggestion is in neither
    // number, although it has a theme. Held suggestions are left out of both numbers too. The
    // pronoun follows the number of interviews, "it" for one and "them" for two.
    const Case cases[] = {
        {"nothing at all", {}, "0 passages kept, 0 not filed.", ""},
        {"a kept passage without a theme is not filed; a suggestion with one is neither",
         {withExcerpts("P1", {kept, keptBare, suggested}, std::nullopt)}, "1 passages kept, 1 not filed.", ""},
        {"an empty held list waits for nothing", {withExcerpts("P1", {}, QList<Excerpt>{})},
         "0 passages kept, 0 not filed.", ""},
        {"one waiting", {withExcerpts("P1", {}, std::nullopt), withExcerpts("P2", {}, QList<Excerpt>{suggested})},
         "0 passages kept, 0 not filed.", "Suggestions for P2 are kept back until you've read it."},
        {"two waiting", {withExcerpts("P2", {}, QList<Excerpt>{suggested}), withExcerpts("P3", {}, QList<Excerpt>{suggested})},
         "0 passages kept, 0 not filed.", "Suggestions for P2 and P3 are kept back until you've read them."},
    };
    // The codes are joined for the user's locale; here a British one.
    const QLocale before;
    // The default locale is global to the process, so the value saved above has to be put back or
    // later tests would join their lists differently.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh study for each row, so no interview carries over into the next summary.
        StudyFile study;
        study.interviews = c.interviews;
        const AllReviewed::Summary summary = AllReviewed::summary(study);
        EXPECT_EQ(AllReviewed::summaryText(summary), QString::fromUtf8(c.summary));
        EXPECT_EQ(AllReviewed::waitingText(summary), QString::fromUtf8(c.waiting));
    }
    // Reached even after a failed row, since EXPECT does not leave the function; an ASSERT in the
    // loop would skip this.
    QLocale::setDefault(before);
}

} // namespace
} // namespace velmora
