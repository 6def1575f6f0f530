#pragma once

#include <QUrl>

#include <cstdint>

namespace velmora::testing_support {

// A loopback port whose connections the system takes but nobody answers, for
// requests that must time out after they were sent.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;

    std::uint16_t port() const { return m_port; }
    QUrl url() const;

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

} // namespace velmora::testing_support
