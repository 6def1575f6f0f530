#include "app/import/word_text.h"

#include "core/exports/zip_error.h"
#include "core/exports/zip_reader.h"

#include <QXmlStreamReader>

namespace velmora {

static const QString wordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

std::optional<QString> WordText::read(const QByteArray &bytes, qint64 limit)
{
    QByteArray document;
    try {
        const ZipReader archive(bytes);
        const ZipReader::Entry *part = nullptr;
        for (const ZipReader::Entry &entry : archive.entries())
            if (entry.path == QLatin1String("word/document.xml")) {
                part = &entry;
                break;
            }
        // The reader inflates exactly the size the directory gives, so the
        // limit holds before any byte is inflated.
        if (!part || part->size > limit)
            return std::nullopt;
        document = archive.data(*part);
    } catch (const ZipError &) {
        return std::nullopt;
    }

    QXmlStreamReader xml(document);
    QString text;
    // Local names of the open elements of Word's namespace, to tell a tab
    // in a run from a tab stop in the paragraph's properties.
    QList<QString> names;
    bool inText = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const bool word = xml.namespaceUri() == wordNamespace;
            const QString name = word ? xml.name().toString() : QString();
            const QString parent = names.isEmpty() ? QString() : names.last();
            names.append(name);
            if (!word)
                break;
            if (name == QLatin1String("t"))
                inText = true;
            else if (parent == QLatin1String("r") && name == QLatin1String("tab"))
                text.append(QLatin1Char('\t'));
            else if (parent == QLatin1String("r") && (name == QLatin1String("br") || name == QLatin1String("cr")))
                text.append(QLatin1Char('\n'));
            else if (parent == QLatin1String("r") && name == QLatin1String("noBreakHyphen"))
                text.append(QChar(0x2011));
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QString name = names.isEmpty() ? QString() : names.takeLast();
            if (name == QLatin1String("t"))
                inText = false;
            else if (name == QLatin1String("p"))
                text.append(QLatin1Char('\n'));
            break;
        }
        case QXmlStreamReader::Characters:
            if (inText)
                text.append(xml.text());
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return text;
}

} // namespace velmora
