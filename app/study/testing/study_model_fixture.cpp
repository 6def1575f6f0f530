#include "app/study/testing/study_model_fixture.h"

#include "app/study/testing/scripted_models.h"
#include "core/language_models/memory_key_store.h"
#include "platform/http/curl_transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace velmora::testing_support {

QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

static InterviewRecord interview(int n, const QString &code)
{
    InterviewRecord r;
    r.id = id(n);
    r.code = code;
    r.sourceName = code + QStringLiteral(".m4a");
    r.duration = 600;
    r.status = InterviewStatus::ready();
    Transcript t{QStringLiteral("en"), QStringLiteral("How do nurses rest?"), {}};
    for (int turn = 1; turn <= 4; ++turn) {
        const bool asks = turn % 2 == 1;
        t.turns.append(Turn{turn, asks ? SpeakerRole::interviewer : SpeakerRole::participant,
                            asks ? QStringLiteral("And then?") : QStringLiteral("I slept in the car, mostly."),
                            60.0 * turn + 5, std::nullopt, std::nullopt});
    }
    r.transcript = t;
    return r;
}

static Excerpt excerpt(int n, int turn, ExcerptState state, std::optional<QString> theme, bool confirmed)
{
    Excerpt e;
    e.id = id(n);
    e.turn = turn;
    e.code = QStringLiteral("code %1").arg(n);
    e.quote = QStringLiteral("slept in the car");
    e.state = state;
    e.themeID = theme;
    e.codebookVersion = theme ? std::optional<int>(2) : std::nullopt;
    e.confirmed = confirmed;
    e.at = 2;
    return e;
}

StudyFile smallStudy()
{
    Codebook codebook{3,
                      {Theme{QStringLiteral("T-ACCESS"), QStringLiteral("Access"), QStringLiteral("Getting care"), std::nullopt},
                       Theme{QStringLiteral("T-COST"), QStringLiteral("Cost"), QString(), std::nullopt}}};
    InterviewRecord p1 = interview(100, QStringLiteral("P1"));
    p1.excerpts = {excerpt(1, 2, ExcerptState::suggested, QStringLiteral("T-ACCESS"), false),
                   excerpt(2, 4, ExcerptState::worthALook, std::nullopt, false)};
    InterviewRecord p2 = interview(200, QStringLiteral("P2"));
    p2.excerpts = {excerpt(3, 2, ExcerptState::kept, QStringLiteral("T-COST"), true),
                   excerpt(4, 4, ExcerptState::notFiled, std::nullopt, false)};
    ReportDraft report;
    report.title = QStringLiteral("Rest on nights");
    report.findings = {Finding{id(300), QStringLiteral("Sleep is found where it can be"),
                               {Claim{id(301), QStringLiteral("Nurses sleep in cars."), {id(1), id(3)}},
                                Claim{id(302), QStringLiteral("Cost decides."), {id(3)}}}}};
    StudyFile study(id(10), QStringLiteral("Night shifts"), QStringLiteral("How do nurses rest?"), QStringLiteral("en"),
                    Date{700000000}, codebook, {p1, p2}, report, false,
                    {{QStringLiteral("Maria Lopez"), QStringLiteral("P1")}}, false, true);
    study.history = QList<StudyEvent>{};
    study.historySince = Date{700000000};
    return study;
}

void StudyModelTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(studiesFolder()));
    ThemeModelServices services;
    services.keys = std::make_shared<MemoryKeyStore>();
    services.transport = std::make_shared<CurlTransport>();
    services.onDevice = [] { return std::make_shared<SwitchedRuntime>(true); };
    ThemeModelServices::replace(services);
}

void StudyModelTest::TearDown()
{
    model.reset();
}

QString StudyModelTest::studiesFolder() const
{
    return dir.filePath(QStringLiteral("Studies"));
}

StudyModel &StudyModelTest::open(const StudyFile &study)
{
    const QString file = studiesFolder() + QLatin1Char('/') + study.id.toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".json");
    model = std::make_unique<StudyModel>(study, file, timers);
    model->setUndoManager(&stack);
    QObject::connect(model.get(), &StudyModel::saveFinished, [this] { ++writes; });
    return *model;
}

void StudyModelTest::pass(std::chrono::milliseconds time)
{
    timers->advance(time);
    settle();
}

void StudyModelTest::settle()
{
    model->waitForWrites();
    // The outcome comes back through the main thread's event loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

bool StudyModelTest::waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

std::optional<StudyFile> StudyModelTest::onDisk() const
{
    if (!QFile::exists(path()))
        return std::nullopt;
    return StudyFile::load(path());
}

} // namespace velmora::testing_support
