// The program as a researcher starts it, on a virtual X server with a home of
// its own: a screenshot of each launch is kept and read back by OCR.
#include "app/design/palette.h"
#include "core/engines/sample_study.h"
#include "core/study/study_file.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr QSize screen{1600, 1000};

QStringList missingTools()
{
    QStringList missing;
    for (const char *tool : {"Xvfb", "xwd", "xwdtopnm", "pnmtopng", "pamscale", "tesseract"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    return missing;
}

// Runs a shell pipeline of the tools above; true when it succeeded.
bool pipeline(const QString &command, const QProcessEnvironment &env, QByteArray *out = nullptr)
{
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!shell.waitForFinished(180000))
        return false;
    if (out)
        *out = shell.readAllStandardOutput();
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

class DesktopCheck : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QStringList missing = missingTools(); !missing.isEmpty())
            GTEST_SKIP() << "needs " << missing.join(", ").toStdString() << " (scripts/setup installs them)";
        ASSERT_TRUE(home.isValid());
        // Tests run side by side: a display another one took is passed over.
        bool started = false;
        for (int n = 90 + getpid() % 400, tries = 0; !started && tries < 8; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            ++tries;
            display = QStringLiteral(":%1").arg(n);
            xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                               QStringLiteral("-br"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!xvfb.waitForStarted())
                continue;
            for (int i = 0; i < 100 && xvfb.state() == QProcess::Running; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    started = true;
                    break;
                }
                QThread::msleep(50);
            }
            if (!started && xvfb.state() != QProcess::NotRunning) {
                xvfb.kill();
                xvfb.waitForFinished();
            }
        }
        if (!started)
            GTEST_SKIP() << "Xvfb did not start";
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // OCR on one thread: its threads crawl on a machine busy with tests.
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_STANDARD_PATHS_TEST_MODE"));
        QDir().mkpath(shots);
    }

    void TearDown() override
    {
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    // Starts Velmora with `arguments`, keeps the screen as `name`.png and
    // returns what OCR reads on it, with the screen itself in `image`.
    QString launch(const QString &name, const QStringList &arguments, QImage *image)
    {
        QProcess velmora;
        velmora.setProcessEnvironment(env);
        velmora.start(QStringLiteral(VELMORA_EXECUTABLE), arguments);
        EXPECT_TRUE(velmora.waitForStarted());
        const QString png = QDir(shots).filePath(name + QStringLiteral(".png"));
        const QString pnm = home.filePath(name + QStringLiteral(".pnm"));
        const auto grab = [&] {
            return pipeline(QStringLiteral("xwd -root -silent -display %1 | xwdtopnm > '%2' 2>/dev/null").arg(display, pnm), env)
                   && image->load(pnm);
        };
        // Until a window is on the screen, then a moment for it to paint:
        // a first launch builds the sample study before anything shows.
        for (int tries = 0; tries < 60; ++tries) {
            QThread::msleep(500);
            if (grab() && image->pixelColor(screen.width() / 2, screen.height() / 2) != QColor(Qt::black))
                break;
        }
        QThread::msleep(1500);
        EXPECT_TRUE(grab());
        EXPECT_TRUE(pipeline(QStringLiteral("pnmtopng '%1' > '%2'").arg(pnm, png), env));
        const QString text = read(*image);
        velmora.terminate();
        EXPECT_TRUE(velmora.waitForFinished(10000)) << "SIGTERM quits";
        EXPECT_EQ(velmora.exitCode(), 0);
        return text;
    }

    // What OCR reads on the screen's windows: grey, dark grounds turned
    // light, three times the size, as sparse text. That is how small
    // interface text reads best.
    QString read(const QImage &image)
    {
        QRect windows;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                if (image.pixelColor(x, y) != QColor(Qt::black))
                    windows |= QRect(x, y, 2, 2);
            }
        }
        if (windows.isEmpty())
            return {};
        QImage grey = image.copy(windows).convertToFormat(QImage::Format_Grayscale8);
        qint64 sum = 0;
        for (int y = 0; y < grey.height(); ++y) {
            const uchar *line = grey.constScanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                sum += line[x];
        }
        const bool dark = sum / (qint64(grey.width()) * grey.height()) < 128;
        if (dark)
            grey.invertPixels();
        // Muted text on a dark ground is faint: deepen what is not the ground.
        for (int y = 0; dark && y < grey.height(); ++y) {
            uchar *line = grey.scanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                line[x] = uchar(std::clamp(255 - (255 - int(line[x])) * 5 / 2, 0, 255));
        }
        const QString file = home.filePath(QStringLiteral("read.png"));
        grey.scaled(grey.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(file);
        QByteArray text;
        EXPECT_TRUE(pipeline(QStringLiteral("tesseract '%1' stdout --psm 11 2>/dev/null").arg(file), env, &text));
        return QString::fromUtf8(text);
    }

    // What OCR reads on the region drawn in `ground` (a filled button): light
    // text on a dark ground is lost in a whole screen, so it is read alone.
    QString readOn(const QImage &image, const QColor &ground)
    {
        // Rows crossing a button hold a long run of its ground; smaller
        // marks in the same colour (badges) are left out.
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            int start = 0;
            for (int x = 0; x <= image.width(); ++x) {
                const QColor c = x < image.width() ? image.pixelColor(x, y) : QColor(Qt::black);
                const bool on = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                                    + std::abs(c.blue() - ground.blue())
                                < 6;
                if (!on) {
                    if (x - start > 40)
                        box |= QRect(start, y, x - start, 1);
                    start = x + 1;
                }
            }
        }
        if (box.isEmpty())
            return {};
        const QString crop = home.filePath(QStringLiteral("crop.png"));
        QImage grey = image.copy(box.adjusted(-8, -8, 8, 8)).convertToFormat(QImage::Format_Grayscale8);
        grey.invertPixels();
        grey.scaled(box.size() * 4, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(crop);
        QByteArray text;
        for (const char *mode : {"6", "13"}) {
            QByteArray read;
            pipeline(QStringLiteral("tesseract '%1' stdout --psm %2 2>/dev/null").arg(crop, QLatin1String(mode)), env, &read);
            text += read;
        }
        return QString::fromUtf8(text);
    }

    static void expectReads(const QString &text, const QStringList &words)
    {
        for (const QString &word : words)
            EXPECT_TRUE(text.contains(word)) << "OCR did not read \"" << word.toStdString() << "\" in:\n" << text.toStdString();
    }

    // The window's ground at the screen's centre and the screen's corner.
    static void expectCentredWindow(const QImage &image, const QColor &ground)
    {
        ASSERT_EQ(image.size(), screen);
        const QColor centre = image.pixelColor(screen.width() / 2 - 300, screen.height() / 2 + 200);
        EXPECT_LE(std::abs(centre.red() - ground.red()) + std::abs(centre.green() - ground.green())
                      + std::abs(centre.blue() - ground.blue()),
                  12)
            << centre.name().toStdString() << " for " << ground.name().toStdString();
        EXPECT_EQ(image.pixelColor(2, screen.height() - 3), QColor(Qt::black)) << "the window is not full screen";
    }

    QTemporaryDir home;
    QString display;
    QProcess xvfb;
    QProcessEnvironment env;
    // Kept after the run, beside the test in the build tree.
    QString shots = QStringLiteral(VELMORA_SHOTS_FOLDER);
};

