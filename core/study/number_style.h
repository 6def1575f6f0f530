#pragma once

#include <QLatin1String>
#include <QList>
#include <QStringView>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// Whether numbers in a transcript are to be written as digits or as words.
enum class NumberStyle { digits, words };

QLatin1String rawValue(NumberStyle style);
std::optional<NumberStyle> numberStyleFromRawValue(QStringView raw);
// Every case, in declaration order.
QList<NumberStyle> allNumberStyles();

void encode(JsonWriter &w, NumberStyle style);
void decode(JsonReader &r, NumberStyle &style);

} // namespace velmora
