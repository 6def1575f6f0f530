// The raw values of the stored enumerations without payload, and their JSON
// form: the raw value as a string, matched exactly on reading.
#include "core/study/excerpt_state.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/study/number_style.h"
#include "core/study/speaker_role.h"

#include <array>
#include <utility>

namespace velmora {

template <typename Enum, size_t N>
static std::optional<Enum> lookUp(const std::array<std::pair<Enum, const char *>, N> &table, QStringView raw)
{
    for (const auto &[value, name] : table) {
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

template <typename Enum, size_t N>
static QLatin1String nameOf(const std::array<std::pair<Enum, const char *>, N> &table, Enum value)
{
    for (const auto &[candidate, name] : table) {
        if (candidate == value)
            return QLatin1String(name);
    }
    return QLatin1String();
}

template <typename Enum, size_t N>
static void decodeRaw(JsonReader &r, const std::array<std::pair<Enum, const char *>, N> &table, Enum &out,
                      const char *typeName)
{
    const QString raw = r.readString();
    const auto value = lookUp(table, raw);
    if (!value)
        r.fail(DecodingError::Kind::dataCorrupted,
               QStringLiteral("Cannot initialize %1 from invalid String value %2")
                   .arg(QLatin1String(typeName), raw));
    out = *value;
}

static constexpr std::array<std::pair<SpeakerRole, const char *>, 2> speakerRoles{{
    {SpeakerRole::interviewer, "I"},
    {SpeakerRole::participant, "P"},
}};

static constexpr std::array<std::pair<ExcerptState, const char *>, 4> excerptStates{{
    {ExcerptState::suggested, "suggested"},
    {ExcerptState::kept, "kept"},
    {ExcerptState::worthALook, "worthALook"},
    {ExcerptState::notFiled, "notFiled"},
}};

static constexpr std::array<std::pair<NumberStyle, const char *>, 2> numberStyles{{
    {NumberStyle::digits, "digits"},
    {NumberStyle::words, "words"},
}};

QLatin1String rawValue(SpeakerRole role) { return nameOf(speakerRoles, role); }
std::optional<SpeakerRole> speakerRoleFromRawValue(QStringView raw) { return lookUp(speakerRoles, raw); }
void encode(JsonWriter &w, SpeakerRole role) { w.value(QString(rawValue(role))); }
void decode(JsonReader &r, SpeakerRole &role) { decodeRaw(r, speakerRoles, role, "SpeakerRole"); }

QLatin1String rawValue(ExcerptState state) { return nameOf(excerptStates, state); }
std::optional<ExcerptState> excerptStateFromRawValue(QStringView raw) { return lookUp(excerptStates, raw); }
void encode(JsonWriter &w, ExcerptState state) { w.value(QString(rawValue(state))); }
void decode(JsonReader &r, ExcerptState &state) { decodeRaw(r, excerptStates, state, "ExcerptState"); }

QLatin1String rawValue(NumberStyle style) { return nameOf(numberStyles, style); }
std::optional<NumberStyle> numberStyleFromRawValue(QStringView raw) { return lookUp(numberStyles, raw); }
QList<NumberStyle> allNumberStyles() { return {NumberStyle::digits, NumberStyle::words}; }
void encode(JsonWriter &w, NumberStyle style) { w.value(QString(rawValue(style))); }
void decode(JsonReader &r, NumberStyle &style) { decodeRaw(r, numberStyles, style, "NumberStyle"); }

} // namespace velmora
