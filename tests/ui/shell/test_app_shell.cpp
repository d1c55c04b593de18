/*
 * Runs the whole shell inside a RootView, with a scripted login, a fake server and a fake clock,
 * and follows what a user of a given role sees and can do. A test scripts the user, signs in, goes
 * to a route and then takes the visible shell from the widget tree. The rights decide the landing
 * page, the drawer's entries, the bell and the keys. Theme, permissions, notes and configuration
 * are reached through static or single instances, so much of the set-up and tear-down exists to
 * keep one test from colouring the next.
 */
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/routing/route_location.h"
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/app_shell/controller/app_shell_controller.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/notifications/widgets/notification_bell.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_drawer.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/quick_notes_preferences.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace {

// The prefix is added here, so "drawer_light" is saved under the name "shell_drawer_light".
void saveShot(QWidget* widget, const QString& name) {
    test::grabToPng(widget, QStringLiteral("shell_") + name);
}

// The text must match exactly, and a hidden button with the same text is passed over. Returns null
// when there is no match, so the result needs a check before use unless the button is known to be
// there.
QPushButton* visibleButton(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible()) return button;
    return nullptr;
}

// Matches part of a label's text, and only in labels that are really on screen. A panel or drawer
// therefore has to be open before its text can be found.
bool showsText(QWidget* root, const QString& text) {
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(text)) return true;
    return false;
}

}  // namespace

