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
    text.reserve(document.size() / 2);
    // The open elements, to tell a tab in a run from a tab stop in the
    // paragraph's properties.
    enum class Element { other, run, text, paragraph };
    QList<Element> open;
    bool inText = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const bool inRun = !open.isEmpty() && open.last() == Element::run;
            Element element = Element::other;
            if (xml.namespaceUri() == wordNamespace) {
                const QStringView name = xml.name();
                if (name == u"t") {
                    element = Element::text;
                    inText = true;
                } else if (name == u"r") {
                    element = Element::run;
                } else if (name == u"p") {
                    element = Element::paragraph;
                } else if (inRun && name == u"tab") {
                    text.append(QLatin1Char('\t'));
                } else if (inRun && (name == u"br" || name == u"cr")) {
                    text.append(QLatin1Char('\n'));
                } else if (inRun && name == u"noBreakHyphen") {
                    text.append(QChar(0x2011));
                }
            }
            open.append(element);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const Element element = open.isEmpty() ? Element::other : open.takeLast();
            if (element == Element::text)
                inText = false;
            else if (element == Element::paragraph)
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
