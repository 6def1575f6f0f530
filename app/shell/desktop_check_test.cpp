// The program as a researcher starts it, on a virtual X server with a home of
// its own: a screenshot of each launch is kept and read back by OCR.
#include "app/design/contrast.h"
#include "app/design/palette.h"
#include "core/engines/sample_study.h"
#include "core/study/bookmark.h"
#include "core/test_support/loopback_http_server.h"
#include "core/test_support/test_paths.h"
#include "core/study/study_file.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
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
        // Tests run side by side: Xvfb takes the first free display itself,
        // by its lock file, and names it on its output once it listens.
        // Choosing a number here and checking for its socket could hand two
        // tests one display, each then reading the other's screen.
        bool started = false;
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"),
                                           QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                           QStringLiteral("-br"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (xvfb.waitForStarted()) {
            QByteArray said;
            for (int i = 0; i < 200 && xvfb.state() == QProcess::Running && !said.contains('\n'); ++i) {
                xvfb.waitForReadyRead(50);
                said += xvfb.readAllStandardOutput();
            }
            bool number = false;
            const int n = said.trimmed().toInt(&number);
            if (number && xvfb.state() == QProcess::Running) {
                display = QStringLiteral(":%1").arg(n);
                started = true;
            } else if (xvfb.state() != QProcess::NotRunning) {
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

    // The whole screen now, kept as `name`.pnm in the home.
    bool grab(const QString &name, QImage *image)
    {
        const QString pnm = home.filePath(name + QStringLiteral(".pnm"));
        return pipeline(QStringLiteral("xwd -root -silent -display %1 | xwdtopnm > '%2' 2>/dev/null").arg(display, pnm), env)
               && image->load(pnm);
    }

    // Until a window is on the screen, then a moment for it to paint: a
    // first launch builds the sample study before anything shows.
    void waitForWindow(const QString &name, QImage *image)
    {
        for (int tries = 0; tries < 60; ++tries) {
            QThread::msleep(500);
            if (grab(name, image) && image->pixelColor(screen.width() / 2, screen.height() / 2) != QColor(Qt::black))
                break;
        }
        QThread::msleep(1500);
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
        waitForWindow(name, image);
        EXPECT_TRUE(grab(name, image));
        EXPECT_TRUE(pipeline(QStringLiteral("pnmtopng '%1' > '%2'").arg(pnm, png), env));
        const QString text = read(*image);
        expectReadable(*image, arguments.contains(QStringLiteral("--night")) ? velmora::ColorScheme::dark
                                                                             : velmora::ColorScheme::light);
        expectNoStockGrey(*image);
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
        QByteArray tsv;
        EXPECT_TRUE(pipeline(QStringLiteral("tesseract '%1' stdout --psm 11 tsv 2>/dev/null").arg(file), env, &tsv));
        // One row per word, with its line and its box on the enlarged image.
        words.clear();
        QStringList lines;
        QString lineKey;
        for (const QByteArray &row : tsv.split('\n')) {
            const QList<QByteArray> cells = row.split('\t');
            if (cells.size() < 12 || cells[0] != "5" || cells[11].trimmed().isEmpty())
                continue;
            const QString key = QString::fromLatin1(cells[2] + '.' + cells[3] + '.' + cells[4]);
            const QString word = QString::fromUtf8(cells[11].trimmed());
            if (key != lineKey || lines.isEmpty())
                lines.append(word);
            else
                lines.last() += QLatin1Char(' ') + word;
            lineKey = key;
            const QRect scaled(cells[6].toInt(), cells[7].toInt(), cells[8].toInt(), cells[9].toInt());
            words.append({word, QRect(windows.topLeft() + scaled.topLeft() / 3, scaled.size() / 3),
                          int(cells[10].toDouble())});
        }
        return lines.join(QLatin1Char('\n'));
    }

    // The colours Velmora draws text and grounds with in `scheme`, the
    // translucent ones laid on each ground.
    static QList<QColor> designColours(velmora::ColorScheme scheme)
    {
        using namespace velmora;
        const DynamicColor solid[] = {Palette::accent, Palette::suggested, Palette::paper, Palette::sidebar,
                                      Palette::card, Palette::text, Palette::text2, Palette::mutedBase,
                                      Palette::hairline, Palette::chip, Palette::needsYou, Palette::needsYouGround,
                                      Palette::onAccent};
        QList<QColor> colours;
        for (const DynamicColor &c : solid)
            colours.append(c.resolve(scheme));
        for (const DynamicColor &c : {Palette::keptGround, Palette::keptGroundStrong}) {
            const QColor over = c.resolve(scheme);
            for (const DynamicColor &ground : {Palette::paper, Palette::card, Palette::sidebar}) {
                const QColor under = ground.resolve(scheme);
                const auto mix = [&](int a, int b) {
                    const double alpha = over.alphaF();
                    return int(std::lround(double(a) * alpha + double(b) * (1 - alpha)));
                };
                colours.append(QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                                      mix(over.blue(), under.blue())));
            }
        }
        return colours;
    }

    static std::optional<QColor> nearest(const QList<QColor> &colours, const QColor &seen, int within)
    {
        std::optional<QColor> found;
        int best = within + 1;
        for (const QColor &c : colours) {
            const int d = std::abs(c.red() - seen.red()) + std::abs(c.green() - seen.green())
                          + std::abs(c.blue() - seen.blue());
            if (d < best) {
                best = d;
                found = c;
            }
        }
        return found;
    }

    // Every word read on the screen stands out from what lies behind it by
    // at least 4.5 to 1. Behind a word is the commonest colour of its box;
    // its ink is the pixel of the box farthest from that in lightness. Both
    // are taken as the design colour they come close to, since smoothing
    // thins the ink of small text. Words on a ground the design does not
    // draw (the palette's dimmed screen) are left to the grey check.
    void expectReadable(const QImage &image, velmora::ColorScheme scheme)
    {
        const QList<QColor> colours = designColours(scheme);
        int checked = 0;
        for (const Word &word : std::as_const(words)) {
            const bool letters = std::count_if(word.text.begin(), word.text.end(), [](QChar c) { return c.isLetterOrNumber(); }) >= 2;
            const QRect box = word.box.intersected(image.rect());
            if (word.confidence < 70 || !letters || box.width() < 4 || box.height() < 4 || inactive.contains(word.text))
                continue;
            QHash<QRgb, int> counts;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    ++counts[image.pixel(x, y)];
            QRgb commonest = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(commonest))
                    commonest = it.key();
            const std::optional<QColor> ground = nearest(colours, QColor(commonest), 9);
            if (!ground)
                continue;
            // With the palette open only its panel is meant to be read: the
            // page under the scrim recedes on purpose, and dimmed night paper
            // can come close to the sidebar's colour.
            if (paletteOpen && *ground != velmora::Palette::card.resolve(scheme))
                continue;
            if (std::any_of(pictureGrounds.cbegin(), pictureGrounds.cend(),
                            [&](const velmora::DynamicColor &c) { return c.resolve(scheme) == *ground; }))
                continue;
            const double lightness = velmora::Contrast::luminance(*ground);
            QColor ink = *ground;
            double farthest = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                const double apart = std::abs(velmora::Contrast::luminance(QColor(it.key())) - lightness);
                if (apart > farthest) {
                    farthest = apart;
                    ink = QColor(it.key());
                }
            }
            const QColor shownInk = nearest(colours, ink, 40).value_or(ink);
            ++checked;
            EXPECT_GE(velmora::Contrast::ratio(shownInk, *ground), 4.5)
                << "\"" << word.text.toStdString() << "\" at " << box.x() << "," << box.y() << ": "
                << shownInk.name().toStdString() << " (seen " << ink.name().toStdString() << ") on "
                << ground->name().toStdString();
        }
        EXPECT_GT(checked, 3) << "too few words to judge";
    }

    // No slab of the toolkit's own window grey: a long run of it in a row.
    static void expectNoStockGrey(const QImage &image)
    {
        const QColor grey(0xEF, 0xEF, 0xEF);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                run = image.pixelColor(x, y) == grey ? run + 1 : 0;
                if (run == 40) {
                    ++rows;
                    break;
                }
            }
        }
        EXPECT_EQ(rows, 0) << "rows with a slab of the toolkit's grey";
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

    // Saves a study among the user's studies of the test's home; returns its
    // id, or nothing when the folder cannot be made.
    QString saveInHome(const velmora::StudyFile &study)
    {
        const QString folder = home.filePath(QStringLiteral(".local/share/Velmora/Velmora/Studies"));
        if (!QDir().mkpath(folder))
            return {};
        const QString id = study.id.toString(QUuid::WithoutBraces).toUpper();
        study.save(folder + QLatin1Char('/') + id + QStringLiteral(".json"));
        return id;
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

    struct Word {
        QString text;
        QRect box; // on the screen
        int confidence = 0;
    };

    // The words of the last screen read, with where they stand.
    QList<Word> words;
    // Labels of disabled controls on the screens a test shows: what cannot
    // be used need not stand out.
    QStringList inactive;
    // The command palette is open over the page on the screens a test shows.
    bool paletteOpen = false;
    // Colours that only marks of a picture are filled with: what OCR reads
    // on them is no text.
    QList<velmora::DynamicColor> pictureGrounds;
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

TEST_F(DesktopCheck, ReportPlaceShowsTheFindingsAndTheEvidence)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "light");
        QStringList arguments{QStringLiteral("--demo"), QStringLiteral("--place=report")};
        if (night)
            arguments << QStringLiteral("--night");
        QImage image;
        const QString text = launch(night ? QStringLiteral("demo-report-night") : QStringLiteral("demo-report"),
                                    arguments, &image);
        expectReads(text, {"FINDINGS", "Evidence", "Check every claim"});
    }
}

