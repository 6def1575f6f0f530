// The second look of a doubted filing asked of the on-device model over
// HTTP, to a loopback server that replies in llama-server's forms, and with
// the server down.
#include "app/inbox_codebook/inbox_view.h"
#include "app/inbox_codebook/quote_text.h"
#include "app/inbox_codebook/theme_grid.h"
#include "app/inbox_codebook/worth_a_look_focus.h"
#include "app/study/testing/on_device_server.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_model_services.h"
#include "platform/language_model/testing/llama_replies.h"

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Call order matters here: queue the replies, point the services at the server with useServer,
// then call show(), which waits for the comparison to end and so would miss a reply queued later.
class InboxOverTheWireTest : public StudyModelTest {
protected:
    void useServer(const QUrl &server)
    {
        useOnDeviceServer(server);
        WorthALookFocus::setComparisonModel({});
    }
    WorthALookFocus &show()
    {
        StudyFile study = smallStudy();
        // Sleep goes last in the codebook and has no definition, so the status line ends in a full
        // stop right after its name.
        study.codebook.themes.append(Theme{QStringLiteral("T-SLEEP"), QStringLiteral("Sleep"), {}, std::nullopt});
        // Filing the passage under Cost takes Cost out of the candidates and gives the keep button
        // its label.
        study.interviews[0].excerpts[1].themeID = QStringLiteral("T-COST");
        open(study);
        model->setInboxTab(InboxTab::worthALook);
        view = std::make_unique<InboxView>(*model);
        view->resize(1100, 800);
        view->show();
        auto *card = qobject_cast<WorthALookFocus *>(view->card());
        EXPECT_NE(card, nullptr);
        // The answer arrives while events run; read earlier, the card could still be in its
        // checking state.
        EXPECT_TRUE(waitUntil([card] { return !card->checking(); }));
        return *card;
    }
    void TearDown() override
    {
        // The view was built on the fixture's model, so it goes first. Jobs on the global pool
        // then finish before the base fixture is torn down.
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
        StudyModelTest::TearDown();
    }

    std::unique_ptr<InboxView> view;
};

TEST_F(InboxOverTheWireTest, TheServersAnswerNamesTheBetterTheme)
{
    LoopbackHttpServer server;
    enqueueHealthy(server);
    // Candidates are numbered without the passage's own theme: 2 is Sleep.
    server.enqueue(200, chatReply(QStringLiteral("{\"theme\": 2}")));
    useServer(server.url());
    WorthALookFocus &card = show();
    EXPECT_EQ(model->betterTheme().value(id(2)), QStringLiteral("T-SLEEP"));
    EXPECT_EQ(card.shown().state, FitDoubt::State::betterFound);
    EXPECT_EQ(card.statusText()->toPlainText(), "This reads more like Sleep.");
    EXPECT_EQ(card.moveLabel(), "Move to Sleep");

    QList<LoopbackHttpServer::Request> chats;
    for (const LoopbackHttpServer::Request &request : server.requests())
        if (request.target == "/v1/chat/completions")
            chats.append(request);
    // The server also gets requests for other targets, so the chat ones are counted apart. This is
    // an ASSERT because the next lines index chats[0].
    ASSERT_EQ(chats.size(), 1);
    EXPECT_TRUE(userMessageOf(chats[0]).contains("slept in the car"));
    EXPECT_TRUE(systemMessageOf(chats[0]).contains("How do nurses rest?"));
    // The answer is remembered but files nothing: the undo stack stays empty until the key press.
    EXPECT_EQ(stack.count(), 0);

    // Return now moves it there.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(stack.undoText(), "File under Sleep");
}

TEST_F(InboxOverTheWireTest, WithTheServerDownTheComparisonFails)
{
    useServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    WorthALookFocus &card = show();
    EXPECT_TRUE(card.compareFailed());
    EXPECT_EQ(card.statusText()->toPlainText(),
              "Velmora couldn't compare the themes just now. Keep it here, or choose one below.");
    EXPECT_TRUE(card.grid()->isVisibleTo(&card));
    EXPECT_EQ(card.keepLabel(), "Keep in Cost");
    // A failure stores no answer, so Return finds no entry for the passage and keeps it.
    EXPECT_TRUE(model->betterTheme().isEmpty());
    EXPECT_EQ(stack.count(), 0);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(stack.undoText(), "Keep");
}

} // namespace
} // namespace velmora
