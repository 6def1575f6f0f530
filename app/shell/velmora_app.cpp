#include "app/shell/velmora_app.h"

#include "app/shell/app_delegate.h"
#include "app/shell/single_instance.h"
#include "app/shell/tray_item.h"
#include "app/import/activity.h"
#include "app/import/interview_pipeline.h"
#include "app/inbox_codebook/codebook_view.h"
#include "app/inbox_codebook/inbox_view.h"
#include "app/model_choice/where_themes_run.h"
#include "app/reader/reading_view.h"
#include "app/report/report_view.h"
#include "app/window/study_window_view.h"
#include "app/window/study_sheets.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {

static int s_signalPipe[2] = {-1, -1};

static void onTerminate(int)
{
    const char byte = 1;
    // Only a write is safe here; the event loop does the quitting.
    [[maybe_unused]] const auto written = ::write(s_signalPipe[0], &byte, 1);
}

// SIGTERM quits through the event loop, so aboutToQuit saves the studies.
static void quitOnTerminate(QObject *parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte;
        [[maybe_unused]] const auto read = ::read(s_signalPipe[1], &byte, 1);
        // exit, not quit: it also ends a modal message's loop.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

// Drawn at the usual sizes, so no icon engine plugin is needed.
static QIcon applicationIcon()
{
    QSvgRenderer renderer(QStringLiteral(":/icons/velmora.svg"));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

int VelmoraApp::run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setWindowIcon(applicationIcon());
    // Velmora decides itself when nothing is left to show (AppDelegate).
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (instance.handOver())
        return 0;

    // Interviews move through transcription, speakers and suggestions only
    // once the steps are in place; install them before any study opens.
    ProcessingSteps::install(std::make_shared<InterviewPipeline>());
    StudyWindowView::readerPage = [](StudyModel &model, const QUuid &interview) -> QWidget * {
        return new ReadingView(model, interview);
    };
    StudyWindowView::inboxPage = [](StudyModel &model) { return new InboxView(model); };
    StudyWindowView::reportPage = [](StudyModel &model) -> QWidget * { return new ReportView(model); };
    StudyWindowView::codebookPage = [](StudyModel &model) { return new CodebookView(model); };
    StudySheets::install();
    WhereThemesRun::install();
    AppDelegate delegate(LaunchOptions::current(), ShellServices::standard());
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
    quitOnTerminate(&delegate);

    delegate.willFinishLaunching();
    TrayItem tray(Activity::shared(), [&delegate] { delegate.bringForward(); }, [&delegate] { delegate.reopen(); });
    delegate.didFinishLaunching();
    return app.exec();
}

} // namespace velmora
