/*
 * Drives the withdrawal history tab of the supplies screen, mostly by simulated clicks and key
 * presses, against a fake supplies server, and checks both what the user sees and which requests
 * went out. Each test builds a Harness, which holds the server data, the fixed clock and the
 * factory for the tab, and then the screen from the harness's services. Dialogs open as windows of
 * their own, so a test clicks, waits until a window with the expected title is visible, and works
 * in it. Row numbers follow the tab's newest-first order, not the order of the server data.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/editar_retirada_dialog.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/historico_retiradas_tab.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_print_service.h"
#include "support/fake_supplies_server.h"
#include "support/pdf_reader.h"
#include "support/screen_checks.h"
#include "support/scripted_confirmation.h"
#include "support/supplies_screen_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::FakeSuppliesServer;
using vk::test::RecordedRequest;

namespace historico_tab_screen_detail {

// Starts from the fake server's own movement for the item and overwrites the fields these tests
// look at. A null quem leaves the three employee fields as movimento() made them, as for
// consumption and adjustments. João Araújo gets code 31 and badge 0042; any other name gets 33 and
// 0077, so a third employee would share Maria's.
Json withdrawal(qint64 id, qint64 item, const char* nome, const char* origem, const char* quem,
                const char* data, const Json& qtd) {
    Json m = FakeSuppliesServer::movimento(item, "SAIDA", qtd);
    m["id"] = id;
    m["item_nome"] = nome;
    m["origem"] = origem;
    m["data_movimentacao"] = data;
    // The null check has to come first, because building a std::string from a null pointer is
    // undefined behaviour. The conversion itself makes == compare the letters instead of two
    // addresses.
    if (quem) {
        m["funcionario_nome"] = quem;
        m["codigo_funcionario"] = std::string(quem) == "João Araújo" ? 31 : 33;
        m["matricula_ponto"] = std::string(quem) == "João Araújo" ? "0042" : "0077";
    }
    m["usuario_login"] = "ana";
    return m;
}

// Five withdrawals of March 2025 (two categories, two employees, one adjustment) on a clock
// at 12/03/2025 15:00; the "Histórico de Retiradas" tab for the manager "gerente".
struct Harness : test::SuppliesScreenFixture {
    // The fixed clock decides the default period: 30 days back from 12/03/2025 is 10/02/2025,
    // which takes in all five withdrawals. Moving the clock or a withdrawal's date can change the
    // period label, the row order and the report name that the tests compare word for word.
    explicit Harness(const QStringList& rights = {QStringLiteral("suprimentos.gerenciar")})
        : SuppliesScreenFixture(rights, QDateTime(QDate(2025, 3, 12), QTime(15, 0))) {
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Limpeza"}])");
        srv.itens = Json::array({FakeSuppliesServer::item(7, "Luva de raspa", 1, "par"),
                                 FakeSuppliesServer::item(8, "Detergente", 2, "l")});
        srv.movimentos = Json::array({
            withdrawal(1, 7, "Luva de raspa", "EPI_FUNCIONARIO", "João Araújo", "2025-03-11T09:00:00", 2),
            withdrawal(2, 8, "Detergente", "CONSUMO", nullptr, "2025-03-12T08:00:00", 1.5),
            withdrawal(3, 7, "Luva de raspa", "EPI_FUNCIONARIO", "Maria", "2025-03-10T16:20:00", 1),
            withdrawal(4, 8, "Detergente", "AJUSTE", nullptr, "2025-03-01T10:00:00", 3),
            withdrawal(5, 7, "Luva de raspa", "EPI_FUNCIONARIO", "João Araújo", "2025-03-05T11:00:00", 1),
        });
        // The factory keeps a pointer to this harness and reads its supplies member when it is
        // called, so the harness must outlive the screen. The tests get this by declaring the
        // harness before the screen, since locals are destroyed in reverse order.
        services.historicoRetiradas = [this]() -> QWidget* {
            HistoricoRetiradasTab::Services s;
            s.currentUser = usuario(QStringLiteral("gerente"));
            // The tab's own print function is plugged in here, so the print test produces the real
            // report and replaces just the print service behind it.
            s.imprimirRelatorioEpi = &HistoricoRetiradasTab::imprimirRelatorioEpiDaAba;
            return new HistoricoRetiradasTab(supplies, s);
        };
    }
};

// The history is opened by its index, 2, in the screen's tabs; a tab inserted before it would
// shift that number. Callers check the result with QVERIFY before they use it.
HistoricoRetiradasTab* openTab(GestaoSuprimentosScreen& screen) {
    return test::SuppliesScreenFixture::openTab<HistoricoRetiradasTab>(screen, 2);
}

// True when neither a read nor a delete is running. It is also true before a requested reload has
// begun, so a wait after an action pairs it with something the reload changes, such as the request
// count or the number of rows.
bool idle(HistoricoRetiradasTab* tab) {
    return !tab->controller().state().loading && !tab->controller().state().excluindo;
}

// Finds a dialog by its title text. A details dialog carries the name of its item, so two
// withdrawals of the same item look alike here. Hidden dialogs are skipped, which lets the tests
// read nullptr as "closed". What comes back is a VarkenDialog, so the callers' static_cast holds,
// and a null stays null.
QWidget* shownDialog(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible() && d->titleLabel()->text() == title)
            return d;
    return nullptr;
}

// One string per row, such as "Detergente|Qtd 1,5", so a single comparison covers the number of
// rows, their order and their quantities.
QStringList titles(const QList<SuppliesCompactCard*>& rows) {
    QStringList out;
    for (SuppliesCompactCard* r : rows) out << r->titleLabel()->text() + "|" + r->valueLabel()->text();
    return out;
}

QStringList counts(HistoricoRetiradasTab* tab) {
    QStringList out;
    for (QLabel* l : tab->summaryValues()) out << l->text();
    return out;
}

// Moves with the arrow keys as a user would, which also emits activated; setCurrentIndex would
// not. Entries passed on the way become current for a moment, so handlers of the change run for
// them too. The limit of 20 keeps the loops finite: a missing text gives target -1, which the Up
// loop could otherwise never reach from the first entry.
void choose(QComboBox* combo, const QString& text) {
    combo->setFocus(Qt::TabFocusReason);
    const int target = combo->findText(text);
    for (int step = 0; step < 20 && combo->currentIndex() < target; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    for (int step = 0; step < 20 && combo->currentIndex() > target; ++step)
        QTest::keyClick(combo, Qt::Key_Up);
}

}  // namespace historico_tab_screen_detail

// Qt Test runs the private slots as tests and takes the rows of a slot from the one with the same
// name ending in _data. A failed QVERIFY or QCOMPARE returns from its slot at once, so the later
// steps of a flow depend on the earlier ones having passed.
class HistoricoRetiradasTabTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. A dialog left open by a test
    // that stopped halfway would otherwise still be visible and be found by shownDialog() in the
    // next one.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    // Narrow to one employee and "epi", correct a quantity after the code, delete another.
    void findsCorrectsAndDeletes() {
        namespace d = historico_tab_screen_detail;
        d::Harness h;
        // Lets the edit and the delete below pass their confirmation; its context counts how often
        // the code was asked for.
        test::ScopedConfirmation granted(true);
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        QCOMPARE(tab->periodLabel()->text(), QStringLiteral("Retiradas de 10/02/2025 até 12/03/2025"));
        // The server lists the withdrawals as 1, 2, 3, 4, 5; the tab sorts them newest first as 2,
        // 1, 3, 5, 4, from 12/03 08:00 down to 01/03.
        QCOMPARE(d::titles(tab->rows()),
                 (QStringList{"Detergente|Qtd 1,5", "Luva de raspa|Qtd 2", "Luva de raspa|Qtd 1",
                              "Luva de raspa|Qtd 1", "Detergente|Qtd 3"}));
        // Five in all, one CONSUMO and three EPI_FUNCIONARIO. The AJUSTE counts in the total
        // alone, so the last two figures do not add up to the first.
        QCOMPARE(d::counts(tab), (QStringList{"5", "1", "3"}));
        QCOMPARE(tab->rows()[1]->subtitleLabel()->toolTip(),
                 QStringLiteral("EPI • João Araújo • Crachá: 0042 • EPIs"));
        QCOMPARE(test::emptyIcons(&screen), QStringList{});
        QCOMPARE(test::cutLabels(&screen), QStringList{});
        QCOMPARE(test::unreachableButtons(&screen), QStringList{});
        test::grabToPng(&screen, QStringLiteral("supplies_retiradas_light_1366"));

        // João Araújo has withdrawals 1 and 5, both EPI deliveries. The summary follows the
        // filtered rows, and the request count stays at 1 because the filters work on rows already
        // loaded.
        d::choose(tab->destinatarioCombo(), QStringLiteral("João Araújo"));
        test::typeText(tab->searchField(), QStringLiteral("epi"));
        QCOMPARE(d::titles(tab->rows()), (QStringList{"Luva de raspa|Qtd 2", "Luva de raspa|Qtd 1"}));
        QCOMPARE(d::counts(tab), (QStringList{"2", "0", "2"}));
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/supplies/stock/movements").size(), 1);

        // Correct the first one's quantity.
        test::click(tab->rows()[0]->detailsButton());
        // Row 0 is withdrawal 1, hence the PUT to /movements/1 further down. The pointer is filled
        // inside the wait, so the test goes on as soon as the dialog is visible and uses that very
        // dialog.
        QWidget* details = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (details = d::shownDialog(QStringLiteral("Luva de raspa"))) != nullptr; }));
        // The object name prefix separates the detail lines from the dialog's other labels. The
        // comparison also fixes their order, so adding or moving a line in the dialog means
        // changing this list.
        QStringList lines;
        for (QLabel* l : details->findChildren<QLabel*>())
            if (l->objectName().startsWith(QLatin1String("retiradaDetalhe"))) lines << l->text();
        QCOMPARE(lines, (QStringList{"Categoria: EPIs", "Tipo: EPI", "Quantidade: 2",
                                     "Data: 11/03/2025 09:00", "Entregue a: João Araújo", "Crachá: 0042"}));
        test::grabToPng(details, QStringLiteral("supplies_retirada_detalhes"));
        test::click(static_cast<VarkenDialog*>(details)->actionButton(QStringLiteral("Editar")));
        EditarRetiradaDialog* edit = nullptr;
        QVERIFY(test::waitFor([&] {
            return (edit = qobject_cast<EditarRetiradaDialog*>(d::shownDialog("Editar retirada"))) != nullptr;
        }));
        QCOMPARE(edit->itemCombo()->currentText(), QStringLiteral("Luva de raspa"));
        QCOMPARE(edit->tipoCombo()->currentText(), QStringLiteral("EPI (Entrega ao Colaborador)"));
        QCOMPARE(edit->funcionarioCombo()->currentText(), QStringLiteral("João Araújo"));
        QCOMPARE(edit->quantidadeField()->text(), QStringLiteral("2"));
        QCOMPARE(test::cutLabels(edit), QStringList{});
        QCOMPARE(test::fieldsOutside(edit), QStringList{});
        test::grabToPng(edit, QStringLiteral("supplies_editar_retirada"));
        // Typed with a decimal comma as the user writes it; the request body must carry the number
        // 1.5.
        test::replaceText(edit->quantidadeField(), QStringLiteral("1,5"));
        test::click(edit->salvarButton());
        // The second GET is the reload that follows the PUT. A closed dialog and an idle tab alone
        // could both be true before that reload starts, and the rows would still show the old
        // quantity.
        QVERIFY(test::waitFor([&] {
            return d::shownDialog("Editar retirada") == nullptr && d::idle(tab) &&
                   h.fx.server.requestsTo("GET", "/api/supplies/stock/movements").size() == 2;
        }));
        const auto puts = h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/1");
        QCOMPARE(puts.size(), 1);
        // Compared byte for byte, so the order of the keys counts as well as their values.
        // usuario_login is "gerente", the user who corrects, although the withdrawal was recorded
        // by "ana", and an item without variations sends variacao_id as null.
        QCOMPARE(
            puts[0].body,
            QByteArray(
                R"({"item_id":7,"variacao_id":null,"tipo":"SAIDA","quantidade":1.5,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"gerente","observacao":""})"));
        QCOMPARE(granted.context->asked, 1);
        QCOMPARE(SnackBar::current(tab)->text(), QStringLiteral("Retirada atualizada"));
        // The filters stay across the reload.
        QCOMPARE(d::titles(tab->rows()), (QStringList{"Luva de raspa|Qtd 1,5", "Luva de raspa|Qtd 1"}));

        // Delete the other one.
        test::click(tab->rows()[1]->detailsButton());
        // Row 1 is withdrawal 5. Its dialog has the same title as the one opened before, so the
        // title cannot tell them apart; the DELETE to /movements/5 does.
        QVERIFY(test::waitFor(
            [&] { return (details = d::shownDialog(QStringLiteral("Luva de raspa"))) != nullptr; }));
        test::click(static_cast<VarkenDialog*>(details)->actionButton(QStringLiteral("Excluir")));
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor([&] {
            return (confirm = static_cast<VarkenDialog*>(d::shownDialog("Excluir retirada"))) != nullptr;
        }));
        QCOMPARE(confirm->messageLabel()->text(),
                 QStringLiteral("Ao excluir a retirada, a quantidade volta para o estoque de suprimentos."));
        test::grabToPng(confirm, QStringLiteral("supplies_excluir_retirada"));
        test::click(confirm->actionButton(QStringLiteral("Excluir")));
        // Waits for the request, the end of the delete and the shorter list together, since the
        // snack bar and the summary are read straight afterwards.
        QVERIFY(test::waitFor([&] {
            return h.fx.server.requestsTo("DELETE", "/api/supplies/stock/movements/5").size() == 1 &&
                   d::idle(tab) && tab->rows().size() == 1;
        }));
        QCOMPARE(SnackBar::current(tab)->text(), QStringLiteral("Retirada excluída"));
        QCOMPARE(d::counts(tab), (QStringList{"1", "0", "1"}));
        // The code typed for the edit still covers the delete.
        QCOMPARE(granted.context->asked, 1);
    }

    // Withdrawals the server could not give are no empty history: the failed face says so with
    // "Tentar novamente", and a retry after the server is back shows its answer.
    void withdrawalsThatCouldNotBeReadAreNoEmptyHistory_data() {
        // Both rows fail in the same way at first and differ after the retry, where one gets five
        // withdrawals and the other a truly empty history.
        QTest::addColumn<bool>("nenhuma");
        QTest::newRow("the withdrawals") << false;
        QTest::newRow("no withdrawal") << true;
    }
    void withdrawalsThatCouldNotBeReadAreNoEmptyHistory() {
        namespace d = historico_tab_screen_detail;
        QFETCH(bool, nenhuma);
        d::Harness h;
        if (nenhuma) h.srv.movimentos = Json::array();
        bool down = true;
        // Replaces the server's usual answer for this route. The handler holds down and the
        // harness by reference, so flipping down changes the next answer, and the list is written
        // out afresh at each request.
        h.fx.server.on("GET", "/api/supplies/stock/movements", [&](const RecordedRequest&) {
            return FakeResponse::json(
                down ? 503 : 200,
                down ? QByteArray("{}") : QByteArray::fromStdString(h.srv.movimentos.dump()));
        });
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        LoadStateView* load = tab->loadView();
        QCOMPARE(load->face(), LoadStateView::Face::failed);
        QCOMPARE(load->failureText(),
                 QStringLiteral("Não foi possível carregar as retiradas. Tente novamente."));
        QVERIFY(load->retryButton()->isVisibleTo(tab));
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        // "Nenhuma retirada encontrada" also begins with "Nenhum", so this one prefix catches the
        // empty message wherever in the tab it might show.
        for (QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisibleTo(tab))
                QVERIFY2(!label->text().startsWith(QStringLiteral("Nenhum")), qPrintable(label->text()));
        test::grabToPng(&screen, QStringLiteral("supplies_retiradas_failed_1366"));

        // The server must be back before the click, because the retry sends its request with no
        // further input from the test.
        down = false;
        QTest::mouseClick(load->retryButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return load->face() == LoadStateView::Face::content && d::idle(tab); }));
        QVERIFY(load->failureText().isEmpty());
        // The empty label may show just when the answer came and held nothing. Its text is
        // compared in both rows, as the label exists even while it is hidden.
        QCOMPARE(int(tab->rows().size()), nenhuma ? 0 : 5);
        QCOMPARE(tab->emptyLabel()->isVisibleTo(tab), nenhuma);
        QCOMPARE(tab->emptyLabel()->text(), QStringLiteral("Nenhuma retirada encontrada"));
    }

    void customPeriodAppliesOnAplicar() {
        namespace d = historico_tab_screen_detail;
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        // The answer has to be in place before the start button is pressed, as that press asks for
        // the date at once.
        setDatePickerAnswerForTestsHelper(QDate(2025, 3, 10));
        test::click(test::findByName<QPushButton>(tab, QStringLiteral("retiradasFiltrarData")));
        QWidget* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::shownDialog(QStringLiteral("Selecionar Período"))) != nullptr; }));
        auto* inicio = test::findByName<QPushButton>(dialog, QStringLiteral("periodoInicio"));
        // The period dialog writes dates as 2025-02-10, unlike the tab's label with 10/02/2025. It
        // opens on the period in force.
        QCOMPARE(inicio->text(), QStringLiteral("Data Início\n2025-02-10"));
        test::click(inicio);
        QVERIFY(test::waitFor([&] { return inicio->text() == QStringLiteral("Data Início\n2025-03-10"); }));
        test::grabToPng(dialog, QStringLiteral("supplies_selecionar_periodo"));
        test::click(static_cast<VarkenDialog*>(dialog)->actionButton(QStringLiteral("Aplicar")));
        // A second GET shows that "Aplicar" reads the new period from the server; filtering the
        // loaded rows would leave the count at 1.
        QVERIFY(test::waitFor([&] {
            return h.fx.server.requestsTo("GET", "/api/supplies/stock/movements").size() == 2 && d::idle(tab);
        }));
        QCOMPARE(tab->periodLabel()->text(), QStringLiteral("Retiradas de 10/03/2025 até 12/03/2025"));
        // Withdrawals 1, 2 and 3, of 11, 12 and 10 March, remain, so the first day of the period
        // is included. Those of 5 and 1 March drop out.
        QCOMPARE(tab->rows().size(), 3);
        // The answer is set through a free function and outlives this test's locals, so it is
        // taken back here before another test opens a date picker.
        clearDatePickerAnswer();
    }

    void compactShowsTheHandleAndTheSheetFollowsAReload() {
        namespace d = historico_tab_screen_detail;
        d::Harness h;
        test::ScopedConfirmation granted(true);
        GestaoSuprimentosScreen screen(h.services);
        // At 599 pixels wide the tab takes its compact layout, where the list sits in a bottom
        // sheet behind a handle. The other tests with 1366 pixels get the wide list.
        screen.resize(599, 740);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        QVERIFY(tab->compactLayout());
        QVERIFY(tab->handle()->isVisibleTo(tab));
        QCOMPARE(tab->handle()->pillText(), QStringLiteral("5 retiradas"));
        QCOMPARE(tab->periodMenuButton()->text(), QStringLiteral("Período · 10/02/2025 até 12/03/2025"));
        QCOMPARE(test::unreachableButtons(&screen), QStringList{});
        test::grabToPng(&screen, QStringLiteral("supplies_retiradas_light_599"));
        test::click(tab->handle());
        QVERIFY(test::waitFor([&] { return tab->sheet() && tab->sheetRows().size() == 5; }));
        test::grabToPng(screen.window(), QStringLiteral("supplies_retiradas_sheet_599"));
        // Delete from the sheet: it shows the reloaded list.
        test::click(tab->sheetRows()[0]->detailsButton());
        // The first sheet row is the newest withdrawal, number 2, so the details carry the title
        // "Detergente".
        QWidget* details = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (details = d::shownDialog(QStringLiteral("Detergente"))) != nullptr; }));
        test::click(static_cast<VarkenDialog*>(details)->actionButton(QStringLiteral("Excluir")));
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor([&] {
            return (confirm = static_cast<VarkenDialog*>(d::shownDialog("Excluir retirada"))) != nullptr;
        }));
        test::click(confirm->actionButton(QStringLiteral("Excluir")));
        // The sheet stays open during the delete. Its rows must go from 5 to 4 by themselves,
        // without closing it and opening it again, and the handle's count must agree.
        QVERIFY(test::waitFor([&] { return d::idle(tab) && tab->sheetRows().size() == 4; }));
        QCOMPARE(tab->handle()->pillText(), QStringLiteral("4 retiradas"));
    }

    // The narrow layout's sheet tells a failed read as the wide list does: the failed face with
    // "Tentar novamente", a retry shows the answer, and a failed reload keeps the rows under the
    // sentence.
    void compactSheetShowsTheFailedFace() {
        namespace d = historico_tab_screen_detail;
        d::Harness h;
        bool down = true;
        h.fx.server.on("GET", "/api/supplies/stock/movements", [&](const RecordedRequest&) {
            return FakeResponse::json(
                down ? 503 : 200,
                down ? QByteArray("{}") : QByteArray::fromStdString(h.srv.movimentos.dump()));
        });
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(599, 740);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        QVERIFY(tab->compactLayout());
        // A failed read ends the loading too, so the tab becomes idle here with nothing to show.
        QVERIFY(test::waitFor([&] { return d::idle(tab); }));
        test::click(tab->handle());
        QVERIFY(test::waitFor([&] { return tab->sheet() && tab->sheetLoadView(); }));
        LoadStateView* load = tab->sheetLoadView();
        const QString failed = QStringLiteral("Não foi possível carregar as retiradas. Tente novamente.");
        QVERIFY(test::waitFor([&] { return load->face() == LoadStateView::Face::failed; }));
        QCOMPARE(load->failureText(), failed);
        QVERIFY(load->retryButton()->isVisible());
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        for (QLabel* label : tab->sheet()->findChildren<QLabel*>())
            if (label->isVisible())
                QVERIFY2(!label->text().startsWith(QStringLiteral("Nenhum")), qPrintable(label->text()));
        test::grabToPng(screen.window(), QStringLiteral("supplies_retiradas_sheet_failed_599"));

        down = false;
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return d::idle(tab) && tab->sheetRows().size() == 5; }));
        QCOMPARE(load->face(), LoadStateView::Face::content);
        QVERIFY(load->failureText().isEmpty());

        // This failure differs from the first one in that the sheet already has five rows to keep.
        down = true;
        tab->runPeriodAction(QStringLiteral("atualizar"));
        // The tab was idle before the action as well, so the wait also needs the failure text,
        // which the successful retry had cleared.
        QVERIFY(test::waitFor([&] { return d::idle(tab) && load->failureText() == failed; }));
        QCOMPARE(tab->sheetRows().size(), 5);
        // Content and failure sentence hold at the same time here: a failed read without rows
        // takes the whole view, one with rows adds the sentence and the retry button.
        QVERIFY(load->showsContent());
        QVERIFY(load->retryButton()->isVisible());
        test::grabToPng(screen.window(), QStringLiteral("supplies_retiradas_sheet_failed_reload_599"));
    }

    // The deliveries to employees shown go to the print dialog, one block per employee with its
    // signing line; with none shown, a message and nothing printed.
    void printsTheEpiDeliveriesShown() {
        namespace d = historico_tab_screen_detail;
        d::Harness h;
        // Collects the print jobs instead of opening a dialog, so the test can read the PDF and
        // count what was printed.
        test::FakePrintService impressora;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        auto* botao = tab->findChild<QPushButton*>(QStringLiteral("retiradasImprimirEpi"));
        QVERIFY(botao && botao->isVisible());
        test::click(botao);
        QVERIFY(test::waitFor([&] { return impressora.jobs.size() == 1; }));
        // The file name is made from the period shown, with underscores in place of the slashes.
        QCOMPARE(impressora.jobs[0].jobName,
                 QStringLiteral("relatorio_entrega_epi_10_02_2025_at_12_03_2025.pdf"));
        const QString texto = test::pdfText(impressora.jobs[0].pdf);
        QVERIFY2(texto.contains(QStringLiteral("Período: 10/02/2025 até 12/03/2025")), qPrintable(texto));
        QVERIFY(texto.indexOf(QStringLiteral("João Araújo")) < texto.indexOf(QStringLiteral("Maria")));
        // Three glove deliveries, two to João Araújo and one to Maria, but two signing lines, as
        // there is one for each employee and not one for each delivery. The detergent rows are
        // CONSUMO and AJUSTE and stay out.
        QCOMPARE(texto.count(QStringLiteral("Luva de raspa")), 3);
        QVERIFY(!texto.contains(QStringLiteral("Detergente")));
        QCOMPARE(texto.count(QStringLiteral("Assinatura: ")), 2);

        // The search leaves the two detergent withdrawals, none of them a delivery to an employee.
        // The wait on filtradas matters: a click before the filter took effect would print the
        // gloves a second time. It is given the fake clock, unlike the other waits.
        test::typeText(tab->searchField(), QStringLiteral("detergente"));
        QVERIFY(
            test::waitFor([&] { return tab->controller().state().filtradas.size() == 2; }, h.clock.get()));
        test::click(botao);
        QVERIFY(test::waitFor([&] {
            SnackBar* bar = SnackBar::current(tab);
            return bar && bar->text() == QStringLiteral("Nenhuma entrega de EPI no período/filtro atual");
        }));
        QCOMPARE(impressora.jobs.size(), 1);
    }

    // Another item picked while its variations cannot be read: the picker says so with
    // "Tentar novamente" instead of passing for an item without variations, "Salvar" sends
    // nothing, and the retry gives the variations to pick from.
    void variationsThatCouldNotBeReadAreSaidSo_data() { looks_data(); }
    void variationsThatCouldNotBeReadAreSaidSo() {
        namespace d = historico_tab_screen_detail;
        QFETCH(QString, look);
        // Created before the look is changed and before any widget, so its scope encloses both.
        test::ScopedAppLook scoped;
        test::applyLook(look);
        d::Harness h;
        test::ScopedConfirmation granted(true);
        // Item 8 gets a single variation with id 80 and item 7 gets none, so moving from gloves to
        // detergent brings in the variation picker.
        h.srv.variacoes[8] = parseJson(R"([{"id":80,"descricao":"Galão 5 l"}])");
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        // Opens the details directly from the server's first record, withdrawal 1, without going
        // through a row.
        VarkenDialog* details = tab->showRetiradaDetalhes(JsonObject(h.srv.movimentos[0]));
        QVERIFY(test::waitFor([&] { return details->isVisible(); }));
        test::click(details->actionButton(QStringLiteral("Editar")));
        EditarRetiradaDialog* edit = nullptr;
        QVERIFY(test::waitFor([&] {
            return (edit = qobject_cast<EditarRetiradaDialog*>(d::shownDialog("Editar retirada"))) != nullptr;
        }));
        QVERIFY(!edit->variacaoLoad()->isVisible());  // the glove has no variations

        // Set after the edit dialog is open, so the glove's variations were read without trouble
        // and just the next item's read fails.
        h.srv.variacoesStatus = 500;
        d::choose(edit->itemCombo(), QStringLiteral("Detergente"));
        QVERIFY(test::waitFor([&] { return edit->variacaoLoad()->state().isFailed(); }));
        const QString failed =
            QStringLiteral("Não foi possível carregar as variações do item. Tente novamente.");
        QVERIFY(edit->variacaoLoad()->isVisible());
        QCOMPARE(edit->variacaoLoad()->failureText(), failed);
        QVERIFY(edit->variacaoLoad()->retryButton()->isVisible());
        QVERIFY(test::findByText<QLabel>(edit, failed)->isVisible());
        test::grabToPng(edit, QStringLiteral("supplies_editar_retirada_sem_variacoes_") + look);
        QStringList faults = test::lowContrastTexts(edit) + test::cutLabels(edit);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Without the variations the dialog cannot know whether one is needed, so "Salvar" answers
        // with the same sentence, leaves the dialog open and sends no PUT.
        test::click(edit->salvarButton());
        QVERIFY(test::waitFor(
            [&] { return SnackBar::current(edit) && SnackBar::current(edit)->text() == failed; }));
        QVERIFY(d::shownDialog("Editar retirada"));
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/1").isEmpty());

        h.srv.variacoesStatus = 200;
        test::click(edit->variacaoLoad()->retryButton());
        // One entry means the picker holds the real variation alone, with no extra line such as
        // "none" before it.
        QVERIFY(test::waitFor([&] { return edit->variacaoCombo()->count() == 1; }));
        QVERIFY(!edit->variacaoLoad()->state().isFailed());
        QVERIFY(!edit->variacaoLoad()->findChild<QWidget*>(QStringLiteral("loadStateNotice"))->isVisible());
        d::choose(edit->variacaoCombo(), QStringLiteral("Galão 5 l"));
        test::click(edit->salvarButton());
        QVERIFY(test::waitFor([&] {
            return !d::shownDialog("Editar retirada") &&
                   h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/1").size() == 1;
        }));
        // The correction now carries both the new item and its variation, 8 and 80, where the
        // glove sent null.
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/1")[0].body.contains(
            R"("item_id":8,"variacao_id":80)"));
    }

    // Also called by the _data slot of the variations test, so a look added here runs in both.
    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void looks() {
        namespace d = historico_tab_screen_detail;
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::ScopedConfirmation granted(true);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        HistoricoRetiradasTab* tab = d::openTab(screen);
        QVERIFY(tab);
        test::grabToPng(&screen, QStringLiteral("supplies_retiradas_") + look);
        QStringList faint = test::lowContrastTexts(&screen);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        // The details and edit dialogs are separate windows, so the contrast check of the screen
        // does not reach them and each is checked by itself.
        VarkenDialog* details = tab->showRetiradaDetalhes(JsonObject(h.srv.movimentos[0]));
        QVERIFY(test::waitFor([&] { return details->isVisible(); }));
        test::grabToPng(details, QStringLiteral("supplies_retirada_detalhes_") + look);
        faint = test::lowContrastTexts(details);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        test::click(details->actionButton(QStringLiteral("Editar")));
        EditarRetiradaDialog* edit = nullptr;
        QVERIFY(test::waitFor([&] {
            return (edit = qobject_cast<EditarRetiradaDialog*>(d::shownDialog("Editar retirada"))) != nullptr;
        }));
        test::grabToPng(edit, QStringLiteral("supplies_editar_retirada_") + look);
        // Three checks put their findings in one list; when it is not empty, the failure message
        // prints the findings line by line.
        faint = test::lowContrastTexts(edit) + test::fieldsOutside(edit) + test::cutLabels(edit);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        test::click(edit->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !d::shownDialog("Editar retirada") && d::idle(tab); }));
        // "Cancelar" must leave the withdrawal untouched, so no PUT may have gone out.
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/1").isEmpty());
    }

  private:
    // The callback ignores the three dates it is given and returns the same answer at each call.
    // As a plain private function, not a slot, it is not run as a test.
    static void setDatePickerAnswerForTestsHelper(QDate answer) {
        setDatePickerAnswerForTests([answer](QDate, QDate, QDate) { return std::optional<QDate>(answer); });
    }
    static void clearDatePickerAnswer() { setDatePickerAnswerForTests({}); }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc file is included at the end, where
// the class is already known.
VK_TEST_CLASS(HistoricoRetiradasTabTest)
#include "test_historico_retiradas_tab.moc"
