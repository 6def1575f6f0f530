#include "platform/documents/document_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace velmora {

static QString findSerifFamily()
{
    const QString family = QStringLiteral("DejaVu Serif");
    if (!QFontDatabase::hasFamily(family)) {
        // Fontconfig may not list the file when it was installed after the
        // cache was built; load it directly.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty())
            return {};
    }
    for (const char *named : {"Libre Caslon Text", "Georgia"})
        QFont::insertSubstitution(QLatin1String(named), family);
    return family;
}

QString DocumentFonts::serifFamily()
{
    static const QString family = findSerifFamily();
    return family;
}

} // namespace velmora
