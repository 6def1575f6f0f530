#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace velmora {

// What theme work with Anthropic's models costs, in US dollars: the cost of
// one reply from its reported token use, and an estimate for a whole study
// from a measured cost per excerpt. Model ids match exactly; no other
// provider has prices.
class Prices {
public:
    Prices() = delete;

    // Dollars per million tokens.
    struct Rates {
        double input;
        double output;
        double cacheRead;
    };

    static const QMap<QString, Rates> &anthropicTable();
    static const QMap<QString, double> &measuredPerExcerpt();

    // The cost of one Messages reply from its "usage" object; absent for a
    // model outside the table.
    static std::optional<double> anthropic(const QString &model, const QJsonObject &usage);
    // The estimated cost of theme work on `excerpts` excerpts.
    static std::optional<double> estimate(const QString &model, int excerpts);
};

} // namespace velmora
