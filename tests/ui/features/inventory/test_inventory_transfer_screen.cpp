/*
 * Drives the inventory screen as a top-level window against a fake HTTP server and checks what the
 * operator sees during a stock transfer, an origin trace and a look into past counts. Tests of the
 * whole screen go through open(), which builds it on the fixture's data source, installs the hooks
 * under test and waits for the first load. The default answers are registered before a test body
 * runs, and a test that needs another answer registers it on the same path before the request goes
 * out. Dialogs are looked up among the visible top-level widgets, so a test first waits for one
 * and then fetches it. The two balance members play the server's stock: the transfer route changes
 * them and the next materials request reads them.
 */
#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/view/inventory_count_history.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/inventory_trace_dialog.h"
#include "presentation/features/inventory/view/inventory_transfer_dialogs.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/pdf_reader.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace inventory_transfer_screen_test_detail {

// Several passes instead of one, because handling one event can post another, such as a layout
// request after a show.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Gives the first visible top-level widget that is a T or derives from it, or null. Hidden ones
// are passed over, so a dialog that was closed but not yet deleted already counts as gone.
template <class T>
T* openTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace inventory_transfer_screen_test_detail

// QTest runs init() and cleanup() around each data row but keeps one object for them all, so a
// member not set again in init() carries its value into the next row.
class InventoryTransferScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Holds a raw pointer to the data source inside m_fx, so it must be destroyed before the
    // fixture.
    std::unique_ptr<InventoryScreen> m_screen;
    // Balance reported for M0. The route handlers read it when a request arrives, not when they
    // are registered, so a change shows in the next answer.
    double m_cobre = 12;
    double m_aluminio = 1;

    // Needs m_fx to exist. The handlers capture this and work on the balance members.
    void serve() {
        // The three materials cover the cases the dialogs must tell apart: two with stock and one,
        // M2, with a balance below zero. They are sent in code order, which differs from the order
        // by name that the tests expect.
        m_fx->server.on("GET", "/api/materials", [this](const test::RecordedRequest&) {
            const QJsonArray list{
                QJsonObject{{"code", "M0"}, {"name", "Cobre"}, {"unit", "KG"}, {"quantity", m_cobre}},
                QJsonObject{{"code", "M1"}, {"name", "Alumínio"}, {"unit", "KG"}, {"quantity", m_aluminio}},
                QJsonObject{{"code", "M2"}, {"name", "Motor"}, {"unit", "UN"}, {"quantity", -2}}};
            return test::FakeResponse::json(200, QJsonDocument(list).toJson());
        });
        // The answer is fixed and does not look at the posted quantity: 12 − 2.5 = 9.5 and 1 + 2.5
        // = 3.5, so it fits a transfer of 2,5 from M0 to M1 and no other. The members change too,
        // so that later reloads agree with the answer.
        m_fx->server.on("POST", "/api/materials/transfer", [this](const test::RecordedRequest&) {
            m_cobre = 9.5;
            m_aluminio = 3.5;
            return test::FakeResponse::json(200, R"({"source":{"saldo":9.5},"target":{"saldo":3.5}})");
        });
        // Three origins with 4 left of 6 after 2 consumed. Together they leave 3 × 4 = 12, which
        // matches the stock and the FIFO total below and so gives a divergence of 0.
        QJsonArray origens;
        for (int i = 1; i <= 3; ++i)
            origens.append(QJsonObject{{"nomeFornecedor", QStringLiteral("Fornecedor %1").arg(i)},
                                       {"nomePagamento", QStringLiteral("Pagador %1").arg(i)},
                                       {"cpfCnpj", "123.456.789-09"},
                                       {"formaPagamento", "PIX"},
                                       {"quantidadeRemanescente", 4},
                                       {"quantidadeOriginal", 6},
                                       {"quantidadeConsumida", 2},
                                       {"numeroPedido", 100 + i},
                                       {"dataCompra", "2026-03-05T12:00:00Z"}});
        const QJsonObject trace{{"material", "Cobre"},  {"unidade", "KG"},
                                {"estoqueAtual", 12},   {"totalRemanescenteFifo", 12},
                                {"divergenciaFifo", 0}, {"historicoMovimentacoesCompleto", true},
                                {"origens", origens}};
        m_fx->server.onJson("GET", "/api/inventory/trace-origin", 200, QJsonDocument(trace).toJson());
    }

    // Builds and shows the screen, then returns it once the first load is over. The reference
    // stays valid until cleanup() or another call to open(), which replaces the screen. Answers
    // meant for that first load must be registered before the call.
    InventoryScreen& open(int width = 1366, int height = 768) {
        InventoryScreen::Services services;
        services.dataSource = m_fx->dataSource.get();
        // The signed-in user is joana, while the transfer test types maria into the authorisation
        // dialog. The two differ so that a posted name shows which one was used.
        services.currentUser = [] {
            UserAccount u;
            u.usuarioLogin = QStringLiteral("joana");
            u.privilegio = QStringLiteral("gerente");
            return std::optional<UserAccount>(u);
        };
        services.embedded = false;
        // The hooks have to be in place before services is moved into the screen; after the move
        // this local object is spent.
        installInventoryTransferAndTrace(services.hooks);
        installInventoryCountHistory(services.hooks);
        m_screen = std::make_unique<InventoryScreen>(std::move(services));
        m_screen->resize(width, height);
        // The results of both waits below are dropped, so a screen that never finishes loading
        // does not fail here but in the checks of the calling test.
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor(
            [this] { return !m_screen->controller().state().loading && m_screen->stockTab(); },
            m_clock.get());
        inventory_transfer_screen_test_detail::settle();
        return *m_screen;
    }

    // Finds a button of the actions bar by its exact text and gives null if there is none, which
    // is why callers verify the pointer before they click. The stock tab must already exist.
    QPushButton* barButton(const QString& text) const {
        for (QPushButton* b : m_screen->stockTab()->actionButtons())
            if (b->text() == text) return b;
        return nullptr;
    }

    // Reads the balance from the controller's state, not from the painted list. A balance may be
    // negative, as M2 with −2 shows, so a missing code gives a number far from those served.
    double listed(const QString& code) const {
        for (const InventoryItem& i : m_screen->controller().state().items)
            if (i.code == code) return i.quantity;
        return -999;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        // Set again here because a transfer in an earlier row leaves 9.5 and 3.5 behind.
        m_cobre = 12;
        m_aluminio = 1;
        // Reached through a static call and not owned by this object, so it would outlast a single
        // test if it were not cleared.
        PermissionService::clear();
        serve();
    }
    // The order matters: first the screen, then dialogs left over, then the wait for pending I/O,
    // and the clock and the fixture last, so that requests still running can end while the server
    // and the data source exist.
    void cleanup() {
        m_screen.reset();
        // A failed QVERIFY returns from the test at once and can leave a dialog open.
        // deleteLater() is used because the list is a snapshot: deleting one dialog on the spot
        // could also destroy a child dialog that is still in the list.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        inventory_transfer_screen_test_detail::settle();
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        m_clock.reset();
        m_fx.reset();
    }

    // Actions bar → source → target and quantity → authorisation → one POST, the answered
    // balances at once, two reloads.
    void transferFromTheActionsBar_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // The width decides how the transfer is started, by the bar's button or by calling the
        // flow, and the look is varied along with it.
        QTest::newRow("wide light") << 1366 << false;
        QTest::newRow("narrow dark") << 700 << true;
    }
    void transferFromTheActionsBar() {
        namespace d = inventory_transfer_screen_test_detail;
        QFETCH(int, width);
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        // Applied before open(), so that the screen is built and laid out in the look of this row.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        InventoryScreen& screen = open(width, 768);
        const QString tag = QStringLiteral("%1_%2").arg(width).arg(dark ? "dark" : "light");
        // Both branches must end in the same source dialog. The narrow one starts the flow
        // directly instead of searching for a button in the bar; from there on the steps are
        // identical.
        if (screen.stockTab()->isNarrow()) {
            InventoryTransferFlow& flow = InventoryTransferFlow::of(screen);
            spawn(&flow, flow.controller().handleTransferBySelection());
        } else {
            QPushButton* transfer = barButton(QStringLiteral("Transferir material"));
            QVERIFY(transfer && transfer->isEnabled());
            QTest::mouseClick(transfer, Qt::LeftButton);
        }
        // The dialog comes up asynchronously after the click or the spawn, so it is awaited before
        // it is fetched.
        QVERIFY(test::waitFor([] { return d::openTopLevel<InventoryTransferSourceDialog>() != nullptr; }));
        auto* source = d::openTopLevel<InventoryTransferSourceDialog>();
        // Lets the layout finish; label sizes measured earlier could report cut texts that the
        // finished dialog does not have.
        d::settle();
        test::grabToPng(source, QStringLiteral("transfer_source_") + tag);
        QCOMPARE(test::cutLabels(source), QStringList{});
        // M2 is left out because a balance of −2 has nothing to give. M1 stands before M0 because
        // the order goes by name: Alumínio, then Cobre.
        QCOMPARE(source->visibleCodes(), (QStringList{"M1", "M0"}));
        // Lower-case text must find "Cobre", so the search goes by name and ignores case.
        QTest::keyClicks(source->searchField(), QStringLiteral("cob"));
        QCOMPARE(source->visibleCodes(), QStringList{"M0"});
        QTest::mouseClick(source->selectButton("M0"), Qt::LeftButton);

        QVERIFY(test::waitFor([] { return d::openTopLevel<InventoryTransferTargetDialog>() != nullptr; }));
        auto* target = d::openTopLevel<InventoryTransferTargetDialog>();
        d::settle();
        test::grabToPng(target, QStringLiteral("transfer_target_") + tag);
        QCOMPARE(test::cutLabels(target), QStringList{});
        // The source M0 cannot be its own target, while M2 is offered in spite of its negative
        // balance, since a target only receives.
        QCOMPARE(target->visibleCodes(), (QStringList{"M1", "M2"}));
        QLineEdit* field = target->quantityField("M1");
        // 13 is more than the 12 in stock, so the button must show the error and leave the dialog
        // open for a second try.
        QTest::keyClicks(field, QStringLiteral("13"));
        QTest::mouseClick(target->transferButton("M1"), Qt::LeftButton);
        QCOMPARE(target->errorLabel("M1")->text(), QStringLiteral("Saldo de origem insuficiente"));
        field->clear();
        // Typed with a decimal comma and sent with Return, which covers the keyboard path next to
        // the button used above.
        QTest::keyClicks(field, QStringLiteral("2,5"));
        QTest::keyClick(field, Qt::Key_Return);

        QVERIFY(
            test::waitFor([] { return test::openVarkenDialog(QStringLiteral("Autorizar transferência")); }));
        VarkenDialog* auth = test::openVarkenDialog(QStringLiteral("Autorizar transferência"));
        d::settle();
        test::grabToPng(auth, QStringLiteral("transfer_auth_") + tag);
        auto* user = auth->findChild<QLineEdit*>(QStringLiteral("transferUser"));
        auto* password = auth->findChild<QLineEdit*>(QStringLiteral("transferPassword"));
        // findChild() gives null for an unknown object name, and typing into null would crash the
        // run instead of failing this test.
        QVERIFY(user && password);
        QTest::keyClicks(user, QStringLiteral("maria"));
        QTest::keyClicks(password, QStringLiteral("segredo"));
        QTest::mouseClick(auth->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);

        // One request comes from the load in open() and two from the reloads after the transfer.
        // The count grows when a request arrives, not when its answer has been handled, hence the
        // second wait for loading to end.
        QVERIFY(test::waitFor([&] { return m_fx->server.requestsTo("GET", "/api/materials").size() == 3; },
                              m_clock.get()));
        QVERIFY(test::waitFor([&] { return !screen.controller().state().loading; }, m_clock.get()));
        const auto posts = m_fx->server.requestsTo("POST", "/api/materials/transfer");
        // Checked after the reloads, so a second POST sent by mistake during the flow would be
        // counted as well.
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posts[0].body).object();
        QCOMPARE(body.value("usuario").toString(), QStringLiteral("maria"));
        QCOMPARE(body.value("senha").toString(), QStringLiteral("segredo"));
        QCOMPARE(body.value("quantity").toDouble(), 2.5);
        QCOMPARE(listed("M0"), 9.5);
        QCOMPARE(listed("M1"), 3.5);
        // The message writes the quantity with two decimals and a comma, so 2.5 reads 2,50.
        QCOMPARE(test::snackText(&screen),
                 QStringLiteral("Transferência de 2,50 KG de Cobre para Alumínio realizada com sucesso."));
    }

    // The eye of a row: the trace dialog with its cards, then the PDF in the preview.
    void traceDialogOfARow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("wide light") << 1366 << false;
        QTest::newRow("wide dark") << 1366 << true;
        QTest::newRow("small dark") << 700 << true;
    }
    void traceDialogOfARow() {
        namespace d = inventory_transfer_screen_test_detail;
        QFETCH(int, width);
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        InventoryScreen& screen = open(width, 768);
        const QString tag = QStringLiteral("%1_%2").arg(width).arg(dark ? "dark" : "light");
        // Index 1 is Cobre because the items stand in order of name: Alumínio, Cobre, Motor. In
        // the server's order it would be M1, and the check on the requested code further down
        // would fail.
        if (screen.stockTab()->isNarrow()) {
            screen.services().hooks.traceOrigin(screen, screen.controller().state().items.value(1));
        } else {
            // The eye is a rectangle within the painted row, not a widget, so the click goes to
            // the viewport at the centre that rowGeometry() gives. The row is searched by code, so
            // the test does not depend on the panel's order.
            InventoryListPanel* panel = screen.stockTab()->listPanel();
            int cobre = -1;
            for (int i = 0; i < panel->rows().size(); ++i)
                if (panel->rows()[i].item.code == QLatin1String("M0")) cobre = i;
            // Stays −1 if M0 is not listed; stopping here keeps rowGeometry() from being asked for
            // a row that does not exist.
            QVERIFY(cobre >= 0);
            QTest::mouseClick(panel->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              panel->rowGeometry(cobre).trace.center());
        }
        QVERIFY(test::waitFor([] { return d::openTopLevel<InventoryTraceOriginDialog>() != nullptr; }));
        auto* dialog = d::openTopLevel<InventoryTraceOriginDialog>();
        d::settle();
        // The waiting box is gone.
        QVERIFY(!QApplication::activeModalWidget() ||
                QApplication::activeModalWidget()->objectName() != QLatin1String("inventoryTraceWaiting"));
        test::grabToPng(dialog, QStringLiteral("trace_dialog_") + tag);
        // One card for each origin that serve() puts into the trace.
        QCOMPARE(dialog->rowCards().size(), 3);
        QCOMPARE(test::cutLabels(dialog), QStringList{});
        // value(0) gives a default request if none was sent, so the comparison fails where an
        // index access would read past the end.
        const auto request = m_fx->server.requestsTo("GET", "/api/inventory/trace-origin").value(0);
        QCOMPARE(request.query.queryItemValue("code"), QStringLiteral("M0"));
        QVERIFY(dialog->exportButton());
        QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
        // The preview can be visible before its document is loaded, so the wait also asks for at
        // least one page.
        QVERIFY(test::waitFor([] {
            auto* preview = d::openTopLevel<PdfPreviewScreen>();
            return preview && preview->pageCount() > 0;
        }));
        auto* preview = d::openTopLevel<PdfPreviewScreen>();
        QCOMPARE(preview->title(), QStringLiteral("Rastreio — Cobre"));
        QCOMPARE(preview->pageCount(), 1);
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openTopLevel<PdfPreviewScreen>() == nullptr; }));
        // The preview lies over the trace dialog, and closing it must lead back there. The count
        // history behaves differently: its dialog is gone by the time the preview closes.
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openTopLevel<InventoryTraceOriginDialog>() == nullptr; }));
    }

    // Two targets listed under one code share one quantity and one error.
    void targetsOfOneCodeShareTheirField() {
        InventoryItem source{"S", "Sucata", "KG", 5};
        InventoryItem first{"X", "Ferro", "KG", 1};
        InventoryItem second{"X", "Ferro pesado", "KG", 2};
        // Built directly, without a screen or a server, since only the dialog's own handling of
        // rows is under test. Both targets carry the code X on purpose.
        InventoryTransferTargetDialog dialog(source, {first, second}, false);
        dialog.show();
        // Fields, buttons and error labels are matched by position: index 0 belongs to the first
        // target and index 1 to the second.
        const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>(QStringLiteral("transferQuantity"));
        const QList<QPushButton*> buttons =
            dialog.findChildren<QPushButton*>(QStringLiteral("transferButton"));
        const QList<QLabel*> errors = dialog.findChildren<QLabel*>(QStringLiteral("transferQuantityError"));
        QCOMPARE(fields.size(), 2);
        QTest::keyClicks(fields[1], QStringLiteral("9"));
        QCOMPARE(fields[0]->text(), QStringLiteral("9"));
        // 9 exceeds the source's 5, and the error must appear in both rows although only the
        // second button was pressed.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(errors[0]->text(), QStringLiteral("Saldo de origem insuficiente"));
        QCOMPARE(errors[1]->text(), QStringLiteral("Saldo de origem insuficiente"));
        fields[1]->clear();
        QTest::keyClicks(fields[1], QStringLiteral("4"));
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(dialog.chosenTarget());
        // The quantity is shared, but the choice is not: the pressed button decides the target.
        // The code is X in both rows, so the name is what tells them apart. 4 is within the
        // source's 5 and is accepted.
        QCOMPARE(dialog.chosenTarget()->target.name, QStringLiteral("Ferro pesado"));
        QCOMPARE(dialog.chosenTarget()->quantity, 4.0);
    }

    // "Historico inventarios": the recorded counts, then a count's PDF in the preview.
    void countHistoryToItsPdf() {
        namespace d = inventory_transfer_screen_test_detail;
        // The first session is complete; the second has no id, and without one there is no count
        // to ask the server for.
        const QJsonObject sessions{{"sessions", QJsonArray{QJsonObject{{"id", 12},
                                                                       {"status", "fechado"},
                                                                       {"usuario", "joana"},
                                                                       {"total_itens", 1},
                                                                       {"itens_com_diferenca", 1},
                                                                       {"itens_ajustados", 1}},
                                                           QJsonObject{{"status", "aberto"}}}}};
        m_fx->server.onJson("GET", "/api/inventory/sessions", 200, QJsonDocument(sessions).toJson());
        // The counted stock comes as text with a decimal comma, the other amounts as numbers, so
        // the reader has to take both. The figures fit together: 10.5 − 12 = −1.5.
        const QJsonObject detail{{"usuario", "joana"},
                                 {"itens", QJsonArray{QJsonObject{{"codigo", "M0"},
                                                                  {"material", "Cobre"},
                                                                  {"unidade", "KG"},
                                                                  {"estoque_sistema", 12},
                                                                  {"estoque_real", "10,5"},
                                                                  {"diferenca", -1.5},
                                                                  {"ajustado", true}}}}};
        m_fx->server.onJson("GET", "/api/inventory/12", 200, QJsonDocument(detail).toJson());
        InventoryScreen& screen = open();
        QPushButton* history = barButton(QStringLiteral("Historico inventarios"));
        QVERIFY(history && history->isEnabled());
        QTest::mouseClick(history, Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openTopLevel<InventoryCountHistoryDialog>() != nullptr; }));
        auto* dialog = d::openTopLevel<InventoryCountHistoryDialog>();
        d::settle();
        test::grabToPng(dialog, QStringLiteral("count_history"));
        QCOMPARE(test::cutLabels(dialog), QStringList{});
        QCOMPARE(dialog->pdfButtons().size(), 2);
        // This is the session without an id: it is still listed, but its PDF cannot be requested.
        QVERIFY(!dialog->pdfButtons()[1]->isEnabled());
        QTest::mouseClick(dialog->pdfButtons()[0], Qt::LeftButton);
        QVERIFY(test::waitFor([] {
            auto* preview = d::openTopLevel<PdfPreviewScreen>();
            return preview && preview->pageCount() > 0;
        }));
        auto* preview = d::openTopLevel<PdfPreviewScreen>();
        QCOMPARE(preview->title(), QStringLiteral("Inventario #12"));
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openTopLevel<PdfPreviewScreen>() == nullptr; }));
        // Opening a count's PDF ends the history dialog, so closing the preview leads back to the
        // screen itself.
        QVERIFY(d::openTopLevel<InventoryCountHistoryDialog>() == nullptr);
    }

    // Counts the server could not give are no empty history: the operator is told, and no
    // history opens on them.
    void countHistoryFailureSaysSo() {
        namespace d = inventory_transfer_screen_test_detail;
        m_fx->server.onJson("GET", "/api/inventory/sessions", 503, "{}");
        InventoryScreen& screen = open();
        QPushButton* history = barButton(QStringLiteral("Historico inventarios"));
        QVERIFY(history && history->isEnabled());
        QTest::mouseClick(history, Qt::LeftButton);
        // The message marks the end of the failed request. Looking for a missing dialog earlier
        // would prove nothing, because the answer might still be on its way.
        QVERIFY(test::waitFor([&] { return !test::snackText(&screen).isEmpty(); }));
        QCOMPARE(test::snackText(&screen),
                 QStringLiteral("Não foi possível carregar os inventários. Tente novamente."));
        QVERIFY(d::openTopLevel<InventoryCountHistoryDialog>() == nullptr);
    }

    // A trace the server could not give is no empty origin: the operator is told, and no
    // dialog opens on it.
    void traceFailureSaysSo_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
        // The counter-check: the same steps with a good answer must open the dialog, so the
        // failure rows cannot pass merely because the hook does nothing.
        QTest::newRow("server answers") << 200;
    }
    void traceFailureSaysSo() {
        namespace d = inventory_transfer_screen_test_detail;
        QFETCH(int, status);
        // For 200 the trace registered by serve() stays in force.
        if (status != 200)
            m_fx->server.on("GET", "/api/inventory/trace-origin",
                            [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        InventoryScreen& screen = open();
        screen.services().hooks.traceOrigin(screen, screen.controller().state().items.value(1));
        // Ends on either outcome, the message or the dialog, so that a wrong one is caught by the
        // checks below. The second function tells the helper how many trace requests have reached
        // the server.
        QVERIFY(test::finishAtTheReceiveLimit(
            *m_clock,
            [&] {
                return !test::snackText(&screen).isEmpty() ||
                       d::openTopLevel<InventoryTraceOriginDialog>() != nullptr;
            },
            [this] {
                return static_cast<int>(m_fx->server.requestsTo("GET", "/api/inventory/trace-origin").size());
            },
            status));
        if (status == 200) {
            QVERIFY(test::snackText(&screen).isEmpty());
            auto* dialog = d::openTopLevel<InventoryTraceOriginDialog>();
            QVERIFY(dialog);
            // Closed and awaited here, so that the row does not end with the dialog still open.
            dialog->reject();
            QVERIFY(test::waitFor([] { return d::openTopLevel<InventoryTraceOriginDialog>() == nullptr; }));
            return;
        }
        QCOMPARE(test::snackText(&screen),
                 QStringLiteral("Não foi possível carregar o rastreio. Tente de novo em instantes."));
        QVERIFY(d::openTopLevel<InventoryTraceOriginDialog>() == nullptr);
        d::settle();
        // The waiting box has to go when the trace fails too, not just when the dialog replaces
        // it.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(w->isVisible() && w->objectName() == QLatin1String("inventoryTraceWaiting")));
    }

    // A past count the server could not give prints nothing and says so; one it does not know
    // says so as before; one it gives opens its sheet.
    void countPdfOfAnUnreadCount_data() {
        QTest::addColumn<int>("status");
        // Carries the expected message and also selects the branch at the end of the test.
        QTest::addColumn<QString>("told");  // empty: the preview opens
        const QString failed = QStringLiteral("Não foi possível consultar o inventário. Tente novamente.");
        QTest::newRow("500") << 500 << failed;
        QTest::newRow("503") << 503 << failed;
        QTest::newRow("time-out") << test::kTimeOut << failed;
        // 404 means the server answered and does not know the count, so it has its own sentence
        // and no advice to try again.
        QTest::newRow("unknown count") << 404 << QStringLiteral("Nao foi possivel carregar o inventario.");
        QTest::newRow("server answers") << 200 << QString();
    }
    void countPdfOfAnUnreadCount() {
        namespace d = inventory_transfer_screen_test_detail;
        QFETCH(int, status);
        QFETCH(QString, told);
        // The good answer names an item by its code alone, so the sheet must also open when the
        // other item fields are absent.
        m_fx->server.on("GET", "/api/inventory/12", [status](const test::RecordedRequest&) {
            if (status == 200)
                return test::FakeResponse::json(200, R"({"usuario":"joana","itens":[{"codigo":"M0"}]})");
            if (status == 404) return test::FakeResponse::json(404, R"({"error":"nao encontrado"})");
            return test::failingAnswer(status);
        });
        InventoryScreen& screen = open();
        // Calls the export directly with id 12, without going through the history dialog, so a
        // message can only come from the export itself.
        vk::spawn(exportarPdfInventarioHistorico(screen, 12));
        QVERIFY(test::finishAtTheReceiveLimit(
            *m_clock,
            [&] {
                auto* preview = d::openTopLevel<PdfPreviewScreen>();
                return !test::snackText(&screen).isEmpty() || (preview && preview->pageCount() > 0);
            },
            [this] { return static_cast<int>(m_fx->server.requestsTo("GET", "/api/inventory/12").size()); },
            status));
        if (told.isEmpty()) {
            auto* preview = d::openTopLevel<PdfPreviewScreen>();
            QVERIFY(preview);
            QCOMPARE(preview->title(), QStringLiteral("Inventario #12"));
            QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
            QVERIFY(test::waitFor([] { return d::openTopLevel<PdfPreviewScreen>() == nullptr; }));
            return;
        }
        QCOMPARE(test::snackText(&screen), told);
        QVERIFY(d::openTopLevel<PdfPreviewScreen>() == nullptr);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output must be included below
// it; without it the meta-object code is missing at link time.
VK_TEST_CLASS(InventoryTransferScreenTest)
#include "test_inventory_transfer_screen.moc"
