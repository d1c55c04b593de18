/*
 * Drives the quick delivery panel as a user would, against a fake supplies server, and checks what
 * it shows and what it posts. Each test builds a harness with seeded items, balances and
 * employees, then a panel on top of it, and waits until the panel has settled before touching it.
 * A delivery runs from the form through a confirmation dialog to a movement request, a snack
 * message and a reload. Server faults are set on the harness before the panel exists, because the
 * first load must already meet them, and are lifted later to test recovery.
 */
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/view/historico_retiradas_tab.h"
#include "presentation/features/supplies/widgets/quick_epi_delivery_panel.h"
#include "support/fake_print_service.h"
#include "support/pdf_reader.h"
#include "support/supplies_screen_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;
using vk::test::FakeSuppliesServer;

namespace quick_epi_panel_test_detail {

// Gloves with ten in stock ("ativo" as the text "sim"), a switched-off item and one without
// stock control; two active employees and one dismissed.
struct Harness : test::SuppliesScreenFixture {
    Harness()
        : SuppliesScreenFixture({QStringLiteral("suprimentos.gerenciar")},
                                QDateTime(QDate(2025, 3, 15), QTime(10, 0))) {
        Json luva = FakeSuppliesServer::item(7, "Luva de raspa", 1, "par");
        luva["ativo"] = "sim";
        Json desligado = FakeSuppliesServer::item(8, "Capacete velho", 1, "un");
        desligado["ativo"] = 0;
        Json semControle = FakeSuppliesServer::item(9, "Fita", 1, "m");
        semControle.erase("controla_estoque");
        srv.itens = Json::array({luva, desligado, semControle});
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"}])");
        srv.funcionarios = parseJson(
            R"([{"codigo":31,"nome":"João Araújo"},{"codigo":33,"nome":"Maria"},{"codigo":35,"nome":"Rui","situacao":"I"}])");
        // All three items have a balance, so when the picker offers just one, the other two were
        // dropped for their flags and not for lack of stock.
        srv.saldos[QStringLiteral("7")] = 10;
        srv.saldos[QStringLiteral("8")] = 5;
        srv.saldos[QStringLiteral("9")] = 5;
    }
    // The services point into this harness and the callback captures it, so the harness must
    // outlive the panel. The tests declare it first, which makes it the last to be destroyed.
    QuickEpiDeliveryController::Services panelServices() {
        QuickEpiDeliveryController::Services s;
        s.supplies = &supplies;
        s.currentUser = usuario(QStringLiteral("ana"));
        s.onInteracao = [this] { ++interacoes; };
        return s;
    }
    // Counts the panel's interaction callbacks. Tests compare it with an earlier reading, not with
    // a fixed number.
    int interacoes = 0;
};

// True only when an item is chosen as well, so it cannot serve a test where nothing is on offer;
// nothingToHandOut() spells out its own wait.
bool pronto(QuickEpiDeliveryPanel& panel) {
    const QuickEpiDeliveryState& s = panel.controller().state();
    // The item's variations and balance are read after the list: wait for every answer.
    return !s.loading && !s.saving && s.itemId.has_value() && PendingIo::count() == 0;
}

// Picks an entry as a user would. Qt sends activated() only for a user's choice, not for
// setCurrentIndex(), so it is emitted by hand. A text that is not in the list gives index -1,
// which clears the choice without any failure here.
void escolher(QComboBox* combo, const QString& texto) {
    const int index = combo->findText(texto);
    combo->setFocus(Qt::TabFocusReason);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QString snack(QWidget* w) {
    return test::snackText(w);
}

}  // namespace quick_epi_panel_test_detail

class QuickEpiDeliveryPanelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after every test function and every data row. A failed check returns early
    // and may leave a dialog open, which the next search for a dialog could otherwise find.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    // Two pairs of gloves to João ("Sim": the old pair came back), confirmed; the form reloads
    // silently with the gloves kept and the employee to be chosen again; the history's report
    // then shows João's block with the delivery and a signing line.
    void handsTwoPairsAndTheReportShowsThem() {
        namespace d = quick_epi_panel_test_detail;
        d::Harness h;
        QuickEpiDeliveryPanel panel(h.panelServices());
        panel.resize(360, 560);
        panel.show();
        QVERIFY(test::waitFor([&] { return d::pronto(panel); }));
        QCOMPARE(panel.itemCombo()->count(), 1);
        // The number in brackets is the item's balance, so this text changes with the stock seeded
        // in the harness.
        QCOMPARE(panel.itemCombo()->currentText(), QStringLiteral("Luva de raspa (10)"));
        // The balances for the list come from a single request, not one per item.
        QCOMPARE(h.fx.server.requestsTo("POST", "/api/supplies/stock/saldos").size(), 1);
        // João and Maria; Rui is left out because of his "situacao".
        QCOMPARE(panel.colaboradorCombo()->count(), 2);
        QCOMPARE(panel.saldoLabel()->text(), QStringLiteral("Saldo atual: 10,00"));
        QVERIFY(!panel.variacaoCombo()->isVisibleTo(&panel));
        test::grabToPng(&panel, QStringLiteral("quick_epi_panel"));

        // Read after loading has finished, so only the user's actions below can raise the count.
        const int antes = h.interacoes;
        d::escolher(panel.colaboradorCombo(), QStringLiteral("João Araújo"));
        test::click(panel.devolvidoChips()[0]);
        test::replaceText(panel.quantidadeField(), QStringLiteral("2"));
        QVERIFY(h.interacoes > antes);
        test::click(panel.registrarButton());
        VarkenDialog* pergunta = nullptr;
        // The lambda assigns the pointer and returns it as the condition, so the wait ends with
        // the dialog already in hand.
        QVERIFY(test::waitFor(
            [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Confirmar entrega"))); }));
        QCOMPARE(pergunta->messageLabel()->text(),
                 QStringLiteral("Colaborador: João Araújo\nEPI: Luva de raspa\nQuantidade: 2"));
        // With the button off while the question is open, a second press cannot start another
        // delivery.
        QVERIFY(!panel.registrarButton()->isEnabled());
        test::click(pergunta->actionButton(QStringLiteral("Sim")));
        QVERIFY(
            test::waitFor([&] { return d::snack(&panel) == QStringLiteral("Entrega de EPI registrada"); }));
        const auto posts = h.fx.server.requestsTo("POST", "/api/supplies/stock/movements");
        QCOMPARE(posts.size(), 1);
        // The body is compared byte for byte, so key order and the "2.0" form of the quantity
        // count too. No "observacao" key is sent when the description was left blank.
        QCOMPARE(
            posts[0].body,
            QByteArray(
                R"({"item_id":7,"tipo":"SAIDA","quantidade":2.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"ana","epi_anterior_devolvido":true})"));
        // The message can appear before the reload is over; the form's reset values are checked
        // only once every answer is in.
        QVERIFY(test::waitFor([&] { return d::pronto(panel); }));
        QCOMPARE(panel.controller().state().itemId, std::optional<qint64>(7));
        QVERIFY(!panel.controller().state().funcionarioCodigo);
        QCOMPARE(panel.quantidadeField()->text(), QStringLiteral("1"));
        // The answer given for the last delivery ("Sim", the first chip) must not carry over to
        // the next one, so the third chip is checked again.
        QVERIFY(panel.devolvidoChips()[2]->isChecked());

        // The report of the history prints João's block with the gloves.
        test::FakePrintService impressora;
        HistoricoRetiradasTab::Services hs;
        hs.currentUser = test::SuppliesScreenFixture::usuario(QStringLiteral("ana"));
        // The tab gets its own report function here, so the print job holds a real PDF whose text
        // can be read back.
        hs.imprimirRelatorioEpi = &HistoricoRetiradasTab::imprimirRelatorioEpiDaAba;
        HistoricoRetiradasTab historico(h.supplies, hs);
        historico.resize(1000, 700);
        historico.show();
        QVERIFY(test::waitFor([&] { return !historico.controller().state().loading; }));
        test::click(historico.findChild<QPushButton*>(QStringLiteral("retiradasImprimirEpi")));
        QVERIFY(test::waitFor([&] { return impressora.jobs.size() == 1; }));
        const QString texto = test::pdfText(impressora.jobs[0].pdf);
        QVERIFY2(texto.contains(QStringLiteral("João Araújo")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Luva de raspa")));
        // The day of the harness's fixed clock, written day first.
        QVERIFY(texto.contains(QStringLiteral("15/03/2025")));
        // One delivery to one employee gives one signing line; a second block would raise the
        // count.
        QCOMPARE(texto.count(QStringLiteral("Assinatura: ")), 1);
    }

    // The checks before the question, in order, and the own-consumption body.
    void checksAndOwnConsumption_data() {
        // An empty "corpo" marks a row that must be refused before the question: no dialog is
        // expected and no movement may be posted.
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<bool>("consumo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QByteArray>("corpo");
        // This row and the next also have no employee chosen, yet expect the quantity message,
        // which proves that the quantity is checked first.
        QTest::newRow("empty") << "" << false << "Informe uma quantidade maior que zero." << QByteArray();
        QTest::newRow("zero") << "0" << false << "Informe uma quantidade maior que zero." << QByteArray();
        QTest::newRow("letters") << "abc" << true << "Informe uma quantidade maior que zero." << QByteArray();
        QTest::newRow("no employee") << "1" << false << "Selecione o colaborador para a entrega de EPI."
                                     << QByteArray();
        // Own consumption needs no employee, so the balance is the only check left to fail: 10.5
        // asked against 10 in stock.
        QTest::newRow("above the balance") << "10,5" << true << "Saldo insuficiente: 10,00" << QByteArray();
        // The comma in "1,5" is a decimal mark and becomes 1.5 in the body. The employee and
        // returned-item keys are absent, and the description arrives without its outer spaces.
        QTest::newRow("own consumption")
            << "1,5" << true << "Entrega de EPI registrada"
            << QByteArray(
                   R"({"item_id":7,"tipo":"SAIDA","quantidade":1.5,"origem":"CONSUMO","usuario_login":"ana","observacao":"Limpeza do pátio"})");
    }
    void checksAndOwnConsumption() {
        namespace d = quick_epi_panel_test_detail;
        QFETCH(QString, quantidade);
        QFETCH(bool, consumo);
        QFETCH(QString, mensagem);
        QFETCH(QByteArray, corpo);
        d::Harness h;
        QuickEpiDeliveryPanel panel(h.panelServices());
        panel.resize(360, 560);
        panel.show();
        QVERIFY(test::waitFor([&] { return d::pronto(panel); }));
        if (consumo) {
            // The destination is switched before the rest is filled in, and the employee picker
            // disappears with it.
            d::escolher(panel.destinoCombo(), QStringLiteral("Consumo proprio"));
            QVERIFY(!panel.colaboradorCombo()->isVisibleTo(&panel));
        }
        test::replaceText(panel.quantidadeField(), quantidade);
        test::typeText(panel.descricaoField(), QStringLiteral("  Limpeza do pátio "));
        test::click(panel.registrarButton());
        if (!corpo.isEmpty()) {
            VarkenDialog* pergunta = nullptr;
            QVERIFY(test::waitFor(
                [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Confirmar entrega"))); }));
            // A fractional quantity shows two decimals, "1,50", while the whole one in the
            // employee delivery shows as plain "2". The destination takes the employee's place.
            QCOMPARE(pergunta->messageLabel()->text(),
                     QStringLiteral("Colaborador: Consumo proprio\nEPI: Luva de raspa\nQuantidade: 1,50"));
            test::click(pergunta->actionButton(QStringLiteral("Sim")));
        }
        // Waits for any message and compares it afterwards, so a wrong text fails with both texts
        // shown instead of running into the timeout.
        QVERIFY(test::waitFor([&] { return !d::snack(&panel).isEmpty(); }));
        QCOMPARE(d::snack(&panel), mensagem);
        const auto posts = h.fx.server.requestsTo("POST", "/api/supplies/stock/movements");
        QCOMPARE(posts.size(), corpo.isEmpty() ? 0 : 1);
        if (!corpo.isEmpty()) QCOMPARE(posts[0].body, corpo);
        // Lets a running reload finish before the panel and the harness are destroyed.
        QVERIFY(test::waitFor([&] { return d::pronto(panel); }));
    }

    // An employee register the server could not give is no empty picker: the failed face, and
    // "Tentar novamente" offers the employees once the server answers.
    void unreadEmployeesShowTheFailedFace() {
        namespace d = quick_epi_panel_test_detail;
        d::Harness h;
        h.srv.funcionariosStatus = 500;
        QuickEpiDeliveryPanel panel(h.panelServices());
        panel.resize(360, 560);
        panel.show();
        const QString falha = QStringLiteral("Não foi possível carregar os colaboradores. Tente novamente.");
        // "erro" is optional, so this stays false until the failure has been stored.
        QVERIFY(test::waitFor([&] { return panel.controller().state().erro == falha; }));
        QVERIFY(!panel.colaboradorCombo()->isVisibleTo(&panel));
        QVERIFY(!panel.emptyLabel()->isVisibleTo(&panel));
        QPushButton* retry = nullptr;
        // The button is found by its visible text; one that is hidden with another face of the
        // panel does not count.
        for (QPushButton* b : panel.findChildren<QPushButton*>())
            if (b->isVisibleTo(&panel) && b->text() == QStringLiteral("Tentar novamente")) retry = b;
        QVERIFY(retry);
        test::grabToPng(&panel, QStringLiteral("quick_epi_panel_colaboradores_falha"));
        h.srv.funcionariosStatus = 200;
        test::click(retry);
        QVERIFY(test::waitFor([&] { return d::pronto(panel); }));
        QVERIFY(!panel.controller().state().erro);
        QCOMPARE(panel.colaboradorCombo()->count(), 2);
    }

    // The item's variations could not be read: no balance is asked for the item as if it had
    // none and nothing is delivered; choosing it again once the server answers gives its balance.
    void unreadVariationsDeliverNothing() {
        namespace d = quick_epi_panel_test_detail;
        d::Harness h;
        h.srv.variacoesStatus = 500;
        QuickEpiDeliveryPanel panel(h.panelServices());
        panel.resize(360, 560);
        panel.show();
        // A failed read of the variations still leaves the item chosen, so the panel settles; the
        // failure shows in the balance label instead.
        QVERIFY(test::waitFor([&] { return d::pronto(panel); }));
        const QString falha =
            QStringLiteral("Não foi possível carregar as variações do item. Tente novamente.");
        QCOMPARE(panel.saldoLabel()->text(), falha);
        // This is the balance of the single item, a different request from the list's "saldos",
        // which has still been made.
        QVERIFY(h.fx.server.requestsTo("GET", "/api/supplies/stock/saldo").isEmpty());
        // The rest of the form is filled in, so the refusal can only come from the unread
        // variations.
        d::escolher(panel.colaboradorCombo(), QStringLiteral("João Araújo"));
        test::click(panel.devolvidoChips()[0]);
        test::click(panel.registrarButton());
        QVERIFY(test::waitFor([&] { return d::snack(&panel) == falha; }));
        QVERIFY(h.fx.server.requestsTo("POST", "/api/supplies/stock/movements").isEmpty());
        test::grabToPng(&panel, QStringLiteral("quick_epi_panel_variacoes_falha"));

        h.srv.variacoesStatus = 200;
        // The item is already the current one, so the index does not change and only the
        // activated() sent by escolher() makes the panel read it again.
        d::escolher(panel.itemCombo(), QStringLiteral("Luva de raspa (10)"));
        QVERIFY(test::waitFor(
            [&] { return panel.saldoLabel()->text() == QStringLiteral("Saldo atual: 10,00"); }));
    }

    // Nothing with a balance: the empty text.
    void nothingToHandOut() {
        namespace d = quick_epi_panel_test_detail;
        d::Harness h;
        // The items stay on the server; only their balances go, so the list read succeeds and the
        // filter leaves nothing.
        h.srv.saldos.clear();
        QuickEpiDeliveryPanel panel(h.panelServices());
        panel.show();
        QVERIFY(
            test::waitFor([&] { return !panel.controller().state().loading && PendingIo::count() == 0; }));
        QVERIFY(panel.emptyLabel()->isVisible());
        QCOMPARE(panel.emptyLabel()->text(),
                 QStringLiteral("Nenhum item com saldo no estoque de suprimentos."));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below it.
VK_TEST_CLASS(QuickEpiDeliveryPanelTest)
#include "test_quick_epi_delivery_panel.moc"
