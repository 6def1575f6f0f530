#include "app/import/languages.h"
#include "app/import/speech_models.h"

#include "core/transcripts/testing/fake_speech_engine.h"

#include <QLocale>
#include <QSettings>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LanguagesTest, TableInItsOrder)
{
    QStringList codes;
    for (const Languages::Language &language : Languages::all())
        codes << language.code;
    EXPECT_EQ(codes, (QStringList{"en", "it", "de", "fr", "es", "pt", "ja", "ko", "zh", "zh-HK"}));
}

TEST(LanguagesTest, DefaultCodeIsAPlainPrefixOfTheFirstPreferredLanguage)
{
    struct Case {
        QStringList preferred;
        const char *code;
    };
    const Case cases[] = {
        {{"en-GB"}, "en"},   {{"pt-BR"}, "pt"},         {{"nl-NL", "fr-FR"}, "en"}, {{}, "en"},
        {{"zh-HK"}, "zh"},   {{"zh-Hant-HK"}, "zh"},    {{"kok-IN"}, "ko"},         {{"de"}, "de"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preferred.join(',').toStdString());
        EXPECT_EQ(Languages::defaultCode(c.preferred), QLatin1String(c.code));
    }
}

TEST(LanguagesTest, NameFromTheTableElseTheSystemElseTheCode)
{
    EXPECT_EQ(Languages::name("zh-HK"), QStringLiteral("Cantonese"));
    EXPECT_EQ(Languages::name("zh"), QStringLiteral("Mandarin Chinese"));
    // Outside the table, exactly: the system's name of the language.
    EXPECT_EQ(Languages::name("ZH"), QLocale::languageToString(QLocale::Chinese));
    EXPECT_EQ(Languages::name("nl"), QLocale::languageToString(QLocale::Dutch));
    EXPECT_EQ(Languages::name("qqq-unknown"), QStringLiteral("qqq-unknown"));
}

TEST(SpeechModelsTest, LastUseRecordedPerSpeechLocale)
{
    QSettings settings;
    settings.remove("speechLastUsed");
    EXPECT_TRUE(SpeechModels::lastUsed().isEmpty());

    testing_support::FakeSpeechEngine engine; // en-US and fr-FR
    const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    SpeechModels::used(engine, "en");
    SpeechModels::used(engine, "ja"); // no speech locale: nothing
    const QMap<QString, Date> used = SpeechModels::lastUsed();
    ASSERT_EQ(used.keys(), QStringList{"en-US"});
    EXPECT_GE(used["en-US"].secondsSince2001 + 978307200, before - 1);

    // Seconds since 1970 as they are stored.
    settings.setValue("speechLastUsed", QVariantMap{{"fr-FR", 978307200.0 + 10}});
    EXPECT_EQ(SpeechModels::lastUsed().value("fr-FR"), Date{10});

    // One value that is not a number spoils the record; the next use writes
    // a new one holding only its own entry.
    settings.setValue("speechLastUsed", QVariantMap{{"fr-FR", 5.0}, {"de-DE", "yesterday"}});
    EXPECT_TRUE(SpeechModels::lastUsed().isEmpty());
    SpeechModels::used(engine, "fr");
    EXPECT_EQ(SpeechModels::lastUsed().keys(), QStringList{"fr-FR"});
    settings.setValue("speechLastUsed", "not a dictionary");
    EXPECT_TRUE(SpeechModels::lastUsed().isEmpty());
    settings.remove("speechLastUsed");
}

} // namespace
} // namespace velmora
