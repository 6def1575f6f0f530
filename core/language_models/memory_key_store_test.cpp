#include "core/language_models/memory_key_store.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmora {
namespace {

TEST(MemoryKeyStore, KeepsKeysPerKindAndTheEmptyTextAsItIs)
{
    MemoryKeyStore store;
    EXPECT_EQ(store.key(ProviderKind::openAI), std::nullopt);
    store.setKey(QStringLiteral("sk-1"), ProviderKind::openAI);
    store.setKey(QStringLiteral("ключ-ü"), ProviderKind::anthropic);
    EXPECT_EQ(store.key(ProviderKind::openAI), QStringLiteral("sk-1"));
    EXPECT_EQ(store.key(ProviderKind::anthropic), QStringLiteral("ключ-ü"));

    store.setKey(QString(), ProviderKind::openAI);
    EXPECT_EQ(store.key(ProviderKind::openAI), QString());
    store.setKey(std::nullopt, ProviderKind::openAI);
    EXPECT_EQ(store.key(ProviderKind::openAI), std::nullopt);
    EXPECT_EQ(store.key(ProviderKind::anthropic), QStringLiteral("ключ-ü"));
}

TEST(MemoryKeyStore, MayBeSharedBetweenThreads)
{
    MemoryKeyStore store;
    std::vector<std::thread> threads;
    for (ProviderKind kind : allProviderKinds()) {
        threads.emplace_back([&store, kind] {
            for (int i = 0; i < 500; ++i) {
                store.setKey(QString::number(i), kind);
                (void)store.key(ProviderKind::google);
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (ProviderKind kind : allProviderKinds())
        EXPECT_EQ(store.key(kind), QStringLiteral("499"));
}

} // namespace
} // namespace velmora
