/*
 * Checks how recovered drafts are reported to the user: the capped in-app list, the notice text
 * and its one-line toast form, the permission needed to see either, the XML of Windows toasts and
 * the Linux notifier on D-Bus. RecordingNotifier takes the desktop's place as the DesktopNotifier
 * instance, and NotificationServiceRecorder plays the service at the far end of a bus. Permissions
 * and the notifier instance outlive a single test, so cleanup resets both.
 */
#include "core/auth/permission_service.h"
#include "platform/desktop_notifier.h"
#include "services/notifications/desktop_toast.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/notifications/restored_draft_notice.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>

using namespace vk;

namespace {

class RecordingNotifier : public DesktopNotifier {
  public:
    QStringList texts;
    // Title and text are taken by value, so the coroutine holds its own copies for as long as it
    // runs.
    QCoro::Task<bool> show(QString title, QString text) override {
        texts << title + QStringLiteral(" | ") + text;
        co_return true;
    }
};

// Title and body are the same for each item, so a test tells items apart by id alone.
InAppNotificationItem item(const QString& id) {
    InAppNotificationItem notice;
    notice.id = id;
    notice.title = QStringLiteral("t");
    notice.body = QStringLiteral("b");
    return notice;
}

// Plays the desktop's notification service on a private bus and keeps what it was asked.
class NotificationServiceRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    QStringList received;
    QString icon;
    QVariantMap hints;
  public Q_SLOTS:
    // Qt matches an incoming D-Bus call to a slot by name and parameter types, so the unused
    // parameters have to stay in the signature even without names.
    uint Notify(const QString& app, uint, const QString& appIcon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hintsGiven, int) {
        icon = appIcon;
        hints = hintsGiven;
        received << app + QStringLiteral(" | ") + summary + QStringLiteral(" | ") + body;
        return 1;
    }
};

}  // namespace

class NotificationsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        PermissionService::resetForTests();
        // A test installs a notifier that lives on its own stack, so the pointer must not be left
        // behind. Resetting it here also covers a test that returns early on a failed check.
        DesktopNotifier::setInstance(nullptr);
    }

    void theCentreKeepsTheThirtyNewest() {
        InAppNotificationCenter center;
        // New items go to the front. The 31st push drops the oldest, id 1, which leaves 31 down to
        // 2.
        for (int i = 1; i <= 31; ++i) center.push(item(QString::number(i)));
        QCOMPARE(center.items().size(), 30);
        QCOMPARE(center.items().first().id, QStringLiteral("31"));
        QCOMPARE(center.items().last().id, QStringLiteral("2"));
        // Pushing does not replace an item with the same id: id 2 falls off the end and 5 is now
        // in the list twice. Dismissing removes both, so 30 becomes 28 and 31 is first again.
        center.push(item(QStringLiteral("5")));
        center.dismiss(QStringLiteral("5"));
        QCOMPARE(center.items().size(), 28);
        QCOMPARE(center.items().first().id, QStringLiteral("31"));
    }

    void restoredPurchaseBodyAndToast() {
        RestoredDrafts drafts;
        drafts.purchaseRestored = true;
        drafts.purchaseLines = 3;
        drafts.purchaseTotal = 150.5;
        // saleRestored is still false, so these figures must not leak into the sums: the text says
        // 3 items and R$ 150,50, not 12 and R$ 249,50.
        drafts.saleLines = 9;  // not restored: counts 0
        drafts.saleTotal = 99;
        const QString body = restoredDraftNoticeBody(drafts);
        QCOMPARE(body, QStringLiteral(
                           "📦 3 item(ns)\n🛒 Compra: 3 item(ns) · R$ 150,50\n💰 Total: R$ 150,50"));
        // The toast text is the body with each line break turned into a spaced dot, so it fits on
        // one line.
        QCOMPARE(
            restoredDraftToastText(body),
            QStringLiteral(
                "📦 3 item(ns)   ·   🛒 Compra: 3 item(ns) · R$ 150,50   ·   💰 Total: R$ 150,50"));
    }

    void bothDraftsAddUp() {
        // The fields run restored, lines, total for the purchase and then again for the sale. The
        // sums are 2 + 1 = 3 items and 10 + 5.25 = 15.25.
        RestoredDrafts drafts{true, 2, 10, true, 1, 5.25};
        QCOMPARE(
            restoredDraftNoticeBody(drafts),
            QStringLiteral(
                "📦 3 item(ns)\n🛒 Compra: 2 item(ns) · R$ 10,00\n🏷️ Venda: 1 item(ns) · R$ 5,25"
                "\n💰 Total: R$ 15,25"));
    }

    void theNoticeGoesToUsersWithTheBellRightOnly() {
        // The notice id ends in the current time in milliseconds, so the time must be the same
        // when the notice is made and when the id is compared.
        test::FakeClock clock;
        RecordingNotifier notifier;
        DesktopNotifier::setInstance(&notifier);
        InAppNotificationCenter center;
        RestoredDrafts drafts{true, 3, 150.5, false, 0, 0};

        // This login lacks the bell right, so neither the in-app list nor the desktop gets
        // anything. The second login differs only in that right.
        PermissionService::setFromLogin(false, {}, true, QStringLiteral("operador"));
        test::await(showRestoredDraftRecoveryNotice(center, drafts));
        QVERIFY(center.items().isEmpty());
        QVERIFY(notifier.texts.isEmpty());

        PermissionService::setFromLogin(false, {QStringLiteral("sistema.icone_notificacoes")}, true,
                                        QStringLiteral("operador"));
        // The right is present now, so only the empty drafts can be what holds the notice back.
        test::await(showRestoredDraftRecoveryNotice(center, RestoredDrafts{}));  // nothing restored
        QVERIFY(center.items().isEmpty());
        test::await(showRestoredDraftRecoveryNotice(center, drafts));
        QCOMPARE(center.items().size(), 1);
        const InAppNotificationItem& notice = center.items().first();
        QCOMPARE(notice.id,
                 QStringLiteral("draft_recovery_") + QString::number(clock.now().toMSecsSinceEpoch()));
        QCOMPARE(notice.title, QStringLiteral("♻️ Varkendal · Itens recuperados"));
        QCOMPARE(notice.kind, InAppNotificationKind::draftRecovery);
        // Three calls leave one desktop message, and it carries the flattened form of the same
        // body that the in-app item shows.
        QCOMPARE(notifier.texts, QStringList{QStringLiteral("♻️ Varkendal · Itens recuperados | ") +
                                             restoredDraftToastText(notice.body)});
    }

    void toastXmlEscapesAndFlattens() {
        // Carriage return and line feed each become one blank, hence two before the e. Each
        // special character is escaped once: an ampersand replaced after the others would turn
        // &lt; into &amp;lt;.
        QCOMPARE(WindowsToastXml::escapeXml(QStringLiteral("a<b & \"c\" 'd'>\r\ne")),
                 QStringLiteral("a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;  e"));
        const QString xml =
            WindowsToastXml::custom(QStringLiteral("R&D <1>\nok"), QStringLiteral("file:///C:/i.png"));
        QVERIFY(xml.startsWith(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><toast activationType=\"protocol\">")));
        QVERIFY(xml.contains(QStringLiteral(
            "<image placement=\"appLogoOverride\" hint-crop=\"circle\" src=\"file:///C:/i.png\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<text>R&amp;D &lt;1&gt; ok</text>")));
        // The fallback form carries the text without the XML declaration and without an image.
        const QString fallback = WindowsToastXml::fallback(QStringLiteral("x"));
        QVERIFY(!fallback.contains(QStringLiteral("<?xml")));
        QVERIFY(!fallback.contains(QStringLiteral("<image")));
        QVERIFY(fallback.contains(QStringLiteral("<text>x</text>")));
    }

    // The Linux notifier speaks to the desktop's notification service over D-Bus.
    void theLinuxNotifierAsksTheNotificationService() {
        QProcess daemon;
        // A private bus keeps the test away from the user's session, where a real notification
        // service may own the name. Without forking, the daemon stays the child that QProcess can
        // kill, and the printed address is how the test finds it.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address")});
        if (!daemon.waitForStarted(5000)) QSKIP("dbus-daemon is not installed");
        QVERIFY(daemon.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        {
            // The enclosing block ends the connection handles, the recorder and the notifier
            // before the named connections are closed below.
            QDBusConnection service =
                QDBusConnection::connectToBus(address, QStringLiteral("vk-notify-service"));
            // The notifier is handed only the name of this connection, so it has to be open under
            // that name before the notifier is used.
            QDBusConnection client =
                QDBusConnection::connectToBus(address, QStringLiteral("vk-notify-client"));
            QVERIFY(service.isConnected());
            NotificationServiceRecorder recorder;
            QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
            QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                                           QDBusConnection::ExportAllSlots));
            auto notifier = createDBusDesktopNotifier(QStringLiteral("vk-notify-client"));
            QVERIFY(test::await(
                notifier->show(WindowsToastXml::kTitle, QStringLiteral("3 itens <R$ 10> & mais"))));
            // The body arrives with its angle brackets and ampersand escaped, since a notification
            // service may read the body as markup.
            QCOMPARE(recorder.received,
                     QStringList{QStringLiteral(
                         "Varkendal | ♻️ Varkendal · Itens recuperados | 3 itens &lt;R$ 10&gt; "
                         "&amp; mais")});
            // The program's icon and desktop entry, as the desk shows the program.
            QCOMPARE(recorder.icon, QStringLiteral("varkendal"));
            QCOMPARE(recorder.hints.value(QStringLiteral("desktop-entry")).toString(),
                     QStringLiteral("varkendal"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("vk-notify-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("vk-notify-client"));
        daemon.kill();
        daemon.waitForFinished(5000);

        // Without a bus the notifier answers false and never throws.
        auto orphan = createDBusDesktopNotifier(QStringLiteral("vk-no-such-connection"));
        QVERIFY(!test::await(orphan->show(QStringLiteral("t"), QStringLiteral("x"))));
    }
};

VK_TEST_CLASS(NotificationsTest)
#include "test_notifications.moc"
