#include "platform/documents/document_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

static void initDocumentFonts()
{
    Q_INIT_RESOURCE(document_fonts);
}

namespace velmora {

// The bundled serif face, compiled into the platform library so that every
// program that writes a document has it, installed or run from the tree.
static QString loadCaslon()
{
    initDocumentFonts();
    QString family;
    for (const char *file : {"LibreCaslonText-Regular.ttf", "LibreCaslonText-Bold.ttf", "LibreCaslonText-Italic.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/document-fonts/") + QLatin1String(file));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    return family;
}

static QString loadDejaVu()
{
    const QString family = QStringLiteral("DejaVu Serif");
    if (QFontDatabase::hasFamily(family))
        return family;
    // Fontconfig may not list the file when it was installed after the
    // cache was built; load it directly.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
    return id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty() ? family : QString();
}

static QString findSerifFamily()
{
    QString family = loadCaslon();
    const QString fallback = loadDejaVu();
    if (family.isEmpty())
        family = fallback;
    if (family.isEmpty())
        return {};
    // Pages name Georgia as the face after Libre Caslon Text; both come out
    // in the bundled face. Letters it lacks (Greek, Cyrillic, CJK) fall back
    // to the system's faces glyph by glyph.
    QFont::insertSubstitution(QStringLiteral("Georgia"), family);
    if (family != QLatin1String("Libre Caslon Text"))
        QFont::insertSubstitution(QStringLiteral("Libre Caslon Text"), family);
    if (!fallback.isEmpty() && fallback != family)
        QFont::insertSubstitution(family, fallback);
    return family;
}

QString DocumentFonts::serifFamily()
{
    static const QString family = findSerifFamily();
    return family;
}

} // namespace velmora