TEST_F(DesktopCheck, PaletteDimsTheMainAreaAndLeavesTheSidebar)
{
    QImage image;
    paletteOpen = true;
    const QString text =
        launch(QStringLiteral("demo-palette"), {QStringLiteral("--demo"), QStringLiteral("--palette")}, &image);
    paletteOpen = false;
    expectReads(text, {"All 4 interviews", "Go to the Inbox", "Answered on this computer", "Household money"});
    const int left = windowLeft(image);
    const QColor sidebar = image.pixelColor(left + 110, screen.height() / 2 + 250);
    EXPECT_LE(distance(sidebar, velmora::Palette::sidebar.resolve(velmora::ColorScheme::light)), 12)
        << sidebar.name().toStdString();
    // Below the panel the paper lies under black at 16 %.
    const QColor paper = velmora::Palette::paper.resolve(velmora::ColorScheme::light);
    const QColor dimmed(paper.red() * 84 / 100, paper.green() * 84 / 100, paper.blue() * 84 / 100);
    // Left of the reader's gutter labels, where the page is bare paper, above
    // the audio bar.
    const QColor main = image.pixelColor(left + 220 + 24, screen.height() / 2 + 130);
    EXPECT_LE(distance(main, dimmed), 12) << main.name().toStdString() << " for " << dimmed.name().toStdString();
}

