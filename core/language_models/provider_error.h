#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// Why a theme model gave no reply at all.
//  - unreachable: no HTTP reply came back (a short reason).
//  - http: the server answered with a status outside 200-299, other than
//    401 and 403 (the status and the server's message).
//  - notAuthorised: 401 or 403, the key was refused.
//  - quotaReached: the account's quota is used up.
//  - unavailable: the model cannot be used on this machine.
// It carries no words for the researcher: the application words each case.
class ProviderError : public std::exception {
public:
    enum class Kind { unreachable, http, notAuthorised, quotaReached, unavailable };

    // `requestSent`: whether the request reached the server before the failure.
    static ProviderError unreachable(const QString &reason, bool requestSent = false)
    {
        ProviderError error(Kind::unreachable, 0, reason);
        error.m_requestSent = requestSent;
        return error;
    }
    static ProviderError http(int status, const QString &message) { return ProviderError(Kind::http, status, message); }
    static ProviderError notAuthorised() { return ProviderError(Kind::notAuthorised, 0, {}); }
    static ProviderError quotaReached() { return ProviderError(Kind::quotaReached, 0, {}); }
    static ProviderError unavailable() { return ProviderError(Kind::unavailable, 0, {}); }

    Kind kind() const { return m_kind; }
    // The HTTP status of an http error; 0 otherwise.
    int status() const { return m_status; }
    // The reason of unreachable, the message of http; empty otherwise.
    QString message() const { return m_message; }
    // Whether the request left the machine: always for an answer from the
    // server; for unreachable, as the transport found; never for unavailable.
    bool requestSent() const
    {
        return m_kind == Kind::unreachable ? m_requestSent : m_kind != Kind::unavailable;
    }

    const char *what() const noexcept override { return m_what.c_str(); }

    // The case and its payload; whether the request was sent is no part of it.
    bool operator==(const ProviderError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_message == other.m_message;
    }

private:
    ProviderError(Kind kind, int status, const QString &message);

    Kind m_kind;
    int m_status;
    QString m_message;
    bool m_requestSent = false;
    std::string m_what;
};

} // namespace velmora
