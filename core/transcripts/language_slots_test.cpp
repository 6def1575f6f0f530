/*
 * Checks the choice of a locale to release, first as a pure function over a table of cases, then
 * through makeRoom with a fake engine and reservations kept in QSettings. The fixture clears the
 * stored reservations around each test. Its tests first fill the five places and then release one,
 * ask for room or ask for a language the engine lacks.
 */
#include "core/transcripts/language_slots.h"

#include "core/transcripts/speech_locale_reservations.h"
#include "core/transcripts/testing/fake_speech_engine.h"

#include <QSettings>
#include <QTimeZone>

#include <gmock/gmock.h>

using velmora::testing_support::FakeSpeechEngine;

namespace velmora {
namespace {

// Midnight UTC, so the dates do not depend on the machine's time zone.
Date day(int month, int dayOfMonth)
{
    return Date::fromDateTime(QDateTime(QDate(2025, month, dayOfMonth), QTime(0, 0), Qt::UTC));
}

TEST(LanguageSlots, ChoosesTheLocaleToRelease)
{
    const QString en = QStringLiteral("en-US"), de = QStringLiteral("de-DE"), fr = QStringLiteral("fr-FR");
    // Each row isolates one rule. "wanted already reserved" has a limit of 1 with two reserved, so
    // a free place cannot explain the answer. In "in-use locale skipped" German has the earlier
    // date, 1 January, but is in use, so English with 1 March is chosen.
    const struct {
        const char *name;
        QStringList reserved;
        QString wanted;
        QSet<QString> inUse;
        QMap<QString, Date> lastUsed;
        int limit;
        std::optional<QString> answer;
    } cases[] = {
        {"least recently used", {en, de}, fr, {}, {{en, day(3, 1)}, {de, day(2, 1)}}, 2, de},
        {"missing entry is the distant past", {en, de}, fr, {}, {{de, day(2, 1)}}, 2, en},
        {"tie goes to the first listed", {en, de}, fr, {}, {{en, day(2, 1)}, {de, day(2, 1)}}, 2, en},
        {"wanted already reserved", {en, de}, de, {}, {}, 1, std::nullopt},
        {"a free reservation", {en, de}, fr, {}, {}, 3, std::nullopt},
        {"all in use", {en, de}, fr, {en, de}, {}, 2, std::nullopt},
        {"in-use locale skipped", {en, de}, fr, {de}, {{en, day(3, 1)}, {de, day(1, 1)}}, 2, en},
        {"one only, however far above the limit", {en, de, fr}, QStringLiteral("it-IT"), {}, {}, 1, en},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LanguageSlots::toRelease(c.reserved, c.wanted, c.inUse, c.lastUsed, c.limit), c.answer);
    }
}

class LanguageSlotsWithSettings : public ::testing::Test {
protected:
    // Settings outlast a test, so reservations left by one would take up places in the next.
    void SetUp() override { QSettings().remove(QLatin1String(SpeechLocaleReservations::settingsKey)); }
    void TearDown() override { SetUp(); }

    FakeSpeechEngine engine;
    SpeechLocaleReservations reservations;
};

TEST_F(LanguageSlotsWithSettings, KeepsAtMostFiveReservationsInTheSettings)
{
    const QStringList six{"en-US", "fr-FR", "de-DE", "es-ES", "it-IT", "nl-NL"};
    // The sixth locale, nl-NL, finds no place, and the others stay in the order they were
    // reserved.
    for (const QString &locale : six)
        reservations.reserve(locale);
    EXPECT_EQ(LanguageSlots::reserved(reservations), six.mid(0, 5));
    // Reserving a locale that is already held succeeds even when the list is full.
    EXPECT_TRUE(reservations.reserve(QStringLiteral("fr-FR")));
    EXPECT_EQ(QSettings().value(QLatin1String(SpeechLocaleReservations::settingsKey)).toStringList(), six.mid(0, 5));

    EXPECT_FALSE(LanguageSlots::release(reservations, QStringLiteral("nl-NL")));
    EXPECT_FALSE(LanguageSlots::release(reservations, QStringLiteral("en"))); // compared as given
    EXPECT_TRUE(LanguageSlots::release(reservations, QStringLiteral("de-DE")));
    EXPECT_EQ(LanguageSlots::reserved(reservations), (QStringList{"en-US", "fr-FR", "es-ES", "it-IT"}));
}

TEST_F(LanguageSlotsWithSettings, MakesRoomByReleasingTheLeastRecentlyUsedLocale)
{
    engine.locales = {"en-US", "fr-FR", "de-DE", "es-ES", "it-IT", "nl-NL", "pt-BR"};
    for (const QString &locale : engine.locales.mid(0, 5))
        reservations.reserve(locale);
    const QMap<QString, Date> lastUsed{{"en-US", day(5, 1)}, {"fr-FR", day(1, 1)}, {"de-DE", day(2, 1)}};

    // French is needed by an open study; German was used before the rest
    // that have an entry, but Spanish and Italian have none.
    const QSet<QString> inUse{"fr", "xx"};
    // fr-FR has the earliest date but is in use, and "xx" matches no locale. es-ES and it-IT both
    // lack a date, and es-ES is listed first.
    EXPECT_EQ(LanguageSlots::makeRoom(engine, reservations, QStringLiteral("nl"), inUse, lastUsed),
              QStringLiteral("es-ES"));
    EXPECT_EQ(reservations.reserved(), (QStringList{"en-US", "fr-FR", "de-DE", "it-IT"}));

    // Room is left now, and a reserved language never needs any.
    EXPECT_EQ(LanguageSlots::makeRoom(engine, reservations, QStringLiteral("nl"), inUse, lastUsed), std::nullopt);
    // This fills the fifth place again, so the next answer comes from German being reserved and
    // not from a free place.
    reservations.reserve(QStringLiteral("pt-BR"));
    EXPECT_EQ(LanguageSlots::makeRoom(engine, reservations, QStringLiteral("de"), inUse, lastUsed), std::nullopt);
}

TEST_F(LanguageSlotsWithSettings, ALanguageWithoutASpeechLocaleFreesNothing)
{
    engine.locales = {"en-US", "fr-FR", "de-DE", "es-ES", "it-IT"};
    for (const QString &locale : engine.locales)
        reservations.reserve(locale);
    EXPECT_EQ(LanguageSlots::speechLocale(engine, QStringLiteral("ja")), std::nullopt);
    EXPECT_EQ(LanguageSlots::speechLocale(engine, QStringLiteral("en")), QStringLiteral("en-US"));
    // The list is full and nothing is in use, so a candidate exists; makeRoom returns before
    // choosing because Japanese has no locale.
    EXPECT_EQ(LanguageSlots::makeRoom(engine, reservations, QStringLiteral("ja"), {}, {}), std::nullopt);
    EXPECT_EQ(reservations.reserved().size(), 5);
}

} // namespace
} // namespace velmora