TEST_F(DesktopCheck, CommittedStudyOpensOnItsSessionsTableAtNight)
{
    velmora::StudyFile study = velmora::SampleStudy::make();
    study.isSample = false;
    study.name = QStringLiteral("Committed study");
    study.setupFinished = true;
    const QString id = saveInHome(study);
    ASSERT_FALSE(id.isEmpty());
    QImage image;
    const QString text = launch(QStringLiteral("study-sessions-night"),
                                {QStringLiteral("--study=") + id.left(8), QStringLiteral("--night")}, &image);
    expectReads(text, {"Committed study", "Sessions", "Length", "Speakers", "Excerpts", "Listened through", "Status",
                       "Add Interviews"});
    const QColor sidebar = image.pixelColor(windowLeft(image) + 110, screen.height() / 2 + 250);
    EXPECT_LE(distance(sidebar, velmora::Palette::sidebar.resolve(velmora::ColorScheme::dark)), 12)
        << sidebar.name().toStdString();
}

// A study saved in the home's studies folder; the start of its id for --study.
QString saveStudy(const QTemporaryDir &home, const velmora::StudyFile &study)
{
    const QString folder = home.filePath(QStringLiteral(".local/share/Velmora/Velmora/Studies"));
    QDir().mkpath(folder);
    const QString id = study.id.toString(QUuid::WithoutBraces).toUpper();
    study.save(folder + QLatin1Char('/') + id + QStringLiteral(".json"));
    return id.left(8);
}

velmora::StudyFile newStudy(const QString &name)
{
    velmora::StudyFile study = velmora::SampleStudy::make();
    study.id = QUuid::createUuid();
    study.isSample = false;
    study.name = name;
    study.interviews.clear();
    study.codebook.themes.clear();
    study.report = {};
    study.setupFinished = false;
    return study;
}

TEST_F(DesktopCheck, WelcomeListsTheStudiesInLightAndAtNight)
{
    saveStudy(home, newStudy(QStringLiteral("Budgets at home")));
    velmora::StudyFile busy = velmora::SampleStudy::make();
    busy.id = QUuid::createUuid();
    busy.isSample = false;
    busy.name = QStringLiteral("Night nurses");
    saveStudy(home, busy);
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "light");
        QImage image;
        QStringList arguments{QStringLiteral("--welcome")};
        if (night)
            arguments << QStringLiteral("--night");
        const QString text = launch(night ? QStringLiteral("welcome-studies-night") : QStringLiteral("welcome-studies"),
                                    arguments, &image);
        expectReads(text, {"Budgets at home", "Night nurses", "0 interviews", "4 interviews", "Recent"});
    }
}

TEST_F(DesktopCheck, NewStudyPageAndPaletteAtNight)
{
    QImage image;
    QString text = launch(QStringLiteral("stage-import-night"),
                          {QStringLiteral("--stage=import"), QStringLiteral("--shot"), QStringLiteral("--night")}, &image);
    expectReads(text, {"Four interviews", "Your first themes", "What did you want to find out?", "62%"});
    paletteOpen = true;
    text = launch(QStringLiteral("demo-palette-night"),
                  {QStringLiteral("--demo"), QStringLiteral("--palette"), QStringLiteral("--night")}, &image);
    paletteOpen = false;
    expectReads(text, {"Household money", "4 interviews"});
    // Light text on the panel's dark card reads best alone.
    expectReads(readOn(image, velmora::Palette::card.resolve(velmora::ColorScheme::dark)),
                {"Go to the Inbox", "Answered on this computer"});
}

