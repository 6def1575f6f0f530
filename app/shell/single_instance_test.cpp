#include "app/shell/single_instance.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SingleInstance, ALaterStartHandsOverItsActivationToken)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_FALSE(first.handOver()) << "the first start listens";
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    const struct {
        const char *name;
        QByteArray given;
        QByteArray handed;
    } cases[] = {
        {"a token", "velmora-test-1234", "velmora-test-1234"},
        {"none", "", ""},
        {"spaces are no token", "two words", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
        if (!c.given.isEmpty())
            qputenv("DESKTOP_STARTUP_ID", c.given);
        const qsizetype before = reopened.size();
        SingleInstance later(folder.path());
        EXPECT_TRUE(later.handOver());
        qunsetenv("DESKTOP_STARTUP_ID");
        ASSERT_TRUE(reopened.size() > before || reopened.wait(5000));
        EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), c.handed);
    }
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace
} // namespace velmora
