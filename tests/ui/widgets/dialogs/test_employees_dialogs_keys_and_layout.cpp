#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/formatting/br_format.h"
#include "core/io/pending_io.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/utils/employee_details_rules.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"
#include "presentation/features/employees/utils/salario_base_rules.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/employee_colaborador_form_dialog.h"
#include "presentation/features/employees/view/ponto_time_control_dialogs.h"
#include "presentation/features/employees/widgets/payment_form_dialog.h"
#include "presentation/features/employees/widgets/ponto_empresa_rep_dialog.h"
#include "presentation/features/employees/widgets/ponto_invalidacao_dialogs.h"
#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"
#include "presentation/features/employees/widgets/salario_base_dialog.h"
#include "presentation/features/employees/widgets/sugestao_ponto_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "services/ponto/pagamento_sugestao.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "support/close_dialogs.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_evo_clock.h"
#include "support/fake_ponto_server.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

using namespace vk;

namespace test_employees_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::waitForDialog;

// What the rows open their dialogs on: the fake server, with the company the clock form reads
// and, once a row asks for it, the time control's routes.
struct Desk {
    test::FakePontoServer ponto;
    test::DataSourceFixture fx;
    // The clock's own web server, for the rows that write to it.
    std::unique_ptr<test::FakeEvoClock> evo;
    bool admin = false;
    // The server keeps its answers to the employees' schedules back.
    bool holdSchedules = false;

    Desk() {
        fx.signIn();
        fx.server.onJson("GET", "/empresa/logada", 200,
                         R"({"empresa":{"razao_social":"Reciclagem São João Ltda","rua":"Rua das Acácias",)"
                         R"("numero":"1200","cidade":"São José dos Pinhais","uf":"PR",)"
                         R"("cnpj":"12.345.678/0001-90"}})");
    }
    ~Desk() {
        // An answer a row kept back goes now, so nothing waits on it past the row.
        for (int i = 0; i < fx.server.heldCount(); ++i) fx.server.releaseHeld(i);
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        if (admin) PermissionService::resetForTests();
    }