TEST_F(DesktopCheck, AStudyWithoutInterviewsKeepsItsSidebarTogether)
{
    const QString id = saveStudy(home, newStudy(QStringLiteral("Fresh study")));
    // Nothing is in yet: "Continue" is disabled.
    inactive = {QStringLiteral("Continue")};
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "light");
        QImage image;
        QStringList arguments{QStringLiteral("--study=") + id};
        if (night)
            arguments << QStringLiteral("--night");
        const QString text = launch(night ? QStringLiteral("empty-study-night") : QStringLiteral("empty-study"),
                                    arguments, &image);
        expectReads(text, {"Fresh study", "0 interviews", "Drop your interviews", "Inbox", "Report"});
        // The count stands right under the name, as with interviews.
        int nameBottom = -1;
        int countTop = -1;
        for (const Word &word : std::as_const(words)) {
            if (word.text == u"Fresh" && nameBottom < 0)
                nameBottom = word.box.bottom();
            if (word.text == u"interviews" && word.box.left() < windowLeft(image) + 220 && countTop < 0)
                countTop = word.box.top();
        }
        ASSERT_GE(nameBottom, 0);
        ASSERT_GE(countTop, 0);
        EXPECT_LT(countTop - nameBottom, 20);
    }
}

TEST_F(DesktopCheck, ASecondStartRaisesTheCoveredStudyWindow)
{
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VELMORA_EXECUTABLE), {QStringLiteral("--demo")});
    ASSERT_TRUE(first.waitForStarted());
    QImage image;
    waitForWindow(QStringLiteral("raise"), &image);
    const QColor sidebar = velmora::Palette::sidebar.resolve(velmora::ColorScheme::light);
    const QPoint inSidebar(0, screen.height() / 2 + 250);
    ASSERT_TRUE(grab(QStringLiteral("raise"), &image));
    const QPoint at(windowLeft(image) + 110, inSidebar.y());
    ASSERT_LE(distance(image.pixelColor(at), sidebar), 12);

    // Another program covers the whole screen.
    QProcess cover;
    cover.setProcessEnvironment(env);
    cover.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("1600x1000+0+0"),
                                          QStringLiteral("-bg"), QStringLiteral("black"), QStringLiteral("-fg"),
                                          QStringLiteral("red")});
    ASSERT_TRUE(cover.waitForStarted());
    QThread::msleep(1500);
    ASSERT_TRUE(grab(QStringLiteral("covered"), &image));
    EXPECT_GT(distance(image.pixelColor(at), sidebar), 12) << "the cover did not cover";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VELMORA_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0) << "the second start hands over and ends";
    QThread::msleep(1500);
    ASSERT_TRUE(grab(QStringLiteral("raised"), &image));
    EXPECT_LE(distance(image.pixelColor(at), sidebar), 12) << image.pixelColor(at).name().toStdString();

    cover.terminate();
    cover.waitForFinished(5000);
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10000));
}

TEST_F(DesktopCheck, ClosingEveryWindowWhileAnInterviewIsProcessedKeepsTheWelcome)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        GTEST_SKIP() << "needs xdotool and sox (scripts/setup installs them)";
    // A long recording of talk keeps the queue busy while the windows close
    // (noise alone has too little speech to keep the transcriber at work).
    const QString recording = home.filePath(QStringLiteral("long talk.wav"));
    const QString talk = velmora::testing_support::fixturePath(QStringLiteral("platform/testdata/interview.flac"));
    ASSERT_TRUE(pipeline(QStringLiteral("sox '%1' '%1' '%1' '%1' '%1' '%1' -r 16000 -c 1 '%2'").arg(talk, recording), env));
    velmora::StudyFile study = newStudy(QStringLiteral("Busy study"));
    velmora::InterviewRecord interview;
    interview.id = QUuid::createUuid();
    interview.code = QStringLiteral("P1");
    interview.sourceName = QStringLiteral("long talk.wav");
    interview.sourceBookmark = velmora::Bookmark::make(recording);
    interview.status = velmora::InterviewStatus::waiting();
    study.interviews = {interview};
    const QString id = saveStudy(home, study);

    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.start(QStringLiteral(VELMORA_EXECUTABLE), {QStringLiteral("--study=") + id});
    ASSERT_TRUE(velmora.waitForStarted());
    QImage image;
    waitForWindow(QStringLiteral("busy"), &image);
    // Close Window twice: the study window, then the welcome window.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pipeline(QStringLiteral("xdotool mousemove %1 %2 key ctrl+w").arg(screen.width() / 2).arg(screen.height() / 2), env));
        QThread::msleep(1500);
    }
    ASSERT_TRUE(grab(QStringLiteral("closed-while-busy"), &image));
    pipeline(QStringLiteral("pnmtopng '%1' > '%2'").arg(home.filePath(QStringLiteral("closed-while-busy.pnm")),
                                                        QDir(shots).filePath(QStringLiteral("closed-while-busy.png"))),
             env);
    EXPECT_EQ(velmora.state(), QProcess::Running);
    const QString text = read(image);
    expectReads(text, {"New study", "Transcribing"});
    // Quitting waits for the piece of recording being transcribed, which
    // on a busy machine takes a while; how long is not this check's matter.
    velmora.terminate();
    if (!velmora.waitForFinished(60000))
        velmora.kill();
}

