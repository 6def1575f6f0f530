#include "app/study/place.h"

namespace velmora {

QString rawValue(Place place)
{
    switch (place) {
    case Place::inbox:
        return QStringLiteral("inbox");
    case Place::sessions:
        return QStringLiteral("sessions");
    case Place::codebook:
        return QStringLiteral("codebook");
    case Place::report:
        return QStringLiteral("report");
    }
    Q_UNREACHABLE();
}

std::optional<Place> placeFromRawValue(const QString &raw)
{
    for (Place place : allPlaces())
        if (rawValue(place) == raw)
            return place;
    return std::nullopt;
}

const QList<Place> &allPlaces()
{
    static const QList<Place> places = {Place::inbox, Place::sessions, Place::codebook, Place::report};
    return places;
}

} // namespace velmora
