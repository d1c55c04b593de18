#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/view/despesas_tab.h"
#include "presentation/features/supplies/view/editar_retirada_dialog.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/historico_retiradas_tab.h"
#include "presentation/features/supplies/view/itens_tab.h"
#include "presentation/features/supplies/view/retirar_item_dialog.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "presentation/features/supplies/widgets/quick_epi_delivery_panel.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/fake_supplies_server.h"
#include "support/supplies_screen_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace vk;

namespace test_supplies_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::FakeSuppliesServer;
using test::Opened;

Json withdrawal(qint64 id, qint64 item, const char* nome, const char* origem, const char* quem,
                const char* data, const Json& qtd) {
    Json m = FakeSuppliesServer::movimento(item, "SAIDA", qtd);
    m["id"] = id;
    m["item_nome"] = nome;
    m["origem"] = origem;
    m["data_movimentacao"] = data;
    if (quem) {
        m["funcionario_nome"] = quem;
        m["codigo_funcionario"] = 31;
        m["matricula_ponto"] = "0042";
    }
    m["usuario_login"] = "ana";
    return m;
}

// The yard's supplies: gloves handed to the employees and a detergent, with their stock and
// their withdrawals of March 2025; the items and the withdrawals' tabs for the manager.
struct Desk : test::SuppliesScreenFixture {
    Desk()
        : SuppliesScreenFixture({QStringLiteral("suprimentos.gerenciar")},
                                QDateTime(QDate(2025, 3, 12), QTime(15, 0))) {
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Limpeza e Conservação"}])");
        srv.itens = Json::array({FakeSuppliesServer::item(7, "Luva de raspa", 1, "par"),
                                 FakeSuppliesServer::item(8, "Detergente neutro", 2, "l")});
        srv.movimentos = Json::array({
            FakeSuppliesServer::movimento(7, "ENTRADA", 10),
            FakeSuppliesServer::movimento(8, "ENTRADA", 6),
            withdrawal(1, 7, "Luva de raspa", "EPI_FUNCIONARIO", "João Araújo", "2025-03-11T09:00:00", 2),
            withdrawal(2, 8, "Detergente neutro", "CONSUMO", nullptr, "2025-03-12T08:00:00", 1.5),
        });
        srv.saldos[QStringLiteral("7")] = 8;
        // A diesel bill of the week, with its line.
        fx.server.onJson("GET", "/api/supplies/expenses", 200, R"({"items":[{"id":11,"valor_total":189.9,
            "categoria_id":1,"subcategoria_nome":"Combustível","subcategoria_icone":"diesel",
            "data_despesa":"2025-03-11","fornecedor":"Posto Sul","itens":[{"item_nome":"Diesel S10",
            "categoria_nome":"Combustível","quantidade":30,"valor_unitario":6.33}]}]})");
        services.itensEstoque = [this]() -> QWidget* {
            ItensTab::Services s;
            s.currentUser = usuario(QStringLiteral("gerente"));
            return new ItensTab(supplies, s);
        };
        services.historicoRetiradas = [this]() -> QWidget* {
            HistoricoRetiradasTab::Services s;
            s.currentUser = usuario(QStringLiteral("gerente"));
            return new HistoricoRetiradasTab(supplies, s);
        };
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }

    // The screen over the whole host window.
    GestaoSuprimentosScreen* screenOn(QWidget* host) {
        auto* screen = new GestaoSuprimentosScreen(services, host);
        screen->resize(host->size());
        screen->show();
        return screen;
    }
};

// The visible house dialog titled `title`, or whose object name is `name`.
VarkenDialog* shownHouseDialog(const QString& title, const QString& name = {}) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w);
            d && d->isVisible() &&
            (name.isEmpty() ? d->titleLabel()->text() == title : d->objectName() == name))
            return d;
    return nullptr;
}

// The details of the diesel bill, as its row's information button on the expenses tab opens them.
VarkenDialog* expenseDetails(Desk& desk, QWidget* host) {
    GestaoSuprimentosScreen* screen = desk.screenOn(host);
    DespesasTab* tab = screen->despesasTab();
    if (!tab || !test::waitFor([&] { return !tab->rows().isEmpty(); })) return nullptr;
    test::click(tab->rows().first()->detailsButton());
    VarkenDialog* details = nullptr;
    (void)test::waitFor(
        [&] { return (details = shownHouseDialog({}, QStringLiteral("despesaDetalhesDialog"))); });
    return details;
}

// The details of the gloves, as the items tab opens them.
VarkenDialog* itemDetails(Desk& desk, QWidget* host) {
    ItensTab* tab = test::SuppliesScreenFixture::openTab<ItensTab>(*desk.screenOn(host), 1);
    if (!tab || tab->rows().isEmpty()) return nullptr;
    test::click(tab->rows().first()->detailsButton());
    VarkenDialog* details = nullptr;
    (void)test::waitFor(
        [&] { return (details = shownHouseDialog({}, QStringLiteral("itemDetalhesDialog"))); });
    return details;
}

// The details of the latest withdrawal (the detergent), as the withdrawals' tab opens them.
VarkenDialog* withdrawalDetails(Desk& desk, QWidget* host) {
    HistoricoRetiradasTab* tab =
        test::SuppliesScreenFixture::openTab<HistoricoRetiradasTab>(*desk.screenOn(host), 2);
    if (!tab || tab->rows().isEmpty()) return nullptr;
    test::click(tab->rows().first()->detailsButton());
    VarkenDialog* details = nullptr;
    (void)test::waitFor(
        [&] { return (details = shownHouseDialog({}, QStringLiteral("retiradaDetalhesDialog"))); });
    return details;
}

