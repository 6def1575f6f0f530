#include "core/transcripts/transcript_import.h"

#include "core/study/text_kit.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/transcript_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

QString fixture(const char *name)
{
    QFile file(testing_support::fixturePath(QStringLiteral("core/transcripts/testdata/") + QString::fromUtf8(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

struct ExpectedTurn {
    SpeakerRole role;
    std::optional<double> start;
    const char *text;
};

void expectTurns(const Transcript &transcript, const QList<ExpectedTurn> &expected)
{
    ASSERT_EQ(transcript.turns.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Turn &turn = transcript.turns[i];
        EXPECT_EQ(turn.id, int(i + 1));
        EXPECT_EQ(turn.speaker, expected[i].role);
        EXPECT_EQ(turn.start, expected[i].start);
        EXPECT_EQ(turn.text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(turn.words, std::nullopt);
        EXPECT_EQ(turn.voice, std::nullopt);
    }
}

QStringList speakersOf(const char *text)
{
    return TranscriptImport::parse(QString::fromUtf8(text), QString(), QString()).speakers;
}

constexpr SpeakerRole I = SpeakerRole::interviewer;
constexpr SpeakerRole P = SpeakerRole::participant;

} // namespace

TEST(TranscriptImport, readsAWebVttFileWithVoiceTags)
{
    const TranscriptImport::Result result
        = TranscriptImport::parse(fixture("interview.vtt"), QStringLiteral("en"), QStringLiteral("How do neighbours organise?"));
    EXPECT_EQ(result.transcript.language, QStringLiteral("en"));
    EXPECT_EQ(result.transcript.question, QStringLiteral("How do neighbours organise?"));
    // No interviewer word: Maria, who asks, is chosen; the cue without a
    // voice tag continues Tom's turn.
    expectTurns(result.transcript,
                {{I, 1.2, "Thanks for making the time. How did it all start?"},
                 {P, 5.1, "It started in 2019, when the bakery on our street closed. We had nowhere to meet any more."},
                 {I, 13.9, "And who took the first step?"},
                 {P, 16.8, "My neighbour, Ruth. She put a note through every door on the street. Forty people came to "
                           "the first meeting."}});
    EXPECT_EQ(result.speakers, (QStringList{"Maria", "Tom"}));
    EXPECT_EQ(result.names, (QStringList{"Maria", "Tom"}));
    EXPECT_EQ(result.participantNames, (QStringList{"Tom"}));
}

TEST(TranscriptImport, webVttHeaderAndCommentBlocksAreNotSpeech)
{
    const QString vtt = QStringLiteral("WEBVTT - Neighbours\nKind: captions\nLanguage: en\n\n"
                                       "NOTE\nRecorded in May.\nSecond line: still a comment\n\n"
                                       "00:00:01.000 --> 00:00:03.000\n<v Maria>How did it start?</v>\n\n"
                                       "00:00:04.000 --> 00:00:06.000\n<v Tom>With a note.</v>\n");
    const TranscriptImport::Result result = TranscriptImport::parse(vtt, QStringLiteral("en"), QStringLiteral("q"));
    EXPECT_EQ(result.speakers, (QStringList{"Maria", "Tom"}));
    EXPECT_EQ(result.participantNames, (QStringList{"Tom"}));
    expectTurns(result.transcript, {{I, 1.0, "How did it start?"}, {P, 4.0, "With a note."}});

    // Only a WebVTT file has such blocks, and only between cues. The header
    // runs to the first empty line whatever it holds, as players read it:
    // the old region settings and even a cue timing inside it are no speech.
    const struct {
        const char *name;
        const char *text;
        QStringList speakers;
    } cases[] = {
        {"plain text", "NOTE\nAnna: Hello", {"Anna"}},
        {"SRT cue text reading NOTE", "1\n00:00:01,000 --> 00:00:02,000\nNOTE\nAnna: hi\n", {"Anna"}},
        {"WebVTT cue text beginning with NOTE", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nNOTE loud\nAnna: hi\n", {"Anna"}},
        {"old region settings", "WEBVTT\nRegion: id=fred lines=3\nRegion: id=bill lines=2\n\n"
                                "00:00:01.000 --> 00:00:02.000 region:fred\nAnna: hi\n", {"Anna"}},
        {"a timing inside the header", "WEBVTT\n00:00:00.000 --> 00:00:01.000\nRegion: id=fred lines=3\n\n"
                                       "00:00:01.000 --> 00:00:02.000\nAnna: hi\n", {"Anna"}},
        {"a header that is the whole file", "WEBVTT\n00:00:01.000 --> 00:00:02.000\nAnna: hi\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptImport::Result result
            = TranscriptImport::parse(QString::fromUtf8(c.text), QStringLiteral("en"), QStringLiteral("q"));
        EXPECT_EQ(result.speakers, c.speakers);
        EXPECT_EQ(result.transcript.turns.isEmpty(), c.speakers.isEmpty());
    }
}

TEST(TranscriptImport, readsAnSrtFileWithLabels)
{
    const TranscriptImport::Result result = TranscriptImport::parse(fixture("interview.srt"), QStringLiteral("en"), QString());
    expectTurns(result.transcript,
                {{I, 1.0, "Could you tell me about your first year at the plant?"},
                 {P, 5.0, "It was hard. The night shifts were the worst part. I didn't sleep properly for months."},
                 {I, 12.5, "What helped?"},
                 {P, 61.25, "My team. We looked out for each other."}});
    EXPECT_EQ(result.speakers, (QStringList{"Interviewer", "Anna"}));
    EXPECT_EQ(result.names, (QStringList{"Anna"}));
    EXPECT_EQ(result.participantNames, (QStringList{"Anna"}));
}

TEST(TranscriptImport, readsALabelledPlainTranscriptWithCrlfAndTimeStamps)
{
    const QString text = fixture("interview.txt");
    ASSERT_TRUE(text.contains(QStringLiteral("\r\n")));
    const TranscriptImport::Result result = TranscriptImport::parse(text, QStringLiteral("en"), QString());
    expectTurns(result.transcript,
                {{P, std::nullopt, "Interview with participant 07 - community garden Recorded 14 March, transcribed by hand"},
                 {I, 5, "How long have you had the allotment?"},
                 {P, 9, "About twelve years now. We took it over from my uncle."},
                 {I, 75, "What does a normal Saturday look like?"},
                 {P, 80, "Early start, usually. Coffee, then the beds. In summer it's watering, mostly."},
                 {I, std::nullopt, "Anything else you'd like to add?"},
                 {P, std::nullopt, "Only that everyone should try it."}});
    EXPECT_EQ(result.speakers, (QStringList{"Q", "Jonas"}));
    EXPECT_EQ(result.names, (QStringList{"Jonas"}));
    EXPECT_EQ(result.participantNames, (QStringList{"Jonas"}));
    // Parsing is a pure function of its input.
    EXPECT_EQ(TranscriptImport::parse(text, QStringLiteral("en"), QString()), result);
}

TEST(TranscriptImport, timeReadsOnlyAsciiDigitsWithOneDecimalPoint)
{
    const struct {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"01:02,5", 62.5},
        {"1:02:03", 3723},
        {"00:00:01.000", 1},
        {"::5:3", 303},
        {"1:5.", 65},
        {"0:.5", 0.5},
        {"5", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"1.2.3:4", std::nullopt},
        {"1:.", std::nullopt},
        {"nan:00", std::nullopt},
        {"00:nan", std::nullopt},
        {"inf:1", std::nullopt},
        {"0x10:00", std::nullopt},
        {"1e3:00", std::nullopt},
        {"-1:00", std::nullopt},
        {"+1:00", std::nullopt},
        {" 1:00", std::nullopt},
        {"\u0661\u0662:\u0663\u0660", std::nullopt},
        {"\uFF11:\uFF10\uFF10", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TranscriptImport::time(QString::fromUtf8(c.text)), c.expected);
    }
    // Digits too many for a double are no time either.
    EXPECT_EQ(TranscriptImport::time(QString(400, u'9') + QStringLiteral(":00")), std::nullopt);
}

TEST(TranscriptImport, importedStartsAreAlwaysFinite)
{
    const char *const texts[] = {
        "WEBVTT\n\nnan --> inf\n<v Anna>Hello\n\ninf:00 --> 1:00\nAgain\n",
        "1\n0x1p3:00 --> 00:05\nAnna: Hello\n",
        "[nan:nan] Anna: Hello\ninf:inf Tom: Hi\n",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const TranscriptImport::Result result = TranscriptImport::parse(QString::fromUtf8(text), QString(), QString());
        ASSERT_FALSE(result.transcript.turns.isEmpty());
        for (const Turn &turn : result.transcript.turns)
            EXPECT_TRUE(!turn.start || std::isfinite(*turn.start));
    }
}

TEST(TranscriptImport, leadingTimeAndLabel)
{
    using Stamp = std::optional<std::pair<double, QString>>;
    const struct {
        const char *line;
        Stamp expected;
    } stamps[] = {
        {"[00:01:15] Anna: Yes", std::pair{75.0, QStringLiteral("Anna: Yes")}},
        {"(1:05) - Right", std::pair{65.0, QStringLiteral("Right")}},
        {"10:30 is when we met", std::pair{630.0, QStringLiteral("is when we met")}},
        {"0:05 \u2014 so \u2013", std::pair{5.0, QStringLiteral("so")}},
        {"[00:01:15 Anna: Yes", std::nullopt},
        {"12,5 kilos", std::nullopt},
        {"10:30", std::nullopt},
        {"[1:00) ok", std::pair{60.0, QStringLiteral("ok")}},
        {"Anna: 10:30", std::nullopt},
    };
    for (const auto &c : stamps) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TranscriptImport::leadingTime(QString::fromUtf8(c.line)), c.expected);
    }

    using Label = std::optional<std::pair<QString, QString>>;
    const struct {
        const char *line;
        Label expected;
    } labels[] = {
        {"Anna: Yes, I think so", std::pair{QStringLiteral("Anna"), QStringLiteral("Yes, I think so")}},
        {"  Mary Ann Lee :  hello ", std::pair{QStringLiteral("Mary Ann Lee"), QStringLiteral("hello")}},
        {"Speaker 2: fine", std::pair{QStringLiteral("Speaker 2"), QStringLiteral("fine")}},
        {"Note: the tape stopped", std::pair{QStringLiteral("Note"), QStringLiteral("the tape stopped")}},
        {"q: why?", std::pair{QStringLiteral("q"), QStringLiteral("why?")}},
        {"int: and then", std::pair{QStringLiteral("int"), QStringLiteral("and then")}},
        {"\u00C9lodie: oui", std::pair{QStringLiteral("\u00C9lodie"), QStringLiteral("oui")}},
        {"Anna:", std::nullopt},
        {"the time was: late", std::nullopt},
        {"Well, then: yes", std::nullopt},
        {"1: yes", std::nullopt},
        {"one two three four: yes", std::nullopt},
        {"Anna Bella Cora Dee: yes", std::nullopt},
        {"\u201CQuote: yes", std::nullopt},
        {"Abcdefghijklmnopqrstuvwxyzabcde: yes", std::nullopt},
        {"no colon here", std::nullopt},
        // Real names: titles, initials, particles, scripts without case.
        {"Dr. Chen: yes", std::pair{QStringLiteral("Dr. Chen"), QStringLiteral("yes")}},
        {"Mr. Smith: yes", std::pair{QStringLiteral("Mr. Smith"), QStringLiteral("yes")}},
        {"A.J. Lopez: yes", std::pair{QStringLiteral("A.J. Lopez"), QStringLiteral("yes")}},
        {"St. John: yes", std::pair{QStringLiteral("St. John"), QStringLiteral("yes")}},
        {"Neil deGrasse Tyson: yes", std::pair{QStringLiteral("Neil deGrasse Tyson"), QStringLiteral("yes")}},
        {"Ana de la Cruz: yes", std::pair{QStringLiteral("Ana de la Cruz"), QStringLiteral("yes")}},
        {"Dr. Ana de la Cruz: yes", std::pair{QStringLiteral("Dr. Ana de la Cruz"), QStringLiteral("yes")}},
        {"李明: 是的", std::pair{QStringLiteral("李明"), QStringLiteral("是的")}},
        {"محمد علي: yes", std::pair{QStringLiteral("محمد علي"), QStringLiteral("yes")}},
        {"Interviewer1: hi", std::pair{QStringLiteral("Interviewer1"), QStringLiteral("hi")}},
        {"interviewer 2: hi", std::pair{QStringLiteral("interviewer 2"), QStringLiteral("hi")}},
        {"Interviewee: hi", std::pair{QStringLiteral("Interviewee"), QStringLiteral("hi")}},
        // What still is no name.
        {"de la Cruz: yes", std::nullopt},
        {"Ana de: yes", std::nullopt},
        {"Ana de la Cruz Lopez Diaz: yes", std::nullopt},
        {"I told Anna: yes", std::nullopt},
        {"We asked Dr. Chen: why", std::nullopt},
        {"I was tired. So: yes", std::nullopt},
        {"Anna... Well: yes", std::nullopt},
        {".Net: yes", std::nullopt},
        {"Room 10.5: yes", std::nullopt},
        {"interviewers: hi", std::nullopt},
        {"interviewer two: hi", std::nullopt},
    };
    for (const auto &c : labels) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TranscriptImport::label(QString::fromUtf8(c.line)), c.expected);
    }
}

TEST(TranscriptImport, blocksEntriesAndJoining)
{
    const struct {
        const char *name;
        const char *text;
        QList<ExpectedTurn> turns;
    } cases[] = {
        {"an unlabelled paragraph in a plain file is its own participant turn",
         "Anna: Hi there\n\nSome text\nmore  text\n", {{P, std::nullopt, "Hi there"}, {P, std::nullopt, "Some text more text"}}},
        {"the same label twice makes one turn with the first start",
         "[0:01] Anna: one\n[0:04] Anna: two\n", {{P, 1, "one two"}}},
        {"a lower-case voice tag still names its speaker",
         "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<v maria>Hello there</v>\n", {{P, 1, "Hello there"}}},
        {"a bracket that never closes keeps no time and no label",
         "[00:01:15 Anna: Yes\n", {{P, std::nullopt, "[00:01:15 Anna: Yes"}}},
        {"NOTE lines are skipped in plain files; digits-only lines stay",
         "NOTE 1\n42\nAnna: yes\n", {{P, std::nullopt, "42"}, {P, std::nullopt, "yes"}}},
        {"digits before a cue timing are a cue number, even without an empty line",
         "1\n00:00:03,000 --> 00:00:04,000\nAnna: yes\n2\n00:00:05,000 --> 00:00:06,000\nTom: no\n",
         {{I, 3, "yes"}, {P, 5, "no"}}},
        {"digits said in a cue are speech",
         "1\n00:00:03,000 --> 00:00:04,000\nHow many?\n\n2\n00:00:05,000 --> 00:00:06,000\n42\n",
         {{P, 3, "How many?"}, {P, 5, "42"}}},
        {"a cue timing without a time leaves the start absent",
         "WEBVTT\n\nsoon --> later\nAnna: yes\n", {{P, std::nullopt, "yes"}}},
        {"a lone carriage return ends a line", "Intro\rAnna: hi\rthere\r", {{P, std::nullopt, "Intro"}, {P, std::nullopt, "hi there"}}},
        {"nothing", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectTurns(TranscriptImport::parse(QString::fromUtf8(c.text), QString(), QString()).transcript, c.turns);
    }
}

TEST(TranscriptImport, interviewerAndNames)
{
    const TranscriptImport::Result ir = TranscriptImport::parse(QStringLiteral("R: I think so.\nI: Why?\nR: Because."),
                                                                QString(), QString());
    EXPECT_EQ(ir.speakers, (QStringList{"R", "I"}));
    EXPECT_EQ(ir.transcript.turns[1].speaker, SpeakerRole::interviewer);
    EXPECT_EQ(ir.transcript.turns[0].speaker, SpeakerRole::participant);
    EXPECT_EQ(ir.names, (QStringList{"R"}));

    const struct {
        const char *name;
        const char *text;
        QStringList speakers;
        QStringList names;
        QStringList participantNames;
    } cases[] = {
        {"numbered speakers are not names", "Speaker 1: Why?\nSpeaker 2: Fine.", {"Speaker 1", "Speaker 2"}, {}, {}},
        {"P and a number is not a name", "P1: Why?\nP2: Fine.", {"P1", "P2"}, {}, {}},
        {"role words are not names", "Moderator: Why?\nRespondent: Fine.", {"Moderator", "Respondent"}, {}, {}},
        {"the asking name is the interviewer", "Lena: Why? And how?\nOmar: Fine.", {"Lena", "Omar"},
         {"Lena", "Omar"}, {"Omar"}},
        {"one speaker: no interviewer", "Lena: Why?\nLena: How?", {"Lena"}, {"Lena"}, {"Lena"}},
        {"no labels at all", "just some words\n\nand more", {}, {}, {}},
        {"a numbered interviewer is the interviewer and no name", "Lena: Why?\nInterviewer1: Fine.",
         {"Lena", "Interviewer1"}, {"Lena"}, {"Lena"}},
        {"numbered and named roles are not names", "Interviewer 2: Why?\nInterviewee: Fine.\nParticipant3: Yes.",
         {"Interviewer 2", "Interviewee", "Participant3"}, {}, {}},
        {"a name in a script without case is a name", "Lena: Why?\n\u674E\u660E: Fine.",
         {"Lena", "\u674E\u660E"}, {"Lena", "\u674E\u660E"}, {"\u674E\u660E"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptImport::Result result = TranscriptImport::parse(QString::fromUtf8(c.text), QString(), QString());
        EXPECT_EQ(result.speakers, c.speakers);
        EXPECT_EQ(result.names, c.names);
        EXPECT_EQ(result.participantNames, c.participantNames);
    }
    const TranscriptImport::Result numbered
        = TranscriptImport::parse(QStringLiteral("Lena: Why?\nInterviewer1: Fine."), QString(), QString());
    EXPECT_EQ(numbered.transcript.turns[1].speaker, SpeakerRole::interviewer);
    const TranscriptImport::Result none = TranscriptImport::parse(QStringLiteral("just words\n\nWhy?"), QString(), QString());
    for (const Turn &turn : none.transcript.turns)
        EXPECT_EQ(turn.speaker, SpeakerRole::participant);
    const TranscriptImport::Result single = TranscriptImport::parse(QStringLiteral("Lena: Why?"), QString(), QString());
    EXPECT_EQ(single.transcript.turns[0].speaker, SpeakerRole::participant);
    EXPECT_EQ(speakersOf("Anna: a\nAnna: b\nBen: c"), (QStringList{"Anna", "Ben"}));
}

namespace {

QString importFixturePath(const QString &name)
{
    return testing_support::fixturePath(QStringLiteral("core/transcripts/testdata/import/") + name);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A result as the golden files write it: the three lists, then one line per
// turn with its role, its start in seconds ("-" for none) and its text.
QString described(const TranscriptImport::Result &result)
{
    QStringList lines{QStringLiteral("speakers: ") + result.speakers.join(QStringLiteral(" | ")),
                      QStringLiteral("names: ") + result.names.join(QStringLiteral(" | ")),
                      QStringLiteral("participantNames: ") + result.participantNames.join(QStringLiteral(" | "))};
    for (const Turn &turn : result.transcript.turns) {
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(turn.speaker == SpeakerRole::interviewer ? QStringLiteral("I") : QStringLiteral("P"),
                              turn.start ? QString::number(*turn.start) : QStringLiteral("-"), turn.text));
    }
    return lines.join(u'\n') + u'\n';
}

// The words a reader sees in a file, found without the importer: every line
// but those of WebVTT's header, NOTE, STYLE and REGION blocks, cue timings
// and the identifiers before them, with the markup cut out and the common
// character references decoded.
QStringList spokenWords(const QString &text)
{
    QStringList words;
    const QStringList blocks = text.split(QRegularExpression(QStringLiteral("\n[ \t]*\n")));
    static const QRegularExpression metadata(QStringLiteral("^\\s*(WEBVTT|NOTE|STYLE|REGION)(\\s|$)"));
    static const QRegularExpression markup(QStringLiteral("<rt>.*?</rt>|<[^>]*>|\\{\\\\[^}]*\\}"));
    static const QRegularExpression stamp(QStringLiteral("^\\s*[\\[(]?\\d+(:\\d+)+([.,]\\d+)?[\\])]?"));
    for (const QString &block : blocks) {
        if (metadata.match(block).hasMatch())
            continue;
        const QStringList lines = block.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(u"-->") || (i + 1 < lines.size() && lines[i + 1].contains(u"-->")))
                continue;
            QString line = lines[i];
            line.remove(markup).remove(stamp);
            line.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            for (const TextRange &word : TextKit::words(line))
                words.append(line.sliced(word.start, word.length()));
        }
    }
    return words;
}

} // namespace

// Files as the programs that make them write them. Each has a golden
// `.expected` beside it; over all of them, no word a reader sees is lost, no
// markup, header or cue identifier reaches a turn, and every voice tag is a
// speaker.
TEST(TranscriptImport, readsFilesAsOtherProgramsWriteThem)
{
    const QDir folder(importFixturePath(QString()));
    const QStringList files = folder.entryList({QStringLiteral("*.vtt"), QStringLiteral("*.srt"), QStringLiteral("*.txt")},
                                               QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 8);
    static const QRegularExpression voiceTag(QStringLiteral("<v(?:\\.[^\\s>]*)?\\s+([^>]+)>"));
    static const QRegularExpression leftover(
        QStringLiteral("<[/a-zA-Z0-9]|&[a-zA-Z]+;|&#|\\{\\\\|-->|\uFEFF|WEBVTT|::cue|regionanchor|Kind:"));
    static const QRegularExpression identifier(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}|^intro$"));
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QString> text = TranscriptText::decode(readBytes(folder.filePath(name)));
        ASSERT_TRUE(text);
        const TranscriptImport::Result result = TranscriptImport::parse(*text, QStringLiteral("en"), QString());
        const std::optional<QString> expected = TranscriptText::decode(readBytes(folder.filePath(name + ".expected")));
        ASSERT_TRUE(expected);
        EXPECT_EQ(described(result).toStdString(), expected->toStdString());

        QSet<QString> kept;
        for (const QString &speaker : result.speakers) {
            for (const TextRange &word : TextKit::words(speaker))
                kept.insert(speaker.sliced(word.start, word.length()));
        }
        for (const Turn &turn : result.transcript.turns) {
            EXPECT_FALSE(leftover.match(turn.text).hasMatch()) << turn.text.toStdString();
            for (const QString &line : text->split(u'\n')) {
                if (identifier.match(line.trimmed()).hasMatch()) {
                    EXPECT_FALSE(turn.text.contains(line.trimmed())) << turn.text.toStdString();
                }
            }
            for (const TextRange &word : TextKit::words(turn.text))
                kept.insert(turn.text.sliced(word.start, word.length()));
        }
        for (const QString &word : spokenWords(*text))
            EXPECT_TRUE(kept.contains(word)) << "lost: " << word.toStdString();
        for (auto match = voiceTag.globalMatch(*text); match.hasNext();) {
            const QString voice = match.next().captured(1).simplified();
            EXPECT_TRUE(result.speakers.contains(voice)) << voice.toStdString();
        }
    }
}

namespace {

QString cueText(const char *payload)
{
    return QStringLiteral("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n") + QString::fromUtf8(payload) + u'\n';
}

} // namespace

TEST(TranscriptImport, cueTextLosesItsMarkup)
{
    const struct {
        const char *name;
        const char *payload;
        const char *text;
    } cases[] = {
        {"styles", "<i>Hello</i> <b>there</b>, <u>you</u>", "Hello there, you"},
        {"classes and timestamps", "so<00:00:01.520><c> today</c><00:00:01.880><c.colorE5E5E5> we</c>", "so today we"},
        {"language", "<lang en-GB>colour</lang> and <lang fr>couleur</lang>", "colour and couleur"},
        {"ruby keeps the base text", "<ruby>\u6F22<rt>\u304B\u3093</rt>\u5B57<rt>\u3058</rt></ruby>\u3067\u3059",
         "\u6F22\u5B57\u3067\u3059"},
        {"named references", "fish &amp; chips &lt;3 &gt; &quot;ok&quot;", "fish & chips <3 > \"ok\""},
        {"no-break space is a space", "a&nbsp;b", "a b"},
        {"direction marks", "&lrm;abc&rlm;", "\u200Eabc\u200F"},
        {"numeric references", "caf&#233; &#x1F600; &#X41; &#0; &#xD800; &#99999999;",
         "caf\u00E9 \U0001F600 A \uFFFD \uFFFD \uFFFD"},
        {"a decoded tag is text", "&lt;i&gt;not italic&lt;/i&gt;", "<i>not italic</i>"},
        {"an ampersand that is no reference", "AT&T, Q&A &unknown; & more", "AT&T, Q&A &unknown; & more"},
        {"SRT font and placement codes", "{\\an8}<font color=\"#ffff00\" face=\"Arial\">Top</font> {\\i1}line",
         "Top line"},
        {"upper-case SRT tags", "<I>shout</I> <FONT COLOR=red>red</FONT>", "shout red"},
        {"angle brackets that open no tag", "I <3 it, a < b and <laughs> too", "I <3 it, a < b and <laughs> too"},
        {"comparisons", "3 < 5 and 10 > 2, 3 <5 and 10> 2", "3 < 5 and 10 > 2, 3 <5 and 10> 2"},
        {"a slash or digits that open no tag", "a </ b> c, <1 hour> </3>", "a </ b> c, <1 hour> </3>"},
        {"a line break tag", "one<br/>two", "one two"},
        {"a stray bracket before a tag", "a <<i>b</i> c> {\\ d &#;&amp", "a <b c> {\\ d &#;&amp"},
        {"a label inside markup", "<i>Anna:</i> fine, thanks", "fine, thanks"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptImport::Result result = TranscriptImport::parse(cueText(c.payload), QString(), QString());
        ASSERT_EQ(result.transcript.turns.size(), 1);
        EXPECT_EQ(result.transcript.turns[0].text, QString::fromUtf8(c.text));
    }
    // Plain transcripts are no cue text: what looks like markup stays.
    const TranscriptImport::Result plain
        = TranscriptImport::parse(QStringLiteral("Anna: <i>sic</i> &amp; {\\an8}"), QString(), QString());
    EXPECT_EQ(plain.transcript.turns[0].text, QStringLiteral("<i>sic</i> &amp; {\\an8}"));
}

TEST(TranscriptImport, voiceTagsNameTheirSpeakers)
{
    const struct {
        const char *name;
        const char *text;
        QStringList speakers;
        QList<ExpectedTurn> turns;
    } cases[] = {
        {"classes before the name, runs of space in it",
         "WEBVTT\n\n00:01.000 --> 00:02.000\n<v.loud.first   Boss  Man >Quiet!</v>\n", {"Boss Man"}, {{P, 1, "Quiet!"}}},
        {"a reference in the name", "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Tom &amp; Jerry>Hi\n", {"Tom & Jerry"},
         {{P, 1, "Hi"}}},
        {"two voices on one line, each with the cue's start",
         "WEBVTT\n\n00:05.000 --> 00:08.000\n<v Ana>Why?</v> <v Ben>Because.</v>\n", {"Ana", "Ben"},
         {{I, 5, "Why?"}, {P, 5, "Because."}}},
        {"a voice's lines run on until the next voice",
         "WEBVTT\n\n00:05.000 --> 00:08.000\n<v Ana>Why did\nit stop?\n<v Ben>It ran\nout.\n", {"Ana", "Ben"},
         {{I, 5, "Why did it stop?"}, {P, 5, "It ran out."}}},
        {"a voice tag alone on its line", "WEBVTT\n\n00:05.000 --> 00:08.000\n<v Ana>\nHello there\n", {"Ana"},
         {{P, 5, "Hello there"}}},
        {"a voice with nothing said is no turn",
         "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Ana></v>\n\n00:03.000 --> 00:04.000\n<v Ben>Hi\n", {"Ben"},
         {{P, 3, "Hi"}}},
        {"the label rules do not apply to voice tags",
         "WEBVTT\n\n00:01.000 --> 00:02.000\n<v the caller, again?>Hello: is this on?\n", {"the caller, again?"},
         {{P, 1, "Hello: is this on?"}}},
        {"text after the voice span continues it",
         "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Ana>One</v> two\n", {"Ana"}, {{P, 1, "One two"}}},
        {"a voice tag without a name names nobody",
         "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Ana>One\n\n00:03.000 --> 00:04.000\n<v>two\n", {"Ana"},
         {{P, 1, "One two"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptImport::Result result = TranscriptImport::parse(QString::fromUtf8(c.text), QString(), QString());
        EXPECT_EQ(result.speakers, c.speakers);
        expectTurns(result.transcript, c.turns);
    }
}

TEST(TranscriptImport, webVttBlocksIdentifiersAndTimings)
{
    const struct {
        const char *name;
        const char *text;
        QList<ExpectedTurn> turns;
    } cases[] = {
        {"style and region blocks",
         "WEBVTT\n\nSTYLE\n::cue { color: red; }\nColor: blue\n\nREGION\nid:fred\nwidth:40%\n\n"
         "00:01.000 --> 00:02.000 region:fred\nHello\n",
         {{P, 1, "Hello"}}},
        {"identifiers of any form",
         "WEBVTT\n\nintro one\n00:01.000 --> 00:02.000\nHello\n\n"
         "6f1f7a3c-2a8e-4b9a-9a51-0c3c6b0e8f21/12-0\n00:03.000 --> 00:04.000\nAnna: again\n",
         {{P, 1, "Hello"}, {P, 3, "again"}}},
        {"timings set off by tabs", "WEBVTT\n\n00:01.500\t-->\t00:02.000\nHello\n", {{P, 1.5, "Hello"}}},
        {"timings against the arrow", "WEBVTT\n\n00:01.500-->00:02.000 align:start\nHello\n", {{P, 1.5, "Hello"}}},
        {"a byte order mark before the header",
         "\uFEFFWEBVTT\n\nNOTE\nnot speech\n\n00:01.000 --> 00:02.000\nHello\n", {{P, 1, "Hello"}}},
        {"in SRT a text line before a timing without its empty line stays speech",
         "1\n00:00:01,000 --> 00:00:02,000\nHello\nthere\n00:00:03,000 --> 00:00:04,000\nagain\n",
         {{P, 1, "Hello there"}, {P, 3, "again"}}},
        {"in WebVTT a text line against the next timing is the cue's speech, not an identifier",
         "WEBVTT\n\n00:01.000 --> 00:02.000\nHello\nthere\n00:03.000 --> 00:04.000\nagain\n\n"
         "cue-3\n00:05.000 --> 00:06.000\nlast\n",
         {{P, 1, "Hello there"}, {P, 3, "again"}, {P, 5, "last"}}},
        {"STYLE in an SRT file is speech", "1\n00:00:01,000 --> 00:00:02,000\nSTYLE\n", {{P, 1, "STYLE"}}},
        {"STYLE in a plain file is speech", "STYLE\nis everything", {{P, std::nullopt, "STYLE is everything"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectTurns(TranscriptImport::parse(QString::fromUtf8(c.text), QString(), QString()).transcript, c.turns);
    }
}