    // The time control over the host for an administrator: two employees with the day's punches,
    // neither chosen, so the report asks whom it prints.
    ControlePontoTab* timeClockOn(QWidget* host) {
        PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
        admin = true;
        ponto.instalar(fx.server);
        if (holdSchedules)
            fx.server.on("GET", "/api/ponto/escala", [](const test::RecordedRequest&) {
                test::FakeResponse r{404, "{}"};
                r.held = true;
                return r;
            });
        const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "));
        const QList<std::pair<QString, QString>> pessoas = {
            {QStringLiteral("12345678901"), QStringLiteral("Ana Luíza Conceição de Araújo")},
            {QStringLiteral("98765432100"), QStringLiteral("José Gonçalves")}};
        int id = 1;
        for (const auto& [cpf, nome] : pessoas) {
            QJsonObject f;
            f.insert(QStringLiteral("codigo"), 11 + id);
            f.insert(QStringLiteral("nome"), nome);
            f.insert(QStringLiteral("cpf_cnpj"), cpf);
            f.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
            ponto.funcionarios.append(f);
            for (const char* hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                ponto.registros.append(
                    test::FakePontoServer::batida(id++, hoje + QString::fromLatin1(hora), cpf, nome));
        }
        auto* tab = new ControlePontoTab(*fx.dataSource, {}, host);
        tab->resize(host->size());
        tab->show();
        (void)test::waitFor([tab] {
            return !tab->controller()->state().carregando && tab->controller()->state().registrosLidos &&
                   !tab->controller()->colaboradoresComRegistrosAtivos().isEmpty();
        });
        return tab;
    }

    // The period's report from the time control's "Relatorio PDF", both employees ticked.
    void timeClockReport(QWidget* host) {
        ControlePontoTab* tab = timeClockOn(host);
        auto* relatorio = tab->findChild<QToolButton*>(QStringLiteral("pontoRelatorioPdf"));
        if (!relatorio) return;
        test::click(relatorio);
        const Opened escolha = waitForDialog(QStringLiteral("Colaboradores no relatorio"),
                                             QStringLiteral("Gerar PDF"), QStringLiteral("Cancelar"));
        test::click(escolha.primary);
    }
};

// A clock of the yard; at a port where nothing answers, so what it holds is never read.
PontoDispositivoConfig portaria() {
    PontoDispositivoConfig clock;
    clock.id = QStringLiteral("p");
    clock.nome = QStringLiteral("Portaria");
    clock.host = QStringLiteral("127.0.0.1");
    clock.porta = test::closedLoopbackPort();
    clock.padrao = true;
    return clock;
}

PontoColaboradorOpcao colaborador(qint64 codigo, const QString& nome) {
    PontoColaboradorOpcao opcao;
    opcao.refPonto = QString::number(codigo);
    opcao.nome = nome;
    opcao.codigoFuncionario = codigo;
    return opcao;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialogs of the employees' view (the form, the payments, the base salary) and of the time
// control besides its schedules (its report and the notice while it is made, the employer's
// record and the clock's refusal of it), each opened over the host window as its screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Cadastrar colaborador"),
         [](Desk&, QWidget* host) {
             auto* dialog = new EmployeeColaboradorFormDialog(
                 std::nullopt, {portaria()},
                 [](EmployeeCampos, std::optional<qint64>) -> QCoro::Task<bool> { co_return false; }, {},
                 host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Salvar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Adicionar pagamento"),
         [](Desk&, QWidget* host) {
             employee_payments::FormularioPagamento form = employee_payments::formularioAdicionar(
                 QStringLiteral("Ana Luíza Conceição"), 1850.0, QDateTime(QDate(2026, 1, 30), QTime(0, 0)));
             spawn(host, mostrarFormularioPagamento(host, form),
                   [](std::optional<employee_payments::PagamentoEnviado>) {});
             Opened o = waitForDialog(form.titulo, form.botao, QStringLiteral("Cancelar"));
             // The payment form goes by its object name, its title being the employee's.
             if (o.dialog && o.dialog->objectName() != QStringLiteral("dialogoPagamento")) o.dialog = nullptr;
             return o;
         }},
        // The questions the employees' views ask through the house confirmation, with their own
        // titles and texts: what each needs on screen first (a paid payment, an active employee, a
        // duplicated punch) is a fixture of its own, and the keys and the layout are the helper's.
        {QStringLiteral("Excluir pagamento"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   showConfirmActionDialog(
                       host, QStringLiteral("Excluir pagamento"),
                       fmt::keepMoneyTogether(employee_payments::perguntaExcluir(1850.0, QDate(2026, 1, 30))),
                       QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true),
                   [](bool) {});
             // Deleting a payment takes it off the employee's history: Enter takes no action there.
             Opened o =
                 waitForDialog(QStringLiteral("Excluir pagamento"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Confirmar desligamento"),
         [](Desk&, QWidget* host) {
             Employee e;
             e.codigo = 31;
             e.nome = QStringLiteral("João Araújo");
             spawn(host,
                   showConfirmActionDialog(host, QStringLiteral("Confirmar desligamento"),
                                           employee_details::perguntaDesligamento(e),
                                           QStringLiteral("Desligar"), QStringLiteral("Cancelar"), true),
                   [](bool) {});
             Opened o = waitForDialog(QStringLiteral("Confirmar desligamento"), QString(),
                                      QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Invalidar duplicata"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   showConfirmActionDialog(
                       host, QStringLiteral("Invalidar duplicata?"),
                       QStringLiteral("A batida 08:02 sera marcada como invalida (categoria "
                                      "Duplicata).\n\nBase proxima: 08:01"),
                       QStringLiteral("Invalidar")),
                   [](bool) {});
             return waitForDialog(QStringLiteral("Invalidar duplicata?"), QStringLiteral("Invalidar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Não disponível"),
         [](Desk&, QWidget* host) {
             VarkenDialogOptions o;
             o.type = VarkenDialogType::warning;
             o.title = QStringLiteral("Não disponível");
             o.message = QStringLiteral("Registro sem identificador (id); exclusão não é suportada.");
             o.actions = {VarkenDialogAction{QStringLiteral("OK"), QVariant(), true, false}};
             spawn(host, showVarkenDialog(host, std::move(o)), [](QVariant) {});
             return waitForDialog(QStringLiteral("Não disponível"), QStringLiteral("OK"),
                                  QStringLiteral("OK"));
         }},
        {QStringLiteral("Alterar salario base"),
         [](Desk&, QWidget* host) {
             salario_base::Entrada entrada;
             entrada.nome = QStringLiteral("Ana Luíza Conceição");
             entrada.salarioAtual = 1850.0;
             entrada.periodicidade = QStringLiteral("mensal");
             entrada.dia = 5;
             spawn(host, mostrarSalarioBaseDialog(host, entrada),
                   [](std::optional<salario_base::Resultado>) {});
             return waitForDialog(QStringLiteral("Alterar salario base"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Sugestao pelo ponto"),
         [](Desk&, QWidget* host) {
             spawn(
                 host,
                 mostrarSugestaoPonto(host, {LinhaSugestao{QStringLiteral("Período: 01/01/2026 a 15/01/2026"),
                                                           LinhaSugestao::Estilo::negrito},
                                             LinhaSugestao{QStringLiteral("Dias trabalhados: 11 de 11")},
                                             LinhaSugestao{QStringLiteral("Horas extras: 3h20")},
                                             LinhaSugestao{QStringLiteral("Valor sugerido: R$ 925,00"),
                                                           LinhaSugestao::Estilo::negrito, true}}),
                 [](std::optional<bool>) {});
             return waitForDialog(QStringLiteral("Sugestao pelo ponto"), QStringLiteral("Usar no pagamento"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Invalidar batida"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   mostrarDialogoInvalidarPontoRegistro(
                       host, false, QStringLiteral("O dia ficará com número ímpar de batidas.")),
                   [](std::optional<PontoInvalidarResultado>) {});
             // Invalidating takes the punch out of the day's count: Enter takes no action there.
             Opened o =
                 waitForDialog(QStringLiteral("Invalidar batida?"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Reativar batida"),
         [](Desk&, QWidget* host) {
             spawn(host, mostrarDialogoInvalidarPontoRegistro(host, true),
                   [](std::optional<PontoInvalidarResultado>) {});
             return waitForDialog(QStringLiteral("Reativar batida?"), QStringLiteral("Reativar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Confirmar invalidacao"),
         [](Desk&, QWidget* host) {
             spawn(host, mostrarDialogoConfirmarInvalidacaoRh(host), [](std::optional<QString>) {});
             return waitForDialog(QStringLiteral("Confirmar invalidacao?"), QStringLiteral("Confirmar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Colaboradores no relatorio"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   mostrarDialogoColaboradoresRelatorioPonto(
                       host, {colaborador(7, QStringLiteral("Ana Luíza Conceição")),
                              colaborador(8, QStringLiteral("José Antônio da Silva")),
                              colaborador(9, QStringLiteral("Márcia Gonçalves"))}),
                   [](std::optional<QList<PontoColaboradorOpcao>>) {});
             return waitForDialog(QStringLiteral("Colaboradores no relatorio"), QStringLiteral("Gerar PDF"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Importar registros do ponto"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   mostrarDialogoImportarDesde(host, QDateTime(QDate(2026, 1, 15), QTime(8, 0)),
                                               QStringLiteral("Portaria Norte")),
                   [](std::optional<QDateTime>) {});
             return waitForDialog(QStringLiteral("Importar registros do ponto"), QStringLiteral("Importar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Empresa no REP"),
         [](Desk& desk, QWidget* host) {
             spawn(host, mostrarDialogoCadastroEmpresaRep(host, *desk.fx.dataSource, {portaria()}),
                   [](bool) {});
             Opened o = waitForDialog(QStringLiteral("Empresa no REP"), QStringLiteral("Salvar no REP"),
                                      QStringLiteral("Cancelar"));
             (void)test::waitFor([&] {
                 auto* form =
                     o.dialog ? o.dialog->findChild<QWidget*>(QStringLiteral("empresaRepForm")) : nullptr;
                 return form && form->isVisibleTo(o.dialog);
             });
             return o;
         }},
        {QStringLiteral("Nao foi possivel gravar no REP"),
         [](Desk& desk, QWidget* host) {
             // The clock takes the employer's record and drops the connection, as this model does.
             desk.evo = std::make_unique<test::FakeEvoClock>();
             desk.evo->aceitarLogin();
             desk.evo->server.on("POST", "/api/enterprise", [](const test::RecordedRequest&) {
                 test::FakeResponse r;
                 r.dropConnection = true;
                 return r;
             });
             spawn(host, mostrarDialogoCadastroEmpresaRep(host, *desk.fx.dataSource, {portaria()}),
                   [](bool) {});
             const Opened form = waitForDialog(QStringLiteral("Empresa no REP"),
                                               QStringLiteral("Salvar no REP"), QStringLiteral("Cancelar"));
             (void)test::waitFor([&] { return form.primary && form.primary->isEnabled(); });
             test::click(form.primary);
             // The refusal over the form, which stays open behind it.
             return waitForDialog(QStringLiteral("Nao foi possivel gravar no REP"),
                                  QStringLiteral("Abrir painel web"), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Relatorio de Ponto"),
         [](Desk& desk, QWidget* host) {
             desk.timeClockReport(host);
             Opened o;
             (void)test::waitFor([&] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* p = qobject_cast<PdfPreviewScreen*>(w);
                         p && p->isVisible() && p->title() == QStringLiteral("Relatorio de Ponto"))
                         o.dialog = p;
                 return o.dialog != nullptr;
             });
             auto* preview = qobject_cast<PdfPreviewScreen*>(o.dialog.data());
             if (!preview) return o;
             (void)test::waitFor([preview] { return preview->view()->isReady(); });
             (void)test::waitFor([] { return PendingIo::count() == 0; });
             // Its way out only closes it, as Escape does.
             o.wayOut = preview->closeButton();
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Gerando o relatorio de ponto"),
         [](Desk& desk, QWidget* host) {
             // The employees' schedules are read while the notice shows: the server holds the
             // first answer, so it stays up.
             desk.holdSchedules = true;
             desk.timeClockReport(host);
             Opened o;
             o.dialog = test::waitForDialogNamed(QStringLiteral("pontoRelatorioProgresso"));
             (void)test::waitFor([&] { return desk.fx.server.heldCount() == 1; });
             // Nothing to press: only the report's end closes it.
             o.escapeKeepsIt = true;
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays, with the scales
// where they show. A failing row of theirs is an expected failure that prints the faults; one that
// passes fails, to take the dialog off the list. The list only shrinks.
test::KnownFault knownFaults(const QString& dialog) {
    static const QHash<QString, test::KnownFault> known = {};
    return known.value(dialog);
}

}  // namespace test_employees_dialogs_keys_and_layout_detail

// The dialogs of the employees' view and of the time control besides its schedules, opened over
// a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no
// control cut or under another, no label cut, every control named, every Tab stop shows its ring
// in reading order, Enter presses its primary action and Escape answers it as its way out.
class EmployeesDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_employees_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_employees_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_employees_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_employees_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(EmployeesDialogsKeysAndLayoutTest)
#include "test_employees_dialogs_keys_and_layout.moc"
