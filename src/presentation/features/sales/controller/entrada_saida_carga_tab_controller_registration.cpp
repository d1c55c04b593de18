// The load tab's registration: the review and its summary, the whole-load packaging, the
// marker, the driver's load-exit term, the draft finalized, and the ticket or A4 document offered.
#include "core/async/owned_task.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller_internal.h"

#include <QPointer>

namespace vk {

namespace entrada_saida_carga_detail {

QCoro::Task<ReadResult<QList<JsonObject>>> empregadosAtivos(SalesLocalDataSource* ds) {
    const QString oQue = QStringLiteral("os colaboradores");
    // A missing data source is reported as a failed read, so the picker does not mistake it for a
    // company without active employees.
    if (!ds) co_return ReadResult<QList<JsonObject>>::failed(loadFailedMessage(oQue));
    EmployeeListFilter filtro;
    filtro.status = QStringLiteral("ativo");
    co_return cargaPickerLida(co_await ds->fetchEmployeesResult(300, filtro), oQue);
}

// The photos already downloaded, as the term sends them (kind `tipo`).
QList<TermoDigitalItemImagem> imagensTermo(const QList<ImagemCargaRascunho>& fotos, const QString& tipo) {
    QList<TermoDigitalItemImagem> out;
    // Nothing is downloaded here. A photo without bytes, or one that imagemBytesParaSigvel cannot
    // turn into an image for the term, is skipped, so the result may be shorter than the input.
    for (const ImagemCargaRascunho& foto : fotos)
        if (foto.bytes)
            if (auto img = imagemBytesParaSigvel(*foto.bytes, tipo)) out.append(*img);
    return out;
}

}  // namespace entrada_saida_carga_detail

QList<QPair<QString, QString>> EntradaSaidaCargaTabController::resumoConfirmacao() const {
    const EntradaSaidaCargaTabState& s = state();
    // The "not identified" mark wins over any client name still in the state, and a blank name is
    // shown as a dash.
    QString cliente = s.clienteNaoIdentificado ? QStringLiteral("Não identificado") : s.clienteNome.trimmed();
    if (cliente.isEmpty()) cliente = QStringLiteral("—");
    const QString placa = s.placa.value_or(QString()).trimmed().toUpper();
    const QString motorista = s.motoristaNome.value_or(QString()).trimmed();
    // Any direction other than kEntrada is worded as an exit.
    const QString titulo = s.sentido == entrada_saida_carga_detail::kEntrada
                               ? QStringLiteral("Entrada de carga")
                               : QStringLiteral("Saída de carga");
    return {
        {QStringLiteral("Operação"), s.codigoOperacao().value_or(QStringLiteral("—"))},
        {QStringLiteral("Sentido"), titulo},
        {QStringLiteral("Cliente"), cliente},
        {QStringLiteral("Caminhão"), placa.isEmpty() ? QStringLiteral("—") : placa},
        {QStringLiteral("Motorista"), motorista.isEmpty() ? QStringLiteral("—") : motorista},
        {QStringLiteral("Peso total"), fmt::number(s.pesoTotalItens(), 2) + QStringLiteral(" kg")},
        {QStringLiteral("Materiais"), QString::number(s.itens.size())},
    };
}

OwnedTask<EntradaSaidaCargaTabController::ResultadoConfirmacao>
EntradaSaidaCargaTabController::confirmarRegistroOperacao() {
    if (!m_ui.confirmarRegistro) co_return ResultadoConfirmacao{};
    const std::optional<ConfirmacaoRegistro> r = co_await m_ui.confirmarRegistro(termoDisponivel());
    // A closed dialog and one answered without confirming end alike, and finalizar stops on
    // either.
    if (!r || r->confirmado != true) co_return ResultadoConfirmacao{};
    // The first value carries the wish for a signed term, the second the confirmation that
    // finalizar tests as ok.
    co_return ResultadoConfirmacao{r->exigirTermo, true};
}

// Two different kinds of "nothing" come back. An empty object means that the load has no packaging
// and registration goes on; an empty optional means that the packaging dialog gave no valid
// choice, and finalizar stops.
OwnedTask<std::optional<JsonObject>> EntradaSaidaCargaTabController::perguntarEmbalagemCarga() {
    if (!m_ui.perguntar) co_return JsonObject(Json::object());
    const Pergunta pergunta{QStringLiteral("Bags / Pallets"),
                            QStringLiteral("Deseja incluir pallet ou big bags nesta carga?"),
                            QStringLiteral("Sim"), QStringLiteral("Não")};
    const bool sim = co_await m_ui.perguntar(pergunta);
    if (!sim) co_return JsonObject(Json::object());
    co_return co_await dialogSelecionarEmbalagem(QStringLiteral("Carga inteira"), std::nullopt, std::nullopt);
}

OwnedTask<std::optional<JsonObject>> EntradaSaidaCargaTabController::escolherResponsavel() {
    namespace d = entrada_saida_carga_detail;
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!m_ui.pickJson || !ds) co_return std::nullopt;
    CargaPicker<JsonObject> picker;
    picker.title = QStringLiteral("Responsável pela marcação");
    picker.pageSize = 50;
    // First load and reload ask the server alike. The callbacks hold the data source pointer and
    // not the controller.
    picker.first = [ds] { return d::empregadosAtivos(ds); };
    picker.reload = [ds] { return d::empregadosAtivos(ds); };
    picker.label = [](const JsonObject& e) {
        const QString nome = d::texto(e, "nome").trimmed();
        // An employee without a name can still be seen in the list, as "Código 7" for instance,
        // but finalizar refuses the choice because the mark needs a name.
        return nome.isEmpty() ? QStringLiteral("Código ") + d::texto(e, "codigo") : nome;
    };
    const std::optional<JsonObject> escolhido = co_await m_ui.pickJson(std::move(picker));
    co_return escolhido;
}

