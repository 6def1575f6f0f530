#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// Where a language model runs. The raw value is the kind's only text: the
// account name of its key in the keyring, the "who" of a "sent" history
// event, and what the methods record reads back.
enum class ProviderKind { thisMac, appleCloud, localServer, anthropic, openAI, google, otherCompatible };

QString rawValue(ProviderKind kind);
// Exactly the seven raw values, compared with case; anything else is absent.
std::optional<ProviderKind> providerKindFromRawValue(const QString &raw);
// Every kind in declaration order.
const QList<ProviderKind> &allProviderKinds();
// Whether a model of this kind carries passages off the machine.
bool sendsExcerptsAway(ProviderKind kind);

size_t qHash(ProviderKind kind, size_t seed = 0);

void encode(JsonWriter &w, ProviderKind kind);
void decode(JsonReader &r, ProviderKind &kind);

} // namespace velmora
