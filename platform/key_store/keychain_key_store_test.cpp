#include "platform/key_store/keychain_key_store.h"

#include "core/test_support/keyring_lock.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace velmora {
namespace {

using Attributes = QMap<QString, QString>;

// The keyring items of one provider kind, found through the Secret Service
// itself rather than through the store under test.
QList<QDBusObjectPath> itemsOf(ProviderKind kind)
{
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), QDBusConnection::sessionBus());
    const QDBusMessage found = service.call(QStringLiteral("SearchItems"), QVariant::fromValue(Attributes{}));
    EXPECT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    QList<QDBusObjectPath> all;
    for (const QVariant &list : found.arguments())
        all += qdbus_cast<QList<QDBusObjectPath>>(list);

    QList<QDBusObjectPath> items;
    for (const QDBusObjectPath &path : all) {
        QDBusInterface properties(QStringLiteral("org.freedesktop.secrets"), path.path(),
                                  QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
        const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.Secret.Item"),
                                                               QStringLiteral("Attributes"));
        const Attributes attributes = qdbus_cast<Attributes>(reply.value().variant());
        const QList<QString> values = attributes.values();
        if (values.contains(KeychainKeyStore::service()) && values.contains(rawValue(kind)))
            items.append(path);
    }
    return items;
}

// Runs only inside the private session that scripts/run-tests starts, with
// a throw-away keyring: it must never touch the keys of whoever runs it.
class KeychainKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("VELMORA_TEST_KEYRING") != QLatin1String("private"))
            GTEST_SKIP() << "needs the private keyring session of scripts/run-tests";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            GTEST_SKIP() << "no Secret Service on the session bus";
        qDBusRegisterMetaType<Attributes>();
        lock = std::make_unique<testing_support::KeyringLock>();
    }

    // ctest runs the tests of this file at the same time in one keyring, so
    // each test works on kinds of its own and clears them first.
    void clear(std::initializer_list<ProviderKind> kinds)
    {
        for (ProviderKind kind : kinds)
            store.setKey(std::nullopt, kind);
    }

    KeychainKeyStore store;
    std::unique_ptr<testing_support::KeyringLock> lock;
};

TEST_F(KeychainKeyStoreTest, KeysRoundTripPerKind)
{
    clear({ProviderKind::anthropic, ProviderKind::thisMac, ProviderKind::appleCloud});
    const QString anthropic = QStringLiteral("sk-ant-ключ-é-🔑");
    store.setKey(anthropic, ProviderKind::anthropic);
    store.setKey(QStringLiteral("sk-other"), ProviderKind::thisMac);
    EXPECT_EQ(store.key(ProviderKind::anthropic), anthropic);
    EXPECT_EQ(store.key(ProviderKind::thisMac), QStringLiteral("sk-other"));
    EXPECT_EQ(store.key(ProviderKind::appleCloud), std::nullopt);

    // Handed back as it was given, a leading byte-order mark included.
    const QString marked = QStringLiteral("\uFEFFsk-ant-marked");
    store.setKey(marked, ProviderKind::anthropic);
    EXPECT_EQ(store.key(ProviderKind::anthropic), marked);

    store.setKey(QStringLiteral("sk-ant-2"), ProviderKind::anthropic);
    EXPECT_EQ(store.key(ProviderKind::anthropic), QStringLiteral("sk-ant-2"));
    EXPECT_EQ(store.key(ProviderKind::thisMac), QStringLiteral("sk-other"));
}

TEST_F(KeychainKeyStoreTest, ReplacingAKeyWritesTheSameItemInPlace)
{
    clear({ProviderKind::google});
    store.setKey(QStringLiteral("first"), ProviderKind::google);
    const QList<QDBusObjectPath> before = itemsOf(ProviderKind::google);
    ASSERT_EQ(before.size(), 1);
    store.setKey(QStringLiteral("second"), ProviderKind::google);
    store.setKey(QStringLiteral("second"), ProviderKind::google);
    // One item, the same one: the old key is never deleted before the new
    // one is in, so a failed save cannot leave the provider without a key.
    EXPECT_EQ(itemsOf(ProviderKind::google), before);
    EXPECT_EQ(store.key(ProviderKind::google), QStringLiteral("second"));
}

TEST_F(KeychainKeyStoreTest, EmptyOrAbsentKeyRemovesTheItem)
{
    clear({ProviderKind::openAI, ProviderKind::otherCompatible});
    for (const std::optional<QString> &cleared : {std::optional<QString>(QString()), std::optional<QString>()}) {
        SCOPED_TRACE(cleared ? "empty" : "absent");
        store.setKey(QStringLiteral("sk-1"), ProviderKind::openAI);
        store.setKey(QStringLiteral("sk-other"), ProviderKind::otherCompatible);
        store.setKey(cleared, ProviderKind::openAI);
        EXPECT_EQ(store.key(ProviderKind::openAI), std::nullopt);
        EXPECT_TRUE(itemsOf(ProviderKind::openAI).isEmpty());
        EXPECT_EQ(store.key(ProviderKind::otherCompatible), QStringLiteral("sk-other"));
        // Clearing a key that is not there is not an error.
        EXPECT_NO_THROW(store.setKey(cleared, ProviderKind::openAI));
    }
}

TEST_F(KeychainKeyStoreTest, WorksFromAWorkerThread)
{
    clear({ProviderKind::localServer});
    std::optional<QString> read;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        KeychainKeyStore workerStore;
        workerStore.setKey(QStringLiteral("from a worker"), ProviderKind::localServer);
        read = workerStore.key(ProviderKind::localServer);
        done = true;
    });
    // As in the application, the main thread keeps running its events.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(read, QStringLiteral("from a worker"));
    EXPECT_EQ(store.key(ProviderKind::localServer), QStringLiteral("from a worker"));
}

} // namespace
} // namespace velmora
