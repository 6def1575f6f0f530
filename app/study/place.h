#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The four places of a study window, in the order the window lists them.
enum class Place { inbox, sessions, codebook, report };

QString rawValue(Place place);
// Exactly one of the four names; anything else is absent.
std::optional<Place> placeFromRawValue(const QString &raw);
const QList<Place> &allPlaces();

} // namespace velmora
