/*
 * Drives the settings window through its real pages and checks what they show and what they write
 * to QSettings. The fixture empties the store, sets the text scale to 1 and puts in a fake speech
 * engine before each test, and undoes this afterwards, since all three outlive a single test. A
 * window test calls make() first, because languages() and the checks use the window it builds. The
 * last test needs no window and checks how locale identifiers are named.
 */
#include "app/model_choice/settings_window.h"

#include "app/design/text_size.h"
#include "app/design/ink_label.h"
#include "app/design/user_settings.h"
#include "app/model_choice/choices_page.h"
#include "app/model_choice/general_settings.h"
#include "app/model_choice/language_settings.h"
#include "app/model_choice/testing/model_choice_fixture.h"
#include "app/model_choice/where_themes_run.h"
#include "app/study/speech_services.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/speech_locale_reservations.h"
#include "core/transcripts/testing/fake_speech_engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

class SettingsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        TextSize::shared().setScale(1);
        SpeechServices::replace({[engine = engine] { return engine; }});
    }
    void TearDown() override
    {
        // The window goes first, so its pages are no longer listening when the settings, the scale
        // and the speech services change under them.
        window.reset();
        QSettings().clear();
        TextSize::shared().setScale(1);
        SpeechServices::replace(SpeechServices::standard());
    }

    SettingsWindow &make()
    {
        // The callback reads the member each time it is called, so a test can change the open
        // languages after the window is built.
        window = std::make_unique<SettingsWindow>([this] { return open; });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // Shows the Languages tab and waits for its load.
    LanguageSettings &languages()
    {
        LanguageSettings *tab = window->languages();
        // The spy is set up before the tab is switched, so a load that finishes at once is still
        // counted. Switching to the tab is what starts the load, so another tab must be current
        // when this is called.
        QSignalSpy loaded(tab, &LanguageSettings::loaded);
        window->setCurrentWidget(tab);
        EXPECT_TRUE(waitFor([&] { return !loaded.isEmpty(); }));
        return *tab;
    }

    static void reserve(const QStringList &locales)
    {
        SpeechLocaleReservations reservations;
        for (const QString &locale : locales)
            reservations.reserve(locale);
    }

    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    QSet<QString> open;
    std::unique_ptr<SettingsWindow> window;
};

} // namespace