// What OCR reads on the strip of key hints at the bottom of the main area,
// on its own: grey, a dark ground turned light, three times the size, as
// one line. Small semibold keys read better so than among the whole screen.
QString readHints(const QImage &image, const QString &file)
{
    QRect window;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) != QColor(Qt::black))
                window |= QRect(x, y, 2, 2);
    if (window.width() <= 230)
        return {};
    // Right of the sidebar, the last 46 rows of the window.
    QImage grey = image.copy(QRect(window.left() + 230, window.bottom() - 46, window.width() - 230, 46))
                      .convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += grey.constScanLine(y)[x];
    if (sum / (qint64(grey.width()) * grey.height()) < 128)
        grey.invertPixels();
    grey.scaled(grey.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(file);
    QByteArray text;
    pipeline(QStringLiteral("tesseract '%1' stdout --psm 7 2>/dev/null").arg(file), QProcessEnvironment::systemEnvironment(),
             &text);
    return QString::fromUtf8(text);
}

// The inbox of the sample study in both appearances: the first suggestion
// with its grid and hints, and a doubted filing whose second look finds no
// on-device model to ask.
TEST_F(DesktopCheck, InboxOfTheSampleStudyLightAndAtNight)
{
    // Nothing listens where the on-device model is looked for.
    const QString config = home.filePath(QStringLiteral(".config/Velmora"));
    ASSERT_TRUE(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/Velmora.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[General]\nonDeviceModel.server=http://127.0.0.1:%1\n")
                       .arg(velmora::testing_support::LoopbackHttpServer::closedPort())
                       .toUtf8());
    settings.close();
    struct Case {
        const char *name;
        QStringList arguments;
        QStringList words;
    };
    const QStringList both = {"Inbox", "reviewed", "Suggestions", "Worth a look", "file elsewhere", "Ctrl+Z"};
    const Case cases[] = {
        {"inbox", {"--demo", "--place=inbox", "--shot"}, both + QStringList{"Not relevant", "Suggested"}},
        {"inbox-night", {"--demo", "--place=inbox", "--shot", "--night"}, both + QStringList{"Not relevant"}},
        {"inbox-worth", {"--demo", "--place=inbox", "--inbox=worth", "--shot"},
         both + QStringList{"couldn't compare the themes", "Keep in"}},
        {"inbox-worth-night", {"--demo", "--place=inbox", "--inbox=worth", "--shot", "--night"},
         both + QStringList{"couldn't compare the themes", "Keep in"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        QString text = launch(QString::fromLatin1(c.name), c.arguments, &image);
        text += readHints(image, home.filePath(QStringLiteral("hints.png")));
        // OCR takes the semibold "l" of the interface face for an "i".
        expectReads(text.replace(QStringLiteral("Ctri"), QStringLiteral("Ctrl")), c.words);
    }
}

// Velmora kept running while a test drives it as a researcher would: keys,
// and clicks on words that OCR finds, with a screenshot after each step.
class DrivenDesktopCheck : public DesktopCheck {
protected:
    void SetUp() override
    {
        DesktopCheck::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/setup installs it)";
        // The keyring of the test run is shared with the keyring tests,
        // which store keys meanwhile: this Velmora reaches none.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    }

    void TearDown() override
    {
        if (running.state() != QProcess::NotRunning) {
            running.terminate();
            EXPECT_TRUE(running.waitForFinished(10000)) << "SIGTERM quits";
        }
        DesktopCheck::TearDown();
    }

    bool grab(QImage &image)
    {
        const QString pnm = home.filePath(QStringLiteral("driven.pnm"));
        return pipeline(QStringLiteral("xwd -root -silent -display %1 | xwdtopnm > '%2' 2>/dev/null").arg(display, pnm), env)
               && image.load(pnm);
    }

    // Starts Velmora and waits until its window has painted.
    void start(const QStringList &arguments)
    {
        running.setProcessEnvironment(env);
        running.start(QStringLiteral(VELMORA_EXECUTABLE), arguments);
        ASSERT_TRUE(running.waitForStarted());
        QImage image;
        for (int tries = 0; tries < 60; ++tries) {
            QThread::msleep(500);
            if (grab(image) && image.pixelColor(screen.width() / 2, screen.height() / 2) != QColor(Qt::black))
                break;
        }
        QThread::msleep(1500);
    }

    // Keeps the screen as `name`.png a moment after the last step, and
    // returns what OCR reads on it.
    QString shoot(const QString &name, QImage &image)
    {
        QThread::msleep(1200);
        EXPECT_TRUE(grab(image));
        image.save(QDir(shots).filePath(name + QStringLiteral(".png")));
        return read(image);
    }

    // The centre of the first place OCR reads `word` on the screen: dark on
    // light first, then light on dark (a system button at night).
    std::optional<QPoint> find(const QImage &image, const QString &word)
    {
        const int scale = 2;
        for (const bool invert : {false, true}) {
            QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
            qint64 sum = 0;
            for (int y = 0; y < grey.height(); y += 4)
                for (int x = 0; x < grey.width(); x += 4)
                    sum += grey.constScanLine(y)[x];
            const bool dark = sum / (qint64(grey.width() / 4) * (grey.height() / 4)) < 100;
            if (dark != invert)
                grey.invertPixels();
            const QString file = home.filePath(QStringLiteral("find.png"));
            grey.scaled(grey.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(file);
            QByteArray tsv;
            EXPECT_TRUE(pipeline(QStringLiteral("tesseract '%1' stdout --psm 11 tsv 2>/dev/null").arg(file), env, &tsv));
            for (const QByteArray &line : tsv.split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.size() < 12 || QString::fromUtf8(fields[11]).trimmed() != word)
                    continue;
                const int left = fields[6].toInt(), top = fields[7].toInt(), width = fields[8].toInt(),
                          height = fields[9].toInt();
                return QPoint((left + width / 2) / scale, (top + height / 2) / scale);
            }
        }
        return std::nullopt;
    }

    void click(const QImage &image, const QString &word)
    {
        const std::optional<QPoint> at = find(image, word);
        ASSERT_TRUE(at) << "OCR did not find \"" << word.toStdString() << "\" to click";
        EXPECT_TRUE(pipeline(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(at->x()).arg(at->y()), env));
    }

    void key(const QString &keys)
    {
        EXPECT_TRUE(pipeline(QStringLiteral("xdotool key %1").arg(keys), env));
    }

    // The settings window of the sample study tab by tab, and the chooser
    // of its Themes tab page by page.
    void walkTheSettings(const QString &look, const QStringList &arguments)
    {
        start(QStringList{QStringLiteral("--demo")} + arguments);
        QImage image;
        // The study window takes the keys once it has been clicked.
        EXPECT_TRUE(pipeline(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(screen.width() / 2).arg(screen.height() / 2), env));
        key(QStringLiteral("ctrl+comma"));
        // Texts in the design's own inks; the system's controls take the
        // application's palette.
        QString text = shoot(look + QStringLiteral("-settings-general"), image);
        expectReads(text, {"Suggestions", "Text size", "Acknowledgements", "own engine"});
        key(QStringLiteral("ctrl+Tab"));
        text = shoot(look + QStringLiteral("-settings-themes"), image);
        expectReads(text, {"Where themes run", "Your own account", "Anthropic", "Google"});
        click(image, QStringLiteral("Another"));
        text = shoot(look + QStringLiteral("-themes-consent"), image);
        expectReads(text, {"What is sent", "What never is", "Who pays", "Check first"});
        key(QStringLiteral("Return"));
        text = shoot(look + QStringLiteral("-themes-account"), image);
        expectReads(text, {"Address", "API key"});
        // Back is a system button, which OCR may miss at night: it stands
        // at the page's leading edge, under the key's field and note.
        if (find(image, QStringLiteral("Back"))) {
            click(image, QStringLiteral("Back"));
        } else if (const std::optional<QPoint> label = find(image, QStringLiteral("API"))) {
            EXPECT_TRUE(pipeline(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(label->x() + 30).arg(label->y() + 85), env));
        }
        text = shoot(look + QStringLiteral("-themes-choices-again"), image);
        click(image, find(image, QStringLiteral("Ollama")) ? QStringLiteral("Ollama") : QStringLiteral("model"));
        text = shoot(look + QStringLiteral("-themes-local"), image);
        // Running or not, whatever this computer serves.
        expectReads(text, {"Ollama is", "LM Studio is", "running"});
        key(QStringLiteral("ctrl+Tab"));
        text = shoot(look + QStringLiteral("-settings-languages"), image);
        expectReads(text, {"Speech models on this computer"});
    }

    QProcess running;
};

TEST_F(DrivenDesktopCheck, TheSettingsWindowAndItsChooser)
{
    walkTheSettings(QStringLiteral("light"), {});
}

TEST_F(DrivenDesktopCheck, TheSettingsWindowAndItsChooserAtNight)
{
    walkTheSettings(QStringLiteral("night"), {QStringLiteral("--night")});
}

// The codebook of the sample study: its cards, the grid of where themes come
// up and the heaviest theme's page, in both appearances.
TEST_F(DesktopCheck, CodebookOfTheSampleStudyLightAndAtNight)
{
    struct Case {
        const char *name;
        QStringList arguments;
        QStringList words;
    };
    // The grid's marks of passages not yet kept.
    pictureGrounds = {velmora::Palette::suggested};
    const QStringList page = {"Codebook", "In their own words", "Cards", "Where it comes up"};
    // Below the cards, the line of where themes are grouped is out of sight.
    const QStringList where = page + QStringList{"Themes are grouped and sorted on this computer."};
    const Case cases[] = {
        {"codebook", {"--demo", "--place=codebook", "--shot"}, page},
        {"codebook-night", {"--demo", "--place=codebook", "--shot", "--night"}, page},
        {"codebook-where", {"--demo", "--place=codebook", "--codebook=where", "--shot"}, where},
        {"codebook-where-night", {"--demo", "--place=codebook", "--codebook=where", "--shot", "--night"}, where},
        {"codebook-theme", {"--demo", "--place=codebook", "--codebook=theme", "--shot"}, {"Codebook", "All themes"}},
        {"codebook-theme-night", {"--demo", "--place=codebook", "--codebook=theme", "--shot", "--night"},
         {"Codebook", "All themes"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        expectReads(launch(QString::fromLatin1(c.name), c.arguments, &image), c.words);
    }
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
        {"reader", {}, velmora::ColorScheme::light, {"0:00", "0:16", "P1"}},
        {"reader-select", {QStringLiteral("--select")}, velmora::ColorScheme::light, {"0:00", "P1", "Suggested"}},
        {"reader-night", {QStringLiteral("--night")}, velmora::ColorScheme::dark, {"0:00", "0:16", "P1"}},
        {"reader-text-size-2", {QStringLiteral("--text-size=2")}, velmora::ColorScheme::light, {"0:00", "0:16", "P1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        const QString text = launch(QString::fromLatin1(c.name),
                                    QStringList{QStringLiteral("--demo"), QStringLiteral("--interview=P1")} + c.options, &image);
        expectReads(text, c.reads);
        // The page's paper right of the text column, above the audio bar;
        // a selected passage's card stands there instead.
        if (c.options.contains(QStringLiteral("--select")))
            continue;
        const QColor ground = image.pixelColor(windowLeft(image) + 250 + 900, screen.height() / 2 + 60);
        EXPECT_LE(distance(ground, velmora::Palette::paper.resolve(c.scheme)), 12) << ground.name().toStdString();
    }
}

} // namespace

// Each sheet of the sample study, set from the command line, comes up over
// its window by day and at night, its title legible. A bare X server with no
// window manager leaves a transient window out of a capture of the whole
// screen, so the sheet is captured by its own window and laid over the rest.
class DesktopSheets : public DesktopCheck {
protected:
    // The top-level windows on the screen: id, then geometry, by name.
    QList<std::pair<QString, QRect>> windows(const QString &name)
    {
        QByteArray tree;
        pipeline(QStringLiteral("xwininfo -root -tree -display %1").arg(display), env, &tree);
        static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"([^\"]*)\": \\(\"[^)]*\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
        QList<std::pair<QString, QRect>> found;
        for (const QString &text : QString::fromUtf8(tree).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch() && m.captured(2) == name)
                found.append({m.captured(1), QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(),
                                                   m.captured(4).toInt())});
        }
        return found;
    }

    // Starts Velmora, waits for its sheet, keeps the screen with the sheet
    // laid over it as `name`.png and returns what OCR reads on the sheet.
    QString sheet(const QString &name, const QStringList &arguments)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) {
            ADD_FAILURE() << "needs xwininfo (scripts/setup installs it)";
            return {};
        }
        QProcess velmora;
        velmora.setProcessEnvironment(env);
        velmora.start(QStringLiteral(VELMORA_EXECUTABLE), arguments);
        EXPECT_TRUE(velmora.waitForStarted());
        std::optional<std::pair<QString, QRect>> shown;
        for (int tries = 0; tries < 60 && !shown; ++tries) {
            QThread::msleep(500);
            // The sheet is the window of the program that is not the study
            // window (named after the study) and not one of its helpers.
            for (const auto &window : windows(QStringLiteral("Velmora")))
                if (window.second.width() > 100)
                    shown = window;
        }
        EXPECT_TRUE(shown) << "no sheet came up";
        QThread::msleep(1500);
        QString text;
        if (shown) {
            const QString pnm = home.filePath(name + QStringLiteral("-sheet.pnm"));
            const QString root = home.filePath(name + QStringLiteral(".pnm"));
            QImage sheetImage;
            QImage screenImage;
            EXPECT_TRUE(pipeline(QStringLiteral("xwd -id %1 -silent -display %2 | xwdtopnm > '%3' 2>/dev/null").arg(shown->first, display, pnm), env)
                        && sheetImage.load(pnm));
            EXPECT_TRUE(pipeline(QStringLiteral("xwd -root -silent -display %1 | xwdtopnm > '%2' 2>/dev/null").arg(display, root), env)
                        && screenImage.load(root));
            QPainter painter(&screenImage);
            painter.drawImage(shown->second.topLeft(), sheetImage);
            painter.end();
            screenImage.save(QDir(shots).filePath(name + QStringLiteral(".png")));
            text = read(sheetImage);
        }
        velmora.terminate();
        EXPECT_TRUE(velmora.waitForFinished(10000)) << "SIGTERM quits";
        EXPECT_EQ(velmora.exitCode(), 0);
        return text;
    }
};

