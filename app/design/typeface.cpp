#include "app/design/typeface.h"

#include "app/design/resource_folder.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace velmora {

void Typeface::registerFaces()
{
    const QString folder = resourceFolder();
    if (folder.isEmpty())
        return;
    for (const QString &path : {QDir(folder).filePath(QStringLiteral("fonts")), folder}) {
        const QDir dir(path);
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        for (const QString &file : files) {
            if (QFileInfo(file).suffix() == QLatin1String("ttf"))
                QFontDatabase::addApplicationFont(dir.filePath(file));
        }
    }
}

void Typeface::setSize(QFont &font, qreal size)
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(size * 72.0 / dpi);
}

QFont Typeface::system(qreal size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setWeight(weight);
    setSize(font, size);
    return font;
}

namespace {

// Whether the serif face is installed, and which fallback is: asking the
// font database costs more than laying out a line, and pages ask for every
// paragraph they make. Asked again once the database changes.
struct SerifFaces {
    bool serif = false;
    bool fallback = false;
};

const SerifFaces &serifFaces()
{
    static std::optional<SerifFaces> known;
    static bool watching = false;
    if (!watching && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        watching = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { known.reset(); });
    }
    if (!known)
        known = SerifFaces{QFontDatabase::hasFamily(Typeface::serifFamily),
                           QFontDatabase::hasFamily(Typeface::fallbackFamily)};
    return *known;
}

} // namespace

QFont Typeface::caslon(qreal size, int weight, bool italic)
{
    QFont font;
    const SerifFaces &faces = serifFaces();
    if (faces.serif) {
        font = QFont(serifFamily);
        font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
        font.setItalic(italic);
    } else {
        // "serif" lets fontconfig pick whatever serif is installed.
        font = QFont(faces.fallback ? fallbackFamily : QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
    }
    setSize(font, size);
    return withoutHistoricalLigatures(font);
}

QString Typeface::speechFamily(const QString &language)
{
    const QString code = language.toLower();
    if (code.startsWith(QLatin1String("ja")))
        return QStringLiteral("Noto Serif CJK JP");
    if (code.startsWith(QLatin1String("ko")))
        return QStringLiteral("Noto Serif CJK KR");
    if (code == QLatin1String("zh-tw") || code == QLatin1String("zh-hk") || code == QLatin1String("zh-hant")
        || code == QLatin1String("yue"))
        return QStringLiteral("Noto Serif CJK TC");
    if (code.startsWith(QLatin1String("zh")))
        return QStringLiteral("Noto Serif CJK SC");
    return {};
}

QFont Typeface::speech(qreal size, const QString &language, bool italic)
{
    const QString family = speechFamily(language);
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        return caslon(size, 400, italic);
    // The CJK faces come upright and with their ligatures as they are.
    QFont font(family);
    setSize(font, size);
    return font;
}

QFont Typeface::withoutHistoricalLigatures(QFont font)
{
    if (font.italic())
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64.0);
    return font;
}

bool Typeface::isCJK(const QString &language)
{
    const QString prefix = language.left(2).toLower();
    return prefix == QLatin1String("ja") || prefix == QLatin1String("ko") || prefix == QLatin1String("zh")
        || prefix == QLatin1String("yu");
}

} // namespace velmora