// Builds the ticket from the current state and the packaging chosen for the whole load. It has to
// run before the state is reset, since lines, truck and driver are read from there.
CargaCupomDados EntradaSaidaCargaTabController::montarCupomCargaAtual(const JsonObject& embalagemCarga,
                                                                      const QString& marcador) const {
    namespace d = entrada_saida_carga_detail;
    const EntradaSaidaCargaTabState& s = state();
    CargaCupomDados c;
    c.titulo =
        s.sentido == d::kEntrada ? QStringLiteral("Entrada de carga") : QStringLiteral("Saída de carga");
    c.codigoOperacao = s.codigoOperacao().value_or(QStringLiteral("GC"));
    c.dataHora = Clock::instance().now();
    c.placa = s.placa.value_or(QString()).trimmed();
    c.responsavelMarcacao = marcador;
    c.clienteNome = s.clienteNomePayload().value_or(QString());
    c.motoristaNome = s.motoristaNome.value_or(QString()).trimmed();
    for (const ItemCargaRascunho& item : s.itens) {
        if (item.temEmbalagem()) c.totalEmbalagens += *item.embalagemQtd;
        // Weights count for lines marked as weighed; for the others the ticket line below carries
        // no weight, even if a value is present.
        if (item.pesado) c.pesoTotalKg += item.pesoEmKg.value_or(0.0);
        BalanceiroCargaCupomLinha l;
        l.material = item.rotuloLinha;
        l.pesoKg = item.pesado ? item.pesoEmKg : std::nullopt;
        l.pesado = item.pesado;
        l.embalagemNome = item.embalagemNome;
        l.embalagemQtd = item.embalagemQtd;
        c.linhas.append(l);
    }
    // A packaging chosen for the whole load rides on the first line that has none of its own.
    const double qtdCarga = d::real(embalagemCarga, "embalagem_qtd").value_or(0.0);
    if (!(c.totalEmbalagens > 0) && qtdCarga > 0) {
        if (!c.linhas.isEmpty()) {
            qsizetype alvo = 0;
            for (qsizetype i = 0; i < c.linhas.size(); ++i) {
                const BalanceiroCargaCupomLinha& l = c.linhas[i];
                // A line qualifies when either its quantity or its name is missing. If none
                // qualifies, the target stays at the first line.
                if (!(l.embalagemQtd.value_or(0.0) > 0) ||
                    l.embalagemNome.value_or(QString()).trimmed().isEmpty()) {
                    alvo = i;
                    break;
                }
            }
            c.linhas[alvo].embalagemNome = d::naoVazio(d::texto(embalagemCarga, "embalagem_nome"));
            c.linhas[alvo].embalagemQtd = qtdCarga;
        }
        // Set outside the test for lines, so the total is right even for a ticket without any.
        c.totalEmbalagens = qtdCarga;
    }
    return c;
}

