#include "core/engines/fit.h"

namespace velmora {

QLatin1String rawValue(Fit fit)
{
    switch (fit) {
    case Fit::yes:
        return QLatin1String("yes");
    case Fit::partly:
        return QLatin1String("partly");
    case Fit::no:
        return QLatin1String("no");
    }
    Q_UNREACHABLE();
}

std::optional<Fit> fitFromRawValue(QStringView raw)
{
    for (const Fit fit : {Fit::yes, Fit::partly, Fit::no}) {
        if (raw == rawValue(fit))
            return fit;
    }
    return std::nullopt;
}

} // namespace velmora
