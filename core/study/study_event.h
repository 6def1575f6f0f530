#pragma once

#include "core/study/date.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// One entry of a study's history: a named change of the researcher's, or a
// piece of machine work. `who` and `what` are plain texts: a later version's
// new texts read and write back unchanged.
struct StudyEvent {
    QUuid id;
    Date at;
    QString who;
    QString what;
    std::optional<QString> name;
    std::optional<qint64> codebookVersion;
    std::optional<QUuid> interview;
    std::optional<qint64> turn;
    std::optional<QList<QUuid>> excerpts;
    std::optional<QString> theme;
    std::optional<QString> suggestedTheme;
    std::optional<QString> model;
    std::optional<qint64> characters;
    std::optional<bool> answered;
    std::optional<qint64> count;
    std::optional<qint64> of;

    // Who acted, besides the raw value of a provider kind.
    struct Who {
        static constexpr QLatin1String researcher{"researcher"};
        static constexpr QLatin1String appleOnDevice{"appleOnDevice"};
    };

    // What happened.
    struct What {
        static constexpr QLatin1String accepted{"accepted"};
        static constexpr QLatin1String filed{"filed"};
        static constexpr QLatin1String keptAsFiled{"keptAsFiled"};
        static constexpr QLatin1String setAside{"setAside"};
        static constexpr QLatin1String keptByHand{"keptByHand"};
        static constexpr QLatin1String adjusted{"adjusted"};
        static constexpr QLatin1String suggested{"suggested"};
        static constexpr QLatin1String themeAdded{"themeAdded"};
        static constexpr QLatin1String themeRenamed{"themeRenamed"};
        static constexpr QLatin1String themesMerged{"themesMerged"};
        static constexpr QLatin1String themesDrafted{"themesDrafted"};
        static constexpr QLatin1String interviewAdded{"interviewAdded"};
        static constexpr QLatin1String interviewRemoved{"interviewRemoved"};
        static constexpr QLatin1String transcribed{"transcribed"};
        static constexpr QLatin1String speakers{"speakers"};
        static constexpr QLatin1String turnEdited{"turnEdited"};
        static constexpr QLatin1String retimed{"retimed"};
        static constexpr QLatin1String listenedThrough{"listenedThrough"};
        static constexpr QLatin1String memo{"memo"};
        static constexpr QLatin1String claimsChecked{"claimsChecked"};
        static constexpr QLatin1String sent{"sent"};
        static constexpr QLatin1String undone{"undone"};
        static constexpr QLatin1String redone{"redone"};
        static constexpr QLatin1String other{"other"};
    };

    bool operator==(const StudyEvent &) const = default;
};

size_t qHash(const StudyEvent &event, size_t seed = 0);
void encode(JsonWriter &w, const StudyEvent &event);
void decode(JsonReader &r, StudyEvent &event);

} // namespace velmora