// The ticket is passed by value because finalizar has already reset the tab's state when this
// runs.
OwnedTask<void> EntradaSaidaCargaTabController::oferecerImpressaoCupomCarga(CargaCupomDados cupom) {
    if (!m_ui.escolherImpressao) co_return;
    const QString texto = QStringLiteral("Escolha o formato para ") + cupom.titulo.toLower() +
                          QLatin1Char(' ') + cupom.codigoOperacao + QLatin1Char('.');
    const std::optional<EscolhaImpressao> escolha = co_await m_ui.escolherImpressao(texto);
    if (!escolha) co_return;
    if (escolha->escolha == QLatin1String("cupom")) {
        bool impresso = false;
        // A printing service that was supplied takes precedence over the built-in routine with its
        // fallback. Either one returns whether the ticket was printed.
        if (m_services.imprimirCupomCarga)
            impresso = co_await m_services.imprimirCupomCarga(cupom);
        else
            impresso = co_await imprimirCupomCargaComFallback(cupom);
        if (impresso) {
            message(QStringLiteral("Cupom enviado para impressão."));
            co_return;
        }
        // When printing did not succeed, the same ticket is offered as a PDF, so the user still
        // gets a document.
        if (m_ui.mostrarCupomPdf) co_await m_ui.mostrarCupomPdf(cupom);
        co_return;
    }
    if (escolha->escolha == QLatin1String("pdf_a4") && m_ui.mostrarPdfA4)
        co_await m_ui.mostrarPdfA4(cupom, escolha->assinatura);
}

