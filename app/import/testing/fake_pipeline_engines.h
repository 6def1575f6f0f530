#pragma once

#include "app/import/pipeline_engines.h"
#include "core/transcripts/diarization_engine.h"
#include "core/transcripts/diarizer.h"
#include "core/transcripts/speaker_span.h"

#include <QList>
#include <QSemaphore>

#include <atomic>

namespace velmora::testing_support {

// A diarization engine that gives back fixed spans, or fails.
class FakeDiarizationEngine : public DiarizationEngine {
public:
    QList<SpeakerSpan> spans;
    bool fails = false;

    void setOffline(bool) const override {}
    DiarizerConfig offlineDefault() const override { return {}; }
    std::unique_ptr<Diarizer> makeDiarizer(const DiarizerConfig &config) const override;
};

// A drafter that returns fixed drafts, optionally holding its answer until
// the test lets it go.
class FakeDrafter {
public:
    QList<DraftTheme> drafts;
    bool gated = false;
    bool fails = false;

    PipelineEngines::Drafter drafter();
    void release() { m_gate.release(); }
    int calls() const { return m_calls; }
    // The passages of the last call.
    QList<Excerpt> given() const { return m_given; }

private:
    QSemaphore m_gate;
    std::atomic<int> m_calls{0};
    QList<Excerpt> m_given;
};

} // namespace velmora::testing_support
