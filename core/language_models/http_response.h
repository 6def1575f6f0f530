#pragma once

#include <QByteArray>

namespace velmora {

// What came back for one HTTP request: the status and the body, whatever
// the status.
struct HTTPResponse {
    int status = 0;
    QByteArray body;

    bool operator==(const HTTPResponse &) const = default;
};

} // namespace velmora
