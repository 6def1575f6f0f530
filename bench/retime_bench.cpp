// Re-timing a long interview against a fresh transcription of it. The
// transcript holds about 20,000 words in 200 turns (two hours of speech);
// the transcription differs from it in 5% of its words (substituted,
// dropped or added). Peak heap use during the call is counted by the
// allocation hooks below and reported per word, so the runs of several
// lengths show whether memory grows linearly.
#include "core/transcripts/word_timings.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <random>

using namespace velmora;

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void noteAllocation(long long bytes)
{
    const long long now = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// A vocabulary with a few very common words and a long tail, as in speech.
QString wordAt(std::mt19937 &random)
{
    static const char *const common[] = {"the", "and", "I", "you", "it", "to", "a", "of", "that", "was",
                                         "we", "in", "so", "yeah", "like", "just", "they", "but", "know", "well"};
    if (random() % 2 == 0)
        return QString::fromLatin1(common[random() % 20]);
    static const char *const syllables[] = {"ka", "ro", "mi", "ten", "sul", "ber", "va", "lo", "dra", "ne"};
    QString word;
    const int parts = 1 + int(random() % 3);
    for (int i = 0; i < parts; ++i)
        word += QString::fromLatin1(syllables[random() % 10]);
    return word;
}

struct Material {
    Transcript transcript;
    Transcription transcription;
};

Material material(int wordCount, unsigned seedOfHeard = 0)
{
    std::mt19937 random(2024);
    QStringList words;
    for (int i = 0; i < wordCount; ++i)
        words.append(wordAt(random));

    Material m;
    m.transcript.language = QStringLiteral("en");
    const int perTurn = 100;
    for (int start = 0, id = 1; start < wordCount; start += perTurn, ++id) {
        Turn turn;
        turn.id = id;
        turn.text = words.mid(start, perTurn).join(u' ') + u'.';
        turn.start = start * 0.36;
        m.transcript.turns.append(turn);
    }

    // Another recording altogether: the same kind of words in another order.
    if (seedOfHeard != 0) {
        std::mt19937 other(seedOfHeard);
        for (QString &word : words)
            word = wordAt(other);
    }

    // The fresh transcription: 5% of the words differ, split between
    // substitutions, deletions and insertions.
    m.transcription.locale = QStringLiteral("en-US");
    TimedSegment segment;
    double clock = 0;
    for (int i = 0; i < wordCount; ++i) {
        const unsigned roll = random() % 60;
        QString heard = words[i];
        if (roll == 0 || roll == 1)
            heard = QStringLiteral("misheard");
        else if (roll == 2)
            continue;
        segment.words.append({clock, clock + 0.3, u' ' + heard, 0.5 + (random() % 50) / 100.0});
        clock += 0.36;
        if (roll == 3) {
            segment.words.append({clock, clock + 0.2, QStringLiteral(" um"), 0.4});
            clock += 0.36;
        }
        if (segment.words.size() == 12) {
            segment.start = segment.words.first().start;
            segment.end = segment.words.last().end;
            m.transcription.segments.append(segment);
            segment.words.clear();
        }
    }
    if (!segment.words.isEmpty())
        m.transcription.segments.append(segment);
    m.transcription.audioSeconds = clock;
    return m;
}

void retime(benchmark::State &state, const Material &m)
{
    long long peak = 0;
    for (auto _ : state) {
        const long long before = liveBytes.load();
        peakBytes.store(before);
        Transcript retimed = WordTimings::retime(m.transcript, m.transcription);
        peak = peakBytes.load() - before;
        benchmark::DoNotOptimize(retimed);
    }
    state.counters["words"] = double(state.range(0));
    state.counters["peak_MB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["peak_bytes_per_word"] = double(peak) / double(state.range(0));
}

void BM_Retime(benchmark::State &state)
{
    retime(state, material(int(state.range(0))));
}

// The worst case: a transcription of another recording shares only common
// words by chance, so the difference has to look at far more edits.
void BM_RetimeAgainstAnotherRecording(benchmark::State &state)
{
    retime(state, material(int(state.range(0)), 77));
}

} // namespace

BENCHMARK(BM_RetimeAgainstAnotherRecording)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retime)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Allocation hooks: Qt's containers allocate with malloc, so the heap is
// counted there, by replacing glibc's allocation functions in this program
// and forwarding to glibc's own. Sizes are the usable sizes of the blocks.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
void *__libc_memalign(size_t alignment, size_t size);
size_t malloc_usable_size(void *pointer);

void *malloc(size_t size)
{
    void *block = __libc_malloc(size);
    if (block)
        noteAllocation((long long)malloc_usable_size(block));
    return block;
}

void *calloc(size_t count, size_t size)
{
    void *block = __libc_calloc(count, size);
    if (block)
        noteAllocation((long long)malloc_usable_size(block));
    return block;
}

void *realloc(void *pointer, size_t size)
{
    const long long before = pointer ? (long long)malloc_usable_size(pointer) : 0;
    void *block = __libc_realloc(pointer, size);
    if (block) {
        liveBytes.fetch_sub(before, std::memory_order_relaxed);
        noteAllocation((long long)malloc_usable_size(block));
    } else if (size == 0) {
        liveBytes.fetch_sub(before, std::memory_order_relaxed);
    }
    return block;
}

void free(void *pointer)
{
    if (pointer)
        liveBytes.fetch_sub((long long)malloc_usable_size(pointer), std::memory_order_relaxed);
    __libc_free(pointer);
}

void *memalign(size_t alignment, size_t size)
{
    void *block = __libc_memalign(alignment, size);
    if (block)
        noteAllocation((long long)malloc_usable_size(block));
    return block;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *block = memalign(alignment, size);
    if (!block)
        return 12; // ENOMEM
    *out = block;
    return 0;
}
}
