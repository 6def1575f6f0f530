/*
 * Runs the page against two loopback HTTP servers that stand in for Ollama and LM Studio, through
 * the real curl transport. show() sets the replies and addresses, builds the page and waits until
 * both answers are in, which the page counts in its state. Tests that need an answer to come late
 * hold it back with a semaphore inside a server's responder. Saved choices are checked through
 * QSettings.
 */
#include "app/model_choice/local_page.h"

#include "app/model_choice/local_models.h"
#include "app/model_choice/model_list.h"
#include "app/model_choice/testing/model_choice_fixture.h"
#include "app/study/theme_model_services.h"
#include "core/test_support/loopback_http_server.h"
#include "platform/http/curl_transport.h"

#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using Reply = LoopbackHttpServer::Reply;

// The second model has no size and the third no name: the tests expect the second listed with a
// size of zero and the third left out.
const QByteArray ollamaTwo = R"({"models":[{"name":"llama3:8b","size":4700000000},{"name":"tiny"},{"size":5}]})";
// Shares "llama3:8b" with Ollama's list, so that rows with the same name on different servers are
// covered.
const QByteArray lmStudioTwo = R"({"data":[{"id":"qwen"},{"id":"llama3:8b"}]})";

const QString bothDown = QStringLiteral(
    "Start Ollama or LM Studio and download a model with it, then come back. Velmora never downloads a model itself.");
const QString running = QStringLiteral("Nothing leaves this computer. Quality and speed depend on the model; test it "
                                       "on 10 excerpts before using it for the whole study.");

class LocalPageTest : public ModelChoiceTest {
protected:
    void SetUp() override
    {
        ModelChoiceTest::SetUp();
        // Fixes the memory so the fit lines don't depend on the machine. 16 << 30 is
        // 17,179,869,184 bytes, which the lines show as 17 GB because they count in powers of ten.
        // It must be set before a page is built, since the constructor reads it once.
        LocalModels::setPhysicalMemory([] { return qint64(16) << 30; });
    }
    void TearDown() override
    {
        // The page goes first, so that no late answer reaches it; then the pool is drained, so
        // that no request is still running while the rest is taken down.
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        LocalModels::setPhysicalMemory({});
        ModelChoiceTest::TearDown();
    }

    // Points the page at the two stand-ins, or at a closed port for one that
    // is down, and shows it once both answers are in.
    LocalPage &show(std::optional<Reply> ollamaReply, std::optional<Reply> lmStudioReply, bool withStudy = false)
    {
        ThemeModelServices services = ThemeModelServices::current();
        services.transport = std::make_shared<CurlTransport>();
        // Nothing listens on this port, so a connection to it fails as it would with the server
        // not started.
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort());
        services.ollama = ollamaReply ? ollama.url() : QUrl(closed);
        services.lmStudio = lmStudioReply ? lmStudio.url(QStringLiteral("/v1")) : QUrl(closed + QStringLiteral("/v1"));
        // Must come before the page is built, because its constructor starts the first search with
        // whatever services are current.
        ThemeModelServices::replace(services);
        if (ollamaReply)
            ollama.setDefaultReply(*ollamaReply);
        if (lmStudioReply)
            lmStudio.setDefaultReply(*lmStudioReply);
        page = std::make_unique<LocalPage>(withStudy ? model.get() : nullptr);
        page->resize(492, 500);
        page->show();
        waitForLists();
        return *page;
    }

    // The count runs on for the life of a page, two for each finished search. A test that searches
    // again therefore waits for a higher total, not for another two.
    void waitForLists(int answers = 2)
    {
        EXPECT_TRUE(waitFor([&] { return page->state().answers >= answers; }));
    }

    QStringList names() const
    {
        QStringList shown;
        for (const ModelList::Row &row : page->modelList()->rows())
            shown.append(row.name);
        return shown;
    }

    // The click goes to the viewport, which is where a scroll area gets its mouse events and what
    // rowRect() measures from.
    void clickRow(qsizetype row)
    {
        QTest::mouseClick(page->modelList()->viewport(), Qt::LeftButton, {}, page->modelList()->rowRect(row).center());
    }

    // Declared before the page, so the servers are destroyed after it.
    LoopbackHttpServer ollama;
    LoopbackHttpServer lmStudio;
    std::unique_ptr<LocalPage> page;
};

} // namespace

