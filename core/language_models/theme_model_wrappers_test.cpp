#include "core/language_models/anonymising_theme_model.h"
#include "core/language_models/connection_error.h"
#include "core/language_models/provider_error.h"
#include "core/language_models/recording_theme_model.h"

#include "core/study/encoding_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

// A theme model that remembers what it was asked and answers as scripted.
class ScriptedModel : public ThemeModel {
public:
    ScriptedModel(ProviderKind kind, QString name) : m_kind(kind), m_name(std::move(name)) {}

    ProviderKind kind() const override { return m_kind; }
    QString modelName() const override { return m_name; }
    ModelReply answer(const ModelRequest &request) const override
    {
        asked.append(request);
        if (fail)
            fail();
        return reply;
    }

    mutable QList<ModelRequest> asked;
    ModelReply reply{ModelAnswer::themeNumber(1), LadderStep::structured, 0.002, std::nullopt};
    std::function<void()> fail;

private:
    ProviderKind m_kind;
    QString m_name;
};

const QUuid first = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
const QUuid second = QUuid::fromString(QStringLiteral("{7F9619FF-8B86-D011-B42D-00C04FC964FF}"));

ModelRequest request(const QString &instructions, const QString &prompt, QList<QUuid> passages = {first, second})
{
    return ModelRequest{instructions, prompt, AnswerShape::themeNumber(3), true, std::move(passages)};
}

TEST(AnonymisingThemeModel, ReplacesNamesInInstructionsAndPrompt)
{
    const auto base = std::make_shared<ScriptedModel>(ProviderKind::anthropic, QStringLiteral("claude-test"));
    const AnonymisingThemeModel model(base, {{QStringLiteral("Ann Lee"), QStringLiteral("P1")},
                                             {QStringLiteral("Ann"), QStringLiteral("P2")}});
    EXPECT_EQ(model.kind(), ProviderKind::anthropic);
    EXPECT_EQ(model.modelName(), QStringLiteral("claude-test"));

    const ModelRequest given = request(QStringLiteral("Ann Lee is the participant; later ANN speaks."),
                                       QStringLiteral("Annabel and ann are not Ann."));
    const ModelReply reply = model.answer(given);
    ASSERT_EQ(base->asked.size(), 1);
    const ModelRequest &passed = base->asked.first();
    EXPECT_EQ(passed.instructions, QStringLiteral("P1 is the participant; later P2 speaks."));
    // A name in any casing leaves as its code; inside a longer word it is no name.
    EXPECT_EQ(passed.prompt, QStringLiteral("Annabel and P2 are not P2."));
    EXPECT_EQ(passed.shape, given.shape);
    EXPECT_EQ(passed.fixedSampling, given.fixedSampling);
    EXPECT_EQ(passed.passages, given.passages);
    EXPECT_EQ(reply.answer, base->reply.answer);
    EXPECT_EQ(reply.costUSD, base->reply.costUSD);

    // With an empty key the request goes on as it came; failures pass through.
    const AnonymisingThemeModel plain(base, {});
    plain.answer(given);
    EXPECT_EQ(base->asked.last().instructions, given.instructions);
    EXPECT_EQ(base->asked.last().prompt, given.prompt);
    base->fail = [] { throw ProviderError::notAuthorised(); };
    EXPECT_THROW(model.answer(given), ProviderError);
}

class Recording : public ::testing::Test {
protected:
    RecordingThemeModel model(ProviderKind kind, const QString &name = QStringLiteral("claude-test"))
    {
        base = std::make_shared<ScriptedModel>(kind, name);
        return RecordingThemeModel(base, [this](const StudyEvent &event) { events.append(event); });
    }

    std::shared_ptr<ScriptedModel> base;
    QList<StudyEvent> events;
};