TEST_F(DesktopSheets, EverySheetOfTheSampleShowsItsTitle)
{
    struct Case {
        const char *sheet;
        QStringList words;
    };
    const Case cases[] = {
        {"newTheme", {"New theme", "What belongs in it"}},
        {"merge", {"Merge two themes?", "into"}},
        {"bin", {"to the Bin?", "report draft"}},
        {"export", {"Export", "The report", "The whole study"}},
        {"speakers", {"Who is who?", "Interviewer"}},
        {"role", {"Describe P1", "such as their job"}},
        {"journal", {"Journal", "Add Entry"}},
        {"methods", {"The methods record", "Export Markdown"}},
        {"terms", {"Names and terms", "Numbers"}},
        {"memo", {"Memo on P1", "answers from memos"}},
    };
    for (const Case &c : cases) {
        for (const bool night : {false, true}) {
            const QString name = QStringLiteral("sheet-%1%2").arg(QLatin1String(c.sheet), night ? "-night" : "");
            SCOPED_TRACE(name.toStdString());
            QStringList arguments{QStringLiteral("--demo"), QStringLiteral("--sheet=") + QLatin1String(c.sheet)};
            if (night)
                arguments << QStringLiteral("--night");
            expectReads(sheet(name, arguments), c.words);
        }
    }
}