// An error status counts as not running, while a 200 with a body that can't be read counts as
// running with no models. The list is visible only when it has rows.
TEST_F(LocalPageTest, EachServerIsRunningWithModelsEmptyOrNotRunning)
{
    const Reply empty{200, R"({"models":[]})", {}, {}};
    const struct {
        const char *name;
        std::optional<Reply> ollama, lmStudio;
        QStringList lines;
        QStringList models;
    } cases[] = {
        {"both down", std::nullopt, std::nullopt, {"Ollama isn't running", "LM Studio isn't running", bothDown}, {}},
        {"Ollama empty, LM Studio down", empty, std::nullopt,
         {"Ollama is running on this computer", "LM Studio isn't running", running}, {}},
        {"both listing", Reply{200, ollamaTwo, {}, {}}, Reply{200, lmStudioTwo, {}, {}},
         {"Ollama is running on this computer", "LM Studio is running on this computer", running},
         {"llama3:8b", "tiny", "qwen", "llama3:8b"}},
        {"failing statuses", Reply{500, "{}", {}, {}}, Reply{404, "{}", {}, {}},
         {"Ollama isn't running", "LM Studio isn't running", bothDown}, {}},
        {"nonsense bodies", Reply{200, "not json", {}, {}}, Reply{200, R"({"data":"x"})", {}, {}},
         {"Ollama is running on this computer", "LM Studio is running on this computer", running}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new page, so the count of answers starts from zero again.
        show(c.ollama, c.lmStudio);
        EXPECT_EQ(page->shownLines(), c.lines);
        EXPECT_EQ(names(), c.models);
        EXPECT_EQ(page->modelList()->isVisible(), !c.models.isEmpty());
    }
}

TEST_F(LocalPageTest, OllamaRowsShowTheirSizeAndFitAndLmStudioRowsNeither)
{
    show(Reply{200, ollamaTwo, {}, {}}, Reply{200, lmStudioTwo, {}, {}});
    const QList<ModelList::Row> &rows = page->modelList()->rows();
    ASSERT_EQ(rows.size(), 4);
    // 4,700,000,000 bytes read as 4.7 GB, again in powers of ten.
    EXPECT_EQ(rows[0].trailing, QStringLiteral("4.7 GB"));
    EXPECT_EQ(rows[0].detail, QStringLiteral("Fits this computer: needs about 6 GB of memory, and this computer has 17 GB"));
    // The model listed without a size is treated as zero bytes, so it also counts as fitting.
    EXPECT_EQ(rows[1].trailing, QStringLiteral("0.0 GB"));
    EXPECT_EQ(rows[1].detail, QStringLiteral("Fits this computer: needs about 0 GB of memory, and this computer has 17 GB"));
    EXPECT_TRUE(rows[2].trailing.isEmpty() && rows[2].detail.isEmpty());
    EXPECT_TRUE(rows[0].monospaced);

    // Nothing saved, nothing clicked: nothing to use.
    EXPECT_FALSE(page->useButton()->isEnabled());
    EXPECT_EQ(page->useButton()->text(), QStringLiteral("Use This Model"));
    EXPECT_FALSE(page->testButton()->isVisible()) << "no study, no test";

    // A name both servers list marks both rows; the last click's server is saved.
    clickRow(3);
    EXPECT_TRUE(page->modelList()->isMarked(0));
    EXPECT_TRUE(page->modelList()->isMarked(3));
    EXPECT_EQ(page->state().server, QStringLiteral("lmstudio"));
    // The chosen name stays the same here and only the server changes, which shows that the server
    // is taken from the row clicked.
    clickRow(0);
    EXPECT_EQ(page->state().server, QStringLiteral("ollama"));
    EXPECT_EQ(QSettings().allKeys(), QStringList()) << "nothing is saved before Use";
    // The spy has to exist before the click, because done() is emitted while click() is still
    // running.
    QSignalSpy done(page.get(), &LocalPage::done);
    page->useButton()->click();
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(QSettings().value("themes.localModel").toString(), QStringLiteral("llama3:8b"));
    EXPECT_EQ(QSettings().value("themes.localServer").toString(), QStringLiteral("ollama"));
    EXPECT_EQ(QSettings().value("themes.choice").toString(), QStringLiteral("localModel"));
}

TEST_F(LocalPageTest, ASearchAgainKeepsTheListsUntilEachAnswerReplacesThem)
{
    show(Reply{200, ollamaTwo, {}, {}}, Reply{200, lmStudioTwo, {}, {}});
    // Ollama stops; the next search holds LM Studio's answer back a while.
    QSemaphore gate;
    lmStudio.setResponder([&](const LoopbackHttpServer::Request &) -> Reply {
        gate.acquire();
        return {200, R"({"data":[{"id":"other"}]})", {}, {}};
    });
    lmStudio.setDefaultReply({});
    ollama.setDefaultReply({503, "{}", {}, {}});
    // Two clicks start two searches that overlap. Ollama answers both at once, taking the count
    // from 2 to 4, while both LM Studio requests wait at the gate.
    page->lookAgainButton()->click();
    page->lookAgainButton()->click();
    waitForLists(4);
    EXPECT_EQ(page->shownLines()[0], QStringLiteral("Ollama isn't running"));
    EXPECT_EQ(names(), (QStringList{"qwen", "llama3:8b"})) << "LM Studio's last list stays meanwhile";
    // One permit for each waiting request; their answers bring the count to 6. Waiting for them
    // also keeps the gate alive until no responder needs it.
    gate.release(2);
    waitForLists(6);
    EXPECT_EQ(names(), QStringList{"other"});
}

// Builds the page itself, since show() would wait for answers that the gate holds back.
TEST_F(LocalPageTest, APageClosedMidSearchDropsTheLateAnswer)
{
    QSemaphore gate;
    ollama.setResponder([&](const LoopbackHttpServer::Request &) -> Reply {
        gate.acquire();
        return {200, ollamaTwo, {}, {}};
    });
    ThemeModelServices services = ThemeModelServices::current();
    services.transport = std::make_shared<CurlTransport>();
    services.ollama = ollama.url();
    ThemeModelServices::replace(services);
    page = std::make_unique<LocalPage>(nullptr);
    // Destroys the page while the request may still be under way, and only then lets the answer
    // go.
    page.reset();
    gate.release();
    QThreadPool::globalInstance()->waitForDone();
    // Delivers whatever the finished request queued for this thread. A continuation that still ran
    // would use the destroyed page, so getting past this line is the main check.
    QCoreApplication::processEvents();
    EXPECT_EQ(QSettings().allKeys(), QStringList());
}

TEST_F(LocalPageTest, ASavedModelIsChosenAndTheTestRunsItAsItIs)
{
    // Saved before show(), because the page reads the settings only in its constructor.
    QSettings().setValue("themes.localModel", "qwen");
    QSettings().setValue("themes.localServer", "lmstudio");
    open(filedStudy(1));
    QSemaphore gate;
    // The list request is answered at once so that show() can finish. Other requests, which are
    // the trial's, wait at the gate, so the page can be looked at while it is working.
    lmStudio.setResponder([&](const LoopbackHttpServer::Request &request) -> Reply {
        if (request.target.endsWith("/models"))
            return {200, R"({"data":[]})", {}, {}};
        gate.acquire();
        return {200, R"({"choices":[{"message":{"content":"{\"theme\":1}"},"finish_reason":"stop"}]})", {}, {}};
    });
    lmStudio.setDefaultReply({});
    show(std::nullopt, Reply{}, true);
    // The server lists no models, yet the saved one stays chosen and can be tested and used.
    EXPECT_EQ(page->useButton()->text(), QStringLiteral("Use qwen"));
    ASSERT_TRUE(page->testButton()->isVisible());
    QSignalSpy tested(page.get(), &LocalPage::tested);
    page->testButton()->click();
    EXPECT_EQ(page->testButton()->text(), QStringLiteral("Testing on this study"));
    EXPECT_FALSE(page->testButton()->isEnabled());
    // Only the test button is held during a trial; the user can still go back, search again or use
    // the model.
    for (QPushButton *open : {page->useButton(), page->backButton(), page->lookAgainButton()})
        EXPECT_TRUE(open->isEnabled()) << open->text().toStdString();
    // One permit for each of the two excerpts that the result line counts.
    gate.release(2);
    ASSERT_TRUE(waitFor([&] { return !tested.isEmpty(); }));
    EXPECT_EQ(page->state().testResult, QStringLiteral("1 of 2 filed where you filed them"));
    // Nothing left the computer: names stay, nothing is recorded.
    EXPECT_TRUE(lmStudio.lastRequest().body.contains("Jonas"));
    EXPECT_TRUE(lmStudio.lastRequest().body.contains("\"model\":\"qwen\""));
    // Lets queued work run first, so that a late record would show up in the history.
    QCoreApplication::processEvents();
    EXPECT_TRUE(history().isEmpty());
}
