/*
 * Drives entry into the offline mode from the password prompt to the route guard. A fixture
 * replaces the prompt, the messages and the navigation with recorders, so most tests run the
 * launcher without a window and then read what it reported. The launcher keeps its grant in static
 * state, which the route check consults; it is therefore reset around each fixture. The last test
 * uses the real password dialog with keyboard and mouse and checks what it hands back.
 */
#include "offline/offline_access_launcher.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/routing/route_redirect.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace offline_entry_test {

OfflineMaterialRow entryMaterial() {
    OfflineMaterialRow m;
    m.materialId = 1;
    m.code = QStringLiteral("COB");
    m.name = QStringLiteral("Cobre");
    m.unit = QStringLiteral("KG");
    m.purchasePrice = 30;
    return m;
}

// A supplier that cannot be selected. Together with one material it is enough of a catalogue for
// entry to succeed.
OfflineSupplierRow unknownSupplier() {
    OfflineSupplierRow s;
    s.id = 99;
    s.name = QStringLiteral("Não identificado");
    s.isSelectable = false;
    return s;
}

// Stands in for the dialog; nullopt means it was cancelled. The text is a by-value parameter, so
// the coroutine holds its own copy and does not depend on the lambda that called it.
QCoro::Task<std::optional<QString>> entryTyped(std::optional<QString> text) {
    co_return text;
}

// Member order matters: the database path is taken from home, so home must be built first, and in
// reverse order the database is destroyed before the directory it lives in.
struct EntryFixture {
    test::TempHome home;
    InMemorySecureStorage secure;
    OfflineDatabase store{home.file(QStringLiteral("offline.db"))};
    QStringList messages;
    QStringList gone;
    int asked = 0;

    EntryFixture() {
        SecureStorage::setInstance(&secure);
        // The launcher's functions are static, so a grant left by an earlier test would otherwise
        // open the route here.
        OfflineAccessLauncher::resetForTests();
    }
    ~EntryFixture() {
        OfflineAccessLauncher::resetForTests();
        // The destructor body runs before the members are destroyed, so the global pointer is
        // cleared while the storage object still exists.
        SecureStorage::setInstance(nullptr);
    }
    // Runs one complete attempt and blocks until it ends. The callbacks and the store pointer
    // refer to this fixture, which is fine because the launcher has finished with them when await
    // returns. Messages and routes pile up over several calls.
    void enter(std::optional<QString> text) {
        OfflineAccessLauncher::Prompt p;
        p.askPassword = [this, text] {
            ++asked;
            return entryTyped(text);
        };
        p.onMessage = [this](const QString& m) { messages << m; };
        p.navigate = [this](const QString& to) { gone << to; };
        p.store = &store;
        await(OfflineAccessLauncher::promptAndEnter(std::move(p)));
    }
    RedirectContext signedOut() const {
        RedirectContext c;
        c.status = AuthStatus::unauthenticated;
        return c;
    }
};

// Hidden dialogs are skipped, since one that was closed may still be among the top-level widgets
// when the next is opened.
OfflinePasswordDialog* openPasswordDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<OfflinePasswordDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace offline_entry_test

using namespace offline_entry_test;

class OfflineEntryTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void refusalsInOrder_data() {
        // "typedText" is the answer to the prompt, an empty "message" stands for none, and
        // "counted" says whether the attempt uses up one of the tries before the lock. The rows
        // fix the order of refusals: missing password first, then missing catalogue, and only then
        // a wrong password.
        QTest::addColumn<bool>("defined");
        QTest::addColumn<bool>("catalog");
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<bool>("counted");
        const QString define =
            QStringLiteral("Defina a senha do modo offline em Configurações antes de usar.");
        const QString refresh =
            QStringLiteral("Atualize os materiais do modo sem conexão (Configurações) antes de entrar.");
        QTest::newRow("no password, no catalogue")
            << false << false << "qualquer" << define << false << false;
        QTest::newRow("no password, catalogue") << false << true << "qualquer" << define << false << false;
        QTest::newRow("password, no catalogue, right")
            << true << false << "1234" << refresh << false << false;
        // The missing catalogue is reported even though the password is wrong, so the user is not
        // told that it was.
        QTest::newRow("password, no catalogue, wrong")
            << true << false << "9999" << refresh << false << false;
        QTest::newRow("wrong") << true << true << "9999"
                               << "Senha offline incorreta." << false << true;
        // Blanks around the password are ignored at entry; the dialog itself passes them on
        // unchanged.
        QTest::newRow("right, typed with blanks") << true << true << " 1234 "
                                                  << "" << true << false;
    }
    void refusalsInOrder() {
        QFETCH(bool, defined);
        QFETCH(bool, catalog);
        QFETCH(QString, typedText);
        QFETCH(QString, message);
        QFETCH(bool, entered);
        QFETCH(bool, counted);
        EntryFixture f;
        if (defined) await(OfflinePasswordStore::setPassword(QStringLiteral("1234")));
        if (catalog) await(f.store.replaceCatalog({entryMaterial()}, {unknownSupplier()}));
        f.enter(typedText);
        QCOMPARE(f.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(f.gone, entered ? QStringList{QStringLiteral("/offline")} : QStringList{});
        QCOMPARE(OfflineAccessLauncher::mayShowOfflineRoute(), entered);
        // Without a defined password there is nothing to count, so the lock check ends here.
        if (!defined) return;
        // Four more wrong tries lock the entry only when this one was counted.
        for (int i = 0; i < 4; ++i) f.enter(QStringLiteral("0000"));
        // The four wrong tries each left a message, which must go before the last attempt is
        // judged.
        f.messages.clear();
        f.enter(QStringLiteral("1234"));
        if (!catalog) return;
        const QString lock =
            QStringLiteral("Muitas tentativas incorretas. Aguarde alguns minutos e tente novamente.");
        // The lock comes with the fifth wrong try. In the "wrong" row 1 + 4 = 5, so even the right
        // password is now refused; in the "right" row 0 + 4 = 4, and it still enters without a
        // message.
        QCOMPARE(f.messages, counted ? QStringList{lock} : QStringList{});
    }

    // The catalogue is left empty on purpose of the check below: no message appears, so cancelling
    // ends the attempt before the missing catalogue is reported.
    void cancelledDialogDoesNothing() {
        EntryFixture f;
        await(OfflinePasswordStore::setPassword(QStringLiteral("1234")));
        f.enter(std::nullopt);
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.gone.isEmpty());
        QVERIFY(!OfflineAccessLauncher::mayShowOfflineRoute());
    }

    // Follows one grant through its life with a signed-out user: no grant leads to the login page,
    // entry opens the route, the shell consumes the grant but keeps the route open, and closing
    // the shell ends it.
    void routeOpensOnlyWithTheGrant() {
        EntryFixture f;
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/offline"), f.signedOut()), QStringLiteral("/login"));
        await(OfflinePasswordStore::setPassword(QStringLiteral("1234")));
        await(f.store.replaceCatalog({entryMaterial()}, {unknownSupplier()}));
        f.enter(QStringLiteral("1234"));
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/offline"), f.signedOut()),
                 QStringLiteral("/offline"));
        // The shell takes the grant; while it is open the route stays (the session may change).
        QVERIFY(OfflineAccessLauncher::consumeGrant());
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/offline"), f.signedOut()),
                 QStringLiteral("/offline"));
        OfflineAccessLauncher::shellClosed();
        QCOMPARE(RouteRedirect::resolve(QStringLiteral("/offline"), f.signedOut()), QStringLiteral("/login"));
        // A second entry asks for the password again.
        f.enter(QStringLiteral("1234"));
        // Two prompts and two navigations show that the first successful entry is not remembered
        // after the shell has closed.
        QCOMPARE(f.asked, 2);
        QCOMPARE(f.gone.size(), 2);
    }

    void passwordDialogWithTheKeyboard() {
        EntryFixture f;
        QWidget host;
        host.resize(1366, 768);
        host.show();
        // Focus and visibility are checked below, so the host window must really be on screen
        // before the dialog opens over it.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        std::optional<QString> answer;
        bool done = false;
        // The coroutine reads its captures through the lambda object, so that object needs a name
        // and must outlive both runs; a temporary would be gone when the dialog answers.
        auto run = [&]() -> QCoro::Task<void> {
            answer = co_await showOfflinePasswordDialog(&host);
            done = true;
        };
        auto running = run();
        OfflinePasswordDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = openPasswordDialog()) != nullptr; }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Acessar offline"));
        // The field must take the focus by itself, so that the user can type straight away.
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == dialog->passwordField(); }));
        QCOMPARE(dialog->passwordField()->echoMode(), QLineEdit::Password);

        // Blank: the error, and the dialog stays; typing removes it.
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("   "));
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        QCOMPARE(dialog->errorText(), QStringLiteral("Informe a senha do modo offline."));
        QVERIFY(dialog->isVisible());
        // Only writes a picture of the error state; the test does not compare it.
        test::grabToPng(dialog, QStringLiteral("offline_password_error"));
        // The button must apply the same blank check as the Return key.
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Entrar")), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // Typing is appended to the three blanks still in the field, which is why the answer below
        // is five characters long.
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("12"));
        QCOMPARE(dialog->errorText(), QString());
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return done; }));
        QCOMPARE(answer, std::optional<QString>(QStringLiteral("   12")));  // as typed

        // "Cancelar" answers nothing.
        done = false;
        // done has to be false again before this run, or the wait further down would return at
        // once. answer still holds the first password, so finding nullopt at the end proves that
        // cancelling overwrote it.
        auto again = run();
        QVERIFY(test::waitFor([&] { return (dialog = openPasswordDialog()) != nullptr; }));
        // Text is typed first to show that cancelling discards it.
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("1234"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return done; }));
        QCOMPARE(answer, std::nullopt);
    }
};

VK_TEST_CLASS(OfflineEntryTest)
#include "test_offline_entry.moc"
