/*
 * Carries out what the user picks in the list of finished operations: copying a code, printing,
 * cancelling, and a load's detail, ticket, A4 document and term. executar() sends each action
 * either to a flow here or to the section controller, which holds the list, its busy flag and the
 * default data source. The flows check rights and status, ask or read what they need, and test
 * montado() after waits, since the view may have gone meanwhile. The state here is small: the
 * search text, and ocupado while data is being read. Dialogs and viewers are optional callbacks in
 * m_ui, tested before use.
 */
#include "presentation/features/sales/controller/balanceiro_operacoes_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/time/clock.h"
#include "domain/entities/balanceiro_operacao.h"
#include "domain/errors/api_error.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/balanceiro_section_controller.h"
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"
#include "presentation/state/checked_read.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <exception>

namespace vk {

namespace balanceiro_operacoes_detail {

// Counts one running flow for pendingTasks(); a flow whose controller is gone leaves it be.
struct PendingOperacoes {
    PendingOperacoes(QObject* owner, int& n) : owner(owner), count(&n) { ++*count; }
    ~PendingOperacoes() {
        // The counter belongs to the owner. The QPointer turns null when the owner is destroyed,
        // and the count, gone with it, is then left untouched.
        if (owner) --*count;
    }
    // A copy would count down twice for a single count up.
    PendingOperacoes(const PendingOperacoes&) = delete;
    PendingOperacoes& operator=(const PendingOperacoes&) = delete;
    QPointer<QObject> owner;
    int* count;
};

// True for a status that does not allow a ticket; the A4 document is held to the same test.
bool ehRascunhoOuDescartada(const QString& status) {
    return !cargaPermiteCupom(status);
}

// An operation without a code is called "GC" in the term's texts and in the request for it.
QString codigoOuGc(const JsonObject& entry) {
    const QString codigo = entry.text("codigo_operacao");
    return codigo.isEmpty() ? QStringLiteral("GC") : codigo;
}

}  // namespace balanceiro_operacoes_detail

// The section is kept by address and not owned, so it must outlive this controller.
BalanceiroOperacoesController::BalanceiroOperacoesController(BalanceiroSectionController& section,
                                                             Services services, QObject* parent)
    : StateController<BalanceiroOperacoesState>(BalanceiroOperacoesState{}, parent),
      m_section(&section),
      m_services(std::move(services)) {}

BalanceiroOperacoesController::~BalanceiroOperacoesController() = default;

void BalanceiroOperacoesController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

// Without a callback the view counts as present. Flows ask this after a co_await, before they use
// the view again.
bool BalanceiroOperacoesController::montado() const {
    return !m_ui.montado || m_ui.montado();
}

void BalanceiroOperacoesController::setOcupado(bool ocupado) {
    update([ocupado](BalanceiroOperacoesState& s) { s.ocupado = ocupado; });
}

// A source given in the services wins over the section's. The result may be null, so the flows
// test it before they read or write.
SalesLocalDataSource* BalanceiroOperacoesController::dataSource() const {
    return m_services.dataSource ? m_services.dataSource : m_section->dataSource();
}

std::optional<UserAccount> BalanceiroOperacoesController::user() const {
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

// A missing user and a blank login both give the fallback, which each caller picks: "unknown" for
// a cancellation, "operador" for a term.
QString BalanceiroOperacoesController::usuarioLogin(const QString& fallback) const {
    const std::optional<UserAccount> u = user();
    const QString login = u ? u->usuarioLogin.trimmed() : QString();
    return login.isEmpty() ? fallback : login;
}

void BalanceiroOperacoesController::setBusca(const QString& text) {
    update([&text](BalanceiroOperacoesState& s) { s.busca = text; });
}

// Filters the section's current list on each call; no copy is kept here that could fall behind
// after a reload.
QList<JsonObject> BalanceiroOperacoesController::operacoesVisiveis() const {
    return filtrarOperacoesFinalizadas(m_section->state().finalizadas, state().busca);
}

// Read from the current user on each call, so a change of user takes effect at the next menu or
// action. With nobody signed in, both role rights are false.
DireitosOperacoes BalanceiroOperacoesController::direitos() const {
    const std::optional<UserAccount> u = user();
    DireitosOperacoes d;
    d.canFilteredQuantity = u && AccessControl::canFilteredQuantity(u);
    d.masterOuGerente = u && AccessControl::isMasterOrGerente(u);
    d.termoDisponivel = bool(m_services.termoCargaSaida);
    return d;
}

QList<ItemMenuOperacao> BalanceiroOperacoesController::menu(const JsonObject& entry) const {
    return menuOperacaoFinalizada(entry, direitos(), m_section->state().busy);
}

OwnedTask<void> BalanceiroOperacoesController::recarregar() {
    co_await m_section->carregarOperacoesFinalizadas();
}

// Takes the entry by value: the coroutine outlives the call that starts it, and a reference could
// dangle after the first co_await.
OwnedTask<void> BalanceiroOperacoesController::executar(JsonObject entry, AcaoOperacaoFinalizada acao) {
    using A = AcaoOperacaoFinalizada;
    // Loads and other operations share the one enum. An action that does not fit the entry's kind,
    // such as a remove on a load, ends without doing anything.
    const bool carga = isCargaOperacaoFinalizada(entry);
    const QString codigo = entry.text("codigo_operacao");
    switch (acao) {
        case A::copy:
            if (m_ui.copyText) m_ui.copyText(codigo);
            message(QStringLiteral("Codigo ") + codigo + QStringLiteral(" copiado!"));
            co_return;
        case A::print:
            if (!carga) co_await m_section->imprimirListaPesagensOperacaoPorCodigo(codigo);
            co_return;
        case A::remove:
            // The section's busy flag is read again here, because it may have changed since the
            // menu was drawn.
            if (!carga && !m_section->state().busy)
                co_await m_section->excluirOperacaoPorCodigo(codigo, false);
            co_return;
        case A::cancelCarga:
            if (carga) co_await cancelarSaidaCargaDaLista(std::move(entry));
            co_return;
        case A::detail:
            if (carga) co_await abrirDetalheOperacaoCarga(std::move(entry));
            co_return;
        case A::printCarga:
            if (carga) co_await imprimirCupomOperacaoCarga(std::move(entry));
            co_return;
        case A::pdfCarga:
            if (carga) co_await gerarPdfOperacaoCarga(std::move(entry));
            co_return;
        case A::verTermoCarga:
            if (carga) co_await visualizarTermoCargaFinalizada(std::move(entry));
            co_return;
        case A::gerarTermoCarga:
            if (carga) co_await gerarTermoCargaFinalizada(std::move(entry));
            co_return;
    }
}

// --- Cancelling ---------------------------------------------------------------------------------

OwnedTask<void> BalanceiroOperacoesController::cancelarSaidaCargaDaLista(JsonObject entry) {
    namespace d = balanceiro_operacoes_detail;
    // Two empty cases differ: an operation with no load ids ends silently, while one whose ids
    // leave nothing to cancel is reported as already cancelled.
    if (idsCargaDaOperacao(entry).isEmpty()) co_return;
    const QList<qint64> ids = idsCargaParaCancelar(entry);
    if (ids.isEmpty()) {
        message(QStringLiteral("Operação já cancelada."));
        co_return;
    }
    SalesLocalDataSource* ds = dataSource();
    if (!ds) co_return;
    // Counted from before the question is asked, so a flow waiting for its answer is pending too.
    d::PendingOperacoes pending(this, m_pending);
    const QString palavra = palavraSentidoCarga(entry);
    bool sim = false;
    const Pergunta pergunta{QStringLiteral("Cancelar ") + palavra + QStringLiteral("?"),
                            QStringLiteral("Operação ") + entry.text("codigo_operacao") +
                                QStringLiteral(": estorna bags/pallets de todas as linhas ativas e "
                                               "mantém o registro no histórico."),
                            QStringLiteral("Cancelar ") + palavra, QStringLiteral("Voltar"), true};
    // Without a confirm callback sim stays false, so nothing is cancelled unasked.
    if (m_ui.confirm) sim = co_await m_ui.confirm(pergunta);
    if (!sim) co_return;
    const QString login = usuarioLogin(QStringLiteral("unknown"));
    int aceitas = 0;
    // One after another: the server returns each line's packages to stock in turn.
    for (const qint64 id : ids) {
        const bool ok = co_await ds->cancelarSaidaCarga(id, login);
        // A refused line does not stop the rest. With three lines and one refusal, aceitas ends at
        // 2 and the message reports 2 lines.
        if (ok) ++aceitas;
    }
    // The loop has run to its end even if the view went away; just the message and the reload are
    // skipped.
    if (!montado()) co_return;
    if (aceitas == 0) {
        message(QStringLiteral("Falha ao cancelar."));
        co_return;
    }
    message(palavra + QStringLiteral(" cancelada (") + QString::number(aceitas) +
            QStringLiteral(" linha(s); histórico preservado)."));
    co_await m_section->carregarOperacoesFinalizadas();
}

// --- Photos -------------------------------------------------------------------------------------

OwnedTask<ReadResult<QList<std::optional<QByteArray>>>> BalanceiroOperacoesController::fotosDaLinha(
    qint64 linhaId) {
    // Gives one entry for each record, in the listed order, with nullopt where the photo is
    // missing. No data source or an id below 1 gives an empty list; a failed listing is returned
    // as a failure, and the caller decides whether that matters.
    QList<std::optional<QByteArray>> out;
    SalesLocalDataSource* ds = dataSource();
    if (!ds || linhaId < 1) co_return out;
    const ReadResult<QList<JsonObject>> lidos = co_await ds->listSaidaCargaImagens(linhaId);
    if (!lidos) co_return lidos.failure();
    for (const JsonObject& r : lidos.value()) {
        const QString url = r.text("content_url");
        if (url.isEmpty()) {
            out.append(std::nullopt);
            continue;
        }
        // Shown only: a photo that could not be fetched shows as missing.
        std::optional<QByteArray> bytes =
            (co_await ds->fetchAuthenticatedImageBytes(url)).valueOr(std::nullopt);
        // Empty bytes become nullopt, so a missing photo has a single form in this list.
        if (bytes && bytes->isEmpty()) bytes.reset();
        out.append(bytes);
    }
    co_return out;
}

OwnedTask<QList<TermoDigitalItemImagem>> BalanceiroOperacoesController::fotosParaTermo(
    QList<JsonObject> registros, QString tipo) {
    // Stricter than fotosDaLinha(): photos that are missing are dropped from the result, but a
    // failed read throws, and the term flow turns that into a message.
    QList<TermoDigitalItemImagem> out;
    SalesLocalDataSource* ds = dataSource();
    if (!ds) co_return out;
    for (const JsonObject& r : registros) {
        const QString url = r.text("content_url");
        if (url.isEmpty()) continue;
        // A photo the server does not have is left out of the term; one that could not be read
        // opens no term, as an unread list of them does: a term is never signed without it.
        const ReadResult<std::optional<QByteArray>> read = co_await ds->fetchAuthenticatedImageBytes(url);
        if (!read)
            throw ApiError(readFailedMessage(QStringLiteral("uma foto do termo")), read.failure().statusCode);
        const std::optional<QByteArray>& bytes = read.value();
        if (!bytes || bytes->isEmpty()) continue;
        // Bytes that give no image for the term are skipped, so the result can be shorter than the
        // list of records.
        if (std::optional<TermoDigitalItemImagem> foto = imagemBytesParaSigvel(*bytes, tipo))
            out.append(std::move(*foto));
    }
    co_return out;
}

// --- Detail -------------------------------------------------------------------------------------

OwnedTask<void> BalanceiroOperacoesController::abrirDetalheOperacaoCarga(JsonObject entry) {
    namespace d = balanceiro_operacoes_detail;
    const QList<JsonObject> linhas = linhasDaCarga(entry);
    if (linhas.isEmpty()) co_return;
    d::PendingOperacoes pending(this, m_pending);
    // Covers the reading of the photos only; it is cleared before the dialog opens, as the dialog
    // may stay open for long.
    setOcupado(true);
    DetalheOperacaoCargaDados dados;
    dados.codigoOperacao = entry.text("codigo_operacao");
    dados.sentido = rotuloSentidoCarga(entry);
    dados.placa = placaDaCarga(entry);
    dados.responsavelMarcacao = entry.text("responsavel_marcacao_nome");
    dados.clienteNome = entry.text("cliente_nome");
    dados.motoristaNome = motoristaDaCarga(entry);
    // The key's presence decides, not its text: an empty "_carga_dispositivo_id" is still taken
    // over "dispositivo_id". The name below follows the same rule.
    const QString dispositivoId = entry.contains("_carga_dispositivo_id")
                                      ? entry.text("_carga_dispositivo_id")
                                      : entry.text("dispositivo_id");
    const QString dispositivoNome = entry.contains("_carga_dispositivo_nome")
                                        ? entry.text("_carga_dispositivo_nome")
                                        : entry.text("dispositivo_nome");
    dados.status = rotuloStatusCarga(statusOperacaoFinalizada(entry), dispositivoId, dispositivoNome,
                                     m_section->state().machineId);
    dados.data = rotuloDataCarga(entry);
    dados.linhas = linhas;
    std::exception_ptr error;
    try {
        for (const JsonObject& linha : linhas) {
            const qint64 id = balanceiroToInt(linha.variant("id"));
            // A line without a valid id still shows in linhas; it just has no entry in fotos.
            if (id < 1) continue;
            // Shown only: a line whose photos could not be listed shows none.
            const QList<std::optional<QByteArray>> fotos = (co_await fotosDaLinha(id)).valueOr({});
            // The lookup creates the entry, so a line with a valid id gets a list even when it has
            // no photos.
            QList<FotoCargaDetalhe>& lista = dados.fotos[id];
            for (const auto& f : fotos) lista.append(FotoCargaDetalhe{f});
        }
    } catch (...) {
        // Held until ocupado is cleared and then thrown again, so a failure does not leave the
        // flag on.
        error = std::current_exception();
    }
    setOcupado(false);
    if (error) std::rethrow_exception(error);
    if (!montado() || !m_ui.showDetail) co_return;
    // The buttons are picked from the same menu() as the list, so rights and status limit both
    // alike. Other items, such as cancelling, are not offered in the detail.
    QList<ItemMenuOperacao> botoes;
    for (const ItemMenuOperacao& item : menu(entry)) {
        using A = AcaoOperacaoFinalizada;
        if (item.acao == A::printCarga || item.acao == A::pdfCarga || item.acao == A::verTermoCarga ||
            item.acao == A::gerarTermoCarga)
            botoes.append(item);
    }
    const std::optional<AcaoOperacaoFinalizada> escolha = co_await m_ui.showDetail(dados, botoes);
    if (!escolha) co_return;
    // The choice goes back through executar(), so the chosen flow runs its own checks as it does
    // from the list.
    co_await executar(std::move(entry), *escolha);
}

// --- Ticket -------------------------------------------------------------------------------------

OwnedTask<void> BalanceiroOperacoesController::imprimirCupomOperacaoCarga(JsonObject entry) {
    namespace d = balanceiro_operacoes_detail;
    if (d::ehRascunhoOuDescartada(statusOperacaoFinalizada(entry))) {
        message(QStringLiteral("Cupom disponível somente após registrar a operação."));
        co_return;
    }
    const CargaCupomDados cupom = cargaCupomDadosFromOperacao(entry);
    // Checked on the ticket's own data, after the conversion, since that is what gets printed.
    if (cupom.codigoOperacao.trimmed().isEmpty()) {
        message(QStringLiteral("Operação sem código para o cupom."));
        co_return;
    }
    d::PendingOperacoes pending(this, m_pending);
    bool falhou = false;
    try {
        bool impresso = false;
        // A print service that was passed in takes the place of the standard path with its
        // fallback.
        if (m_services.imprimirCupomCarga)
            impresso = co_await m_services.imprimirCupomCarga(cupom);
        else
            impresso = co_await imprimirCupomCargaComFallback(cupom);
        if (!montado()) co_return;
        if (impresso) {
            message(QStringLiteral("Cupom enviado para impressão."));
            co_return;
        }
        // Without the weigher printer the ticket is never lost: it opens as a PDF instead.
        if (m_ui.showCupomPdf) co_await m_ui.showCupomPdf(cupom);
    } catch (...) {
        // Covers both the printing and the PDF viewer: an exception from either ends in the one
        // sentence below.
        falhou = true;
    }
    if (falhou) message(QStringLiteral("Não foi possível imprimir o cupom."));
}

// --- A4 document --------------------------------------------------------------------------------

OwnedTask<void> BalanceiroOperacoesController::gerarPdfOperacaoCarga(JsonObject entry) {
    namespace d = balanceiro_operacoes_detail;
    // The right is checked here and not left to the menu, since executar() can be called with any
    // action.
    if (!direitos().canFilteredQuantity) {
        message(QStringLiteral("Somente gerente ou master pode gerar o PDF desta operação."));
        co_return;
    }
    const QString status = statusOperacaoFinalizada(entry);
    if (d::ehRascunhoOuDescartada(status)) {
        message(QStringLiteral("PDF disponível somente após registrar a operação."));
        co_return;
    }
    d::PendingOperacoes pending(this, m_pending);
    // Three answers: no value when the question is called off or cannot be asked, which ends the
    // flow, or else true or false for the driver's signature.
    std::optional<bool> assinatura;
    if (m_ui.askPdfOptions) assinatura = co_await m_ui.askPdfOptions();
    if (!assinatura || !montado()) co_return;
    const QList<JsonObject> linhas = linhasDaCarga(entry);
    if (linhas.isEmpty()) co_return;
    // Set after the question and the checks on the lines, so the returns above have no flag to
    // clear.
    setOcupado(true);
    bool falhou = false;
    QString naoLido;  // a read that failed: its own sentence
    try {
        OperacaoCargaPdfDados dados;
        dados.codigoOperacao = entry.text("codigo_operacao");
        dados.sentido = rotuloSentidoCarga(entry);
        dados.status = status;
        dados.data = rotuloDataCarga(entry);
        dados.placa = entry.text("placa");
        dados.responsavelMarcacao = entry.text("responsavel_marcacao_nome");
        const QString cliente = entry.text("cliente_nome");
        // An empty customer or driver leaves the field as it was made, so the document can tell a
        // missing name from a given one.
        if (!cliente.isEmpty()) dados.clienteNome = cliente;
        const QString motorista = entry.text("motorista_nome");
        if (!motorista.isEmpty()) dados.motoristaNome = motorista;
        dados.assinaturaMotorista = *assinatura;
        for (const JsonObject& l : linhas) {
            OperacaoCargaPdfLinha linha;
            // A missing or invalid id gives a line without photos; the line itself still goes into
            // the document.
            const qint64 id = balanceiroToInt(l.variant("id"));
            if (id >= 1) {
                // The document shows the load's photos: one whose photos could not be listed
                // is not made without them.
                const ReadResult<QList<std::optional<QByteArray>>> fotos = co_await fotosDaLinha(id);
                if (!fotos) throw ApiError(fotos.error(), fotos.failure().statusCode);
                // A single photo that is missing or could not be fetched is left out; only a
                // failed listing stops the document.
                for (const auto& f : fotos.value())
                    if (f && !f->isEmpty()) linha.fotos.append(*f);
            }
            linha.pesado = linhaCargaPesada(l);
            // The weight is filled in for a weighed line only, and pesado tells the document which
            // lines those are.
            if (linha.pesado) linha.pesoKg = pesoLinhaCarga(l);
            linha.material =
                l.contains("material_nome") ? l.text("material_nome") : QStringLiteral("Material");
            // A line left out of the totals still shows, with its mark after the material: "Cobre"
            // with a mark X becomes "Cobre (X)".
            const QString marca = marcaLinhaCargaForaDosTotais(l);
            if (!marca.isEmpty()) linha.material += QStringLiteral(" (") + marca + QStringLiteral(")");
            const QString embalagem = l.text("embalagem_nome");
            if (!embalagem.isEmpty()) linha.embalagemNome = embalagem;
            const double qtd = balanceiroToDouble(l.variant("embalagem_qtd"));
            // A quantity of zero or less counts as not given.
            if (qtd > 0) linha.embalagemQtd = qtd;
            dados.linhas.append(std::move(linha));
        }
        // Cleared before the viewer opens, so ocupado lasts for the reading and not for as long as
        // the document is on screen.
        setOcupado(false);
        if (!montado()) co_return;
        if (m_ui.showPdfA4)
            co_await m_ui.showPdfA4(QStringLiteral("Operação ") + dados.codigoOperacao, dados);
    } catch (const ApiError& e) {
        // An ApiError brings a sentence that says what could not be read; other exceptions get the
        // general one below.
        naoLido = e.message();
    } catch (...) {
        falhou = true;
    }
    // Still on only when an exception left the block above before the flag was cleared.
    if (state().ocupado) setOcupado(false);
    if (!naoLido.isEmpty()) message(naoLido);
    if (falhou) message(QStringLiteral("Não foi possível gerar o PDF."));
}

// --- Load-out term ------------------------------------------------------------------------------

OwnedTask<void> BalanceiroOperacoesController::gerarTermoCargaFinalizada(JsonObject entry) {
    namespace d = balanceiro_operacoes_detail;
    if (!direitos().masterOuGerente) {
        message(QStringLiteral("Somente Master ou Gerente podem gerar o termo da carga."));
        co_return;
    }
    // Checked ahead of status, group, plate and driver, so an incoming load is told to use the
    // purchase order's term and not to fill in data that would not help.
    if (sentidoCarga(entry) != QLatin1String("SAIDA")) {
        message(
            QStringLiteral("O termo de carga (Sigvel) só se aplica à SAÍDA. Entrada usa o termo do pedido "
                           "de compra."));
        co_return;
    }
    const QString status = statusOperacaoFinalizada(entry);
    if (status == QLatin1String("CANCELADA") || status == QLatin1String("RASCUNHO") ||
        status == QLatin1String("DESCARTADA")) {
        message(QStringLiteral("Só é possível gerar termo de carga finalizada (ativa)."));
        co_return;
    }
    // The group is the key under which the term is looked up here and later stored, so the flow
    // cannot go on without one.
    const QString grupoId = grupoIdDaCarga(entry);
    const QString codigo = d::codigoOuGc(entry);
    const QString placa = placaDaCarga(entry);
    const QString motorista = motoristaDaCarga(entry);
    if (grupoId.isEmpty()) {
        message(QStringLiteral("Operação sem grupo para gravar o termo."));
        co_return;
    }
    // The case where both are missing has to come first; otherwise the user would hear about one,
    // correct it and then be stopped by the other.
    if (placa.isEmpty() && motorista.isEmpty()) {
        message(
            QStringLiteral("Placa e motorista ausentes nesta operação. Registre uma nova saída com ambos "
                           "preenchidos."));
        co_return;
    }
    if (motorista.isEmpty()) {
        message(QStringLiteral("Motorista ausente nesta operação."));
        co_return;
    }
    if (placa.isEmpty()) {
        message(QStringLiteral("Placa ausente nesta operação."));
        co_return;
    }
    SalesLocalDataSource* ds = dataSource();
    if (!ds) co_return;
    d::PendingOperacoes pending(this, m_pending);
    // A stored term that could not be looked up would be replaced unasked once the new one is
    // signed: nothing is opened then.
    const ReadResult<std::optional<JsonObject>> lido = co_await ds->fetchSaidaCargaTermo(grupoId);
    // A failed lookup is told to the user through message() and ends the flow.
    if (failedAndTold(lido, this, &BalanceiroOperacoesController::message)) co_return;
    const std::optional<JsonObject>& termo = lido.value();
    // Any one of the three signs counts as a stored term: the flag, a file path or a file name.
    if (termo && (termo->boolean("exists") || !termo->text("caminho_arquivo").isEmpty() ||
                  !termo->text("nome_arquivo").isEmpty())) {
        bool sim = false;
        const Pergunta pergunta{QStringLiteral("Termo já existe"),
                                QStringLiteral("A operação ") + codigo +
                                    QStringLiteral(" já possui um termo. Gerar outro excluirá o PDF "
                                                   "anterior e abrirá o Sigvel para uma nova "
                                                   "assinatura."),
                                QStringLiteral("Excluir anterior e gerar"), QStringLiteral("Cancelar"), true};
        // With no confirm callback the answer stays no, so an existing term is not replaced
        // without a question.
        if (m_ui.confirm) sim = co_await m_ui.confirm(pergunta);
        if (!sim || !montado()) co_return;
    }
    setOcupado(true);
    std::exception_ptr error;
    try {
        TermoCargaSaidaPedido pedido;
        for (const JsonObject& l : entry.list("_carga_linhas")) {
            // The driver signs for what the truck carries: cancelled and discarded lines are
            // left out, as from the load's weight and tickets.
            if (!linhaCargaContaNosTotais(l)) continue;
            TermoDigitalItem item;
            const qint64 id = balanceiroToInt(l.variant("id"));
            // A line without a valid id goes into the term with no photos, because there is
            // nothing to list them by.
            if (id >= 1) {
                // The driver signs for the photos too: a line whose photos could not be listed
                // opens no term.
                const ReadResult<QList<JsonObject>> registros = co_await ds->listSaidaCargaImagens(id);
                if (!registros) throw ApiError(registros.error(), registros.failure().statusCode);
                // The type text travels with each image and keeps a line's material photos apart
                // from the load's own, which get "foto_carga" below.
                item.imagens = co_await fotosParaTermo(registros.value(), QStringLiteral("foto_material"));
            }
            // A line that was not weighed goes in with 0 kg, so it is still listed in the term.
            item.quantidade = linhaCargaPesada(l) ? pesoLinhaCarga(l) : 0.0;
            item.nome = l.contains("material_nome") ? l.text("material_nome") : QStringLiteral("Material");
            item.unidade = QStringLiteral("kg");
            item.valorUnitario = 0.0;
            item.embalagemNome = l.text("embalagem_nome");
            const double qtd = balanceiroToDouble(l.variant("embalagem_qtd"));
            if (qtd > 0) item.embalagemQtd = qtd;
            pedido.itens.append(std::move(item));
        }
        // Photos of the whole load are stored by group and not by line, so they need a read of
        // their own; its failure stops the term as well.
        const ReadResult<QList<JsonObject>> registrosCarga =
            co_await ds->listSaidaCargaImagensOperacao(grupoId);
        if (!registrosCarga) throw ApiError(registrosCarga.error(), registrosCarga.failure().statusCode);
        pedido.imagensCarga = co_await fotosParaTermo(registrosCarga.value(), QStringLiteral("foto_carga"));
        // Everything has been read by now. The flag is cleared before the launcher opens, and a
        // view that has gone means no term is started.
        setOcupado(false);
        if (!montado()) co_return;
        pedido.clienteNome = entry.text("cliente_nome");
        pedido.codigoOperacao = codigo;
        // The load's own date is used; the current time stands in when the entry has none that can
        // be read.
        pedido.dataHora = dataHoraCarga(entry).value_or(Clock::instance().now());
        pedido.motoristaCpf = QString();
        pedido.motoristaNome = motorista;
        pedido.grupoId = grupoId;
        pedido.usuarioLogin = usuarioLogin(QStringLiteral("operador"));
        pedido.placa = placa;
        pedido.responsavelMarcacao = entry.text("responsavel_marcacao_nome");
        // The local copy keeps the callable alive while its coroutine runs, even if the services
        // change or go away during the wait.
        const TermoCargaSaidaLauncher launcher = m_services.termoCargaSaida;
        if (launcher) (void)co_await launcher(std::move(pedido));
    } catch (...) {
        // Kept until the flag is cleared below; the user then gets it as a readable message,
        // whether a read or the launcher failed.
        error = std::current_exception();
    }
    if (state().ocupado) setOcupado(false);
    if (error) message(userFacingError(error));
}

OwnedTask<void> BalanceiroOperacoesController::visualizarTermoCargaFinalizada(JsonObject entry) {
    namespace d = balanceiro_operacoes_detail;
    if (!direitos().masterOuGerente) {
        message(QStringLiteral("Somente Master ou Gerente podem visualizar o termo da carga."));
        co_return;
    }
    // Needs only the group: unlike the making of a term, this does not look at direction, status,
    // plate or driver.
    const QString grupoId = grupoIdDaCarga(entry);
    if (grupoId.isEmpty()) {
        message(QStringLiteral("Operação de carga sem grupo válido."));
        co_return;
    }
    SalesLocalDataSource* ds = dataSource();
    if (!ds) co_return;
    d::PendingOperacoes pending(this, m_pending);
    const QString codigo = d::codigoOuGc(entry);
    setOcupado(true);
    std::exception_ptr error;
    try {
        const ReadResult<std::optional<QByteArray>> lido = co_await ds->fetchSaidaCargaTermoPdf(grupoId);
        // Cleared right after the read, so it is off for the returns below and while the viewer is
        // open.
        setOcupado(false);
        if (!montado()) co_return;
        // A term that could not be read is not "no term stored".
        if (failedAndTold(lido, this, &BalanceiroOperacoesController::message)) co_return;
        const std::optional<QByteArray>& pdf = lido.value();
        // No value and an empty file both mean that no term is stored, and the message points to
        // the action that makes one.
        if (!pdf || pdf->isEmpty()) {
            message(QStringLiteral("Nenhum termo gravado para ") + codigo +
                    QStringLiteral(". Use \"Gerar termo\" "
                                   "(Master/Gerente)."));
            co_return;
        }
        if (m_ui.showTermoPdf) co_await m_ui.showTermoPdf(QStringLiteral("Termo ") + codigo, *pdf);
    } catch (...) {
        error = std::current_exception();
    }
    // Needed when the read itself throws, which skips the clearing above; an error from the viewer
    // finds the flag already off.
    if (state().ocupado) setOcupado(false);
    if (error) message(userFacingError(error));
}

}  // namespace vk