// The withdrawals' period of their own, as "Filtrar por data" asks it.
VarkenDialog* withdrawalPeriod(Desk& desk, QWidget* host) {
    HistoricoRetiradasTab* tab =
        test::SuppliesScreenFixture::openTab<HistoricoRetiradasTab>(*desk.screenOn(host), 2);
    auto* filtrar = tab ? tab->findChild<QAbstractButton*>(QStringLiteral("retiradasFiltrarData")) : nullptr;
    if (!filtrar) return nullptr;
    // The narrow layout shows the same action in the period menu; the button is the wide one's.
    filtrar->click();
    VarkenDialog* period = nullptr;
    (void)test::waitFor([&] { return (period = shownHouseDialog(QStringLiteral("Selecionar Período"))); });
    return period;
}

// The gloves handed to João from the quick notes' "EPI" panel, up to its question.
VarkenDialog* epiDelivery(Desk& desk, QWidget* host) {
    QuickEpiDeliveryController::Services services;
    services.supplies = &desk.supplies;
    services.currentUser = Desk::usuario(QStringLiteral("gerente"));
    auto* panel = new QuickEpiDeliveryPanel(std::move(services), host);
    panel->resize(std::min(host->width(), 420), host->height());
    panel->show();
    const auto ready = [panel] {
        const QuickEpiDeliveryState& s = panel->controller().state();
        return !s.loading && !s.saving && s.itemId.has_value() && PendingIo::count() == 0;
    };
    if (!test::waitFor(ready)) return nullptr;
    QComboBox* who = panel->colaboradorCombo();
    const int joao = who->findText(QStringLiteral("João Araújo"));
    if (joao < 0) return nullptr;
    who->setFocus(Qt::TabFocusReason);
    who->setCurrentIndex(joao);
    Q_EMIT who->activated(joao);
    test::click(panel->registrarButton());
    VarkenDialog* question = nullptr;
    (void)test::waitFor([&] { return (question = shownHouseDialog(QStringLiteral("Confirmar entrega"))); });
    return question;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The supplies screen's dialogs and the quick EPI delivery's question, each opened over the host
// window as the screen (or the panel) opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Detalhes da despesa"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             // A record to read, closed by its only button.
             o.dialog = expenseDetails(desk, host);
             o.primary = buttonTitled(o.dialog, QStringLiteral("Fechar"));
             o.wayOut = o.primary;
             return o;
         }},
        {QStringLiteral("Detalhes do item"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             o.dialog = itemDetails(desk, host);
             o.primary = buttonTitled(o.dialog, QStringLiteral("Retirar item"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Fechar"));
             return o;
         }},
        {QStringLiteral("Retirar item"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             if (VarkenDialog* details = itemDetails(desk, host))
                 test::click(details->actionButton(QStringLiteral("Retirar item")));
             RetirarItemDialog* dialog = nullptr;
             (void)test::waitFor([&] {
                 return (dialog = qobject_cast<RetirarItemDialog*>(
                             shownHouseDialog({}, QStringLiteral("retirarItemDialog"))));
             });
             o.dialog = dialog;
             o.primary = dialog ? dialog->retirarButton() : nullptr;
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             return o;
         }},
        {QStringLiteral("Detalhes da retirada"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             // A record to read: no action of its is Enter's.
             o.dialog = withdrawalDetails(desk, host);
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Fechar"));
             return o;
         }},
        {QStringLiteral("Selecionar Período"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             o.dialog = withdrawalPeriod(desk, host);
             o.primary = buttonTitled(o.dialog, QStringLiteral("Aplicar"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             return o;
         }},
        {QStringLiteral("Editar retirada"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             if (VarkenDialog* details = withdrawalDetails(desk, host))
                 test::click(details->actionButton(QStringLiteral("Editar")));
             EditarRetiradaDialog* dialog = nullptr;
             (void)test::waitFor([&] {
                 return (dialog = qobject_cast<EditarRetiradaDialog*>(
                             shownHouseDialog(QStringLiteral("Editar retirada"))));
             });
             o.dialog = dialog;
             o.primary = dialog ? dialog->salvarButton() : nullptr;
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             return o;
         }},
        {QStringLiteral("Excluir retirada"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             if (VarkenDialog* details = withdrawalDetails(desk, host))
                 test::click(details->actionButton(QStringLiteral("Excluir")));
             (void)test::waitFor(
                 [&] { return (o.dialog = shownHouseDialog(QStringLiteral("Excluir retirada"))); });
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             // The stock moves back at once: Enter takes no action there.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Confirmar entrega"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             o.dialog = epiDelivery(desk, host);
             o.primary = buttonTitled(o.dialog, QStringLiteral("Sim"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             return o;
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

}  // namespace test_supplies_dialogs_keys_and_layout_detail

// The supplies screen's dialogs (an expense's details, an item's details and its withdrawal, a withdrawal's
// details, its correction and its deletion, their own period), opened over a window of a 1366 x 768 screen at
// 100, 150 and 200 %, in both looks: each fits the screen, no control cut or under another, no label cut,
// every control named, every Tab stop shows its ring in reading order, Enter presses its primary
// action and Escape answers it as its way out.
class SuppliesDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_supplies_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_supplies_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_supplies_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_supplies_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(SuppliesDialogsKeysAndLayoutTest)
#include "test_supplies_dialogs_keys_and_layout.moc"
