/*
 * Starts a helper over a real screen while the fake server holds back its answer, deletes the
 * screen with the request still open, then lets the answer through. Each data row pairs a helper
 * key with the path it waits on. The same key picks the screen in one function and the call in
 * another, so both must read it alike. The outcome is judged by the pending exchanges, the visible
 * dialogs and the number of requests sent.
 */
#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/inventory/view/inventory_count_history.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace vk;

namespace owned_helpers_lifecycle_detail {

// The screen a helper runs over, built as the program builds it.
std::unique_ptr<QWidget> screenFor(const QString& helper, SalesLocalDataSource& ds) {
    if (helper.startsWith(QLatin1String("inventario"))) {
        InventoryScreen::Services services;
        services.dataSource = &ds;
        services.embedded = false;
        return std::make_unique<InventoryScreen>(std::move(services));
    }
    return std::make_unique<EmployeesScreen>(ds, EmployeesScreenServices{});
}

// Starts the helper over its screen as the screen's action does.
void start(const QString& helper, QWidget* screen) {
    // The casts below are unchecked and rely on screenFor having built the matching type. A new
    // key that begins with "inventario" needs its own branch here, or the last one would treat an
    // InventoryScreen as an EmployeesScreen.
    if (helper == QLatin1String("inventario: historico")) {
        auto* inventory = static_cast<InventoryScreen*>(screen);
        spawn(inventory, abrirHistoricoInventarios(*inventory));
    } else if (helper == QLatin1String("inventario: pdf da contagem")) {
        auto* inventory = static_cast<InventoryScreen*>(screen);
        // The 7 has to match the "/api/inventory/7" of the data row, or no answer would be held
        // for this helper.
        spawn(inventory, exportarPdfInventarioHistorico(*inventory, 7));
    } else {
        static_cast<EmployeesScreen*>(screen)->openEmployeeForm();
    }
}

QDialog* shownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

}  // namespace owned_helpers_lifecycle_detail

// A dialog helper owned by the screen it takes: the server keeps back the answer it waits for,
// the screen goes, the answer comes; nothing touches the screen that went (the build's address
// checker would stop at it), no dialog opens afterwards and no exchange stays open.
class OwnedHelpersLifecycleTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theAnswerAfterTheScreenWentTouchesNothing_data() {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("path");
        QTest::newRow("histórico de inventários") << "inventario: historico"
                                                  << "/api/inventory/sessions*";
        QTest::newRow("PDF de uma contagem") << "inventario: pdf da contagem"
                                             << "/api/inventory/7";
        QTest::newRow("formulário de colaborador") << "colaboradores: novo"
                                                   << "/api/ponto/dispositivos*";
    }
    void theAnswerAfterTheScreenWentTouchesNothing() {
        namespace d = owned_helpers_lifecycle_detail;
        QFETCH(QString, helper);
        QFETCH(QString, path);
        test::DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", path, [](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(200, R"({"items":[],"data":[]})");
            response.held = true;
            return response;
        });
        std::unique_ptr<QWidget> screen = d::screenFor(helper, *fx.dataSource);
        screen->resize(1366, 768);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // The screen may have requests of its own held on the same path, so the helper's is
        // recognised by the count growing, not by its being above zero.
        const int before = fx.server.heldCount();
        d::start(helper, screen.get());
        QVERIFY(test::waitFor([&] { return fx.server.heldCount() > before; }));
        const qsizetype requestsAtClose = fx.server.requests.size();

        // QPointer turns null when its widget is destroyed, which proves that the reset really
        // deleted the screen.
        QPointer<QWidget> gone(screen.get());
        screen.reset();
        QVERIFY(gone.isNull());
        for (int i = 0; i < fx.server.heldCount(); ++i) fx.server.releaseHeld(i);
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        // processEvents does not by itself carry out deleteLater calls made at this loop level, so
        // they are flushed here before looking for a dialog left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!d::shownDialog());
        QCOMPARE(fx.server.requests.size(), requestsAtClose);
    }
};

VK_TEST_CLASS(OwnedHelpersLifecycleTest)
#include "test_owned_helpers_lifecycle.moc"
