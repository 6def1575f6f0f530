#pragma once

// A two-hour interview for the reader's benchmarks: 20,000 timed words in
// about a thousand turns, 300 passages over the participant turns, and a
// player that plays nothing.
#include "app/reader/media_backend.h"
#include "bench/synthetic_transcript.h"
#include "core/study/bookmark.h"
#include "core/study/study_file.h"

#include <QRandomGenerator>

namespace velmora::bench {

// A player that is always ready and plays nothing.
class SilentBackend : public MediaBackend {
public:
    void load(const QUrl &) override {}
    void unload() override {}
    void play() override {}
    void pause() override {}
    void setRate(double) override {}
    void seek(double) override {}
    double position() const override { return 0; }
    double duration() const override { return 7200; }
};

// `themes` themes; every third passage is left without one when
// `someUnfiled`.
inline StudyFile twoHours(const QString &recording, int themes = 9, bool someUnfiled = true)
{
    Transcript transcript = syntheticTranscript(20000, 7);
    // Every word timed, a few heard badly.
    QRandomGenerator random(3);
    double clock = 0;
    for (Turn &turn : transcript.turns) {
        QList<TimedWord> words;
        turn.start = clock;
        for (const QString &word : turn.text.split(u' ')) {
            words.append({clock, clock + 0.3, word, random.bounded(30) == 0 ? 0.5 : 0.9});
            clock += 0.36;
        }
        turn.words = words;
    }
    InterviewRecord interview;
    interview.id = QUuid::createUuid();
    interview.code = QStringLiteral("P1");
    interview.duration = clock;
    interview.status = InterviewStatus::ready();
    interview.sourceBookmark = Bookmark::make(recording);
    Codebook codebook{1, {}};
    for (int t = 0; t < themes; ++t)
        codebook.themes.append(Theme{QStringLiteral("T%1").arg(t), QStringLiteral("Theme %1").arg(t), QString(), std::nullopt});
    // 300 passages spread over the participant turns.
    QList<const Turn *> answers;
    for (const Turn &turn : std::as_const(transcript.turns))
        if (turn.speaker == SpeakerRole::participant && turn.text.size() > 40)
            answers.append(&turn);
    for (int n = 0; n < 300; ++n) {
        const Turn &turn = *answers[qsizetype(n) * answers.size() / 300];
        Excerpt e;
        e.id = QUuid::createUuid();
        e.turn = turn.id;
        e.at = 0;
        e.quote = turn.text.left(30);
        e.state = ExcerptState(n % 4);
        if (!someUnfiled || n % 3)
            e.themeID = codebook.themes[someUnfiled ? n % themes : (n * 7) % themes].id;
        interview.excerpts.append(e);
    }
    interview.transcript = transcript;
    return StudyFile(QUuid::createUuid(), QStringLiteral("Two hours"), QString(), QStringLiteral("en"), Date{700000000}, codebook,
                     {interview}, ReportDraft{}, false, {}, false, true);
}

} // namespace velmora::bench
