#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// Where a coded passage stands. Raw values equal the case names.
enum class ExcerptState { suggested, kept, worthALook, notFiled };

QLatin1String rawValue(ExcerptState state);
std::optional<ExcerptState> excerptStateFromRawValue(QStringView raw);

void encode(JsonWriter &w, ExcerptState state);
void decode(JsonReader &r, ExcerptState &state);

} // namespace velmora