TEST_F(DesktopCheck, DemoOpensTheSampleStudyWithItsMenus)
{
    QImage image;
    const QString text = launch(QStringLiteral("demo"), {QStringLiteral("--demo")}, &image);
    expectReads(text, {"File", "Edit", "View", "Go", "Help"});
    expectCentredWindow(image, velmora::Palette::paper.resolve(velmora::ColorScheme::light));
}

TEST_F(DesktopCheck, StagedImportShowsTheNewStudyPage)
{
    QImage image;
    const QString text = launch(QStringLiteral("stage-import"), {QStringLiteral("--stage=import"), QStringLiteral("--shot")}, &image);
    expectReads(text, {"Four interviews in.", "62%"});
    EXPECT_TRUE(readOn(image, velmora::Palette::accent.resolve(velmora::ColorScheme::light)).contains("continue", Qt::CaseInsensitive));
}

TEST_F(DesktopCheck, WelcomeAtNight)
{
    QImage image;
    const QString text = launch(QStringLiteral("welcome-night"), {QStringLiteral("--welcome"), QStringLiteral("--night")}, &image);
    expectReads(text, {"New study", "Your studies will appear here."});
    const QColor ground = velmora::Palette::sidebar.resolve(velmora::ColorScheme::dark);
    EXPECT_EQ(image.size(), screen);
    // The right side of the 760-wide window centred on the screen.
    const QColor seen = image.pixelColor(screen.width() / 2 + 300, screen.height() / 2 + 200);
    EXPECT_LE(std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green()) + std::abs(seen.blue() - ground.blue()), 12)
        << seen.name().toStdString() << " for " << ground.name().toStdString();
}

// The left edge of the study window on the screen.
int windowLeft(const QImage &image)
{
    const int y = screen.height() / 2;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != QColor(Qt::black))
            return x;
    return 0;
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(DesktopCheck, DemoShowsTheSidebarOfTheSampleStudy)
{
    QImage image;
    const QString text = launch(QStringLiteral("demo-sidebar"), {QStringLiteral("--demo")}, &image);
    expectReads(text, {"Household money", "4 interviews", "Inbox", "Sessions", "Codebook", "Report", "Interviews",
                       "P1", "P2", "P3", "P4"});
    const QColor ground = image.pixelColor(windowLeft(image) + 110, screen.height() / 2 + 250);
    EXPECT_LE(distance(ground, velmora::Palette::sidebar.resolve(velmora::ColorScheme::light)), 12)
        << ground.name().toStdString();
}

