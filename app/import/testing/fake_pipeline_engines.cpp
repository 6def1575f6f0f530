#include "app/import/testing/fake_pipeline_engines.h"

#include "core/study/platform_error.h"

#include <stdexcept>

namespace velmora::testing_support {

namespace {

class FakeDiarizer : public Diarizer {
public:
    explicit FakeDiarizer(const FakeDiarizationEngine &engine) : m_engine(engine) {}
    void prepareModels(const QString &, const std::optional<ModelConfig> &, bool) override {}
    QList<Segment> process(const QString &, const std::function<void(double)> &) override
    {
        if (m_engine.fails)
            throw PlatformError(QStringLiteral("no voices"));
        QList<Segment> segments;
        for (const SpeakerSpan &span : m_engine.spans)
            segments.append(Segment{span.speaker, float(span.start), float(span.end)});
        return segments;
    }

private:
    const FakeDiarizationEngine &m_engine;
};

} // namespace

std::unique_ptr<Diarizer> FakeDiarizationEngine::makeDiarizer(const DiarizerConfig &) const
{
    return std::make_unique<FakeDiarizer>(*this);
}

PipelineEngines::Drafter FakeDrafter::drafter()
{
    return [this](const QList<Excerpt> &passages, const QString &, const QString &) {
        m_given = passages;
        ++m_calls;
        if (gated)
            m_gate.acquire();
        if (fails)
            throw std::runtime_error("naming failed");
        return drafts;
    };
}

} // namespace velmora::testing_support
