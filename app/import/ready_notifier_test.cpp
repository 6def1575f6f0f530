#include "app/import/ready_notifier.h"

#include "app/import/desktop_notifications.h"
#include "app/import/notification_poster.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

QUuid study(int n)
{
    return QUuid(QStringLiteral("0000000a-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

class Posts : public NotificationPoster {
public:
    void post(const QString &key, const QString &title, const QString &body) override
    {
        posted << QStringList{key, title, body};
    }
    QList<QStringList> posted;
};

TEST(ReadyNotifierTest, KeyAndBody)
{
    EXPECT_EQ(ReadyNotifier::key(QUuid("{8d3f5a2e-1b4c-4e6f-9a7b-0c1d2e3f4a5b}")),
              QStringLiteral("notified.8D3F5A2E-1B4C-4E6F-9A7B-0C1D2E3F4A5B"));
    struct Case {
        int interviews;
        int passages;
        const char *body;
    };
    const Case cases[] = {
        {1, 1, "1 interview transcribed, 1 passage suggested."},
        {2, 0, "2 interviews transcribed, 0 passages suggested."},
        {0, 3, "0 interviews transcribed, 3 passages suggested."},
        {1, 12, "1 interview transcribed, 12 passages suggested."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadyNotifier::body(c.interviews, c.passages), QLatin1String(c.body));
}

TEST(ReadyNotifierTest, RulesOnAFakeClock)
{
    struct Step {
        const char *name;
        QDateTime now;
        const char *zone;
        bool active;
        int study;
        bool posts;
    };
    const auto utc = [](int day, int hour, int minute) {
        return QDateTime(QDate(2031, 3, day), QTime(hour, minute), QTimeZone::utc());
    };
    // Brisbane keeps UTC+10 all year: 09:00 there is 23:00 UTC the day before.
    const Step steps[] = {
        {"active: nothing and no mark", utc(1, 12, 0), "UTC", true, 1, false},
        {"later, in the background", utc(1, 13, 0), "UTC", false, 1, true},
        {"the same UTC date again", utc(1, 20, 0), "UTC", false, 1, false},
        {"another study that date", utc(1, 20, 30), "UTC", false, 2, true},
        {"07:59 local", utc(2, 7, 59), "UTC", false, 1, false},
        {"22:00 local", utc(2, 22, 0), "UTC", false, 1, false},
        {"08:00 local", utc(2, 8, 0), "UTC", false, 1, true},
        {"21:59 local", utc(2, 21, 59), "UTC", false, 2, true},
        {"09:00 at UTC+10", utc(3, 23, 0), "Australia/Brisbane", false, 3, true},
        {"10:30 at UTC+10, a new UTC date", utc(4, 0, 30), "Australia/Brisbane", false, 3, true},
        {"11:00 at UTC+10, that date again", utc(4, 1, 0), "Australia/Brisbane", false, 3, false},
        {"06:00 UTC is 16:00 at UTC+10", utc(5, 6, 0), "Australia/Brisbane", false, 3, true},
        {"14:00 UTC is 00:00 at UTC+10", utc(6, 14, 0), "Australia/Brisbane", false, 3, false},
    };
    QSettings settings;
    for (int n = 1; n <= 3; ++n)
        settings.remove(ReadyNotifier::key(study(n)));
    auto posts = std::make_shared<Posts>();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ReadyNotifier zoned(posts, {[&step] { return step.now; }, QTimeZone(step.zone), [&step] { return step.active; }});
        const QString key = ReadyNotifier::key(study(step.study));
        const QVariant markBefore = settings.value(key);
        posts->posted.clear();
        EXPECT_EQ(zoned.notifyReady(QStringLiteral("Night shifts"), study(step.study), 2, 1), step.posts);
        if (step.posts) {
            ASSERT_EQ(posts->posted.size(), 1);
            EXPECT_EQ(posts->posted[0],
                      (QStringList{key, "Night shifts is ready", "2 interviews transcribed, 1 passage suggested."}));
            EXPECT_EQ(settings.value(key).toString(), step.now.toUTC().date().toString(Qt::ISODate));
        } else {
            EXPECT_TRUE(posts->posted.isEmpty());
            EXPECT_EQ(settings.value(key), markBefore);
        }
    }
}

// A notification service of our own on the session bus, answering each
// call with the next id.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({app, replaces, icon, summary, body, actions, hints, timeout});
        return uint(40 + calls.size());
    }
};

TEST(DesktopNotificationsTest, PostsToTheServiceOnTheSessionBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"));
    FakeNotifications fake;
    // Never post to a real service that someone's desktop runs.
    if (!service.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
        GTEST_SKIP() << "a notification service already runs on this bus";
    }
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));

    DesktopNotifications notifications;
    int answers = 0;
    QObject::connect(&notifications, &DesktopNotifications::answered, [&answers] { ++answers; });
    notifications.post(QStringLiteral("notified.A"), QStringLiteral("Night shifts is ready"),
                       QStringLiteral("1 interview transcribed, 3 passages suggested."));
    EXPECT_TRUE(fake.calls.isEmpty()); // sent without waiting
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }));
    notifications.post(QStringLiteral("notified.A"), QStringLiteral("Night shifts is ready"),
                       QStringLiteral("2 interviews transcribed, 0 passages suggested."));
    notifications.post(QStringLiteral("notified.B"), QStringLiteral("Day care is ready"),
                       QStringLiteral("1 interview transcribed, 1 passage suggested."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 3; }));

    ASSERT_EQ(fake.calls.size(), 3);
    struct Expected {
        QString summary;
        QString body;
        uint replaces;
    };
    const Expected expected[] = {
        {"Night shifts is ready", "1 interview transcribed, 3 passages suggested.", 0},
        {"Night shifts is ready", "2 interviews transcribed, 0 passages suggested.", 41},
        {"Day care is ready", "1 interview transcribed, 1 passage suggested.", 0},
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const FakeNotifications::Call &call = fake.calls[n];
        EXPECT_EQ(call.summary, expected[n].summary);
        EXPECT_EQ(call.body, expected[n].body);
        EXPECT_EQ(call.replaces, expected[n].replaces);
        EXPECT_EQ(call.app, QStringLiteral("Velmora"));
        EXPECT_TRUE(call.actions.isEmpty());
        EXPECT_TRUE(call.hints.isEmpty());
        EXPECT_EQ(call.timeout, -1);
    }
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

} // namespace
} // namespace velmora

#include "ready_notifier_test.moc"
