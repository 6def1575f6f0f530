#include "app/import/languages.h"

#include "app/import/import_tr.h"

#include <QLocale>

namespace velmora {

const QList<Languages::Language> &Languages::all()
{
    static const QList<Language> languages{
        {QStringLiteral("en"), ImportTr::tr("English")},
        {QStringLiteral("it"), ImportTr::tr("Italian")},
        {QStringLiteral("de"), ImportTr::tr("German")},
        {QStringLiteral("fr"), ImportTr::tr("French")},
        {QStringLiteral("es"), ImportTr::tr("Spanish")},
        {QStringLiteral("pt"), ImportTr::tr("Portuguese")},
        {QStringLiteral("ja"), ImportTr::tr("Japanese")},
        {QStringLiteral("ko"), ImportTr::tr("Korean")},
        {QStringLiteral("zh"), ImportTr::tr("Mandarin Chinese")},
        {QStringLiteral("zh-HK"), ImportTr::tr("Cantonese")},
    };
    return languages;
}

QString Languages::defaultCode()
{
    return defaultCode(QLocale::system().uiLanguages());
}

QString Languages::defaultCode(const QStringList &preferredLanguages)
{
    const QString first = preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.first();
    // A plain prefix test: "kok-IN" takes "ko", and "zh" always wins over
    // "zh-HK", which comes after it.
    for (const Language &language : all())
        if (first.startsWith(language.code))
            return language.code;
    return QStringLiteral("en");
}

QString Languages::name(const QString &code)
{
    for (const Language &language : all())
        if (language.code == code)
            return language.name;
    const QLocale locale(code);
    // QLocale falls back to the C locale for what it cannot read.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    const QString named = QLocale::languageToString(locale.language());
    return named.isEmpty() ? code : named;
}

} // namespace velmora
