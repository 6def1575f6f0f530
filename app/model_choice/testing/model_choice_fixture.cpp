/*
 * Gives the tests of model choice their study, clean settings and a way to wait. filedStudy()
 * extends the small study with passages whose themes are known in advance. The fixture clears
 * QSettings around each test, and keysWrittenBy() compares the store before and after an action.
 * waitFor() turns the event loop until a condition holds, and missingKeyring() gives the reason a
 * keyring test can't run.
 */
#include "app/model_choice/testing/model_choice_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

namespace velmora::testing_support {

StudyFile filedStudy(int filed)
{
    StudyFile study = smallStudy();
    QList<Excerpt> &excerpts = study.interviews[1].excerpts;
    for (int n = 0; n < filed; ++n) {
        Excerpt e;
        e.id = id(700 + n);
        e.turn = 2;
        e.code = QStringLiteral("code %1").arg(n);
        e.quote = QStringLiteral("Jonas slept in the car, night %1").arg(n);
        e.state = ExcerptState::kept;
        // Even numbers go to Access and odd ones to Cost, so filed = 3 adds Access, Cost, Access.
        e.themeID = n % 2 == 0 ? QStringLiteral("T-ACCESS") : QStringLiteral("T-COST");
        e.confirmed = true;
        excerpts.append(e);
    }
    study.anonymiseKey.insert(QStringLiteral("Jonas"), QStringLiteral("P2"));
    return study;
}

void ModelChoiceTest::SetUp()
{
    StudyModelTest::SetUp();
    QSettings().clear();
}

void ModelChoiceTest::TearDown()
{
    // The base is taken down first, so settings written while that happens are cleared as well.
    StudyModelTest::TearDown();
    QSettings().clear();
}

QMap<QString, QVariant> ModelChoiceTest::storedSettings()
{
    const QSettings store;
    QMap<QString, QVariant> all;
    for (const QString &key : store.allKeys())
        all.insert(key, store.value(key));
    return all;
}

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock and before events run, so one that already holds
    // returns at once. The short sleep keeps the loop from taking a whole processor while nothing
    // is pending.
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

QStringList ModelChoiceTest::keysWrittenBy(const std::function<void()> &action)
{
    const QMap<QString, QVariant> before = storedSettings();
    action();
    const QMap<QString, QVariant> after = storedSettings();
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // The check for the key comes first, so a new key counts even if its value equals the
        // empty one that value() gives for a missing key.
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changed.append(it.key());
    }
    // The first loop can't see removed keys, as they are absent from the later state. No key is
    // listed twice, because this loop takes only those.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(it.key());
    }
    // Removed keys were added after the others, so sorting gives one order to compare with:
    // removing "a" and adding "b" gives a, b.
    changed.sort();
    return changed;
}

std::optional<QString> missingKeyring()
{
    if (qEnvironmentVariable("VELMORA_TEST_KEYRING") != QLatin1String("private"))
        return QStringLiteral("needs the private keyring session of scripts/run-tests");
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("no session bus");
    // The connection must have been checked before this, since interface() gives a null pointer on
    // a bus that isn't connected.
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
        return QStringLiteral("no Secret Service on the session bus");
    return std::nullopt;
}

} // namespace velmora::testing_support