// Runs the registration in a fixed order: checks, confirmation, packaging, person responsible, the
// driver's term, then the finalizing call. A refusal or cancellation before that call leaves the
// draft in place, and the state is reset after a successful answer.
OwnedTask<void> EntradaSaidaCargaTabController::finalizar() {
    namespace d = entrada_saida_carga_detail;
    // m_registrando blocks a second start while the dialogs are open, a period in which saving is
    // not yet set.
    if (state().saving || m_registrando) co_return;
    if (state().itens.isEmpty()) {
        message(QStringLiteral("Adicione ao menos um material."));
        co_return;
    }
    if (!state().temCaminhao() || !state().caminhaoId) {
        message(QStringLiteral("Selecione o caminhão."));
        co_return;
    }
    if (!state().temGrupo()) {
        message(QStringLiteral("Rascunho inválido. Adicione os materiais novamente."));
        co_return;
    }
    m_registrando = true;
    // The destructor clears the flag on every way out, early returns and exceptions included. The
    // guarded pointer covers a controller destroyed during one of the waits.
    struct Fim {
        QPointer<EntradaSaidaCargaTabController> c;
        ~Fim() {
            if (c) c->m_registrando = false;
        }
    } fim{this};

    const ResultadoConfirmacao confirmacao = co_await confirmarRegistroOperacao();
    if (!confirmacao.ok) co_return;
    // All three must hold: an entry goes without the term even if it was asked for. The
    // availability test also protects the call to m_services.termoCargaSaida further down.
    const bool termo = confirmacao.exigirAssinaturaTermo && state().sentido == d::kSaida && termoDisponivel();

    bool algumaEmbalagem = false;
    for (const ItemCargaRascunho& item : state().itens)
        if (item.temEmbalagem()) algumaEmbalagem = true;
    JsonObject embalagemCarga{Json::object()};
    // The whole-load question is put just when no line has packaging. Otherwise embalagemCarga
    // stays an empty object and adds nothing to the request.
    if (!algumaEmbalagem) {
        const std::optional<JsonObject> resposta = co_await perguntarEmbalagemCarga();
        if (!resposta) co_return;
        embalagemCarga = *resposta;
    }

    const std::optional<JsonObject> responsavel = co_await escolherResponsavel();
    if (!responsavel) co_return;
    const QString marcador = d::texto(*responsavel, "nome").trimmed();
    if (marcador.isEmpty()) {
        message(QStringLiteral("Selecione o responsável pela marcação."));
        co_return;
    }
    // Read once, so the term and the finalizing request name the same user.
    const QString usuario = usuarioLoginPayload();

    if (termo) {
        // The keys are collected first because each reload waits and then rewrites the lines,
        // which would be unsafe inside a loop over the state. Lines that already list photos are
        // not loaded again.
        QStringList semFotos;
        for (const ItemCargaRascunho& item : state().itens)
            if (item.fotos.isEmpty() && item.saidaCargaId) semFotos.append(item.linhaKey);
        for (const QString& key : semFotos) {
            co_await carregarImagensLinha(key);
        }
        const bool aceito = co_await chamarOuRecusar(
            [&] { return m_services.termoCargaSaida(pedidoTermoSaida(embalagemCarga, marcador, usuario)); },
            QStringLiteral("Registro cancelado: o termo da carga de saída não foi aceito."));
        if (!aceito) co_return;
    }

    // Kept in a local so that the message, the request and the reset all use the same direction.
    const QString sentido = state().sentido;
    const QString palavra = sentido == d::kEntrada ? QStringLiteral("Chegada") : QStringLiteral("Saída");
    co_await identidadeDispositivo();
    update([](EntradaSaidaCargaTabState& s) { s.saving = true; });

    // The exception is held so that success and failure meet below, where saving is cleared on
    // both paths.
    std::exception_ptr error;
    try {
        const JsonObject payload = corpoFinalizacao(*responsavel, marcador, usuario, sentido, embalagemCarga);
        const QString grupo = state().grupoId.value_or(QString()).trimmed();
        const std::optional<JsonObject> answer =
            co_await m_services.dataSource->finalizarSaidaCargaRascunho(grupo, payload);
        // An empty answer counts as a failure: the state is not reset, and the lines remain for
        // another attempt.
        if (!answer) {
            message(QStringLiteral("Falha ao registrar ") + palavra + QStringLiteral(" de carga."));
        } else {
            // If the answer has no count, the number of lines stands in. A count of 1 gives "Saída
            // de carga registrada.", while 3 gives "3 registros de Saída gravados."
            const int count = static_cast<int>(d::inteiro(*answer, "count").value_or(state().itens.size()));
            // Must come before resetAposRegistro, since the ticket is read from the state that the
            // reset replaces.
            const CargaCupomDados cupom = montarCupomCargaAtual(embalagemCarga, marcador);
            QString aviso = palavra + QStringLiteral(" de carga registrada.");
            if (count != 1)
                aviso = QString::number(count) + QStringLiteral(" registros de ") + palavra +
                        QStringLiteral(" gravados.");
            message(aviso);
            resetAposRegistro(sentido);
            if (m_ui.onRegistrado) m_ui.onRegistrado();
            co_await oferecerImpressaoCupomCarga(cupom);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) message(userFacingError(error));
    update([](EntradaSaidaCargaTabState& s) { s.saving = false; });
}

TermoCargaSaidaPedido EntradaSaidaCargaTabController::pedidoTermoSaida(const JsonObject& embalagemCarga,
                                                                       const QString& marcador,
                                                                       const QString& usuario) const {
    namespace d = entrada_saida_carga_detail;
    const EntradaSaidaCargaTabState& s = state();
    TermoCargaSaidaPedido pedido;
    pedido.clienteNome = s.clienteNomePayload();
    pedido.codigoOperacao = s.codigoOperacao().value_or(QStringLiteral("GC"));
    pedido.dataHora = Clock::instance().now();
    // Photos of the whole load are sent apart from those of each material and carry their own
    // kind.
    pedido.imagensCarga.append(d::imagensTermo(s.fotosOperacao, QStringLiteral("foto_carga")));
    for (const ItemCargaRascunho& item : s.itens) {
        TermoDigitalItem t;
        t.nome = item.rotuloLinha;
        // The term has a plain number here, so an unweighed line goes in as 0 kg.
        t.quantidade = item.pesado ? item.pesoEmKg.value_or(0.0) : 0.0;
        t.unidade = QStringLiteral("kg");
        t.embalagemNome = item.embalagemNome.value_or(QString()).trimmed();
        t.embalagemQtd = item.temEmbalagem() ? item.embalagemQtd : std::nullopt;
        t.imagens.append(d::imagensTermo(item.fotos, QStringLiteral("foto_material")));
        pedido.itens.append(t);
    }
    pedido.motoristaCpf = s.motoristaCpf.value_or(QString()).trimmed();
    pedido.motoristaNome = s.motoristaNome.value_or(QString()).trimmed();
    pedido.grupoId = s.grupoId.value_or(QString());
    pedido.usuarioLogin = usuario;
    pedido.placa = s.placa.value_or(QString()).trimmed();
    pedido.responsavelMarcacao = marcador;
    pedido.embalagemCargaNome = d::texto(embalagemCarga, "embalagem_nome").trimmed();
    // Stays empty when no whole-load packaging was chosen, which keeps "none" distinct from a
    // quantity of zero.
    pedido.embalagemCargaQtd = d::real(embalagemCarga, "embalagem_qtd");
    return pedido;
}

JsonObject EntradaSaidaCargaTabController::corpoFinalizacao(const JsonObject& responsavel,
                                                            const QString& marcador, const QString& usuario,
                                                            const QString& sentido,
                                                            const JsonObject& embalagemCarga) const {
    namespace d = entrada_saida_carga_detail;
    const EntradaSaidaCargaTabState& s = state();
    Json body = Json::object();
    body["usuario_login"] = toStd(usuario);
    bool idOk = false;
    // The employee's code is read as text and sent as a number when it is one. Otherwise the id is
    // null and the name alone identifies the person.
    const qint64 codigo = d::texto(responsavel, "codigo").trimmed().toLongLong(&idOk);
    body["responsavel_marcacao_id"] = idOk ? Json(codigo) : d::nulo();
    body["responsavel_marcacao_nome"] = toStd(marcador);
    body["sentido"] = toStd(sentido);
    // Unlike the driver's name, which is sent even when blank, a missing plate, truck, client or
    // driver id is left out of the body.
    if (const auto placa = d::naoVazio(s.placa.value_or(QString()))) body["placa"] = toStd(placa->toUpper());
    if (s.caminhaoId) body["caminhao_id"] = *s.caminhaoId;
    if (const auto cliente = s.clienteNomePayload()) body["cliente_nome"] = toStd(*cliente);
    if (s.motoristaId) body["motorista_id"] = *s.motoristaId;
    body["motorista_nome"] = toStd(s.motoristaNome.value_or(QString()).trimmed());
    // The keys made by dialogSelecionarEmbalagem are copied into the body as they are, replacing
    // any of the same name. An empty object adds none.
    if (embalagemCarga.json().is_object())
        for (auto it = embalagemCarga.json().begin(); it != embalagemCarga.json().end(); ++it)
            body[it.key()] = it.value();
    return payloadDispositivo(JsonObject(std::move(body)));
}

// --- The registration's pieces -------------------------------------------------------------------

QString EntradaSaidaCargaTabController::linhaMaterialRevisao(const ItemCargaRascunho& item) {
    const QString peso = (item.pesado && item.pesoEmKg)
                             ? fmt::number(*item.pesoEmKg, 2) + QStringLiteral(" kg")
                             : QStringLiteral("sem peso");
    QString embalagem;
    // Packaging is shown when there is both a catalogue item and a quantity above zero, which also
    // makes the dereference below valid.
    if (item.embalagemItemId && item.embalagemQtd.value_or(0.0) > 0.0) {
        const QString texto = QStringLiteral(" · ") + QString::number(qRound64(*item.embalagemQtd)) +
                              QLatin1Char(' ') + item.embalagemNome.value_or(QString());
        embalagem = texto.trimmed();
    }
    // An unweighed line of "Areia" with 3 pallets reads "• Areia — sem peso · 3 Pallet". The
    // packaging text is trimmed first, so exactly one space is put before its dot.
    QString linha = QStringLiteral("• ") + item.rotuloLinha + QStringLiteral(" — ") + peso;
    if (!embalagem.isEmpty()) linha += QLatin1Char(' ') + embalagem;
    return linha;
}
}  // namespace vk