TEST_F(Recording, ModelsOnTheMachineRecordNothing)
{
    for (ProviderKind kind : {ProviderKind::thisMac, ProviderKind::localServer}) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const RecordingThemeModel recording = model(kind);
        recording.answer(request(QStringLiteral("i"), QStringLiteral("p")));
        base->fail = [] { throw ProviderError::http(500, QStringLiteral("no")); };
        EXPECT_THROW(recording.answer(request(QStringLiteral("i"), QStringLiteral("p"))), ProviderError);
        EXPECT_EQ(base->asked.size(), 2);
    }
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Recording, AnAnswerIsRecordedAsSent)
{
    const RecordingThemeModel recording = model(ProviderKind::anthropic);
    EXPECT_EQ(recording.kind(), ProviderKind::anthropic);
    EXPECT_EQ(recording.modelName(), QStringLiteral("claude-test"));
    const Date before = Date::now();
    // A family emoji of seven scalars is one character.
    const ModelReply reply =
        recording.answer(request(QStringLiteral("Six: 👩‍👩‍👧‍👦"), QStringLiteral("abc")));
    EXPECT_EQ(reply.answer, base->reply.answer);
    ASSERT_EQ(events.size(), 1);
    const StudyEvent &event = events.first();
    EXPECT_FALSE(event.id.isNull());
    EXPECT_GE(event.at.secondsSince2001, before.secondsSince2001);
    EXPECT_LE(event.at.secondsSince2001, Date::now().secondsSince2001);
    EXPECT_EQ(event.who, QStringLiteral("anthropic"));
    EXPECT_EQ(event.what, QStringLiteral("sent"));
    EXPECT_EQ(event.excerpts, (QList<QUuid>{first, second}));
    EXPECT_EQ(event.model, QStringLiteral("claude-test"));
    EXPECT_EQ(event.characters, 6 + 3);
    EXPECT_EQ(event.answered, true);
    for (const auto &absent : {event.name, event.theme, event.suggestedTheme})
        EXPECT_EQ(absent, std::nullopt);
    EXPECT_EQ(event.codebookVersion, std::nullopt);
    EXPECT_EQ(event.interview, std::nullopt);
    EXPECT_EQ(event.turn, std::nullopt);
    EXPECT_EQ(event.count, std::nullopt);
    EXPECT_EQ(event.of, std::nullopt);

    // Without passages or a model name those fields are absent, not empty;
    // a reply without an answer came back unanswered.
    const RecordingThemeModel unnamed = model(ProviderKind::openAI, QString());
    base->reply = ModelReply{std::nullopt, LadderStep::declined, std::nullopt, QStringLiteral("refused")};
    unnamed.answer(request(QString(), QString(), {}));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].who, QStringLiteral("openAI"));
    EXPECT_EQ(events[1].excerpts, std::nullopt);
    EXPECT_EQ(events[1].model, std::nullopt);
    EXPECT_EQ(events[1].characters, 0);
    EXPECT_EQ(events[1].answered, false);
    EXPECT_NE(events[1].id, events[0].id);
}

TEST_F(Recording, FailuresAreRecordedWhenTheRequestLeft)
{
    const struct {
        const char *name;
        std::function<void()> fail;
        bool recorded;
    } cases[] = {
        {"refused key", [] { throw ProviderError::notAuthorised(); }, true},
        {"HTTP status", [] { throw ProviderError::http(500, QStringLiteral("overloaded")); }, true},
        {"quota", [] { throw ProviderError::quotaReached(); }, true},
        {"no HTTP reply to a sent request", [] { throw ProviderError::unreachable(QStringLiteral("no HTTP response"), true); }, true},
        {"timed out after sending", [] { throw ConnectionError(QStringLiteral("Operation timed out"), true); }, true},
        {"timed out after sending, as unreachable", [] { throw ProviderError::unreachable(QStringLiteral("Operation timed out"), true); }, true},
        {"connection refused, as unreachable", [] { throw ProviderError::unreachable(QStringLiteral("Couldn't connect to server"), false); }, false},
        {"never connected", [] { throw ConnectionError(QStringLiteral("Could not resolve host: api.example"), false); }, false},
        {"body that cannot be written", [] { throw EncodingError(QStringLiteral("not finite")); }, false},
        {"anything else after handing over", [] { throw std::runtime_error("parse"); }, true},
        {"model not available", [] { throw ProviderError::unavailable(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const RecordingThemeModel recording = model(ProviderKind::anthropic);
        base->fail = c.fail;
        bool threw = false;
        try {
            recording.answer(request(QStringLiteral("i"), QStringLiteral("p")));
        } catch (const std::exception &) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        ASSERT_EQ(events.size(), c.recorded ? 1 : 0);
        if (c.recorded) {
            EXPECT_EQ(events.first().answered, false);
            EXPECT_EQ(events.first().characters, 2);
        }
    }
}

TEST_F(Recording, TheRecordCountsWhatLeftAfterAnonymising)
{
    const RecordingThemeModel inner = model(ProviderKind::google, QStringLiteral("gemini-test"));
    const AnonymisingThemeModel outer(std::make_shared<RecordingThemeModel>(inner),
                                      {{QStringLiteral("Annabel Smith"), QStringLiteral("P1")}});
    outer.answer(request(QStringLiteral("About Annabel Smith."), QStringLiteral("x")));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().characters, QStringLiteral("About P1.").size() + 1);
    EXPECT_EQ(base->asked.first().instructions, QStringLiteral("About P1."));
}

} // namespace
} // namespace velmora
