#include "app/shell/app_delegate.h"

#include "app/import/interview_pipeline.h"
#include "app/shell/study_window.h"
#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"
#include "app/study/testing/scripted_models.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_model_services.h"
#include "core/language_models/memory_key_store.h"
#include "platform/http/curl_transport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// What a controller lets go of after its window has closed, and how the
// delegate parts with the welcome window.
class DelegateLifetimes : public DelegateTest {
protected:
    void SetUp() override
    {
        DelegateTest::SetUp();
        m_services = ThemeModelServices::current();
        ThemeModelServices services;
        services.keys = std::make_shared<MemoryKeyStore>();
        services.transport = std::make_shared<CurlTransport>();
        // Every claim holds up.
        services.onDevice = [] { return std::make_shared<SwitchedRuntime>(true, QStringLiteral(R"({"answer":"yes"})")); };
        ThemeModelServices::replace(services);
    }
    void TearDown() override
    {
        ProcessingSteps::install(nullptr);
        DelegateTest::TearDown();
        ThemeModelServices::replace(m_services);
    }

    // The study as last written, once `holds` is true of it.
    std::optional<StudyFile> writtenOnce(const QUuid &id, const std::function<bool(const StudyFile &)> &holds) const
    {
        std::optional<StudyFile> found;
        // A study never written as wanted leaves the last reading to the test.
        (void)QTest::qWaitFor([&] {
            try {
                found = StudyFile::load(delegate->studyPath(id));
            } catch (const std::exception &) {
                found.reset();
            }
            return found && holds(*found);
        });
        return found;
    }

private:
    ThemeModelServices m_services;
};

TEST_F(DelegateLifetimes, ReleasedSuggestionsAreFiledAndSavedThoughTheWindowClosed)
{
    // Filed under the first theme, a good fit.
    auto themes = std::make_shared<ScriptedThemeModel>([](const ModelRequest &request) {
        if (std::holds_alternative<AnswerShape::ThemeNumber>(request.shape.value))
            return ModelReply{ModelAnswer::themeNumber(1), LadderStep::structured, std::nullopt, std::nullopt};
        return ScriptedThemeModel::word(QStringLiteral("yes"));
    }, true);
    PipelineEngines engines;
    engines.themeModel = [themes](const StudyFile &) { return themes; };
    ProcessingSteps::install(std::make_shared<InterviewPipeline>(engines));

    StudyFile study = smallStudy();
    Excerpt held;
    held.id = id(50);
    held.turn = 4;
    held.code = QStringLiteral("sleep");
    held.quote = QStringLiteral("slept in the car");
    held.state = ExcerptState::suggested;
    study.interviews[0].heldSuggestions = QList<Excerpt>{held};
    AppDelegate &d = make();
    d.open(study);
    modelOf(study.id)->releaseSuggestions(id(100));
    d.studies().value(study.id).window->close();
    // Whatever the close let go of is gone before the filing answers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    themes->release(10);

    const auto filed = [](const StudyFile &s) {
        for (const Excerpt &e : s.interviews[0].excerpts)
            if (e.id == id(50))
                return e.themeID.has_value();
        return false;
    };
    const std::optional<StudyFile> written = writtenOnce(study.id, filed);
    ASSERT_TRUE(written && filed(*written));
    const Excerpt &e = *std::find_if(written->interviews[0].excerpts.cbegin(), written->interviews[0].excerpts.cend(),
                                     [](const Excerpt &x) { return x.id == id(50); });
    EXPECT_EQ(e.themeID, QStringLiteral("T-ACCESS"));
    EXPECT_EQ(e.codebookVersion, 3);
    // Let go once the filing ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.working().isEmpty(); }));
}

TEST_F(DelegateLifetimes, AClaimRecheckRecordsItsCheckThoughTheWindowClosed)
{
    const StudyFile study = smallStudy();
    AppDelegate &d = make();
    d.open(study);
    StudyModel *model = modelOf(study.id);
    model->setClaimResults({{id(301), ClaimStatus::holdsUp()}, {id(302), ClaimStatus::holdsUp()}});
    // Excerpt 3 is cited by both claims.
    model->recheckClaims({id(3)});
    d.studies().value(study.id).window->close();

    const auto checked = [](const StudyFile &s) {
        return s.history && std::any_of(s.history->cbegin(), s.history->cend(), [](const StudyEvent &e) {
                   return e.what == StudyEvent::What::claimsChecked;
               });
    };
    const std::optional<StudyFile> written = writtenOnce(study.id, checked);
    ASSERT_TRUE(written && checked(*written));
    EXPECT_EQ(written->history->last().count, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.working().isEmpty(); }));
}

// Sends the window it belongs to one more activation from inside that
// window's destruction, where Qt's own teardown sends its events too.
class LastWord : public QObject {
public:
    using QObject::QObject;
    ~LastWord() override
    {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(parent(), &activate);
    }
};

TEST_F(DelegateLifetimes, TheDelegateStopsWatchingTheWelcomeWindowBeforeDestroyingIt)
{
    AppDelegate &d = make();
    d.showWelcome();
    new LastWord(d.welcomeWindow());
    QSignalSpy activated(&d, &AppDelegate::welcomeActivated);
    delegate.reset();
    EXPECT_EQ(activated.count(), 0);
}

} // namespace
