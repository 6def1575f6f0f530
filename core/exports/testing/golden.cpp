#include "core/exports/testing/golden.h"

#include "core/test_support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmora::testing_support {

void expectGolden(const QString &actual, const QString &relativePath)
{
    QFile file(fixturePath(relativePath));
    if (qEnvironmentVariable("VELMORA_WRITE_GOLDEN") == QLatin1String("1")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    EXPECT_EQ(actual.toStdString(), file.readAll().toStdString()) << relativePath.toStdString();
}

} // namespace velmora::testing_support
