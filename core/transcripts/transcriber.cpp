/*
 * Runs a recording through a speech engine on several threads and gathers the results in utterance
 * order. Workers draw utterance indexes from a shared counter and put their results on a board,
 * while the calling thread takes them from the board by ascending index, turns final ones into
 * segments and reports progress. A failure on either side goes to the board, which ends the
 * calling thread's wait and keeps workers from starting more utterances.
 */
#include "core/transcripts/transcriber.h"

#include "core/transcripts/speech_engine.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_recognizer.h"
#include "core/transcripts/transcription_error.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// The utterances' results as the workers finish them, in any order, for the
// calling thread to take in order.
class ResultBoard {
public:
    explicit ResultBoard(int count) : m_results(count), m_done(count, false) {}

    void put(int index, QList<SpeechResult> results)
    {
        {
            std::lock_guard lock(m_mutex);
            m_results[index] = std::move(results);
            m_done[index] = true;
        }
        m_changed.notify_all();
    }

    void fail(std::exception_ptr error)
    {
        {
            std::lock_guard lock(m_mutex);
            // Only the first failure is kept; later ones from other workers are dropped.
            if (!m_error)
                m_error = error;
        }
        m_changed.notify_all();
    }

    bool failed() const
    {
        std::lock_guard lock(m_mutex);
        return m_error != nullptr;
    }

    // Waits for utterance `index`; rethrows the first worker's failure.
    QList<SpeechResult> take(int index)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_error || m_done[index]; });
        // A failure wins even when this utterance is already done, so later takes throw as well.
        if (m_error)
            std::rethrow_exception(m_error);
        // The results are moved out, so each index can be taken only once.
        return std::move(m_results[index]);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QList<SpeechResult>> m_results; // guarded by m_mutex
    std::vector<bool> m_done;                   // guarded by m_mutex
    std::exception_ptr m_error;                 // guarded by m_mutex
};

} // namespace

Transcription Transcriber::transcribe(const QString &path, const QString &language, const Progress &progress) const
{
    const std::optional<QString> locale = m_engine.supportedLocale(language);
    if (!locale)
        throw TranscriptionError::unsupportedLanguage(language);
    m_engine.installAssets(*locale);

    const std::unique_ptr<SpeechInput> input = m_engine.open(path);
    const double seconds = input->audioSeconds();
    const int count = input->utteranceCount();

    ResultBoard board(count);
    std::atomic<int> next = 0;
    // No more workers than utterances: a limit of 4 with 2 utterances gives 2. The inner max keeps
    // the upper bound from falling below 1, which std::clamp does not allow.
    const int workers = std::clamp(m_engine.maxRecognizers(), 1, std::max(count, 1));
    // Declared after the input, board and counter that the workers use by reference. It is
    // therefore destroyed first, and each jthread joins on destruction, before those objects go
    // away.
    std::vector<std::jthread> threads;
    if (count > 0) {
        threads.reserve(workers);
        for (int i = 0; i < workers; ++i) {
            threads.emplace_back([&] {
                try {
                    const std::unique_ptr<SpeechRecognizer> recognizer = m_engine.makeRecognizer(*locale);
                    // The increment is atomic, so no two workers get the same index.
                    for (int index = next++; index < count && !board.failed(); index = next++)
                        board.put(index, recognizer->recognise(*input, index));
                } catch (...) {
                    // An exception that left the thread's function would end the program, so it is
                    // handed to the calling thread instead. This also covers a recogniser that
                    // cannot be made.
                    board.fail(std::current_exception());
                }
            });
        }
    }

    Transcription transcription{*locale, seconds, {}};
    try {
        for (int index = 0; index < count; ++index) {
            for (const SpeechResult &result : board.take(index)) {
                if (!result.isFinal)
                    continue;
                transcription.segments.append(segment(result));
                // A length of zero would make the division meaningless, so nothing is reported
                // then. A result may end after the recording does: 10.2 of 10 seconds is reported
                // as 1.0.
                if (progress && seconds > 0)
                    progress(std::min(1.0, result.end / seconds));
            }
        }
    } catch (...) {
        // Workers see the failure and stop after their current utterance.
        board.fail(std::current_exception());
        throw;
    }
    return transcription;
}

TimedSegment Transcriber::segment(const SpeechResult &result)
{
    TimedSegment segment{result.start, result.end, {}, std::nullopt, {}};
    double sum = 0;
    int counted = 0;
    for (const SpeechRun &run : result.runs) {
        segment.text += run.text;
        if (run.confidence) {
            sum += *run.confidence;
            ++counted;
        }
        if (run.range)
            segment.words.append(TimedWord{run.range->start, run.range->end, run.text, run.confidence});
    }
    // Runs without a confidence are left out of the mean: 0.9, 0.6 and none give 0.75. With no
    // confidence at all it stays absent, not zero.
    if (counted > 0)
        segment.confidence = sum / counted;
    return segment;
}

} // namespace velmora
