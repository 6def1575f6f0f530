#include "core/exports/testing/external_tool.h"

#include "core/test_support/test_paths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace velmora::testing_support {

ToolRun runOnFile(const QString &program, QStringList arguments, const QByteArray &bytes, const QString &fileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {-1, QStringLiteral("could not write ") + path};
    file.close();
    for (QString &argument : arguments)
        argument.replace(QLatin1String("%FILE%"), path);

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {-1, program + QLatin1String(" did not start: is it installed (scripts/setup)?")};
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

ToolRun xmllint(const QByteArray &xml, const QString &schemaFixture)
{
    QStringList arguments{QStringLiteral("--noout")};
    if (!schemaFixture.isEmpty())
        arguments << QStringLiteral("--schema") << fixturePath(schemaFixture);
    arguments << QStringLiteral("%FILE%");
    return runOnFile(QStringLiteral("xmllint"), arguments, xml, QStringLiteral("part.xml"));
}

} // namespace velmora::testing_support
