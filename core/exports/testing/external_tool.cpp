#include "core/exports/testing/external_tool.h"

#include "core/exports/zip_reader.h"
#include "core/test_support/test_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

QStringList expectWellFormedPackage(const QByteArray &package, const QString &fileName)
{
    const ToolRun test = runOnFile(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("%FILE%")}, package, fileName);
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    const ZipReader reader(package);
    QStringList paths;
    for (const ZipReader::Entry &entry : reader.entries()) {
        paths.append(entry.path);
        const ToolRun lint = xmllint(reader.data(entry));
        EXPECT_EQ(lint.exitCode, 0) << entry.path.toStdString() << lint.output.toStdString();
    }
    return paths;
}

std::optional<QString> libreOfficeContent(const QByteArray &bytes, const QString &fileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return std::nullopt;
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir.path());
    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless")};
    if (fileName.endsWith(QLatin1String(".csv")))
        arguments << QStringLiteral("--infilter=CSV:44,34,76,1,,1033,false,true,false,false,false,0,true");
    arguments << QStringLiteral("--convert-to") << QStringLiteral("ods") << QStringLiteral("--outdir") << dir.path() << path;
    process.start(QStringLiteral("soffice"), arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    process.waitForFinished(120000);
    QFile ods(dir.filePath(QFileInfo(fileName).completeBaseName() + QLatin1String(".ods")));
    if (!ods.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice made no spreadsheet: " << process.readAll().toStdString();
        return QString();
    }
    const std::optional<QByteArray> content = ZipReader(ods.readAll()).file(QStringLiteral("content.xml"));
    return content ? QString::fromUtf8(*content) : QString();
}

} // namespace velmora::testing_support
