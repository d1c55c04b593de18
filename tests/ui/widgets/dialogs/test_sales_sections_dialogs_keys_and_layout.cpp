#include "app/signed_in_app.h"
#include "core/config/local_app_config_store.h"
#include "core/feature_switch.h"
#include "core/io/pending_io.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/state/sales_shell_state.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/balanceiro_marcacao_tab.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QDialog>
#include <QHash>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace vk;

namespace test_sales_sections_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// What the rows open their dialogs on, each built by the row that needs it: the desk's trading
// controller over the fake server, with the weigher's paths kept as the company server keeps
// them, or the whole program signed in, for the desk's own notices.
struct Desk {
    test::FakeClock clock;
    std::unique_ptr<test::SalesHarness> sales;
    std::unique_ptr<test::FakeBalanceiroServer> yard;
    std::unique_ptr<test::SignedInApp> app;

    Desk() {
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
    }
    ~Desk() {
        ScannerEnterGuard::instance().resetForTests();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        yard.reset();
        sales.reset();
        FeatureSwitch::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // The weigher station over the whole host window, its open operation (two items weighed for
    // a client with a long company name) read from the server.
    BalanceiroSection* balanceiroOn(QWidget* host) {
        sales = std::make_unique<test::SalesHarness>();
        sales->serveDesk();
        sales->fx.server.onJson("GET", "/api/clients", 200,
                                R"([{"name":"Reciclagem Conceição & Filhos Ltda."},{"name":"Metais Sul"}])");
        yard = std::make_unique<test::FakeBalanceiroServer>(sales->fx.server);
        // The station marks without cameras here: no photo step before an item.
        test::await(BalanceiroPrinterPreferences::setUseDvr(false));
        test::await(sales->controller->loadInitialData());
        test::FakeBalanceiroServer::Op op;
        op.codigo = QStringLiteral("BAL027");
        op.cliente = QStringLiteral("Reciclagem Conceição & Filhos Ltda.");
        op.itens = {{5, 10, QStringLiteral("Cobre"), 12.5}, {6, 11, QStringLiteral("Alumínio"), 1234.5}};
        yard->ops.insert(op.codigo, op);
        yard->openCode = op.codigo;
        BalanceiroSection::Services services;
        services.sales = sales->controller.get();
        services.currentUserId = [] { return qint64(7); };
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* section = new BalanceiroSection(std::move(services), host);
        column->addWidget(section);
        section->show();
        ScannerEnterGuard::instance().ensureAttached();
        const BalanceiroSectionController& controller = section->controller();
        (void)test::waitFor(
            [&controller] {
                const BalanceiroSectionState& s = controller.state();
                return s.hasCodigo() && !s.opening && s.itens.size() == 2 && !s.busy &&
                       controller.pendingTasks() == 0;
            },
            &clock);
        return section;
    }
};

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialogs the trading desk's sections and the desk itself open, each as the operator opens
// it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Operacao Finalizada"),
         [](Desk& desk, QWidget* host) {
             BalanceiroSection* section = desk.balanceiroOn(host);
             BalanceiroMarcacaoTab* tab = section->marcacaoTab();
             if (!tab) return Opened{};
             test::click(tab->finalizeButton());
             Opened o;
             (void)test::waitFor(
                 [&] { return (o.dialog = test::openVarkenDialog(QStringLiteral("Operacao Finalizada"))); },
                 &desk.clock);
             // "OK" only closes it: the operation is finalized already, as Escape leaves it.
             o.primary = buttonTitled(o.dialog, QStringLiteral("OK"));
             o.wayOut = o.primary;
             return o;
         }},
        {QStringLiteral("Sócio em desenvolvimento"),
         [](Desk& desk, QWidget* host) {
             // The partner's tab while it is still being built: the desk says so instead.
             FeatureSwitch::setUnderDevelopmentForTests(AppFeature::socio, true);
             desk.app = std::make_unique<test::SignedInApp>();
             desk.app->start(false, host->size());
             if (QTest::currentTestFailed()) return Opened{};
             SalesShellScreen* shell = desk.app->openDesk(
                 SalesShellController::locationFor(SalesView::operations, SalesSubmenu::sale));
             if (!shell) return Opened{};
             desk.app->releaseEverything();
             desk.app->settle();
             shell->controller().selectSubmenu(SalesSubmenu::partner);
             desk.app->settle();
             // Its "Fechar" only closes it, as Escape does.
             return test::waitForDialog(QStringLiteral("Sócio em desenvolvimento"), QStringLiteral("Fechar"),
                                        QStringLiteral("Fechar"), true);
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_sales_sections_dialogs_keys_and_layout_detail

// The dialogs of the trading desk's sections (the weigher station's finished operation) and of
// the desk itself (the partner's tab not yet open), opened over a window of a 1366 x 768 screen at
// 100, 150 and 200 %, in both looks: each fits the screen, no control cut or under another, no
// label cut, every control named, every Tab stop shows its ring in reading order, Enter presses
// its primary action and Escape answers it as its way out.
class SalesSectionsDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_sales_sections_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_sales_sections_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_sales_sections_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_sales_sections_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(SalesSectionsDialogsKeysAndLayoutTest)
#include "test_sales_sections_dialogs_keys_and_layout.moc"
