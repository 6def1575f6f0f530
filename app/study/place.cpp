#include "app/study/place.h"

#include "app/study/raw_value_table.h"

namespace velmora {

static constexpr RawValueTable<Place, 4> places{{{
    {Place::inbox, "inbox"},
    {Place::sessions, "sessions"},
    {Place::codebook, "codebook"},
    {Place::report, "report"},
}}};

QString rawValue(Place place) { return places.name(place); }
std::optional<Place> placeFromRawValue(const QString &raw) { return places.value(raw); }

const QList<Place> &allPlaces()
{
    static const QList<Place> all = {Place::inbox, Place::sessions, Place::codebook, Place::report};
    return all;
}

} // namespace velmora
