#pragma once

#include "core/study/excerpt_state.h"
#include "core/study/speaker_role.h"
#include "core/study/theme.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

struct InterviewRecord;
struct StudyFile;

// What the lanes under the audio bar show of one interview: who speaks when,
// and where the passages of its main themes lie. Everything is read from the
// study at construction; nothing depends on the width or the playback time.
class LaneModel {
public:
    static constexpr qsizetype mostThemes = 4;
    // Words per second, to turn a turn's word count into a length of time.
    static constexpr double wordsPerSecond = 2.35;

    // A timed turn of the transcript.
    struct Turn {
        double start = 0;
        qsizetype words = 0;
        SpeakerRole speaker = SpeakerRole::participant;
        bool operator==(const Turn &) const = default;
    };

    // A passage placed at the start of its first turn, on its theme's lane.
    struct Mark {
        QUuid excerpt;
        double start = 0;
        ExcerptState state = ExcerptState::suggested;
        qsizetype lane = 0;
        bool operator==(const Mark &) const = default;
    };

    LaneModel() = default;
    // `selected` may name a passage of any interview of the study.
    LaneModel(const StudyFile &file, const InterviewRecord &interview, const std::optional<QUuid> &selected);

    // The ids of the themes that get a lane, before they are looked up in the
    // codebook: the four most used in the interview (equal counts in the
    // order they first appear), the selected passage's theme taking the
    // fourth place or joining the end when it is not among them.
    static QList<QString> laneThemeIds(const InterviewRecord &interview, const std::optional<QString> &selectedTheme);

    const QList<Theme> &themes() const { return m_themes; }
    const std::optional<QString> &selectedTheme() const { return m_selectedTheme; }
    bool isSelectedLane(qsizetype lane) const;
    // The timeline's length in seconds: the duration when above 1, else 1.
    double length() const { return m_length; }
    const QList<Turn> &turns() const { return m_turns; }
    const QList<Mark> &marks() const { return m_marks; }
    // The picture in words: "Trust: 7 moments in P3. Cost: 1 moment in P3".
    const QString &description() const { return m_description; }

    // A turn's words: pieces between single spaces, empty ones not counted.
    static qsizetype wordCount(const QString &text);

    bool operator==(const LaneModel &) const = default;

private:
    QList<Theme> m_themes;
    std::optional<QString> m_selectedTheme;
    double m_length = 1;
    QList<Turn> m_turns;
    QList<Mark> m_marks;
    QString m_description;
};

} // namespace velmora
