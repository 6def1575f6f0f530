#include "core/test_support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace velmora::testing_support {

namespace {

// How long one connection may stay silent before the server gives up on it.
constexpr int readTimeoutMs = 10000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    }
    return "Status";
}

bool sendAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Reads more bytes into `buffer`; false on end, error or silence.
bool readMore(int fd, QByteArray &buffer)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, readTimeoutMs) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    buffer.append(chunk, n);
    return true;
}

int openListener(std::uint16_t &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind or listen failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

struct LoopbackHttpServer::State {
    int listener = -1;
    int wake[2] = {-1, -1};
    std::uint16_t port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    std::deque<Reply> script;
    Reply defaultReply{200, "{}", {}, {}};
    Responder responder;
    QList<Request> requests;

    void run();
    void serve(int fd);
    Reply nextReply(const Request &request);
};

QByteArray LoopbackHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool LoopbackHttpServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LoopbackHttpServer::LoopbackHttpServer() : m_state(std::make_unique<State>())
{
    m_state->listener = openListener(m_state->port);
    if (::pipe2(m_state->wake, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_state->thread = std::thread([state = m_state.get()] { state->run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_state->wake[1], &byte, 1);
    m_state->thread.join();
    ::close(m_state->listener);
    ::close(m_state->wake[0]);
    ::close(m_state->wake[1]);
}

std::uint16_t LoopbackHttpServer::port() const
{
    return m_state->port;
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_state->port).arg(path));
}

void LoopbackHttpServer::enqueue(const Reply &reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->script.push_back(reply);
}

void LoopbackHttpServer::setDefaultReply(const Reply &reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->defaultReply = reply;
}

void LoopbackHttpServer::setResponder(Responder responder)
{
    std::lock_guard lock(m_state->mutex);
    m_state->responder = std::move(responder);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

LoopbackHttpServer::Request LoopbackHttpServer::lastRequest() const
{
    const QList<Request> all = requests();
    EXPECT_FALSE(all.isEmpty()) << "the server received no request";
    return all.isEmpty() ? Request{} : all.last();
}

std::uint16_t LoopbackHttpServer::closedPort()
{
    std::uint16_t port = 0;
    ::close(openListener(port));
    return port;
}

void LoopbackHttpServer::State::run()
{
    while (true) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                serve(fd);
                ::close(fd);
            }
        }
    }
}

LoopbackHttpServer::Reply LoopbackHttpServer::State::nextReply(const Request &request)
{
    Responder respond;
    {
        std::lock_guard lock(mutex);
        requests.append(request);
        if (!script.empty()) {
            Reply reply = script.front();
            script.pop_front();
            return reply;
        }
        if (!responder)
            return defaultReply;
        respond = responder;
    }
    // Outside the lock, so that the test may look at the requests meanwhile.
    return respond(request);
}

void LoopbackHttpServer::State::serve(int fd)
{
    QByteArray buffer;
    qsizetype headerEnd = -1;
    while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!readMore(fd, buffer))
            return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    bool expectsContinue = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
        if (name.compare("Expect", Qt::CaseInsensitive) == 0 && value.compare("100-continue", Qt::CaseInsensitive) == 0)
            expectsContinue = true;
    }
    if (expectsContinue && !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    QByteArray body = buffer.mid(headerEnd + 4);
    while (body.size() < contentLength) {
        if (!readMore(fd, body))
            return;
    }
    request.body = body.left(contentLength);

    const Reply reply = nextReply(request);
    if (!reply.raw.isEmpty()) {
        sendAll(fd, reply.raw);
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto &h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    out += reply.body;
    sendAll(fd, out);
    ::shutdown(fd, SHUT_WR);
}

} // namespace velmora::testing_support
