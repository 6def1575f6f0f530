#include "platform/http/loopback_host.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace velmora;

TEST(LoopbackHost, onlyThisComputersOwnAddresses)
{
    const struct {
        const char *url;
        bool loopback;
    } cases[] = {
        {"http://localhost:11434", true},
        {"http://LocalHost:1234/v1", true},
        {"http://models.localhost:8080", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.8.9.10", true},
        {"http://[::1]:8080", true},
        {"http://[::ffff:127.0.0.1]:8080", true},
        {"http://128.0.0.1", false},
        {"http://10.0.0.1", false},
        {"http://localhost.example.com", false},
        {"http://[::2]", false},
        {"https://api.example.com", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isLoopbackHost(QUrl(QString::fromLatin1(c.url)).host()), c.loopback);
    }
}
