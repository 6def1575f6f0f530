#include "core/study/core_resources.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(CoreResources, bundleIsCompiledIntoTheLibraryAndFoundFirst)
{
    EXPECT_EQ(CoreResources::bundle(), QStringLiteral(":/Velmora_VelmoraCore.bundle"));
    EXPECT_EQ(CoreResources::candidates().first(), QStringLiteral(":"));
    EXPECT_TRUE(CoreResources::path(QStringLiteral("bundle-info"), QStringLiteral("json")).has_value());
    EXPECT_FALSE(CoreResources::path(QStringLiteral("no_such_resource"), QStringLiteral("json")).has_value());
}
