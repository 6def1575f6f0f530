#include "app/shell/launch_options.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace velmora {

static std::optional<QByteArray> base64(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(value->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Padding is required, as everywhere base64 is written here.
    if (!decoded || value->size() % 4 != 0)
        return std::nullopt;
    return *decoded;
}

static std::optional<double> scale(const std::optional<QString> &value)
{
    if (!value || value->trimmed() != *value)
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(*value, &ok);
    if (!ok || !std::isfinite(number) || number <= 0 || number > 4)
        return std::nullopt;
    return number;
}

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QStringView argument(arguments.at(i));
        while (argument.startsWith(QLatin1Char('=')))
            argument = argument.mid(1);
        if (argument.isEmpty())
            continue;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.left(equals).toString();
        std::optional<QString> value;
        if (equals >= 0 && equals + 1 < argument.size())
            value = argument.mid(equals + 1).toString();

        if (name == QLatin1String("--demo"))
            options.demo = true;
        else if (name == QLatin1String("--welcome"))
            options.welcome = true;
        else if (name == QLatin1String("--shot"))
            options.shot = true;
        else if (name == QLatin1String("--palette"))
            options.palette = true;
        else if (name == QLatin1String("--select"))
            options.select = true;
        else if (name == QLatin1String("--check"))
            options.check = true;
        else if (name == QLatin1String("--soak"))
            options.soak = true;
        else if (name == QLatin1String("--night"))
            options.appearance = ColorScheme::dark;
        else if (name == QLatin1String("--day"))
            options.appearance = ColorScheme::light;
        else if (name == QLatin1String("--place"))
            options.place = value ? placeFromRawValue(*value) : std::nullopt;
        else if (name == QLatin1String("--film"))
            options.film = base64(value);
        else if (name == QLatin1String("--text-size"))
            options.textSize = scale(value);
        else if (name == QLatin1String("--ask")) {
            options.ask = value;
            options.palette = true;
        } else if (name == QLatin1String("--interview"))
            options.interview = value;
        else if (name == QLatin1String("--sheet"))
            options.sheet = value;
        else if (name == QLatin1String("--inbox"))
            options.inbox = value;
        else if (name == QLatin1String("--stage"))
            options.stage = value;
        else if (name == QLatin1String("--codebook"))
            options.codebook = value;
        else if (name == QLatin1String("--study"))
            options.study = value;
    }
    return options;
}

const LaunchOptions &LaunchOptions::current()
{
    static const LaunchOptions options = parse(QCoreApplication::arguments());
    return options;
}

} // namespace velmora
