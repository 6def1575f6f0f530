#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace velmora {

// One HTTP request as a transport sends it.
struct HTTPRequest {
    QUrl url;
    QByteArray method = "GET";
    // In the order they were set; header names are unique without regard
    // to case (see setHeader).
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    double timeoutSeconds = 60;

    // Sets a header, replacing one of the same name in any letter case.
    void setHeader(const QByteArray &name, const QByteArray &value);
    // The header's value, or an empty array when it is not set.
    QByteArray header(const QByteArray &name) const;

    bool operator==(const HTTPRequest &) const = default;
};

} // namespace velmora