// Qt Test calls init before and cleanup after each test, and for each data row of a test, so every
// row gets a fresh view, login and notice centre. Only the private slots run as tests; the
// functions above them are helpers.
class AppShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::AuthHarness> m_auth;
    std::unique_ptr<InAppNotificationCenter> m_notices;
    std::unique_ptr<RoutePages> m_pages;
    bool m_cupomScan = false;  // the shells built give the drawer its "Ler cupom"
    std::unique_ptr<RootView> m_view;

    // Valid only between init and cleanup, because the router belongs to the view.
    Router& router() { return m_view->router(); }
    // The shell on screen (one on its way out is hidden).
    AppShell* shell() {
        // The view can hold more than one shell for a moment during a change of pages, so the
        // first visible one is taken. The result is null when no shell is on screen, as on the
        // login page after a logout.
        for (AppShell* frame : m_view->findChildren<AppShell*>())
            if (frame->isVisible()) return frame;
        return nullptr;
    }

    void installShell() {
        InAppNotificationCenter* notices = m_notices.get();
        AuthController* auth = m_auth->controller.get();
        SalesLocalDataSource* dataSource = m_auth->fx.dataSource.get();
        // The factory runs whenever a shell is needed, so m_cupomScan is read at that time and a
        // test can still set it after init, as long as it does so before signing in. The captured
        // pointers are not owned: the notice centre and the login harness must outlive every shell
        // built here.
        m_pages->setShellFactory([this, auth, notices, dataSource]() -> ShellHost* {
            AppShell::Services services;
            if (m_cupomScan) services.openCupomScan = []() -> QCoro::Task<void> { co_return; };
            services.notices = notices;
            services.fetchReminders = [dataSource] { return dataSource->fetchEmployeeReminders(); };
            // The router is taken from the current Navigator when the shell is built, since the
            // view that owns it does not exist yet when the factory is installed.
            return new AppShell(*auth, *dynamic_cast<Router*>(Navigator::instance()), services);
        });
    }

    // The user is scripted first, because the login reads it. The rights are set last, straight in
    // PermissionService, and replace whatever the login brought. A test about where a login lands
    // must therefore script the grants instead and not use this helper; the callers here go to
    // their route themselves.
    void loginAs(const QString& privilege, QStringList codes) {
        m_auth->scripted->user.privilegio = privilege;
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Márcia Gerente");
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        PermissionService::setFromLogin(false, codes, true, privilege);
    }

  private Q_SLOTS:
    // The order matters: the stores are reset before anything can read them, the fake clock is in
    // place before the login harness, and the shell factory is installed before the RootView that
    // takes the pages.
    void init() {
        m_pages = std::make_unique<RoutePages>();
        m_cupomScan = false;
        QuickNotesPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_auth = std::make_unique<test::AuthHarness>();
        m_auth->fx.signIn();
        m_notices = std::make_unique<InAppNotificationCenter>();
        installShell();
        m_view = std::make_unique<RootView>(*m_auth->controller, *m_pages);
        m_view->resize(RootView::kDesignWidth, RootView::kDesignHeight);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() {
        // The theme controller is one instance for the whole run, so a dark or monochrome setting
        // would otherwise carry over into the next test.
        test::await(ThemeController::instance().restoreDefaults());
        // The view goes first because its shell holds plain pointers to the notice centre and the
        // controller, and the view itself was built on references to the controller and the pages.
        // Resetting any of these earlier would leave it pointing at freed objects.
        m_view.reset();
        m_notices.reset();
        m_auth.reset();
        m_clock.reset();
        m_pages.reset();
        QuickNotesPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
    }

    void aManagerUsesTheDrawerTheKeysTheNotesAndTheBell() {
        // The answer has to be in place before the login, since the shell fetches the reminders
        // through the data source. The codigo 5 and the id 9 come back further down in the address
        // that the payment button opens.
        m_auth->fx.server.onJson(
            QStringLiteral("GET"), QStringLiteral("/api/employees/reminders"), 200,
            R"({"count":1,"reminders":[{"nome":"Ana Lima","nextPaymentDate":"20/01/2026","nextPaymentAmount":"1.500,00","codigo":5,"id":9}]})");
        QStringList codes = PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente"));
        // The bell depends on this right, which is added only when the role's defaults lack it, so
        // the list never holds it twice.
        if (!codes.contains(QStringLiteral("sistema.icone_notificacoes")))
            codes << QStringLiteral("sistema.icone_notificacoes");
        loginAs(QStringLiteral("gerente"), codes);
        router().go(QStringLiteral("/caixa"));
        AppShell* frame = shell();
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Caixa"));
        QVERIFY(frame->appBar()->isVisible());

        // The drawer opens from "Menu" and lists the manager's modules.
        auto* menu = frame->findChild<DesktopDrawerMenuButton*>();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->text(), QStringLiteral("Menu"));
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(frame->isDrawerOpen());
        const QStringList titles = frame->drawer()->entryTitles();
        for (const char* title :
             {"Operações", "Pedidos", "Financeiro", "Materiais", "Clientes", "Estoque",
              "Suprimentos / Despesas", "RH", "Coletas", "Assinaturas remotas", "Configurações"})
            QVERIFY2(titles.contains(QString::fromUtf8(title)), title);
        QVERIFY(showsText(frame->drawer(), QStringLiteral("Perfil: gerente")));
        QVERIFY(showsText(frame->drawer(), QStringLiteral("Márcia Gerente")));
        QVERIFY(showsText(frame->drawer(), QStringLiteral("VK-1012")));
        saveShot(m_view.get(), QStringLiteral("drawer_light"));

        // A drawer entry closes the drawer and navigates in the same turn.
        QTest::mouseClick(frame->drawer()->entryButton(QStringLiteral("Suprimentos / Despesas")),
                          Qt::LeftButton);
        QVERIFY(!frame->isDrawerOpen());
        QCOMPARE(router().currentLocation(), QStringLiteral("/supplies"));
        QCOMPARE(frame->title(), QStringLiteral("Gestão de Suprimentos e Despesas"));

        // F4 with the drawer open goes to the orders without closing it first.
        QTest::mouseClick(menu, Qt::LeftButton);
        QTest::keyClick(m_view.get(), Qt::Key_F4);
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales/orders"));
        QCOMPARE(shell(), frame);
        QVERIFY(!frame->appBar()->isVisible());
        frame->closeDrawer();

        // A held key: repeats are not handled.
        router().go(QStringLiteral("/caixa"));
        // The event is built by hand because QTest::keyClick sends a fresh press; the last
        // argument marks this one as an auto-repeat. sendEvent delivers it at once, so it may live
        // on the stack.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(m_view.get(), &repeat);
        QCOMPARE(router().currentLocation(), QStringLiteral("/caixa"));

        // F3 over an open dialog closes it and shows the purchase tab.
        auto* dialog = new QDialog(m_view.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_F3);
        QCOMPARE(router().currentLocation(), QStringLiteral("/sales?submenu=purchase"));
        QApplication::processEvents();
        // The dialog deletes itself on closing, so the pointer may dangle by now. The search only
        // compares addresses, and isVisible is reached only if the dialog is still among the
        // living top-level widgets.
        QVERIFY(QApplication::topLevelWidgets().indexOf(dialog) < 0 || !dialog->isVisible());

        // A note typed in the panel is written 400 ms after the last key.
        router().go(QStringLiteral("/caixa"));
        QuickNotesOverlay* notes = frame->quickNotes();
        QTRY_VERIFY(notes->notesButton()->isVisible());
        QTest::mouseClick(notes->notesButton(), Qt::LeftButton);
        QVERIFY(notes->panel()->isVisible());
        QVERIFY(notes->noteField()->hasFocus() || QApplication::focusWidget() == notes->noteField() ||
                notes->noteField()->isVisible());
        notes->noteField()->setFocus();
        QTest::keyClicks(notes->noteField(), QStringLiteral("Ligar fornecedor as 14h"));
        // Moving the fake clock by the full delay fires the save without a real wait. The write
        // itself may still be under way afterwards, hence the second call.
        m_clock->advance(QuickNotesPreferences::kDebounceMs);
        LocalAppConfigStore::waitForPendingWrites();
        saveShot(m_view.get(), QStringLiteral("notes_light"));

        // The bell counts the reminder and its panel leads to the payment.
        NotificationBell* bell = frame->bell();
        QVERIFY(bell->button()->isVisible());
        QCOMPARE(bell->button()->toolTip(), QStringLiteral("Notificações"));
        QTest::mouseClick(bell->button(), Qt::LeftButton);
        QTRY_VERIFY(bell->panel() && bell->panel()->isVisible());
        QVERIFY(showsText(bell->panel(), QStringLiteral("Lembretes de pagamento")));
        QVERIFY(showsText(bell->panel(), QStringLiteral("Ana Lima")));
        QVERIFY(showsText(bell->panel(), QStringLiteral("20/01/2026 — 1.500,00")));
        saveShot(bell->panel(), QStringLiteral("bell_light"));
        // The address is put together from the reminder in the scripted answer: codigo 5 becomes
        // open_payment_for=5 and id 9 becomes lembrete_id=9.
        QTest::mouseClick(visibleButton(bell->panel(), QStringLiteral("Registrar pagamento")),
                          Qt::LeftButton);
        QCOMPARE(router().currentLocation(),
                 QStringLiteral("/sales/employees?open_payment_for=5&lembrete_id=9"));

        // The note survives a restart of the program.
        router().go(QStringLiteral("/caixa"));
        test::await(m_auth->controller->logout());
        QCOMPARE(router().currentLocation(), QStringLiteral("/login"));
        // Carries out the deferred deletion of the old shell now. From here on frame and
        // everything taken from it must not be used, and the shell is asked for again after the
        // second login.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shell());
        // A write still in progress has to finish before the stores are reset. The resets stand in
        // for the restart: the note found after the next login must have come through them.
        LocalAppConfigStore::waitForPendingWrites();
        LocalAppConfigStore::resetForTests();
        QuickNotesPreferences::resetForTests();
        QTest::keyClick(m_view.get(), Qt::Key_F3);  // no shell, no keys
        QCOMPARE(router().currentLocation(), QStringLiteral("/login"));
        loginAs(QStringLiteral("gerente"), codes);
        router().go(QStringLiteral("/caixa"));
        // The note may be loaded some turns after the shell appears, so the whole expression,
        // shell() included, is evaluated again until it matches or time runs out.
        QTRY_COMPARE(shell()->quickNotes()->noteField()->toPlainText(),
                     QStringLiteral("Ligar fornecedor as 14h"));
    }

    void theDarkLookAndTheNoticeCard() {
        QStringList codes = PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente"));
        codes << QStringLiteral("sistema.icone_notificacoes");
        // The theme is set before the login, so the shell is built in the dark look and not
        // switched to it afterwards.
        test::await(ThemeController::instance().setThemeMode(AppThemeMode::dark));
        loginAs(QStringLiteral("gerente"), codes);
        InAppNotificationItem notice;
        notice.id = QStringLiteral("draft_recovery_1");
        notice.title = QStringLiteral("♻️ Varkendal · Itens recuperados");
        notice.body =
            QStringLiteral("📦 3 item(ns)\n🛒 Compra: 3 item(ns) · R$ 150,50\n💰 Total: R$ 150,50");
        notice.createdAt = m_clock->now();
        // The notice goes into the centre that the factory hands to the shell, which is how it
        // reaches the bell without any server answer.
        m_notices->push(notice);
        router().go(QStringLiteral("/caixa"));
        AppShell* frame = shell();
        QTest::mouseClick(frame->findChild<DesktopDrawerMenuButton*>(), Qt::LeftButton);
        saveShot(m_view.get(), QStringLiteral("drawer_dark"));
        frame->closeDrawer();
        QTest::mouseClick(frame->quickNotes()->notesButton(), Qt::LeftButton);
        saveShot(m_view.get(), QStringLiteral("notes_dark"));
        QTest::mouseClick(frame->bell()->button(), Qt::LeftButton);
        QTRY_VERIFY(frame->bell()->panel() && frame->bell()->panel()->isVisible());
        QVERIFY(showsText(frame->bell()->panel(), QStringLiteral("Itens recuperados")));
        saveShot(frame->bell()->panel(), QStringLiteral("bell_dark"));
        auto* dismiss = frame->bell()->panel()->findChild<QToolButton*>(QStringLiteral("dismissNotice"));
        QVERIFY(dismiss);
        QCOMPARE(dismiss->toolTip(), QStringLiteral("Dispensar"));
        QTest::mouseClick(dismiss, Qt::LeftButton);
        // The check reads the centre and not the panel: dismissing must remove the notice itself,
        // not just hide its card.
        QVERIFY(m_notices->items().isEmpty());
    }

    // "Sair" is the cashier's way out on the cash desk, the first screen: its icon reads on the
    // bar in every look, "Sistema" following a dark desk included.
    void theWayOutReadsOnTheBarInEveryLook_data() {
        // The desktop's brightness should matter only in the system mode, so that mode gets a row
        // for each desk, while the two fixed modes run over a light one.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("desktopDark");
        QTest::newRow("light") << int(AppThemeMode::light) << false;
        QTest::newRow("dark") << int(AppThemeMode::dark) << false;
        QTest::newRow("system, dark desk") << int(AppThemeMode::system) << true;
        QTest::newRow("system, light desk") << int(AppThemeMode::system) << false;
    }
    void theWayOutReadsOnTheBarInEveryLook() {
        QFETCH(int, mode);
        QFETCH(bool, desktopDark);
        // A failed check returns from the function at once, and cleanup does not touch the desktop
        // scheme. The guard puts it back on every way out.
        const auto desk = qScopeGuard([] { SystemColorScheme::instance().resetForTests(); });
        SystemColorScheme::instance().setBrightness(desktopDark ? ThemeBrightness::dark
                                                                : ThemeBrightness::light);
        test::await(ThemeController::instance().setThemeMode(static_cast<AppThemeMode>(mode)));
        loginAs(QStringLiteral("gerente"),
                PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        router().go(QStringLiteral("/caixa"));
        AppShell* frame = shell();
        QVERIFY(frame);
        QToolButton* logout = frame->logoutButton();
        QVERIFY(logout && logout->isVisible());
        // The icon's ink (its most opaque pixel) against the bar just beside the button: the
        // button is flat, the bar's colour is what the icon stands on.
        const QImage icon =
            logout->icon().pixmap(logout->iconSize(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // The first pixel is always taken, and a later one replaces it only when it is strictly
        // more opaque. With alphas 0, 120, 255, 255 the third pixel is kept. This skips the
        // half-transparent edges of the drawing, whose colour would not be the ink's.
        QColor ink;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (!ink.isValid() || icon.pixelColor(x, y).alpha() > ink.alpha())
                    ink = icon.pixelColor(x, y);
        ink.setAlpha(255);
        QWidget* bar = frame->appBar();
        const QImage barShot = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The point lies two pixels left of the button at half its height, turned into the bar's
        // coordinates. For a button 40 high that is (-2, 20) seen from the button.
        const QPoint beside = logout->mapTo(bar, QPoint(-2, logout->height() / 2));
        const QColor fill = barShot.pixelColor(beside);
        const double ratio = contrastRatio(ink, fill);
        const QString detail = ink.name() + QStringLiteral(" on ") + fill.name();
        saveShot(m_view.get(), QStringLiteral("shell_sair_") +
                                   QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        // Two equal colours give a ratio of 1, so an icon lost in the bar would fail with a text
        // such as "#ffffff on #ffffff: 1.00".
        QVERIFY2(ratio >= 3.0, qPrintable(detail + QStringLiteral(": ") + QString::number(ratio, 'f', 2)));
    }

    // The shell's bar with the keys, in both looks: "Menu" (a filled blue button) and "Sair"
    // show a ring that reads 3:1 on the bar, the light one too.
    void theBarsKeysShowTheirRings_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void theBarsKeysShowTheirRings() {
        QFETCH(QString, look);
        // Declared before the look is changed, so that the earlier look returns even when a check
        // below ends the test early.
        test::ScopedAppLook restore;
        test::applyLook(look);
        test::await(ThemeController::instance().setThemeMode(
            look == QLatin1String("dark") ? AppThemeMode::dark : AppThemeMode::light));
        loginAs(QStringLiteral("gerente"),
                PermissionCatalog::permissionsForPrivilege(QStringLiteral("gerente")));
        router().go(QStringLiteral("/caixa"));
        AppShell* frame = shell();
        QVERIFY(frame);
        auto* menu = frame->appBar()->findChild<DesktopDrawerMenuButton*>();
        QVERIFY(menu && menu->isVisible());
        // A widget takes the keyboard focus only in an active window, so the rings cannot be
        // judged before the activation has arrived.
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        const QStringList faults = test::tabChainFaults(frame->appBar(), {}, menu);
        saveShot(m_view.get(), QStringLiteral("barra_foco_") + look);
        // The helper returns its findings as a list and one failure prints them all, one to a
        // line, instead of stopping at the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Someone with every right sees every module: each entry, "Ler cupom" and "Sair" draw their
    // icon from the program's own pictures, in both looks.
    void everyDrawerEntryShowsItsIcon_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void everyDrawerEntryShowsItsIcon() {
        QFETCH(bool, dark);
        if (dark) test::await(ThemeController::instance().setThemeMode(AppThemeMode::dark));
        // Must be set before the login: the factory copies the choice into the services of the
        // shell it builds, and a later change would not reach that shell.
        m_cupomScan = true;
        loginAs(QStringLiteral("master"), PermissionCatalog::allCodes());
        router().go(QStringLiteral("/caixa"));
        AppShell* frame = shell();
        QVERIFY(frame);
        frame->openDrawer();
        AppDrawer* drawer = frame->drawer();
        const QStringList titles = drawer->entryTitles();
        // "Ler cupom" may be a button of its own rather than an entry in the list, so each name is
        // accepted in either form.
        for (const char* title : {"Ler cupom", "Caçambas", "Administração", "Coletas"})
            QVERIFY2(
                titles.contains(QString::fromUtf8(title)) || visibleButton(drawer, QString::fromUtf8(title)),
                title);
        QVERIFY(titles.size() >= 10);
        for (const QString& title : titles) {
            QPushButton* entry = drawer->entryButton(title);
            QVERIFY2(entry, qPrintable(title));
            bool drawn = false;
            for (QLabel* label : entry->findChildren<QLabel*>())
                if (!label->pixmap().isNull() && test::hasVisiblePixels(label->pixmap().toImage()))
                    drawn = true;
            QVERIFY2(drawn, qPrintable(title));
        }
        QPushButton* lerCupom = visibleButton(drawer, QStringLiteral("Ler cupom"));
        // This button carries its picture as its own icon, not in a label, so it is checked apart
        // from the entries.
        QVERIFY(lerCupom && !lerCupom->icon().isNull());
        const QStringList empty = test::emptyIcons(drawer);
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QLatin1Char('\n'))));
        saveShot(m_view.get(), dark ? QStringLiteral("drawer_all_dark") : QStringLiteral("drawer_all_light"));
    }

    // After the login the first screen is the first one the rights open, the drawer lists only
    // what they open, and the top bar of that screen signs out.
    void theLandingTheDrawerAndTheWayOutFollowTheRights_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QStringList>("drawer");
        const auto defaults = [](const char* role) {
            return PermissionCatalog::permissionsForPrivilege(QString::fromLatin1(role));
        };
        // The landing does not follow the drawer's order: "Pedidos" is listed first, yet this
        // cashier starts at "/caixa".
        QTest::newRow("cashier with the orders")
            << "caixa" << QStringList{"nav.caixa",    "caixa.acessar",  "caixa.abrir",
                                      "caixa.fechar", "caixa.estornar", "caixa.confirmar_pagamento",
                                      "nav.pedidos",  "pedidos.listar"}
            << "/caixa" << QStringList{"Pedidos", "Caixa"};
        QTest::newRow("orders only") << "operador" << QStringList{"nav.pedidos", "pedidos.listar"}
                                     << "/sales/orders" << QStringList{"Pedidos"};
        QTest::newRow("order-taker with the purchase desk")
            << "usuario" << defaults("usuario") << "/sales" << QStringList{"Operações", "Pedidos", "Caixa"};
        // Two grants give three entries here: "Configurações" is listed although neither grant
        // names it. With both areas open, the landing is the materials page.
        QTest::newRow("stock keeper")
            << "estoque" << QStringList{"nav.estoque", "nav.materiais"} << "/sales/materials"
            << QStringList{"Materiais", "Estoque", "Configurações"};
    }
    void theLandingTheDrawerAndTheWayOutFollowTheRights() {
        QFETCH(QString, privilege);
        QFETCH(QStringList, grants);
        QFETCH(QString, landing);
        QFETCH(QStringList, drawer);
        m_auth->scripted->user.privilegio = privilege;
        m_auth->scripted->user.nomeCompleto = QStringLiteral("Célia Caixa");
        // The grants travel with the scripted login, so the rights are known when the first page
        // is chosen. Setting them after the login, as loginAs does, would not test the landing.
        m_auth->scripted->grants = grants;
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        // Only the path is compared, so a query after it does not matter. The navigation may need
        // some turns of the event loop after the login.
        QTRY_COMPARE(RouteLocation(router().currentLocation()).path(), landing);
        AppShell* frame = shell();
        QVERIFY(frame);

        // The pages under "/sales" are stand-ins here (the trading desk draws its own bar, with
        // its own "Sair", tested with it); the cash desk's bar is the shell's.
        const bool cashDesk = landing == QLatin1String("/caixa");
        if (cashDesk) {
            auto* menu = frame->appBar()->findChild<DesktopDrawerMenuButton*>();
            QVERIFY(menu && menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton);
        } else {
            frame->openDrawer();
        }
        QVERIFY(frame->isDrawerOpen());
        // The lists must be equal in content and in order, so an entry too many fails just as a
        // missing one does.
        QCOMPARE(frame->drawer()->entryTitles(), drawer);
        // The blanks of the row's name become underscores, so "orders only" is saved as
        // "shell_landing_drawer_orders_only".
        saveShot(
            m_view.get(),
            QStringLiteral("landing_drawer_") +
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        frame->closeDrawer();
        if (!cashDesk) return;

        // The cash desk's top bar signs out as the trading desk's does.
        QToolButton* logout = frame->logoutButton();
        QVERIFY(logout && logout->isVisible());
        QVERIFY(frame->appBar()->isAncestorOf(logout));
        QCOMPARE(logout->toolTip(), QStringLiteral("Sair"));
        QVERIFY(test::emptyIcons(frame->appBar()).isEmpty());
        saveShot(m_view.get(), QStringLiteral("landing_caixa_bar"));
        QTest::mouseClick(logout, Qt::LeftButton);
        QTRY_COMPARE(router().currentLocation(), QStringLiteral("/login"));
        // Reaching the login page is not enough; the session must have ended too.
        QVERIFY(!m_auth->state().isAuthenticated());
    }

    void aWeigherSeesOnlyTheWeigherEntriesAndNoBell() {
        test::await(ThemeController::instance().setMonochromeVisual(true));
        loginAs(QStringLiteral("balanceiro"),
                PermissionCatalog::permissionsForPrivilege(QStringLiteral("balanceiro")));
        router().go(QStringLiteral("/caixa"));
        AppShell* frame = shell();
        QVERIFY(frame);
        // isVisibleTo asks whether the button would show if the bell were shown, so the check does
        // not pass merely because some parent is hidden.
        QVERIFY(!frame->bell()->button()->isVisibleTo(frame->bell()));
        frame->openDrawer();
        // The three titles are the limit of what may appear; the loop does not ask for all of them
        // to be present.
        for (const QString& title : frame->drawer()->entryTitles())
            QVERIFY2(title == QStringLiteral("Balanceiro") ||
                         title == QStringLiteral("Loja de recuperados") ||
                         title == QStringLiteral("Pesagem veículos"),
                     qPrintable(title));
        // Black and white: every icon neutral.
        const ThemeSettings& settings = ThemeController::instance().state();
        // The expected colour is resolved from the controller's current settings, monochrome
        // included, so the check follows the palette instead of repeating a colour value.
        const ResolvedTheme theme =
            AppTheme::resolve(settings, AppTheme::brightnessFor(settings.themeMode, ThemeBrightness::light));
        for (const QColor& color : frame->drawer()->entryIconColors())
            QCOMPARE(color, theme.colors.onSurface);
        // F4 needs the orders screen's right.
        const QString here = router().currentLocation();
        QTest::keyClick(m_view.get(), Qt::Key_F4);
        QCOMPARE(router().currentLocation(), here);
        saveShot(m_view.get(), QStringLiteral("drawer_mono"));
    }
};

VK_TEST_CLASS(AppShellTest)
#include "test_app_shell.moc"
