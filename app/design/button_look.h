#pragma once

#include <QColor>
#include <QFont>

#include <optional>

namespace velmora {

// How one of Velmora's button styles draws a button in a given state: the
// label's font and colour, the rounded ground, its outline and the opacity.
struct ButtonLook {
    QFont font;
    QColor text;
    QColor fill;
    std::optional<QColor> border;
    qreal padding = 0; // left and right of the label
    qreal opacity = 1;

    bool operator==(const ButtonLook &) const = default;
};

} // namespace velmora
