#pragma once

#include "core/engines/demo_study.h"

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

class CodingModel;
class ThemeModel;

// Prepares a sample document from transcripts: each interview is suggested
// with `coder`, filed with `themes` and timed. Interviews go strictly one
// after another; a filing failure passes through and nothing is returned.
class DemoStudyMaker {
public:
    // Called once per interview, after its filing, from the calling thread.
    using Progress = std::function<void(const QString &line)>;
    // A monotonic clock; the steady clock unless a test gives its own.
    using Clock = std::function<std::chrono::nanoseconds()>;

    DemoStudyMaker(std::shared_ptr<const CodingModel> coder, std::shared_ptr<const ThemeModel> themes,
                   Clock clock = {});

    const CodingModel &coder() const { return *m_coder; }
    const ThemeModel &themes() const { return *m_themes; }

    // The document of `interviews` under `codebook`: their transcripts with
    // freshly suggested and filed excerpts (those they carry are not used),
    // the first transcript's question, and the timings of every step.
    DemoStudy make(const QString &name, const Codebook &codebook, const QList<DemoStudy::Interview> &interviews,
                   const Progress &progress = {}) const;

private:
    std::shared_ptr<const CodingModel> m_coder;
    std::shared_ptr<const ThemeModel> m_themes;
    Clock m_clock;
};

} // namespace velmora
