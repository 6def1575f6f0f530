#include "app/shell/launch_options.h"

#include <QCoreApplication>

#include <functional>

#include <gmock/gmock.h>

namespace velmora {
namespace {

TEST(LaunchOptionsTest, ParsesTheCommandLine)
{
    struct Case {
        const char *name;
        QStringList arguments; // after the program's own path
        std::function<void(LaunchOptions &)> expected;
    };
    const Case cases[] = {
        {"no arguments", {}, [](LaunchOptions &) {}},
        {"every flag", {"--demo", "--welcome", "--shot", "--palette", "--select", "--check", "--soak"},
         [](LaunchOptions &o) { o.demo = o.welcome = o.shot = o.palette = o.select = o.check = o.soak = true; }},
        {"a flag ignores its value", {"--demo=false"}, [](LaunchOptions &o) { o.demo = true; }},
        {"names are exact", {"--Demo", "-demo", "demo", "--demo-x", "--unknown=1"}, [](LaunchOptions &) {}},
        {"leading equals signs are skipped", {"=--demo", "==--welcome"},
         [](LaunchOptions &o) { o.demo = o.welcome = true; }},
        {"empty and equals-only arguments", {"", "=", "===", "--shot"}, [](LaunchOptions &o) { o.shot = true; }},
        {"night then day", {"--night", "--day"}, [](LaunchOptions &o) { o.appearance = ColorScheme::light; }},
        {"day then night", {"--day", "--night=no"}, [](LaunchOptions &o) { o.appearance = ColorScheme::dark; }},
        {"place", {"--place=codebook"}, [](LaunchOptions &o) { o.place = Place::codebook; }},
        {"place in the wrong case", {"--place=Inbox"}, [](LaunchOptions &) {}},
        {"a later place without value wins", {"--place=report", "--place"}, [](LaunchOptions &) {}},
        {"ask opens the palette", {"--ask=What worries people?"},
         [](LaunchOptions &o) { o.ask = "What worries people?", o.palette = true; }},
        {"ask with nothing after the equals sign", {"--ask="}, [](LaunchOptions &o) { o.palette = true; }},
        {"ask keeps later equals signs", {"--ask=a=b"}, [](LaunchOptions &o) { o.ask = "a=b", o.palette = true; }},
        {"ask with a doubled equals sign", {"--ask==b"}, [](LaunchOptions &o) { o.ask = "=b", o.palette = true; }},
        {"text size", {"--text-size=1.5"}, [](LaunchOptions &o) { o.textSize = 1.5; }},
        {"text size at the top of its range", {"--text-size=4"}, [](LaunchOptions &o) { o.textSize = 4; }},
        {"text size with an exponent", {"--text-size=3e-1"}, [](LaunchOptions &o) { o.textSize = 0.3; }},
        {"text size that is not a number", {"--text-size=1.5x"}, [](LaunchOptions &) {}},
        {"text size without value", {"--text-size"}, [](LaunchOptions &) {}},
        {"text size with spaces", {"--text-size= 1.5"}, [](LaunchOptions &) {}},
        {"text size with a comma", {"--text-size=1,5"}, [](LaunchOptions &) {}},
        {"text size zero", {"--text-size=0"}, [](LaunchOptions &) {}},
        {"text size negative", {"--text-size=-1"}, [](LaunchOptions &) {}},
        {"text size beyond four", {"--text-size=4.01"}, [](LaunchOptions &) {}},
        {"text size infinite", {"--text-size=inf"}, [](LaunchOptions &) {}},
        {"text size not a number at all", {"--text-size=nan"}, [](LaunchOptions &) {}},
        {"a bad text size drops an earlier good one", {"--text-size=2", "--text-size=huge"}, [](LaunchOptions &) {}},
        {"film", {"--film=aGVsbG8="}, [](LaunchOptions &o) { o.film = QByteArray("hello"); }},
        {"film that is not base64", {"--film=not base64!"}, [](LaunchOptions &) {}},
        {"film without padding", {"--film=aGVsbG8"}, [](LaunchOptions &) {}},
        {"film without value", {"--film"}, [](LaunchOptions &) {}},
        {"texts as given",
         {"--interview=P1", "--sheet=themes", "--inbox=worth", "--stage=other", "--codebook=where", "--study=ab12"},
         [](LaunchOptions &o) {
             o.interview = "P1", o.sheet = "themes", o.inbox = "worth", o.stage = "other", o.codebook = "where",
             o.study = "ab12";
         }},
        {"a later text without value wins", {"--study=ab12", "--study="}, [](LaunchOptions &) {}},
        {"arguments the system adds are ignored", {"-platform", "offscreen", "--stage=import"},
         [](LaunchOptions &o) { o.stage = "import"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions expected;
        c.expected(expected);
        const LaunchOptions parsed = LaunchOptions::parse(QStringList{"/usr/bin/velmora"} + c.arguments);
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(parsed.ask, expected.ask);
        EXPECT_EQ(parsed.textSize, expected.textSize);
        EXPECT_EQ(parsed.film, expected.film);
    }
}

TEST(LaunchOptionsTest, CurrentIsParsedOnceFromTheProcess)
{
    const LaunchOptions &first = LaunchOptions::current();
    EXPECT_EQ(&first, &LaunchOptions::current());
    EXPECT_EQ(first, LaunchOptions::parse(QCoreApplication::arguments()));
}

} // namespace
} // namespace velmora