TEST_F(DesktopCheck, PaletteDimsTheMainAreaAndLeavesTheSidebar)
{
    QImage image;
    const QString text =
        launch(QStringLiteral("demo-palette"), {QStringLiteral("--demo"), QStringLiteral("--palette")}, &image);
    expectReads(text, {"All 4 interviews", "Go to the Inbox", "Answered on this computer", "Household money"});
    const int left = windowLeft(image);
    const QColor sidebar = image.pixelColor(left + 110, screen.height() / 2 + 250);
    EXPECT_LE(distance(sidebar, velmora::Palette::sidebar.resolve(velmora::ColorScheme::light)), 12)
        << sidebar.name().toStdString();
    // Below the panel the paper lies under black at 16 %.
    const QColor paper = velmora::Palette::paper.resolve(velmora::ColorScheme::light);
    const QColor dimmed(paper.red() * 84 / 100, paper.green() * 84 / 100, paper.blue() * 84 / 100);
    // Left of the reader's gutter labels, where the page is bare paper.
    const QColor main = image.pixelColor(left + 220 + 24, screen.height() / 2 + 300);
    EXPECT_LE(distance(main, dimmed), 12) << main.name().toStdString() << " for " << dimmed.name().toStdString();
}

TEST_F(DesktopCheck, CommittedStudyOpensOnItsSessionsTableAtNight)
{
    velmora::StudyFile study = velmora::SampleStudy::make();
    study.isSample = false;
    study.name = QStringLiteral("Committed study");
    study.setupFinished = true;
    const QString folder = home.filePath(QStringLiteral(".local/share/Velmora/Velmora/Studies"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString id = study.id.toString(QUuid::WithoutBraces).toUpper();
    study.save(folder + QLatin1Char('/') + id + QStringLiteral(".json"));
    QImage image;
    const QString text = launch(QStringLiteral("study-sessions-night"),
                                {QStringLiteral("--study=") + id.left(8), QStringLiteral("--night")}, &image);
    expectReads(text, {"Committed study", "Sessions", "Length", "Speakers", "Excerpts", "Listened through", "Status",
                       "Add Interviews"});
    const QColor sidebar = image.pixelColor(windowLeft(image) + 110, screen.height() / 2 + 250);
    EXPECT_LE(distance(sidebar, velmora::Palette::sidebar.resolve(velmora::ColorScheme::dark)), 12)
        << sidebar.name().toStdString();
}

} // namespace

namespace {

// The reader of the sample's first interview, as each launch option shows it:
// the turns' times and speakers in the gutter, and the passages' labels in
// the margin.
TEST_F(DesktopCheck, TheReaderShowsTheFirstTranscriptWithItsLabels)
{
    struct Case {
        const char *name;
        QStringList options;
        velmora::ColorScheme scheme;
        QStringList reads;
    };
    const Case cases[] = {
        {"reader", {}, velmora::ColorScheme::light, {"0:00", "0:16", "P1", "Suggested"}},
        {"reader-select", {QStringLiteral("--select")}, velmora::ColorScheme::light, {"0:00", "P1", "Suggested"}},
        {"reader-night", {QStringLiteral("--night")}, velmora::ColorScheme::dark, {"0:00", "0:16", "P1", "Suggested"}},
        {"reader-text-size-2", {QStringLiteral("--text-size=2")}, velmora::ColorScheme::light, {"0:00", "0:16", "P1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        const QString text = launch(QString::fromLatin1(c.name),
                                    QStringList{QStringLiteral("--demo"), QStringLiteral("--interview=P1")} + c.options, &image);
        expectReads(text, c.reads);
        // The page's paper right of the text column, under the last label;
        // a selected passage's card stands there instead.
        if (c.options.contains(QStringLiteral("--select")))
            continue;
        const QColor ground = image.pixelColor(windowLeft(image) + 250 + 900, screen.height() / 2 + 250);
        EXPECT_LE(distance(ground, velmora::Palette::paper.resolve(c.scheme)), 12) << ground.name().toStdString();
    }
}

} // namespace

namespace {

// A selected passage that still waits shows its card in the margin beside
// it, by day and at night.
TEST_F(DesktopCheck, ASelectedPassageShowsItsCardBesideIt)
{
    for (const char *name : {"reader-card", "reader-card-night"}) {
        SCOPED_TRACE(name);
        QStringList options{QStringLiteral("--demo"), QStringLiteral("--interview=P1"), QStringLiteral("--select")};
        if (QLatin1String(name).endsWith(QLatin1String("night")))
            options.append(QStringLiteral("--night"));
        QImage image;
        const QString text = launch(QString::fromLatin1(name), options, &image);
        expectReads(text, {"SUGGESTED"});
    }
}

} // namespace
