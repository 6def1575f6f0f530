#pragma once

#include "app/design/color_scheme.h"
#include "app/study/place.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The command-line options of one run: what opens at launch, the appearance
// and text size for the run, how study windows open, and the staged sample
// study. Parsed once, never changed afterwards.
struct LaunchOptions {
    bool demo = false;
    bool welcome = false;
    bool shot = false;
    bool palette = false;
    bool select = false;
    bool check = false;
    bool soak = false;
    std::optional<QString> inbox;
    std::optional<QString> stage;
    std::optional<QByteArray> film;
    std::optional<QString> codebook;
    std::optional<ColorScheme> appearance;
    std::optional<Place> place;
    std::optional<QString> interview;
    std::optional<QString> ask;
    std::optional<QString> sheet;
    // Finite and in (0, 4]: a scale past that would make reading text unusable.
    std::optional<double> textSize;
    std::optional<QString> study;

    bool operator==(const LaunchOptions &) const = default;

    // The options of `arguments`, whose first entry is the program itself.
    // Unknown names are ignored; a later occurrence overwrites an earlier one.
    static LaunchOptions parse(const QStringList &arguments);

    // The options of this process, parsed from its arguments on first use
    // (which must follow the application object's creation).
    static const LaunchOptions &current();
};

} // namespace velmora
