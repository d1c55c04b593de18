#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "presentation/features/clients/utils/client_statement_rules.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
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

namespace client_account_statement_screen_test_detail {

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QJsonObject mv(int id, const QString& tipo, double valor, const QString& when, double saldo,
               const QString& obs = QString(), int pedido = 0) {
    QJsonObject o{{"id", id},
                  {"tipo_movimento", tipo},
                  {"valor", valor},
                  {"data_movimento", when},
                  {"saldo_apos", saldo}};
    if (!obs.isEmpty()) o.insert("observacao", obs);
    if (pedido > 0) {
        o.insert("pedido_id", pedido);
        o.insert("origem", "VENDA");
    }
    return o;
}

QStringList texts(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
}

}  // namespace client_account_statement_screen_test_detail

class ClientAccountStatementScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<ClientAccountStatementScreen> m_screen;
    QJsonArray m_movimentos;
    double m_saldo = -150;
    bool m_filteredFails = false;
    bool m_holdDesc = false;

    test::FakeApiServer& server() { return m_fx->server; }

    ClientAccountStatementScreen& open(int width = 1366, int height = 768) {
        ContactSummary c;
        c.id = QStringLiteral("7");
        c.nome = QStringLiteral("Ana Souza");
        c.saldoContaCorrente = -10;
        m_screen = std::make_unique<ClientAccountStatementScreen>(c, *m_fx->dataSource);
        m_screen->controller().setCurrentUser([] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("caixa");
            user.privilegio = QStringLiteral("usuario");
            return std::optional<UserAccount>(user);
        });
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        idle();
        return *m_screen;
    }

    bool idle() {
        const bool ok = test::waitFor([this] {
            return !m_screen->controller().state().loading && m_screen->controller().pendingLoads() == 0;
        });
        client_account_statement_screen_test_detail::settle();
        return ok;
    }

    QList<test::RecordedRequest> reads() const {
        return m_fx->server.requestsTo("GET", "/api/clients/7/account-current");
    }

  private Q_SLOTS:
    void init() {
        namespace d = client_account_statement_screen_test_detail;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        PermissionService::setFromLogin(false, {"clientes.extrato", "clientes.extrato.lancamento"}, true,
                                        QStringLiteral("usuario"));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_filteredFails = false;
        m_holdDesc = false;
        m_saldo = -150;
        m_movimentos = QJsonArray{
            d::mv(14, "PAGAMENTO_CLIENTE", 50, "2025-03-10T10:00:00", -150),
            d::mv(13, "PAGAMENTO_CLIENTE", 100, "2025-03-05T09:00:00", -200, "ref_mov:12", 77),
            d::mv(12, "PERMUTA", -100, "2025-02-20T10:00:00", -300),
            d::mv(11, "ADIANTAMENTO", -200, "2025-02-10T10:00:00", -200, "Vale do frete"),
        };
        server().on("GET", "/api/clients/7/account-current", [this](const test::RecordedRequest& r) {
            const bool latest = r.query.queryItemValue("limit") == QLatin1String("2000");
            if (m_filteredFails && !latest) return test::FakeResponse::json(500, R"({"error":"x"})");
            // The held (older) answers carry a balance of their own, to tell them apart.
            const bool hold =
                m_holdDesc && !latest && r.query.queryItemValue("order") == QLatin1String("desc");
            const QJsonObject body{{"cliente_id", 7},
                                   {"nome", "Ana Souza"},
                                   {"saldo_conta_corrente", hold ? 999.0 : m_saldo},
                                   {"movimentos", m_movimentos}};
            test::FakeResponse response = test::FakeResponse::json(200, QJsonDocument(body).toJson());
            response.held = hold;
            return response;
        });
        server().on("POST", "/api/clients/7/account-current/entries", [this](const test::RecordedRequest& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            m_saldo += body.value("valor").toDouble();
            m_movimentos.prepend(client_account_statement_screen_test_detail::mv(
                20, body.value("tipo_movimento").toString(), body.value("valor").toDouble(),
                "2025-03-11T10:00:00", m_saldo));
            return test::FakeResponse::json(200,
                                            QJsonDocument(QJsonObject{{"saldo_conta_corrente", m_saldo},
                                                                      {"movimento", QJsonObject{{"id", 20}}}})
                                                .toJson());
        });
    }
    void cleanup() {
        m_screen.reset();
        m_fx.reset();
    }

    void loadsBothReadsAndGroups() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open();
        const auto r = reads();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].query.queryItemValue("order"), "desc");
        QCOMPARE(r[0].query.queryItemValue("limit"), "500");
        QVERIFY(!r[0].query.hasQueryItem("start"));
        QCOMPARE(r[1].query.queryItemValue("limit"), "2000");
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 150,00");
        QCOMPARE(screen.saldoTag()->text(), "Devedor");
        // The tagged payment is a group of one; its barter stays a row (another second).
        QCOMPARE(screen.rowWidgets().size(), 4);
        QWidget* group = screen.rowWidgets()[1];
        QVERIFY(group->property("groupKey").isValid());
        QVERIFY(d::texts(group).contains("Recebimento — Pedido 77"));
        QVERIFY(d::texts(group).contains("Este lançamento foi compensado automaticamente"));
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(30, 10));
        d::settle();
        group = screen.rowWidgets()[1];
        QVERIFY(d::texts(group).contains("Permuta"));
        QVERIFY(d::texts(group).contains("20/02/2025 · #12"));
        QVERIFY(d::texts(group).contains("Total compensado: R$ 100,00"));
        QVERIFY(d::texts(screen.rowWidgets()[3]).contains("Vale do frete"));
        QVERIFY(d::texts(screen.rowWidgets()[3]).contains("Saldo apos operacao: -R$ 200,00"));
        test::grabToPng(&screen, QStringLiteral("statement_1366_light"));
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        screen.controller().reload();
        idle();
        test::grabToPng(&screen, QStringLiteral("statement_1366_dark"));
    }

    void filtersSendTheirKeys() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open();
        server().clear();
        // "Tipo" by keyboard: the second item is "Adiantamento".
        screen.tipoBox()->setFocus();
        QTest::keyClick(screen.tipoBox(), Qt::Key_Down);
        QVERIFY(idle());
        QCOMPARE(reads().first().query.queryItemValue("tipo"), "ADIANTAMENTO");

        server().clear();
        QTest::mouseClick(screen.chip("Adiantamentos"), Qt::LeftButton);
        QVERIFY(idle());
        QVERIFY(!reads().first().query.hasQueryItem("tipo"));
        QVERIFY(!screen.tipoBox()->isEnabled());
        QCOMPARE(screen.tipoBox()->currentText(), "Todos os tipos");
        // The advance's cycle: the advance and the later payment that paid part of it.
        QCOMPARE(screen.rowWidgets().size(), 2);
        QCOMPARE(screen.controller().filterDescription(), "periodo: todos | tipo: adiantamentos");
        QStringList items;
        for (int i = 0; i < screen.cycleBox()->count(); ++i) items << screen.cycleBox()->itemText(i);
        QCOMPARE(items,
                 (QStringList{"Todos os movimentos", "emprestimo #11 • 10/02/25 • R$ 200,00 (aberto)"}));

        server().clear();
        QTest::mouseClick(screen.sortButton(), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(reads().first().query.queryItemValue("order"), "asc");
        QCOMPARE(screen.sortButton()->toolTip(), "Mais antigos primeiro");

        server().clear();
        QTest::mouseClick(screen.chip("Mes"), Qt::LeftButton);
        QVERIFY(idle());
        QVERIFY(reads().first().query.hasQueryItem("start"));
        QVERIFY(reads().first().query.hasQueryItem("end"));
        QVERIFY(!reads().last().query.hasQueryItem("start"));
        QCOMPARE(screen.messageLabel()->text(), "Nenhum movimento no periodo.");
        Q_UNUSED(d::settle);
    }

    void theNewestLoadWins() {
        m_holdDesc = true;
        ContactSummary c;
        c.id = QStringLiteral("7");
        c.nome = QStringLiteral("Ana Souza");
        m_screen = std::make_unique<ClientAccountStatementScreen>(c, *m_fx->dataSource);
        m_screen->resize(1366, 768);
        m_screen->show();
        const bool held = test::waitFor([this] { return server().heldCount() == 1; });
        QVERIFY2(held, qPrintable(QString::number(server().requests.size()) + " " +
                                  QString::number(server().heldCount())));
        QTest::mouseClick(m_screen->sortButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().loading; }));
        QCOMPARE(m_screen->saldoLabel()->text(), "-R$ 150,00");
        server().releaseHeld(0);
        QVERIFY(test::waitFor([this] { return m_screen->controller().pendingLoads() == 0; }));
        client_account_statement_screen_test_detail::settle();
        QCOMPARE(m_screen->saldoLabel()->text(), "-R$ 150,00");
        QVERIFY(m_screen->controller().state().filters.ascending);
    }

    void firstReadFailing() {
        m_filteredFails = true;
        auto& screen = open();
        QCOMPARE(screen.messageLabel()->text(), "Nao foi possivel carregar o extrato.");
        QVERIFY(screen.messageLabel()->isVisible());
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 10,00");
        m_filteredFails = false;
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 150,00");
    }

    void narrowCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("720 tiles") << 720 << false;
        QTest::newRow("719 cards") << 719 << true;
    }
    void narrowCards() {
        namespace d = client_account_statement_screen_test_detail;
        QFETCH(int, width);
        QFETCH(bool, narrow);
        auto& screen = open(width, 768);
        QCOMPARE(screen.isNarrow(), narrow);
        QCOMPARE(screen.optionsButton()->isVisible(), narrow);
        QCOMPARE(screen.tipoBox()->isVisible(), !narrow);
        if (!narrow) return;
        QWidget* card = screen.rowWidgets().last();
        QVERIFY(!d::texts(card).contains("Vale do frete"));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 10));
        d::settle();
        QVERIFY(d::texts(screen.rowWidgets().last()).contains("Vale do frete"));
        QVERIFY(d::texts(screen.rowWidgets().last()).contains("Saldo após operação: -R$ 200,00"));
        QTest::mouseClick(screen.optionsButton(), Qt::LeftButton);
        d::settle();
        QVERIFY(screen.tipoBox()->isVisible());
        QCOMPARE(screen.optionsButton()->text(), "Ocultar opções");
        test::grabToPng(&screen, QStringLiteral("statement_719_light"));
    }

    void newEntryFollowsTheBalance() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open();
        QTest::mouseClick(screen.newEntryButton(), Qt::LeftButton);
        ClientAccountEntryDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<ClientAccountEntryDialog*>(w); e && e->isVisible()) dialog = e;
            return dialog != nullptr;
        }));
        dialog->typeBox()->setFocus();
        QTest::keyClick(dialog->typeBox(), Qt::Key_Down);  // "Pagamento do cliente (credito)"
        test::typeText(dialog->valueField(), "150");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return screen.saldoLabel()->text() == "R$ 0,00"; }));
        QVERIFY(idle());
        QCOMPARE(screen.saldoTag()->text(), "Credor");
        QCOMPARE(SnackBar::current(&screen)->text(), "Lancamento registrado com sucesso.");
        QCOMPARE(screen.rowWidgets().size(), 5);
    }

    void pdfPreviewOpensAndCloses() {
        auto& screen = open();
        QTest::mouseClick(screen.chip("Adiantamentos"), Qt::LeftButton);
        QVERIFY(idle());
        QTest::mouseClick(screen.pdfButton(), Qt::LeftButton);
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible()) preview = p;
            return preview != nullptr;
        }));
        QCOMPARE(preview->title(), "Extrato - Ana Souza");
        QVERIFY(preview->pageCount() >= 1);
        QVERIFY(screen.generatingPdf());
        QVERIFY(!screen.pdfButton()->isEnabled());
        preview->accept();
        QVERIFY(test::waitFor([&] { return !screen.generatingPdf(); }));
        QVERIFY(screen.pdfButton()->isEnabled());
    }

    void newEntryRefusedWithoutTheRight() {
        auto& screen = open();
        PermissionService::setFromLogin(false, {"clientes.extrato"}, true, QStringLiteral("usuario"));
        QTest::mouseClick(screen.newEntryButton(), Qt::LeftButton);
        client_account_statement_screen_test_detail::settle();
        QCOMPARE(SnackBar::current(&screen)->text(), "Sem permissão para lançamentos na conta corrente.");
        QVERIFY(server().requestsTo("POST", "/api/clients/7/account-current/entries").isEmpty());
    }

    void rules_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        ClientStatementFilters f;
        f.period = StatementPeriod::custom;
        QTest::newRow("custom without dates")
            << ClientStatementRules::descricaoFiltro(f) << "periodo: personalizado";
        QTest::newRow("chip without dates") << ClientStatementRules::customChipLabel(f) << "Periodo";
        f.customStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        f.customEnd = QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59));
        f.tipo = QStringLiteral("ABATIMENTO_DIVIDA");
        f.creditCycleId = 12;
        QTest::newRow("custom, type and operation")
            << ClientStatementRules::descricaoFiltro(f)
            << "periodo: 01/03/2025 a 09/03/2025 | tipo: Abatimento de dívida | operacao #12";
        QTest::newRow("chip with dates") << ClientStatementRules::customChipLabel(f) << "01/03 - 09/03";
        ClientStatementFilters m;
        m.period = StatementPeriod::month;
        const auto w = ClientStatementRules::resolveRange(m, QDateTime(QDate(2024, 2, 10), QTime(12, 0)));
        QTest::newRow("leap February") << w.end->toString(Qt::ISODate) << "2024-02-29T23:59:59";
        QTest::newRow("origin known")
            << ClientStatementRules::origemExtratoLabel(QStringLiteral(" sale ")) << "Venda";
        QTest::newRow("origin other")
            << ClientStatementRules::origemExtratoLabel(QStringLiteral("troca_direta")) << "troca direta";
        QTest::newRow("type unknown") << ClientStatementRules::contaCorrenteTipoLabel("xpto") << "xpto";
        ClientAccountEntry e;
        e.id = 3;
        e.tipoMovimento = QStringLiteral("ABATIMENTO_DIVIDA");
        e.valor = 50;
        e.pedidoId = 9;
        e.pedidoTotal = 200;
        e.percentualAbatimentoPedido = 25;
        QTest::newRow("abatement mark")
            << ClientStatementRules::abatimentoPedidoLabel(e, {e}).value_or("none")
            << "Abateu 25,0% do pedido (R$ 50,00 de R$ 200,00)";
        e.pedidoTotal = 0.009;
        QTest::newRow("no mark on a tiny order")
            << ClientStatementRules::abatimentoPedidoLabel(e, {e}).value_or("none") << "none";
    }
    void rules() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }
};

VK_TEST_CLASS(ClientAccountStatementScreenTest)
#include "test_client_account_statement_screen.moc"
