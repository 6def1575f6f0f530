#pragma once

// The large study of the study benchmarks, made once per run: the same
// seeded study in every program that includes this.
#include "core/study/study_file.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

namespace velmora::bench {

// 40 interviews of one hour: about 10,000 timed words each, in turns of 20.
inline const StudyFile &fortyHourStudy()
{
    static const StudyFile study = [] {
        QRandomGenerator random(42);
        const QStringList vocabulary = {QStringLiteral(" the"), QStringLiteral(" night"), QStringLiteral(" shift"),
                                        QStringLiteral(" was"), QStringLiteral(" long,"), QStringLiteral(" and"),
                                        QStringLiteral(" I"), QStringLiteral(" couldn’t"), QStringLiteral(" rest."),
                                        QStringLiteral(" patients"), QStringLiteral(" café")};
        StudyFile s(QUuid::createUuid(), QStringLiteral("Night shifts"), QStringLiteral("How do nurses rest?"),
                    QStringLiteral("en"), Date::now(), Codebook{1, {}}, {}, ReportDraft{}, false, {}, false, true);
        for (int i = 0; i < 40; ++i) {
            InterviewRecord interview;
            interview.id = QUuid::createUuid();
            interview.code = QStringLiteral("P%1").arg(i + 1);
            interview.sourceName = QStringLiteral("interview %1.m4a").arg(i + 1);
            interview.duration = 3600;
            interview.status = InterviewStatus::ready();
            Transcript transcript{QStringLiteral("en"), s.question, {}};
            double t = 0;
            for (int turnNumber = 1; turnNumber <= 500; ++turnNumber) {
                Turn turn{turnNumber, turnNumber % 2 ? SpeakerRole::interviewer : SpeakerRole::participant, {}, t,
                          QList<TimedWord>{}, turnNumber % 2 ? QStringLiteral("S1") : QStringLiteral("S2")};
                for (int w = 0; w < 20; ++w) {
                    const QString text = vocabulary[random.bounded(int(vocabulary.size()))];
                    const double length = 0.1 + random.bounded(300) / 1000.0;
                    turn.words->append({std::round(t * 1000) / 1000, std::round((t + length) * 1000) / 1000, text,
                                        random.bounded(100) / 100.0});
                    turn.text += text;
                    t += length + 0.05;
                }
                transcript.turns.append(turn);
                if (turnNumber % 10 == 0) {
                    Excerpt e;
                    e.id = QUuid::createUuid();
                    e.turn = turnNumber;
                    e.code = QStringLiteral("rest");
                    e.quote = turn.text.mid(1, 40);
                    e.state = ExcerptState::suggested;
                    e.at = 1;
                    interview.excerpts.append(e);
                }
            }
            interview.transcript = transcript;
            s.interviews.append(interview);
        }
        return s;
    }();
    return study;
}

// The same study with 50 themes, its passages filed under them in turn.
inline StudyFile fiftyThemeStudy()
{
    StudyFile s = fortyHourStudy();
    for (int t = 0; t < 50; ++t)
        s.codebook.themes.append(Theme{QStringLiteral("T%1").arg(t, 8, 10, QLatin1Char('0')),
                                       QStringLiteral("Theme number %1").arg(t + 1), QStringLiteral("What it covers"),
                                       std::nullopt});
    int n = 0;
    for (InterviewRecord &interview : s.interviews) {
        for (Excerpt &e : interview.excerpts)
            e.themeID = s.codebook.themes[n++ % 50].id;
    }
    return s;
}

} // namespace velmora::bench
