#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace velmora::testing_support {

// A small HTTP/1.1 server for tests, on 127.0.0.1 at a free port, serving
// from a thread of its own so that a blocking client in the test's thread
// can talk to it. It records every request and answers each with the next
// scripted reply (then with the responder's or the default reply), one
// request per connection.
class LoopbackHttpServer {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        // The request target as sent: the path with any query.
        QByteArray target;
        Headers headers;
        QByteArray body;

        // The first header of that name, in any letter case; empty if none.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        Headers headers;
        // When set, sent as it stands in place of a formed reply.
        QByteArray raw;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString &path = QString()) const;

    void enqueue(const Reply &reply);
    void enqueue(int status, const QByteArray &body) { enqueue(Reply{status, body, {}, {}}); }
    void setDefaultReply(const Reply &reply);
    // Answers every request that finds no scripted reply, in place of the
    // default reply; called on the server's thread, one request at a time.
    using Responder = std::function<Reply(const Request &request)>;
    void setResponder(Responder responder);

    QList<Request> requests() const;
    // The last request received; fails the test when there is none.
    Request lastRequest() const;

    // A port on 127.0.0.1 with nothing listening on it.
    static std::uint16_t closedPort();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace velmora::testing_support
