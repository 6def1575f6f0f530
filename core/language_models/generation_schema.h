#pragma once

#include <QJsonObject>
#include <QString>

namespace velmora {

// The JSON Schema that constrains a structured answer, with the name of its
// root object. The runtime both enforces it and shows it to the model.
struct GenerationSchema {
    QString name;
    QJsonObject schema;

    bool operator==(const GenerationSchema &) const = default;
};

} // namespace velmora
