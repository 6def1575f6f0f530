#include "core/exports/markup.h"

namespace velmora {

static bool forbiddenInXml(char16_t unit)
{
    if (unit < 0x20)
        return unit != u'\t' && unit != u'\n' && unit != u'\r';
    return unit == 0xFFFE || unit == 0xFFFF;
}

QString Markup::escaped(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': result += QLatin1String("&amp;"); break;
        case u'<': result += QLatin1String("&lt;"); break;
        case u'>': result += QLatin1String("&gt;"); break;
        case u'"': result += QLatin1String("&quot;"); break;
        default: result += c;
        }
    }
    return result;
}

QString Markup::xmlClean(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!forbiddenInXml(c.unicode()))
            result += c;
    }
    return result;
}

QString Markup::xml(QStringView text)
{
    return escaped(xmlClean(text));
}

QString Markup::xmlAttribute(QStringView text)
{
    QString value = xml(text);
    value.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    value.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    value.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    return value;
}

} // namespace velmora
