/*
 * Drives the order details screen against a fake HTTP server and follows its DEV button for NF-e
 * from readiness check to result dialog. init() signs in and serves two orders, 5150 as a sale and
 * 7001 as a purchase; a test adds the fiscal answers it needs and then calls open(), which builds
 * the screen around them. The dialogs are found by their titles, and the requests recorded by the
 * server show whether an issue was really asked for. The screen borrows the fiscal data source and
 * the fixture, so it has to go before them.
 */
#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/features/orders/view/orders_nfe_dev_action.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

class OrdersNfeDevTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // The top-bar callback built in open() keeps a plain pointer to this object, so it must
    // outlive m_screen.
    std::unique_ptr<FiscalNfeDataSource> m_fiscal;
    std::unique_ptr<OrdersDetailsScreen> m_screen;
    // Read through a callback, not copied into the screen; a test sets it before open().
    bool m_switch = true;

    // May be called several times in one test: the new screen is built first, then the assignment
    // destroys the old one. A failed QVERIFY in here leaves open() but not the calling test.
    void open(const QString& number) {
        OrdersDetailsScreen::Services services;
        services.controller.currentUser = [] {
            UserAccount u;
            u.id = 8;
            u.usuarioLogin = QStringLiteral("joao");
            return std::optional<UserAccount>(u);
        };
        FiscalNfeDataSource* fiscal = m_fiscal.get();
        services.extensions.topBarActions = [this, fiscal](OrdersDetailsScreen& page) {
            return orderNfeDevTopBarActions(page, *fiscal, [this] { return m_switch; });
        };
        m_screen = std::make_unique<OrdersDetailsScreen>(*m_fx->dataSource, number, services);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // Whether the button shows depends on the order's type, which is known only once the order
        // has been read.
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().loading; }));
        QCoreApplication::processEvents();
    }

    // Null when the switch was off at opening; for a purchase the button exists but is hidden, so
    // tests must tell the two apart.
    QPushButton* button() const {
        return test::findByName<QPushButton>(m_screen.get(), QStringLiteral("ordersDetailsEmitirNfeDev"));
    }

    // A missing label gives an empty text, so the comparison fails with a readable message instead
    // of a crash.
    static QString detailText(VarkenDialog* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("nfeDevTextLabel"));
        return label ? label->text() : QString();
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->server.onJson(
            "GET", "/api/orders/5150", 200,
            R"({"orderNumber":"5150","clientName":"Maria Souza","type":"venda","total":100.0})");
        m_fx->server.onJson("GET", "/api/orders/5150/details", 200,
                            R"([{"id":31,"material":"Cobre","quantity":10,"unitPrice":10,"total":100}])");
        m_fx->server.onJson("GET", "/api/orders/7001", 200,
                            R"({"orderNumber":"7001","clientName":"José","type":"compra","total":50})");
        m_fx->server.onJson("GET", "/api/orders/7001/details", 200, "[]");
        m_fiscal = std::make_unique<FiscalNfeDataSource>(m_fx->server.baseUrl());
        m_switch = true;
        PermissionService::setFromLogin(false, {}, true, QStringLiteral("gerente"));
    }
    void cleanup() {
        test::closeVisibleDialogs();
        // The screen goes first because it uses m_fiscal and the fixture's data source; the
        // fixture with its server goes last.
        m_screen.reset();
        m_fiscal.reset();
        PermissionService::resetForTests();
        m_fx.reset();
    }

    void buttonOnlyForSalesWithTheSwitch() {
        m_switch = false;
        open(QStringLiteral("5150"));
        QVERIFY(!button());
        // Run anyway, the action does nothing.
        bool done = false;
        // The callback sets done when the coroutine has ended. Looking at the requests before that
        // could pass merely because nothing had been sent yet.
        spawn(m_screen.get(),
              emitirNfeDev(m_screen.get(), *m_fiscal, QStringLiteral("5150"), true, [] { return false; }),
              [&] { done = true; });
        QVERIFY(test::waitFor([&] { return done; }));
        QVERIFY(m_fx->server.requestsTo("GET", "/api/fiscal/nfe/prontidao/5150").isEmpty());

        m_switch = true;
        open(QStringLiteral("7001"));
        QVERIFY(button());
        QVERIFY(!button()->isVisibleTo(m_screen.get()));
        open(QStringLiteral("5150"));
        QVERIFY(button()->isVisibleTo(m_screen.get()));
        QCOMPARE(button()->text(), QStringLiteral("Emitir NF-e (DEV)"));
    }

    // Each row is an answer that must stop the issue. The pending items follow the error after a
    // blank line, one per line; "pronto" given as the text "true" does not count as the boolean;
    // an empty body falls back to a fixed sentence.
    void pendingList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("pending")
            << 422 << QByteArray(R"({"error":"Cadastro incompleto","pendentes":["NCM do Cobre","CFOP"]})")
            << "Cadastro incompleto\n\nNCM do Cobre\nCFOP";
        QTest::newRow("pronto as text")
            << 200 << QByteArray(R"({"pronto":"true","message":"Verifique"})") << "Verifique";
        QTest::newRow("no body") << 500 << QByteArray("") << "Pedido nao esta pronto para NF-e.";
    }
    void pendingList() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        m_fx->server.onJson("GET", "/api/fiscal/nfe/prontidao/5150", status, body);
        open(QStringLiteral("5150"));
        test::click(button());
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("NF-e — pendencias"))); }));
        QCOMPARE(detailText(dialog), text);
        test::click(dialog->actionButton(QStringLiteral("OK")));
        QVERIFY(test::waitFor([&] { return !test::openVarkenDialog(QStringLiteral("NF-e — pendencias")); }));
        // Checked after the dialog has closed, so that closing it is also shown to send nothing.
        QVERIFY(m_fx->server.requestsTo("POST", "/api/fiscal/nfe/emitir").isEmpty());
    }

    void readyConfirmAndIssue() {
        // The preview fills the confirmation text: v_nf 100.0 appears as "Total: 100.0", and
        // dest_doc stands in brackets after the name.
        m_fx->server.onJson(
            "GET", "/api/fiscal/nfe/prontidao/5150", 200,
            R"({"pronto":true,"preview":{"emitente_cnpj":"12.345.678/0001-90","dest_nome":"Maria Souza",
                                "dest_doc":"123.456.789-09","itens":1,"v_nf":100.0}})");
        m_fx->server.onJson(
            "POST", "/api/fiscal/nfe/emitir", 200,
            R"({"ok":true,"documento":{"id":"15","mock":true,"chave_acesso":"3526 0112","x_motivo":"Autorizado o uso"},
                                "requisicao":{"status":"autorizada"}})");
        open(QStringLiteral("5150"));
        test::click(button());
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (confirm = test::openVarkenDialog(QStringLiteral("Emitir NF-e (DEV homolog)"))); }));
        QCOMPARE(
            confirm->options().message,
            QStringLiteral(
                "Emitente: 12.345.678/0001-90\nDest: Maria Souza (123.456.789-09)\nItens: 1 · Total: 100.0"
                "\n\nEnvio real para SEFAZ homologacao (tpAmb=2). Nunca ambiente de producao."));
        test::click(confirm->actionButton(QStringLiteral("Emitir")));
        VarkenDialog* result = nullptr;
        QVERIFY(
            test::waitFor([&] { return (result = test::openVarkenDialog(QStringLiteral("NF-e mock"))); }));
        // The answer carries no protocol, hence the dash in that line; x_motivo becomes the last
        // line.
        QCOMPARE(detailText(result),
                 QStringLiteral("Status: autorizada\nChave: 3526 0112\nProtocolo: —\nAutorizado o uso"));
        QVERIFY(result->actionButton(QStringLiteral("Ver documento")));
        const auto posts = m_fx->server.requestsTo("POST", "/api/fiscal/nfe/emitir");
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so one more key next to numero_pedido would fail here.
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).toVariant().toMap(),
                 (QVariantMap{{QStringLiteral("numero_pedido"), QStringLiteral("5150")}}));
        test::click(result->actionButton(QStringLiteral("OK")));
        QVERIFY(test::waitFor([&] { return !test::openVarkenDialog(QStringLiteral("NF-e mock")); }));
    }

    void issueFailure() {
        // Ready but without a preview: the confirmation still opens, with a dash for each missing
        // value.
        m_fx->server.onJson("GET", "/api/fiscal/nfe/prontidao/5150", 200, R"({"pronto":true})");
        m_fx->server.onJson("POST", "/api/fiscal/nfe/emitir", 502,
                            R"({"error":"sefaz_indisponivel","message":"Tente mais tarde"})");
        open(QStringLiteral("5150"));
        test::click(button());
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (confirm = test::openVarkenDialog(QStringLiteral("Emitir NF-e (DEV homolog)"))); }));
        QVERIFY(confirm->options().message.startsWith(
            QStringLiteral("Emitente: —\nDest: — (—)\nItens: — · Total: —")));
        test::click(confirm->actionButton(QStringLiteral("Emitir")));
        VarkenDialog* result = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (result = test::openVarkenDialog(QStringLiteral("Falha na emissao"))); }));
        // Without a "requisicao" the status line takes the error code and the message closes the
        // text. The answer has no document either, so there is no button to view one.
        QCOMPARE(detailText(result),
                 QStringLiteral("Status: sefaz_indisponivel\nChave: —\nProtocolo: —\nTente mais tarde"));
        QVERIFY(!result->actionButton(QStringLiteral("Ver documento")));
    }
};

// The class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included after
// it.
VK_TEST_CLASS(OrdersNfeDevTest)
#include "test_orders_nfe_dev.moc"
