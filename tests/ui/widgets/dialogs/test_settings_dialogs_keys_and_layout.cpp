#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "domain/entities/motorista_item.h"
#include "presentation/features/administracao/view/auditoria_detalhe_dialog.h"
#include "presentation/features/materials/state/materials_screen_state.h"
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "presentation/features/materials/widgets/assign_table_dialog.h"
#include "presentation/features/pesagem/controller/balanca_cadastro_controller.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/features/settings/widgets/custom_color_dialog.h"
#include "presentation/features/settings/widgets/footer_template_input_dialog.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_api_server.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/pesagem/pesagem_veicular_fixture.h"
#include "utils/preference_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace vk;

namespace test_settings_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// What the rows open their dialogs on: a home of their own for what the settings keep on this
// machine, and the fake server.
struct Desk {
    std::unique_ptr<test::TempHome> home = std::make_unique<test::TempHome>();
    test::DataSourceFixture fx;

    Desk() {
        PreferenceStore::resetForTests();
        fx.signIn();
    }
    ~Desk() {
        // The weighbridge's scale reads end, so no screen of the next row waits on their session.
        (void)test::waitFor([] { return balanca_detail::VezSessao::pendentes() == 0; });
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        PreferenceStore::waitForPendingWrites();
        BalancaDvrPerfisPreferences::resetForTests();
        PreferenceStore::resetForTests();
    }
};

// The recorders a search would find: the machine's own address on loopback, so no search leaves
// this machine.
DvrVarreduraOpcoes onLoopback() {
    DvrVarreduraOpcoes opcoes;
    opcoes.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("127.0.0.40");
    };
    return opcoes;
}

CounterpartyOption counterparty(const QString& id, const QString& name, const QString& kind) {
    CounterpartyOption option;
    option.key = id;
    option.id = id;
    option.label = name;
    option.kind = kind;
    return option;
}

// One change of an order, as the audit log lists it.
JsonObject orderEdit() {
    return JsonObject::parse(
        R"({"id":81,"tabela":"pedidos","acao":"UPDATE","usuarioNome":"Ana Luíza Conceição",)"
        R"("dataHora":"2026-01-15T09:30:00","registroId":"55","origem":"Caixa 2",)"
        R"("dadosNovos":{"evento":"edicao_pedido","orderNumber":"55","clientName":"Ferro Velho Ávila",)"
        R"("total":120.5},"dadosAntigos":{"total":100.0}})");
}

template <class D>
Opened shown(D* dialog, const QString& primary, const QString& wayOut) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    // Its way out only rejects it, as Escape does.
    o.escapeRejects = true;
    return o;
}

// The dialog of that class the helper showed over the host, once its first read ended.
template <class D>
D* shownOfClass() {
    D* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The weighbridge screen over the host on the operator's open ticket, its questions the
// program's own (none answered beforehand), its cameras plain labels.
PesagemVeicularScreen* weighbridge(Desk& desk, test::PesagemVeicularFixture& pv, QWidget* host) {
    desk.fx.server.on("GET", "/api/pesagem/tickets/aberto", [](const test::RecordedRequest&) {
        return test::FakeResponse::json(
            200,
            R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"PRIMEIRA_PESAGEM","placa_veiculo":"ABC1D23"}})");
    });
    PesagemVeicularScreen::Services services = pv.services(*desk.fx.dataSource);
    services.perguntar = nullptr;
    auto* screen = new PesagemVeicularScreen(std::move(services), host);
    screen->resize(host->size());
    screen->show();
    (void)test::waitFor(
        [screen] { return screen->cancelarButton()->isEnabled() && screen->controller().state().ticket; });
    return screen;
}

