/*
 * Drives the stock items tab of the supplies screen against a fake supplies server, from the list
 * through the details to the withdrawal dialog and back to the lower balance. Each test builds a
 * Harness, changes the server's data or statuses where it needs to, and opens the screen from the
 * harness's services. The balances in the list come from the movements, while the withdrawal
 * dialog shows the one kept in srv.saldos, so a test that changes stock has to keep both in mind.
 * Dialogs are found by type and object name among the visible windows.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/itens_tab.h"
#include "presentation/features/supplies/view/retirar_item_dialog.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "support/data_source_fixture.h"
#include "support/fake_supplies_server.h"
#include "support/screen_checks.h"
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
using vk::test::FakeSuppliesServer;

namespace itens_tab_screen_test_detail {

// The register of these tests: gloves, a big bag of the packaging category and tape that is
// never moved; the "Itens em estoque" tab for the operator "ana".
struct Harness : test::SuppliesScreenFixture {
    // Gloves have 10 in and nothing out, the big bag 6 in and 3.5 out, which leaves 2.5. The tape
    // has no movement and so must not appear in the list. The category 3 it names is not among the
    // categories, which does no harm as its row is never shown.
    explicit Harness(const QStringList& rights = {QStringLiteral("suprimentos.gerenciar")})
        : SuppliesScreenFixture(rights) {
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Embalagens e Logística"}])");
        srv.itens = Json::array({FakeSuppliesServer::item(7, "Luva de raspa", 1, "par"),
                                 FakeSuppliesServer::item(8, "Big bag", 2, ""),
                                 FakeSuppliesServer::item(9, "Fita", 3, "m", true)});
        srv.movimentos = Json::array({FakeSuppliesServer::movimento(7, "ENTRADA", 10),
                                      FakeSuppliesServer::movimento(8, "ENTRADA", 6),
                                      FakeSuppliesServer::movimento(8, "SAIDA", 3.5)});
        // The dialog's balance for item 7, set to agree with the movements above. A variation has
        // a key of its own, such as "7/70".
        srv.saldos[QStringLiteral("7")] = 10;
        // Keeps a pointer to this harness, so the harness has to be declared before the screen and
        // be destroyed after it.
        services.itensEstoque = [this]() -> QWidget* {
            ItensTab::Services s;
            s.currentUser = usuario(QStringLiteral("ana"));
            return new ItensTab(supplies, s);
        };
    }
};

ItensTab* openTab(GestaoSuprimentosScreen& screen) {
    return test::SuppliesScreenFixture::openTab<ItensTab>(screen, 1);
}

// Asks for type, visibility and object name together, so a closed dialog that still exists counts
// as gone. The tests use it both ways: non-null means opened, null means closed.
template <class D>
D* shown(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible() && d->objectName() == name) return d;
    return nullptr;
}

// One string per row with title, balance and category, such as "Luva de raspa|10 PAR|EPIs". A row
// without a subtitle label gives "-" instead of a null access.
QStringList rowTexts(ItensTab* tab) {
    QStringList out;
    for (SuppliesCompactCard* row : tab->rows())
        out << row->titleLabel()->text() + "|" + row->valueLabel()->text() + "|" +
                   (row->subtitleLabel() ? row->subtitleLabel()->text() : QStringLiteral("-"));
    return out;
}

// Chooses by position with the arrow keys, from either side. The limit of 20 ends the loop when
// the list is shorter than the index asked for.
void pick(QComboBox* combo, int index) {
    combo->setFocus(Qt::TabFocusReason);
    // Down from no choice lands on the first entry.
    for (int step = 0; step < 20 && combo->currentIndex() < index; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    for (int step = 0; step < 20 && combo->currentIndex() > index; ++step) QTest::keyClick(combo, Qt::Key_Up);
}

}  // namespace itens_tab_screen_test_detail

// The tests are independent: each has its own harness and server data, and a balance lowered in
// one does not carry over to another.
class ItensTabScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after each test and data row and removes dialogs left open, so that shown() cannot find
    // one from an earlier test.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    // An EPI delivery of two pairs of gloves, from the list to the lower balance.
    void withdrawsTwoAsEpiAndTheBalanceFollows() {
        namespace d = itens_tab_screen_test_detail;
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        ItensTab* tab = d::openTab(screen);
        QVERIFY(tab);
        // Two rows, not three, as the tape has no stock. Whole balances show no decimals and the
        // others show two; the unit is in capitals, and the big bag's empty unit becomes "un".
        QCOMPARE(d::rowTexts(tab), (QStringList{QStringLiteral("Luva de raspa|10 PAR|EPIs"),
                                                QStringLiteral("Big bag|2,50 un|Embalagens e Logística")}));
        // The icon name is a dynamic property, and it is valid just on widgets that were given
        // one. The order must match the rows: "shield" for EPIs, "inventory_2" for the packaging
        // category.
        QStringList icons;
        for (QWidget* avatar : tab->findChildren<QWidget*>())
            if (avatar->property("vkIconName").isValid()) icons << avatar->property("vkIconName").toString();
        QCOMPARE(icons, (QStringList{"shield", "inventory_2"}));
        QCOMPARE(test::emptyIcons(&screen), QStringList{});
        QCOMPARE(test::cutLabels(&screen), QStringList{});
        test::grabToPng(&screen, QStringLiteral("supplies_itens_light_1366"));

        test::click(tab->rows()[0]->detailsButton());
        VarkenDialog* details = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (details = d::shown<VarkenDialog>("itemDetalhesDialog")) != nullptr; }));
        QCOMPARE(details->titleLabel()->text(), QStringLiteral("Luva de raspa"));
        QCOMPARE(test::findByName<QLabel>(details, "itemDetalhesCategoria")->text(),
                 QStringLiteral("Categoria: EPIs"));
        QCOMPARE(test::findByName<QLabel>(details, "itemDetalhesSaldo")->text(),
                 QStringLiteral("Saldo disponível: 10 PAR"));
        QCOMPARE(test::findByName<QLabel>(details, "itemDetalhesRegistrado")->text(),
                 QStringLiteral("Registrado: 10 PAR"));
        // Nothing has gone out of the gloves, so the details leave out the "Retirado" line instead
        // of showing zero.
        QVERIFY(!test::findByName<QLabel>(details, "itemDetalhesRetirado"));
        QCOMPARE(test::emptyIcons(details), QStringList{});
        test::grabToPng(details, QStringLiteral("supplies_item_detalhes"));
        test::click(details->actionButton(QStringLiteral("Retirar item")));

        RetirarItemDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::shown<RetirarItemDialog>("retirarItemDialog")) != nullptr; }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Retirar: Luva de raspa"));
        QCOMPARE(dialog->saldoLabel()->text(), QStringLiteral("Saldo atual: 10,00"));
        // The gloves have no variations in this test, so the dialog has no variation picker at
        // all, not a hidden one.
        QVERIFY(!dialog->variacaoCombo());
        // The cast gives both sides the same type, which QCOMPARE needs. The quantity has the
        // focus from the start, ready for typing.
        QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->quantidadeField()));
        QVERIFY(!dialog->funcionarioCombo()->isVisibleTo(dialog));
        d::pick(dialog->tipoCombo(), 1);
        QCOMPARE(dialog->tipoCombo()->currentText(), QStringLiteral("EPI (Entrega ao Colaborador)"));
        QVERIFY(dialog->funcionarioCombo()->isVisibleTo(dialog));
        // Without the employee the dialog stays and says why.
        test::replaceText(dialog->quantidadeField(), QStringLiteral("2"));
        test::click(dialog->retirarButton());
        QVERIFY(test::waitFor([&] {
            SnackBar* bar = SnackBar::current(dialog);
            return bar && bar->text() == QStringLiteral("Selecione o funcionário para entrega de EPI");
        }));
        QVERIFY(dialog->isVisible());
        // The picker starts without a choice, at index -1, so one press of Down reaches João
        // Araújo at index 0.
        d::pick(dialog->funcionarioCombo(), 0);
        QCOMPARE(dialog->funcionarioCombo()->currentText(), QStringLiteral("João Araújo"));
        test::typeText(dialog->observacaoField(), QStringLiteral("Troca mensal"));
        QCOMPARE(test::cutLabels(dialog), QStringList{});
        QCOMPARE(test::unreachableButtons(dialog), QStringList{});
        test::grabToPng(dialog, QStringLiteral("supplies_retirar_dialog_light"));
        // Return in the note is the same press as the button.
        test::pressKey(dialog->observacaoField(), Qt::Key_Return);
        // Either the request is still running and the button is disabled, or it is finished and
        // the dialog is closed. Both keep a second press from sending the withdrawal again, as the
        // single POST below confirms.
        QVERIFY(!dialog->retirarButton()->isEnabled() || !dialog->isVisible());
        QVERIFY(test::waitFor([&] { return d::shown<RetirarItemDialog>("retirarItemDialog") == nullptr; }));
        const auto posts = h.fx.server.requestsTo("POST", "/api/supplies/stock/movements");
        QCOMPARE(posts.size(), 1);
        // Compared byte for byte, key order included. The code 31 is that of João Araújo, and
        // there is no variacao_id key for an item without variations.
        QCOMPARE(
            posts[0].body,
            QByteArray(
                R"({"item_id":7,"tipo":"SAIDA","quantidade":2.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"ana","observacao":"Troca mensal"})"));
        QCOMPARE(SnackBar::current(tab)->text(), QStringLiteral("Retirada registrada"));
        // 10 minus the 2 withdrawn gives 8, so the list was refreshed after the POST.
        QCOMPARE(d::rowTexts(tab).first(), QStringLiteral("Luva de raspa|8 PAR|EPIs"));
    }

    // An employee register the server could not give opens no withdrawal on an empty picker: the
    // tab says so and keeps its items; the next try reads the employees again and opens.
    void unreadEmployeesOpenNoWithdrawal() {
        namespace d = itens_tab_screen_test_detail;
        d::Harness h;
        h.srv.funcionarios = parseJson(R"([{"codigo":31,"nome":"João Araújo"}])");
        // Set before the screen is built, so the employees cannot have been read successfully
        // earlier.
        h.srv.funcionariosStatus = 500;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        ItensTab* tab = d::openTab(screen);
        QVERIFY(tab);
        QCOMPARE(d::rowTexts(tab).size(), 2);
        // Opens the withdrawal directly with the glove's record, skipping the details dialog.
        tab->openRetirarDialog(JsonObject(h.srv.itens[0]));
        QVERIFY(test::waitFor([&] {
            SnackBar* bar = SnackBar::current(tab);
            return bar && bar->text() ==
                              QStringLiteral("Não foi possível carregar os colaboradores. Tente novamente.");
        }));
        QVERIFY(!d::shown<RetirarItemDialog>("retirarItemDialog"));
        QCOMPARE(d::rowTexts(tab).size(), 2);

        // The same open tab is used again: the failed read must not be remembered as an empty
        // register, or the picker would come up with no one in it.
        h.srv.funcionariosStatus = 200;
        tab->openRetirarDialog(JsonObject(h.srv.itens[0]));
        RetirarItemDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::shown<RetirarItemDialog>("retirarItemDialog")) != nullptr; }));
        d::pick(dialog->tipoCombo(), 1);
        QCOMPARE(dialog->funcionarioCombo()->count(), 1);
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return d::shown<RetirarItemDialog>("retirarItemDialog") == nullptr; }));
    }

    void withoutTheRightThereIsNoRetirarItem() {
        namespace d = itens_tab_screen_test_detail;
        // This right opens the screen but does not allow withdrawals, so the details may be read
        // and offer no way on.
        d::Harness h({QStringLiteral("nav.suprimentos")});
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        ItensTab* tab = d::openTab(screen);
        QVERIFY(tab);
        // Row 1 is the big bag. Its 3.5 taken out bring the "Retirado" line that the gloves do not
        // have.
        VarkenDialog* details = tab->showItemDetalhes(1);
        QVERIFY(details);
        QVERIFY(!details->actionButton(QStringLiteral("Retirar item")));
        QCOMPARE(test::findByName<QLabel>(details, "itemDetalhesRetirado")->text(),
                 QStringLiteral("Retirado: 3,50 un"));
        test::click(details->actionButton(QStringLiteral("Fechar")));
    }

    void nothingInStock() {
        namespace d = itens_tab_screen_test_detail;
        d::Harness h;
        // The items and the balance of 10 in srv.saldos stay as they were; without movements the
        // list has no stock to show.
        h.srv.movimentos = Json::array();
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        ItensTab* tab = d::openTab(screen);
        QVERIFY(tab);
        QVERIFY(tab->emptyLabel()->isVisibleTo(tab));
        QCOMPARE(tab->emptyLabel()->text(), QStringLiteral("Nenhum item com estoque"));
    }

    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void looks() {
        namespace d = itens_tab_screen_test_detail;
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        d::Harness h;
        // Two variations of the gloves with balances of 4 and 6, together the 10 of the list, so a
        // dialog showing the item's total instead of the variation's would be noticed.
        h.srv.variacoes[7] =
            parseJson(R"([{"id":70,"descricao":"Tamanho M"},{"id":72,"descricao":"Tamanho G"}])");
        h.srv.saldos[QStringLiteral("7/70")] = 4;
        h.srv.saldos[QStringLiteral("7/72")] = 6;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        ItensTab* tab = d::openTab(screen);
        QVERIFY(tab);
        test::grabToPng(&screen, QStringLiteral("supplies_itens_") + look);
        QStringList faint = test::lowContrastTexts(&screen);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        tab->openRetirarDialog(JsonObject(h.srv.itens[0]));
        RetirarItemDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::shown<RetirarItemDialog>("retirarItemDialog")) != nullptr; }));
        // The first variation is already chosen when the dialog opens, so its 4 shows without a
        // pick.
        QCOMPARE(dialog->saldoLabel()->text(), QStringLiteral("Saldo atual: 4,00"));
        // Another variation: its own balance.
        d::pick(dialog->variacaoCombo(), 1);
        // The balance of the second variation may arrive after the pick, hence a wait and not a
        // direct comparison.
        QVERIFY(test::waitFor(
            [&] { return dialog->saldoLabel()->text() == QStringLiteral("Saldo atual: 6,00"); }));
        // Choosing EPI brings out the employee picker, so the picture and the contrast and layout
        // checks cover it too.
        d::pick(dialog->tipoCombo(), 1);
        test::grabToPng(dialog, QStringLiteral("supplies_retirar_dialog_") + look);
        faint = test::lowContrastTexts(dialog) + test::fieldsOutside(dialog);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        QCOMPARE(test::cutLabels(dialog), QStringList{});
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return d::shown<RetirarItemDialog>("retirarItemDialog") == nullptr; }));
        // Both picks and the balance reads happened, but "Cancelar" must not record a withdrawal.
        QVERIFY(h.fx.server.requestsTo("POST", "/api/supplies/stock/movements").isEmpty());
    }
};

// The moc file follows the class because a Q_OBJECT class defined in a .cpp needs it included
// there.
VK_TEST_CLASS(ItensTabScreenTest)
#include "test_itens_tab.moc"