namespace {

// The foot of the sample's reading page: the audio bar's words and the
// lanes' column, in light and at night.
TEST_F(DesktopCheck, TheReadingPageShowsItsAudioBarAndLanes)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "light");
        QStringList options{QStringLiteral("--demo"), QStringLiteral("--interview=P1"), QStringLiteral("--shot")};
        if (night)
            options.append(QStringLiteral("--night"));
        QImage image;
        const QString text = launch(night ? QStringLiteral("reading-page-night") : QStringLiteral("reading-page"), options, &image);
        expectReads(text, {"Who is speaking", "The sample study has no recordings, only transcripts",
                           "Transcribed on this computer", "Hide lanes"});
    }
}

// The darkest ink of the first theme lane's label, left of the playhead.
int darkestOfFirstLaneLabel(const QImage &image)
{
    const int left = windowLeft(image);
    int darkest = 3 * 255;
    for (int y = 792; y < 812; ++y)
        for (int x = left + 250; x < left + 390; ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    return darkest;
}

// The selected passage's theme, the sample's first lane, has its label in
// ink; without a selection every label is in the secondary colour.
TEST_F(DesktopCheck, TheSelectedPassagesThemeLaneIsInInk)
{
    QImage plain;
    launch(QStringLiteral("reading-page-lanes"), {QStringLiteral("--demo"), QStringLiteral("--interview=P1")}, &plain);
    QImage selected;
    launch(QStringLiteral("reading-page-lanes-select"), {QStringLiteral("--demo"), QStringLiteral("--interview=P1"), QStringLiteral("--select")},
           &selected);
    const QColor ink = velmora::Palette::text.resolve(velmora::ColorScheme::light);
    const QColor ink2 = velmora::Palette::text2.resolve(velmora::ColorScheme::light);
    EXPECT_LE(darkestOfFirstLaneLabel(selected), ink.red() + ink.green() + ink.blue() + 40);
    EXPECT_GE(darkestOfFirstLaneLabel(plain), ink2.red() + ink2.green() + ink2.blue() - 40);
}

} // namespace

