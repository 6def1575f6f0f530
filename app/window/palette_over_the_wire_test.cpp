// A question asked from the palette of the sample study, answered by the
// on-device theme model on the llama-server runtime, over HTTP to a loopback
// server that replies in llama-server's forms.
#include "app/study/testing/on_device_server.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_model_services.h"
#include "app/window/answer_view.h"
#include "app/window/command_palette.h"
#include "app/window/palette_asking.h"
#include "app/window/study_window_view.h"
#include "core/engines/sample_study.h"
#include "platform/language_model/testing/llama_replies.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class PaletteOverTheWireTest : public StudyModelTest {
protected:
    void useServer(const QUrl &server)
    {
        useOnDeviceServer(server);
        PaletteAsking::replace(PaletteAsking::standard());
    }
    CommandPalette &ask(const QString &question)
    {
        open(SampleStudy::make());
        view = std::make_unique<StudyWindowView>(*model);
        view->resize(1200, 760);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        model->setShowPalette(true);
        CommandPalette &palette = *view->palette();
        QTest::keyClicks(palette.field(), question);
        palette.submit(true);
        EXPECT_TRUE(waitUntil([&palette] { return !palette.asking(); }));
        return palette;
    }
    void TearDown() override
    {
        view.reset();
        StudyModelTest::TearDown();
    }

    std::unique_ptr<StudyWindowView> view;
    const QString question = QStringLiteral("Why did people go back to tracking money by hand?");
};

TEST_F(PaletteOverTheWireTest, AnswerWithItsSourcesFromTheOnDeviceServer)
{
    LoopbackHttpServer server;
    enqueueHealthy(server);
    server.enqueue(200, chatReply(R"({"answer":"A notebook was easier to keep up than the app [1].","cites":[1]})"));
    useServer(server.url());
    const StudyFile before = SampleStudy::make();

    CommandPalette &palette = ask(question);
    ASSERT_TRUE(palette.answer());
    const auto *answered = std::get_if<StudyAnswer::Answered>(&palette.answer()->value);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->text, "A notebook was easier to keep up than the app [1].");
    EXPECT_EQ(answered->removedQuotes, 0);
    ASSERT_EQ(answered->sources.size(), 1);
    const Passage &source = answered->sources[0];
    EXPECT_TRUE(QStringList({"P1", "P2", "P3", "P4"}).contains(source.participant)) << source.participant.toStdString();
    EXPECT_FALSE(source.text.isEmpty());

    // The health check first, then one answer asked for.
    QList<LoopbackHttpServer::Request> chats;
    for (const LoopbackHttpServer::Request &request : server.requests())
        if (request.target == "/v1/chat/completions")
            chats.append(request);
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().target, "/health");
    ASSERT_EQ(chats.size(), 1);
    // The cited passage is one the model was shown, with the question.
    const QString shown = userMessageOf(chats[0]);
    EXPECT_TRUE(shown.contains(source.text));
    EXPECT_TRUE(shown.contains(question));

    ASSERT_NE(palette.answerView(), nullptr);
    ASSERT_EQ(palette.answerView()->sourceRows().size(), 1);
    EXPECT_EQ(palette.answerView()->sourceRows()[0]->accessibleName(), AnswerView::sourceLabel(1, source));
    EXPECT_EQ(palette.commandRows().size(), 3);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(PaletteOverTheWireTest, WithTheServerGoneTheSecondMessage)
{
    useServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    CommandPalette &palette = ask(question);
    EXPECT_EQ(palette.answer(), std::nullopt);
    EXPECT_EQ(palette.askProblem(), PaletteAsking::offMessage());
    EXPECT_EQ(palette.messageText(),
              "Answering questions needs the on-device model, which is off on this computer. Start the on-device "
              "model server, as the README describes.");
}

} // namespace
} // namespace velmora