// The dialogs of the settings pages (the coupon's footer, the theme's colour, the scale and the
// cameras), of the weighbridge's drivers, of the price tables and of the audit log, each opened
// over the host window as its page opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Somente mensagem"),
         [](Desk&, QWidget* host) {
             FooterTemplateInputDialog::Options options;
             options.title = QStringLiteral("Somente mensagem");
             options.label = QStringLiteral("Texto do rodape");
             options.hint = QStringLiteral("Volte sempre! Obrigado pela preferencia.");
             options.minLines = 2;
             options.maxLines = 5;
             return shown(new FooterTemplateInputDialog(options, host), QStringLiteral("Usar mensagem"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Cor personalizada"),
         [](Desk&, QWidget* host) {
             return shown(new CustomColorDialog(QColor(0x1E, 0x88, 0xE5), host), QStringLiteral("Aplicar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Balança"),
         [](Desk&, QWidget* host) {
             spawn(host, mostrarDialogoCadastroBalanca(host), [](std::optional<BalancaConfig>) {});
             auto* dialog = shownOfClass<BalancaCadastroDialog>();
             (void)test::waitFor([&] { return dialog && dialog->controller().state().carregado; });
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Salvar e usar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("DVR Intelbras"),
         [](Desk&, QWidget* host) {
             spawn(host, mostrarDialogoCadastroDvr(host, onLoopback()),
                   [](std::optional<DvrCadastroResultado>) {});
             auto* dialog = shownOfClass<DialogoCadastroDvr>();
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Salvar e usar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Cadastrar motorista"),
         [](Desk& desk, QWidget* host) {
             return shown(new MotoristaCadastroDialog(*desk.fx.dataSource, std::nullopt, host),
                          QStringLiteral("Cadastrar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Escolha uma cor"),
         [](Desk&, QWidget* host) {
             return shown(new PriceTableColorPicker(QColor(0x43, 0xA0, 0x47), false, host), QString(),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Vincular tabela"),
         [](Desk&, QWidget* host) {
             return shown(new AssignTableDialog(
                              QStringLiteral("Tabela Sucateiros Região Sul"),
                              {counterparty(QStringLiteral("7"), QStringLiteral("Ferro Velho Ávila"),
                                            QStringLiteral("Fornecedor")),
                               counterparty(QStringLiteral("9"), QStringLiteral("José da Conceição"),
                                            QStringLiteral("Cliente/Fornecedor")),
                               counterparty(QStringLiteral("12"), QStringLiteral("Reciclagem São João Ltda"),
                                            QStringLiteral("Cliente"))},
                              {QStringLiteral("7")}, host),
                          QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Detalhe da auditoria"),
         [](Desk&, QWidget* host) {
             return shown(new AuditoriaDetalheDialog(orderEdit(), false, host), QStringLiteral("Fechar"),
                          QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Cancelar operacao"),
         [](Desk& desk, QWidget* host) {
             static test::PesagemVeicularFixture pv;
             PesagemVeicularScreen* screen = weighbridge(desk, pv, host);
             screen->cancelarButton()->click();
             // It cancels the ticket: Enter belongs to the reason's field, and takes no action.
             Opened o = test::waitForDialog(QStringLiteral("Cancelar operacao"), QString(),
                                            QStringLiteral("Voltar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Novo ticket"),
         [](Desk& desk, QWidget* host) {
             static test::PesagemVeicularFixture pv;
             PesagemVeicularScreen* screen = weighbridge(desk, pv, host);
             screen->novoButton()->click();
             return test::waitForDialog(QStringLiteral("Novo ticket"), QStringLiteral("Criar novo"),
                                        QStringLiteral("Cancelar"));
         }},
        // The driver picker's "Excluir" on a row asks the weighbridge's controller, which asks
        // this (the picker's own row is in the menus table).
        {QStringLiteral("Excluir motorista"),
         [](Desk& desk, QWidget* host) {
             static test::PesagemVeicularFixture pv;
             PesagemVeicularScreen* screen = weighbridge(desk, pv, host);
             MotoristaItem ana;
             ana.id = 7;
             ana.nome = QStringLiteral("Ana Souza Conceição");
             spawn(screen, screen->controller().excluirMotorista(ana), [](bool) {});
             // It takes the driver off the list: Enter takes no action there.
             Opened o = test::waitForDialog(QStringLiteral("Excluir motorista"), QString(),
                                            QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Remover perfil DVR"),
         [](Desk&, QWidget* host) {
             // A profile stored, its card on the page, and its menu's "Remover" as a click gives it.
             BalancaDvrPerfisPreferences::resetForTests();
             (void)test::await(
                 BalancaDvrPerfisPreferences::salvarPerfil(3, 4, std::nullopt, QStringLiteral("Pátio")));
             auto* card = new BalancaDvrPerfisSettingsSection(host);
             card->show();
             Opened o;
             if (!test::waitFor([card] { return !card->isLoading() && !card->rowMenus().isEmpty(); }))
                 return o;
             card->rowMenus().first()->menu()->actions().at(1)->trigger();
             o = test::waitForDialog(QStringLiteral("Remover perfil DVR"), QString(),
                                     QStringLiteral("Cancelar"));
             // The removal cannot be undone: Enter takes no action there.
             o.enterTakesNothing = true;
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

}  // namespace test_settings_dialogs_keys_and_layout_detail

// The dialogs of the settings pages, the weighbridge's drivers, the price tables and the audit
// log, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each
// fits the screen, no control cut or under another, no label cut, every control named, every Tab
// stop shows its ring in reading order, Enter presses its primary action and Escape answers it as
// its way out.
class SettingsDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_settings_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_settings_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_settings_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_settings_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS_IN_PARTS(SettingsDialogsKeysAndLayoutTest, 2)
#include "test_settings_dialogs_keys_and_layout.moc"