TEST_F(SettingsWindowTest, ThreeTabsAndTheChooserWithoutAStudyOrDone)
{
    make();
    ASSERT_EQ(window->count(), 3);
    EXPECT_EQ(window->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(window->tabText(1), QStringLiteral("Themes"));
    EXPECT_EQ(window->tabText(2), QStringLiteral("Languages"));
    auto *choices = qobject_cast<ChoicesPage *>(window->themes()->pageView());
    ASSERT_TRUE(choices);
    // The window gives the chooser an empty done action, and the choices page then makes no button
    // for it.
    EXPECT_EQ(choices->doneButton(), nullptr);
    // Opened twice, it is one window.
    SettingsWindow &first = SettingsWindow::showShared({});
    // The fixture's window was built directly and isn't the shared one, so these calls make and
    // then find a second window.
    EXPECT_EQ(&SettingsWindow::showShared({}), &first);
    EXPECT_EQ(SettingsWindow::shared(), &first);
    // Deleting the window clears the shared pointer, which the next line relies on.
    delete &first;
    EXPECT_EQ(SettingsWindow::shared(), nullptr);
}

TEST_F(SettingsWindowTest, TextSizeStepsAndTheirButtons)
{
    make();
    GeneralSettings *general = window->general();
    // Each row sets a scale and gives the text, the enabled buttons and the scale after one click.
    // 0.875 is 87.5 percent and shows as 88%. 1.2 lies between two steps, so a click goes to the
    // nearest step on that side, 1.125 or 1.25. 0.5 and 3 lie outside the steps: one button is off
    // and the other leads back to 0.875 or 2. The result listed for a disabled button isn't read.
    const struct {
        double scale;
        const char *percent;
        bool smaller, bigger;
        double afterSmaller, afterBigger;
    } cases[] = {
        {0.875, "88%", false, true, 0.875, 1},
        {1, "100%", true, true, 0.875, 1.125},
        {1.125, "113%", true, true, 1, 1.25},
        {1.375, "138%", true, true, 1.25, 1.5},
        {2, "200%", true, false, 1.75, 2},
        {1.2, "120%", true, true, 1.125, 1.25},
        {0.5, "50%", false, true, 0.5, 0.875},
        {3, "300%", true, false, 2, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        TextSize::shared().setScale(c.scale);
        EXPECT_EQ(general->percentShown(), QString::fromLatin1(c.percent));
        EXPECT_EQ(general->smaller()->isEnabled(), c.smaller);
        EXPECT_EQ(general->bigger()->isEnabled(), c.bigger);
        if (c.smaller) {
            general->smaller()->click();
            EXPECT_EQ(TextSize::shared().scale(), c.afterSmaller);
            EXPECT_EQ(QSettings().value("textScale").toDouble(), c.afterSmaller);
        }
        // The click above moved the scale, so it is put back before the other button is tried.
        TextSize::shared().setScale(c.scale);
        if (c.bigger) {
            general->bigger()->click();
            EXPECT_EQ(TextSize::shared().scale(), c.afterBigger);
            EXPECT_EQ(QSettings().value("textScale").toDouble(), c.afterBigger);
        }
    }
}

TEST_F(SettingsWindowTest, SuggestionsAndTheWelcomeToggleWriteTheirSettingsAndFollowThem)
{
    make();
    GeneralSettings *general = window->general();
    EXPECT_EQ(general->suggestions()->currentText(), QStringLiteral("Show them as I read"));
    // The note's text depends on the choice: false is for showing suggestions while reading, true
    // for after reading.
    EXPECT_EQ(general->suggestionsNote()->text(), GeneralSettings::suggestionsNoteText(false));
    EXPECT_TRUE(general->suggestionsNote()->text().startsWith(QStringLiteral("Suggested passages appear")));
    EXPECT_TRUE(general->welcome()->isChecked());

    general->suggestions()->setCurrentIndex(1);
    // Setting the index in code doesn't emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it.
    emit general->suggestions()->activated(1);
    EXPECT_TRUE(QSettings().value("suggestAfterReading").toBool());
    EXPECT_EQ(general->suggestionsNote()->text(), GeneralSettings::suggestionsNoteText(true));

    general->welcome()->click();
    // Comparing with a QVariant tells a stored false from a missing key; toBool() would give false
    // for both.
    EXPECT_EQ(QSettings().value("showWelcome"), QVariant(false));
    // Another window turning it back on shows here at once.
    UserSettings::shared().setValue(QStringLiteral("showWelcome"), true);
    EXPECT_TRUE(general->welcome()->isChecked());
}

TEST_F(SettingsWindowTest, LanguagesListTheReservedAndKeepThoseOpenStudiesNeed)
{
    make();
    // The tab hasn't been shown yet, so nothing has loaded and the waiting line still stands.
    EXPECT_EQ(window->languages()->shownLine(), QStringLiteral("Looking for the speech models on this computer"));
    EXPECT_EQ(languages().shownLine(),
              QStringLiteral("None yet. The first time you use a language, Velmora reserves its speech model."));

    // Two open studies in English, one in a language with no speech locale.
    reserve({QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("zz-Qq")});
    // The set holds "en" once however many studies use it, and "xx" leads to no reserved locale,
    // so only en-US counts as in use below.
    open = {QStringLiteral("en"), QStringLiteral("en"), QStringLiteral("xx")};
    // Leaves the Languages tab, so that languages() shows it anew and starts a fresh load that
    // sees the reservations.
    window->setCurrentIndex(0);
    LanguageSettings &tab = languages();
    EXPECT_EQ(tab.reserved(), (QStringList{"en-US", "fr-FR", "zz-Qq"}));
    EXPECT_EQ(tab.inUse(), QSet<QString>{QStringLiteral("en-US")});
    QPushButton *english = tab.removeButton(QStringLiteral("en-US"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->isEnabled());
    EXPECT_EQ(english->toolTip(), QStringLiteral("An open study uses this language"));
    QPushButton *french = tab.removeButton(QStringLiteral("fr-FR"));
    ASSERT_TRUE(french);
    EXPECT_TRUE(french->isEnabled());
    EXPECT_EQ(french->toolTip(), QStringLiteral("Frees its place. It is reserved again when a study needs it."));

    // Counts from here on: the first load follows the click on Remove, the second is the explicit
    // load() further down.
    QSignalSpy loaded(&tab, &LanguageSettings::loaded);
    french->click();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(tab.reserved(), (QStringList{"en-US", "zz-Qq"}));
    EXPECT_EQ(tab.removeButton(QStringLiteral("fr-FR")), nullptr);

    // With no study open, every Remove is enabled.
    open.clear();
    // Emptying the set tells the tab nothing; the buttons follow once it loads again.
    tab.load();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 2; }));
    EXPECT_TRUE(tab.removeButton(QStringLiteral("en-US"))->isEnabled());
}

TEST(LanguageNames, ALocaleIsNamedWithItsRegionOrShownAsItIs)
{
    // A region is named in brackets when the identifier has one, so "de" gives just "German". An
    // unknown, malformed or empty identifier comes back unchanged.
    const struct {
        const char *identifier;
        const char *name;
    } cases[] = {
        {"en-US", "English (United States)"},
        {"fr-FR", "French (France)"},
        {"de", "German"},
        {"zz-Qq", "zz-Qq"},
        {"", ""},
        {"not a tag at all", "not a tag at all"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(LanguageSettings::displayName(QString::fromLatin1(c.identifier)), QString::fromUtf8(c.name));
    }
}
