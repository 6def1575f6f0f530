#include "app/import/speech_models.h"

#include "core/transcripts/language_slots.h"

#include <QDateTime>
#include <QSettings>
#include <QVariantMap>

namespace velmora {

static const QString speechLastUsedKey = QStringLiteral("speechLastUsed");
static constexpr double secondsFrom1970To2001 = 978307200;

// Seconds since 1970 by locale; one value that is not a number spoils the
// whole record.
static QMap<QString, double> stored()
{
    const QVariant value = QSettings().value(speechLastUsedKey);
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    QMap<QString, double> times;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const int type = it.value().typeId();
        if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong
            && type != QMetaType::Float)
            return {};
        times.insert(it.key(), it.value().toDouble());
    }
    return times;
}

QMap<QString, Date> SpeechModels::lastUsed()
{
    QMap<QString, Date> dates;
    const QMap<QString, double> times = stored();
    for (auto it = times.begin(); it != times.end(); ++it)
        dates.insert(it.key(), Date{it.value() - secondsFrom1970To2001});
    return dates;
}

void SpeechModels::used(const SpeechEngine &engine, const QString &code)
{
    const std::optional<QString> locale = LanguageSlots::speechLocale(engine, code);
    if (!locale)
        return;
    QVariantMap map;
    const QMap<QString, double> times = stored();
    for (auto it = times.begin(); it != times.end(); ++it)
        map.insert(it.key(), it.value());
    map.insert(*locale, double(QDateTime::currentMSecsSinceEpoch()) / 1000);
    QSettings().setValue(speechLastUsedKey, map);
}

} // namespace velmora
