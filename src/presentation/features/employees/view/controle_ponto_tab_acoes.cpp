/*
 * Each press starts a task that opens a dialog or calls the controller, whose state these methods
 * read. Dialogs that can change the tab's data answer with a flag or an optional flag, and an
 * absent flag counts as not saved; only a true one runs the controller's follow-up. The openers
 * return while their dialog is still up, so values needed afterwards are copied into the task or
 * its callback. Card actions work by the row's id and reach onAcao() directly or through
 * onAcaoSheet().
 */
#include "presentation/features/employees/view/controle_ponto_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/utils/ponto_relatorio_pdf.h"
#include "presentation/features/employees/view/ponto_time_control_dialogs.h"
#include "presentation/features/employees/widgets/ponto_empresa_rep_dialog.h"
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/features/employees/widgets/ponto_registro_historico_sheet.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/pdf_preview_screen.h"

#include <QPointer>

// What the tab's buttons and card actions run: the dialogs, the report and the punch actions.
namespace vk {

using ponto_lista::AcaoRegistro;

// Repeating a value is harmless: a second true keeps the notice already up, and false without a
// notice does nothing. Clearing the pointer lets the next true make a new notice without waiting
// for the finished one to be destroyed.
void ControlePontoTab::mostrarProgresso(bool visivel) {
    if (!visivel) {
        if (m_progresso) m_progresso->finish();
        m_progresso = nullptr;
        return;
    }
    if (m_progresso) return;
    // Nothing closes it but the end of the work.
    auto* d = new BusyNotice(this, QStringLiteral("pontoRelatorioProgresso"),
                             QStringLiteral("Gerando relatório de ponto..."));
    m_progresso = d;
    d->show();
}

void ControlePontoTab::imprimirRelatorioPonto() {
    // The lambda captures nothing and takes the tab as an argument. A coroutine keeps its
    // arguments in its own frame, whereas captures would live in the temporary lambda, gone before
    // the first wait ends.
    vk::spawn([](QPointer<ControlePontoTab> tab) -> OwnedTask<void> {
        const std::optional<PontoRelatorioPedido> pedido =
            co_await tab->m_controller->prepararRelatorioPonto();
        if (!pedido) co_return;
        QByteArray pdf;
        QString erro;
        try {
            PdfPageFormat a4;
            // A4 in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 =
            // 841.89.
            a4.width = 595.28;
            a4.height = 841.89;
            pdf =
                co_await pontoRelatorioPdfLayout(pedido->secoes, pedido->empresa, pedido->periodoRotulo)(a4);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        // An exception shows its text after the prefix; a layout that returned no bytes shows the
        // prefix alone.
        if (!erro.isEmpty() || pdf.isEmpty()) {
            SnackBar::show(tab, QStringLiteral("Falha ao gerar relatorio: ") + erro);
            co_return;
        }
        co_await showPdfPreview(tab, pdf, QStringLiteral("Relatorio de Ponto"));
    }(QPointer<ControlePontoTab>(this)));
}
// The history opened from the sheet takes its place over the window; the sheet comes back
// when the history is closed.
void ControlePontoTab::onAcaoSheet(const ponto_lista::LinhaRegistro& linha, AcaoRegistro acao) {
    // Only the history of a row with an id needs the detour; the rest behaves as on the tab's own
    // list.
    if (acao != AcaoRegistro::historico || !linha.id) {
        onAcao(linha, acao);
        return;
    }
    vk::spawn([](QPointer<ControlePontoTab> tab, qint64 id, QString rotulo) -> OwnedTask<void> {
        co_await mostrarPontoRegistroHistoricoSheet(tab, tab->m_dataSource, id, rotulo);
        // The width is read after the wait: a tab widened from 800 to 1000 px meanwhile does not
        // get the sheet back.
        if (tab->width() < kLarguraEstreita) tab->abrirRegistrosBottomSheet();
    }(QPointer<ControlePontoTab>(this), *linha.id, linha.rotuloHistorico));
}

void ControlePontoTab::onAcao(const ponto_lista::LinhaRegistro& linha, AcaoRegistro acao) {
    // The actions address a punch by its id, so a row without one has nothing to act on.
    if (!linha.id) return;
    const qint64 id = *linha.id;
    switch (acao) {
        case AcaoRegistro::historico:
            vk::spawn(mostrarPontoRegistroHistoricoSheet(this, m_dataSource, id, linha.rotuloHistorico));
            return;
        case AcaoRegistro::confirmarRh:
            vk::spawn(m_controller->confirmarInvalidacaoRh(id));
            return;
        case AcaoRegistro::reativar:
            vk::spawn(m_controller->reativarPontoRegistro(id));
            return;
        case AcaoRegistro::invalidar:
            break;
    }
    // Only invalidar gets past the switch. The row itself decides the category, so the user is not
    // asked for it here.
    const PontoCategoriaInvalidacao categoria =
        linha.duplicata ? PontoCategoriaInvalidacao::duplicata : PontoCategoriaInvalidacao::batidaIncorreta;
    vk::spawn(m_controller->invalidarPontoRegistro(id, categoria));
}

void ControlePontoTab::importar(const PontoDispositivoConfig& dispositivo) {
    if (m_controller->state().importando) return;
    vk::spawn(m_controller->importarRegistros(dispositivo, false));
}

// ---- openers: each dialog, then the controller's follow-up when it saved something ----

void ControlePontoTab::abrirConfiguracoes() {
    if (!m_abrirDispositivos) return;
    const QPointer<ControlePontoTab> self(this);
    // The opener is copied into the task, which keeps the callable alive until the settings close.
    // It returns no result, so the controller reloads after every close, changed or not.
    vk::spawn([](QPointer<ControlePontoTab> tab, AbrirDispositivos abrir) -> OwnedTask<void> {
        co_await abrir(tab);
        co_await tab->m_controller->carregar();
    }(self, m_abrirDispositivos));
}

void ControlePontoTab::configurarJornada() {
    // Read again: a journey that failed to load must not open as the defaults.
    spawn(this, m_controller->jornadaParaEditar(), [this](const std::optional<PontoJornadaConfig>& j) {
        if (!j) return;
        spawn(this, mostrarDialogoJornadaEmpresa(this, m_dataSource, *j), [this](bool salvo) {
            if (salvo) spawn(this, m_controller->aposJornadaSalva());
        });
    });
}

void ControlePontoTab::configurarEscala() {
    const std::optional<PontoColaboradorOpcao> opcao = m_controller->colaboradorSelecionado();
    if (!opcao || !opcao->codigoFuncionario) return;
    // Code and name are fixed here, so a selection changed while the dialog is open cannot
    // redirect the reload to another employee.
    const qint64 codigo = *opcao->codigoFuncionario;
    spawn(this, m_controller->jornadaParaEditar(),
          [this, codigo, nome = opcao->nome](const std::optional<PontoJornadaConfig>& j) {
              if (!j) return;
              spawn(this, mostrarDialogoEscalaColaborador(this, codigo, m_dataSource, *j, nome),
                    [this, codigo](std::optional<bool> salvo) {
                        if (salvo.value_or(false))
                            spawn(this, m_controller->carregarEscalaColaborador(codigo));
                    });
          });
}

void ControlePontoTab::cadastrarEmpresa() {
    const QList<PontoDispositivoConfig> dispositivos = m_controller->state().dispositivos;
    if (dispositivos.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Cadastre um dispositivo de ponto antes."));
        return;
    }
    vk::spawn([](QPointer<ControlePontoTab> tab, QList<PontoDispositivoConfig> d) -> OwnedTask<void> {
        co_await mostrarDialogoCadastroEmpresaRep(tab, tab->m_dataSource, d);
    }(QPointer<ControlePontoTab>(this), dispositivos));
}

void ControlePontoTab::cadastrarColaborador() {
    spawn(this,
          mostrarDialogoCadastroColaboradorPonto(this, m_dataSource, m_controller->state().dispositivos),
          [this](bool salvo) {
              if (salvo) spawn(this, m_controller->aposCadastroColaborador());
          });
}

void ControlePontoTab::incluirPontoManual() {
    const std::optional<PontoColaboradorOpcao> opcao = m_controller->colaboradorSelecionado();
    // No selection is allowed: the dialog then opens with neither code nor name. A selected option
    // without a code still passes its name.
    const std::optional<qint64> codigo = opcao ? opcao->codigoFuncionario : std::nullopt;
    const std::optional<QString> nome = opcao ? std::optional<QString>(opcao->nome) : std::nullopt;
    spawn(this,
          mostrarDialogoRegistroPontoManual(codigo, m_controller->state().opcoesColaboradores, this,
                                            m_dataSource, nome),
          [this](std::optional<bool> salvo) {
              if (salvo.value_or(false)) spawn(this, m_controller->aposPontoManual());
          });
}

}  // namespace vk