namespace {

// A study of the user's whose first interview is a recorded video: the
// picture over the audio bar, its switch, the speed and a play button that
// can be pressed.
TEST_F(DesktopCheck, ARecordedVideoShowsItsPictureAndPlayControls)
{
    velmora::StudyFile study = velmora::SampleStudy::make();
    study.isSample = false;
    study.name = QStringLiteral("Recorded study");
    study.setupFinished = true;
    study.interviews[0].sourceBookmark = velmora::Bookmark::make(QStringLiteral(VELMORA_MEDIA_FIXTURES "/sentence.mp4"));
    const QString id = saveInHome(study);
    ASSERT_FALSE(id.isEmpty());
    QImage image;
    const QString text = launch(QStringLiteral("reading-page-video"),
                                {QStringLiteral("--study=") + id.left(8), QStringLiteral("--interview=P1"), QStringLiteral("--shot")},
                                &image);
    expectReads(text, {"Re-time", "Memo"});
    // The black of the picture darkens the whole screen's read: the bar is
    // read alone.
    const QString bar = read(image.copy(0, 724, image.width(), image.height() - 724));
    expectReads(bar, {"Hide video", "Transcribed on this computer", "Space plays from the selected passage", "Hide lanes"});
    EXPECT_TRUE(bar.contains(QStringLiteral("1×")) || bar.contains(QStringLiteral("1x"))) << bar.toStdString();
    const int left = windowLeft(image);
    // The play button's circle in full ink: it can be pressed.
    const QColor play = image.pixelColor(left + 258, 736);
    EXPECT_LE(distance(play, velmora::Palette::text.resolve(velmora::ColorScheme::light)), 40) << play.name().toStdString();
    // Over the audio bar the picture on black, not the page's paper.
    const QColor picture = image.pixelColor(left + 700, 640);
    EXPECT_GT(distance(picture, velmora::Palette::paper.resolve(velmora::ColorScheme::light)), 60) << picture.name().toStdString();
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
