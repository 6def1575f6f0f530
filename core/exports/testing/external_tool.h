#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::testing_support {

// What another program made of a file the exports wrote.
struct ToolRun {
    int exitCode = -1;
    // Standard output and error together.
    QString output;
};

// Runs `program` with `arguments`, each "%FILE%" in them replaced by the
// path of a temporary file holding `bytes` named `fileName`.
ToolRun runOnFile(const QString &program, QStringList arguments, const QByteArray &bytes,
                  const QString &fileName = QStringLiteral("export"));

// xmllint's verdict: well-formed (no schema), or valid against a schema
// among the committed fixtures.
ToolRun xmllint(const QByteArray &xml, const QString &schemaFixture = {});

// Checks an Office Open XML package as another program would open it:
// `unzip -t` passes and every part is well-formed XML. Returns the parts'
// paths in archive order.
QStringList expectWellFormedPackage(const QByteArray &package, const QString &fileName);

// The spreadsheet as LibreOffice reads it: `bytes` (named `fileName`, whose
// extension picks the reader) converted headless to an OpenDocument
// spreadsheet, whose content.xml is returned; CSV is read as its import
// dialog reads it by default, UTF-8, special numbers detected and formulas
// evaluated. Absent when LibreOffice is not installed.
std::optional<QString> libreOfficeContent(const QByteArray &bytes, const QString &fileName);

} // namespace velmora::testing_support
