/*
 * Runs the truck weighing screen: it polls the active scale, restarts the camera streams, and
 * carries a ticket from creation through weight captures and unload confirmations until it is
 * finished or cancelled. A ticket returned by the server goes through aplicarTicket() into the
 * state, and the guards temTicket(), encerrado() and aguardandoConfirmarDescarga() read it from
 * there before the next step. The busy flag in that state keeps steps such as create, capture and
 * finish from overlapping. Dialogs and pickers are hooks in m_ui that are awaited, so code after a
 * wait looks at the state again where it matters. Changes of client or driver are sent to the
 * server at once while a ticket is loaded.
 */
#include "presentation/features/pesagem/controller/pesagem_veicular_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "infrastructure/sales/ops/clients_ops.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "infrastructure/sales/ops/vehicle_tickets_ops.h"
#include "presentation/features/pesagem/controller/motorista_selecao.h"
#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/dvr/dvr_preferences.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <cmath>
#include <exception>

namespace vk {

namespace pesagem_veicular_controller_detail {

// The "id" of the ticket's last weighing: an integer as it is, another value read from its text;
// none when missing or unreadable.
std::optional<qint64> ultimaPesagemId(const PesagemTicketOperacional& ticket) {
    const std::optional<JsonObject> ultima = ticket.ultimaPesagem();
    if (!ultima) return std::nullopt;
    const auto it = ultima->json().find("id");
    // The end test must come first, since dereferencing the end iterator is undefined.
    if (it == ultima->json().end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer() || it->is_number_unsigned()) return json::parseInt(*it);
    bool ok = false;
    // The whole trimmed text has to be an integer: " 42 " gives 42, while "42a" gives none.
    const qint64 id = json::textForm(*it).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

}  // namespace pesagem_veicular_controller_detail

PesagemVeicularController::PesagemVeicularController(Services services, QObject* parent)
    : StateController<PesagemVeicularState>({}, parent), m_services(std::move(services)) {
    // Defaults fill only the functions the caller left empty, so a caller can supply its own scale
    // lookup and reader.
    if (!m_services.resolverBalanca)
        m_services.resolverBalanca = [] { return BalancaAtivaResolver::resolver(); };
    if (!m_services.lerBalanca)
        m_services.lerBalanca = [](BalancaConfig config, qint64 ms, OnPeso peso, OnStatus status) {
            return BalancaLiveReader::lerPorDuracao(std::move(config), ms, std::move(peso),
                                                    std::move(status));
        };
}

PesagemVeicularController::~PesagemVeicularController() {
    // No tick may start another read once destruction has begun, because the tick's lambda uses
    // this directly.
    m_poll.stop();
}

std::optional<qint64> PesagemVeicularController::operadorId() const {
    // The user is asked for on each call and not cached, so a change of user is seen by the next
    // operation.
    if (!m_services.currentUser) return std::nullopt;
    const std::optional<UserAccount> user = m_services.currentUser();
    if (!user) return std::nullopt;
    return user->id;
}

// Starts the three loads separately, so the open ticket does not depend on the scale or the
// recorder being found.
void PesagemVeicularController::iniciar() {
    spawn(this, carregarBalanca());
    spawn(this, carregarDvr());
    spawn(this, carregarTicketAberto());
}

OwnedTask<void> PesagemVeicularController::carregarTicketAberto() {
    const std::optional<qint64> operador = operadorId();
    // An operator id below 1 counts as no operator. Loading is switched off here too, or the
    // screen would keep waiting for a lookup that is not made.
    if (!operador || *operador < 1 || !m_services.tickets) {
        update([](PesagemVeicularState& s) {
            s.loading = false;
            s.statusText = kSemOperador;
        });
        co_return;
    }
    update([](PesagemVeicularState& s) {
        s.loading = true;
        s.statusText = kBuscando;
    });
    const ReadResult<std::optional<PesagemTicketOperacional>> lido =
        co_await m_services.tickets->fetchOpenPesagemTicket(*operador);
    if (!lido) {
        // The server could not be asked: that is not "no ticket". The form stays as it is, so
        // no second ticket is opened for a truck already in the yard.
        const QString text = lido.error();
        update([&](PesagemVeicularState& s) {
            s.loading = false;
            s.statusText = text;
        });
        co_return;
    }
    std::optional<PesagemTicketOperacional> ticket = lido.value();
    // An answer with a ticket id of 0 or less is handled like no open ticket.
    if (ticket && ticket->ticketId() > 0) {
        aplicarTicket(std::make_shared<const PesagemTicketOperacional>(std::move(*ticket)));
        co_return;
    }
    // Reached only when the server answered and has no open ticket, so the plates, driver and
    // client are cleared as well.
    limparFormulario(false);
    update([](PesagemVeicularState& s) {
        s.ticket.reset();
        s.loading = false;
        s.statusText = kSemTicket;
    });
}

OwnedTask<void> PesagemVeicularController::carregarDvr() {
    const std::optional<DvrConfig> dvr = co_await DvrPreferences::carregarAtivo();
    QString senha;
    // The password is stored under the recorder's id, so the recorder has to be read first.
    if (dvr) senha = co_await DvrPreferences::carregarSenha(dvr->id);
    update([&](PesagemVeicularState& s) {
        s.dvr = dvr;
        s.dvrSenha = senha.isEmpty() ? std::nullopt : std::optional<QString>(senha);
        s.streamsAtivos = false;
    });
    // Without a password the streams stay off, as set just above.
    if (dvr && !senha.isEmpty()) agendarStreams();
}

OwnedTask<void> PesagemVeicularController::carregarBalanca() {
    const std::optional<BalancaConfig> balanca = co_await m_services.resolverBalanca();
    // With no active scale the shown weight goes to 0, which makes capturarPeso() refuse, and
    // pollLeituraBalanca() returns at once while no scale is set.
    if (!balanca) {
        update([](PesagemVeicularState& s) {
            s.balanca.reset();
            s.balancaOnline = false;
            s.pesoAoVivo = 0.0;
        });
        co_return;
    }
    m_poll.stop();
    update([&](PesagemVeicularState& s) { s.balanca = balanca; });
    // A tick that finds the previous read still running is dropped by pollLeituraBalanca(), so a
    // slow scale does not pile up reads.
    m_poll.start(Clock::instance(), kPollMs, [this] { spawn(this, pollLeituraBalanca()); });
    // The first read starts now instead of one whole interval later.
    spawn(this, pollLeituraBalanca());
}

void PesagemVeicularController::iniciarLeitorBalanca(BalancaConfig balanca) {
    m_poll.stop();
    // The former scale's weight and reading time are dropped together with its configuration.
    // Until a reading arrives capturarPeso() refuses, because the weight is 0 and there is no
    // reading time.
    update([&](PesagemVeicularState& s) {
        s.balanca = std::move(balanca);
        s.pesoAoVivo = 0.0;
        s.ultimaLeituraMs.reset();
        s.balancaOnline = false;
    });
    m_poll.start(Clock::instance(), kPollMs, [this] { spawn(this, pollLeituraBalanca()); });
    spawn(this, pollLeituraBalanca());
}

OwnedTask<void> PesagemVeicularController::abrirCadastroBalanca() {
    if (!m_ui.cadastroBalanca) co_return;
    const std::optional<BalancaConfig> balanca = co_await m_ui.cadastroBalanca();
    // Closing the dialog without a choice leaves the current scale and its polling untouched.
    if (!balanca) co_return;
    iniciarLeitorBalanca(*balanca);
    mensagem(QStringLiteral("Balanca \"") + balanca->nome + QStringLiteral("\" ativa."));
}

OwnedTask<void> PesagemVeicularController::abrirCadastroDvr() {
    if (!m_ui.cadastroDvr) co_return;
    const std::optional<DvrCadastroResultado> resultado = co_await m_ui.cadastroDvr();
    if (!resultado) co_return;
    aplicarDvr(*resultado);
}

// Takes over a recorder just saved in the dialog. Raising the generation gives new keys to a view
// that passes it to chaveCamera(), even when the recorder's id and channels are unchanged.
void PesagemVeicularController::aplicarDvr(const DvrCadastroResultado& resultado) {
    update([&](PesagemVeicularState& s) {
        s.dvr = resultado.dvr;
        s.dvrSenha = resultado.senha.isEmpty() ? std::nullopt : std::optional<QString>(resultado.senha);
        ++s.geracaoStreams;
        s.streamsAtivos = false;
    });
    agendarStreams();
    mensagem(QStringLiteral("DVR \"") + resultado.dvr.nome + QStringLiteral("\" configurado."));
}

double PesagemVeicularController::arredondarPeso(double kg) {
    return num::roundedAsWritten(kg, 2);
}

void PesagemVeicularController::onStatus(bool conectada) {
    // A connected status counts as a sign of life even before a weight comes. A disconnection is
    // not stored: the scale goes offline when its last sign of life grows older than kOnlineMs.
    if (!conectada) return;
    update([](PesagemVeicularState& s) { s.ultimaLeituraMs = Clock::instance().monotonicMs(); });
}

// Takes one reading into the state. The comparison is with the weight shown, not with the previous
// reading, so a slow drift adds up until it reaches kVariacaoMinimaKg and is then displayed. A
// fall to 0 passes however small the step.
void PesagemVeicularController::registrarLeitura(double kg) {
    // Zero or less is an answer too: the display shows 0 kg, so an empty platform never
    // keeps showing the last truck's weight.
    const double peso = kg > 0 ? arredondarPeso(kg) : 0.0;
    update([&](PesagemVeicularState& s) {
        // The time is renewed even when the weight shown stays the same, otherwise a truck
        // standing still would make the scale look offline.
        s.ultimaLeituraMs = Clock::instance().monotonicMs();
        // Half a step of slack, so 10.00 -> 10.02 counts although binary reals differ by a hair.
        if (std::abs(peso - s.pesoAoVivo) >= kVariacaoMinimaKg - 1e-9 || (peso <= 0 && s.pesoAoVivo > 0))
            s.pesoAoVivo = peso;
    });
}

void PesagemVeicularController::atualizarOnline() {
    const std::optional<qint64> ultima = state().ultimaLeituraMs;
    // The monotonic clock is used, so a change of the system time cannot age or renew a reading.
    const bool online = ultima && Clock::instance().monotonicMs() - *ultima < kOnlineMs;
    update([online](PesagemVeicularState& s) { s.balancaOnline = online; });
}

OwnedTask<void> PesagemVeicularController::pollLeituraBalanca() {
    QPointer<PesagemVeicularController> self(this);
    // lendoBalanca lets one read run at a time; a tick that arrives during a read ends here.
    if (!state().balanca || state().lendoBalanca) co_return;
    // A copy is taken because the scale in the state can be replaced while this read is awaited.
    const BalancaConfig balanca = *state().balanca;
    update([](PesagemVeicularState& s) { s.lendoBalanca = true; });
    auto lerBalanca = m_services.lerBalanca;
    // The callbacks go through a QPointer, so a weight delivered after the controller is gone is
    // ignored.
    OnPeso peso = [self](double kg, std::optional<bool>) {
        if (self) self->registrarLeitura(kg);
    };
    OnStatus status = [self](bool conectada, std::optional<QString>) {
        if (self) self->onStatus(conectada);
    };
    std::exception_ptr erro;
    try {
        // The lambda borrows this coroutine's locals, which stay alive in its frame for the whole
        // wait.
        co_await BalancaComSessao::exclusiva([&] { return lerBalanca(balanca, kLeituraMs, peso, status); });
    } catch (...) {
        erro = std::current_exception();
    }
    // Lowered after success and failure alike. If it stayed set, each later tick would return at
    // the guard above and the weight would freeze.
    update([](PesagemVeicularState& s) { s.lendoBalanca = false; });
    // A failed read is logged like any uncaught error; the timer goes on polling.
    if (erro) reportUnhandledError(erro);
    // Runs after a failed read too, so a scale that has stopped answering turns offline once its
    // last reading is old enough.
    atualizarOnline();
}

// Switches the streams off and, after kReinicioStreamsMs, on again. Each call takes a new number
// and older calls give up when they see it: after calls 5 and 6 in quick succession, the steps of
// call 5 find 6 in m_agendamento and return, so the streams are restarted once.
void PesagemVeicularController::agendarStreams() {
    const quint64 agendamento = ++m_agendamento;
    QPointer<PesagemVeicularController> self(this);
    // The queued call runs from the event loop, after the code that changed the recorder has
    // finished.
    QMetaObject::invokeMethod(
        this,
        [this, agendamento] {
            if (agendamento != m_agendamento || !state().dvr) return;
            update([](PesagemVeicularState& s) { s.streamsAtivos = false; });
            Clock::instance().schedule(kReinicioStreamsMs, this, [this, agendamento] {
                // Checked again because the recorder may have been changed or removed during the
                // delay.
                if (agendamento != m_agendamento || !state().dvr) return;
                update([](PesagemVeicularState& s) { s.streamsAtivos = true; });
            });
        },
        Qt::QueuedConnection);
}

// Makes a server ticket the current one and overwrites the header fields with its values. The
// unload fields (classification, note, price and discount) are not touched; limparFormulario()
// deals with those. A null pointer changes nothing.
void PesagemVeicularController::aplicarTicket(std::shared_ptr<const PesagemTicketOperacional> ticket) {
    if (!ticket) return;
    update([&](PesagemVeicularState& s) {
        s.ticket = ticket;
        s.form.placaVeiculo = ticket->placaVeiculo();
        s.form.placaCarreta = ticket->placaCarreta();
        s.form.motoristaNome = ticket->motoristaNome();
        s.form.transportadoraNome = ticket->transportadoraNome();
        s.motoristaId = ticket->motoristaId();
        s.clienteId = ticket->clienteId();
        if (s.form.cliente.trimmed().isEmpty() && s.clienteId)
            s.form.cliente = QStringLiteral("Cliente #") + QString::number(*s.clienteId);
        s.loading = false;
        s.statusText = QStringLiteral("Ticket ") + ticket->codigoTicket() + QStringLiteral(" — ") +
                       rotuloStatusPesagem(ticket->status());
    });
}

// Clears the form in two parts: the identification (plates, driver, carrier, client) only when it
// is not to be kept, and the unload part in both cases. The ids are reset with their texts, so
// that a blank driver or client is not sent with an old id.
void PesagemVeicularController::limparFormulario(bool manterIdentificacao) {
    update([manterIdentificacao](PesagemVeicularState& s) {
        if (!manterIdentificacao) {
            s.form.placaVeiculo.clear();
            s.form.placaCarreta.clear();
            s.form.motoristaNome.clear();
            s.form.transportadoraNome.clear();
            s.form.cliente.clear();
            s.clienteId.reset();
            s.motoristaId.reset();
        }
        s.form.classificacao.clear();
        s.form.observacao.clear();
        s.form.valorKg.clear();
        s.form.descontoKg.clear();
        // The material belongs to a single unload, so it goes even when the identification stays.
        s.materialId.reset();
        s.materialNome.clear();
    });
}

void PesagemVeicularController::setFormulario(PesagemVeicularFormulario form) {
    // Replaces the typed fields only. The client, driver and material ids lie outside the form and
    // keep their values.
    update([&](PesagemVeicularState& s) { s.form = std::move(form); });
}

// The entry and exit cameras follow the recorder's configuration, while the yard and plate cameras
// are fixed on channels 3 and 4. The 0 at the end is reached only by a value outside the enum.
int PesagemVeicularController::canalCamera(PesagemCameraOperacional camera, const DvrConfig& dvr) {
    switch (camera) {
        case PesagemCameraOperacional::entradaFrontal:
            return dvr.canalTara;
        case PesagemCameraOperacional::saidaTraseira:
            return dvr.canalBruto;
        case PesagemCameraOperacional::lateralPatio:
            return 3;
        case PesagemCameraOperacional::ocrPlaca:
            return 4;
    }
    return 0;
}

QString PesagemVeicularController::chaveCamera(PesagemCameraOperacional camera, const DvrConfig& dvr,
                                               int geracao) {
    // The camera code keeps two cameras apart when they share a channel: with canalTara set to 3,
    // the entry camera and the yard camera both use channel 3. The generation comes last, so
    // raising it changes the key of each camera.
    return dvr.id + QLatin1Char('-') + QString::number(canalCamera(camera, dvr)) + QLatin1Char('-') +
           codigoCamera(camera) + QLatin1Char('-') + QString::number(geracao);
}

// --- The ticket's life: create, header, weighing, unload, finish, cancel, new -------------------

bool PesagemVeicularController::temTicket() const {
    // A ticket with id 0 counts as none. The pointer is tested first, and other methods rely on
    // this check before they dereference the ticket.
    return state().ticket && state().ticket->ticketId() >= 1;
}

bool PesagemVeicularController::encerrado() const {
    return temTicket() && state().ticket->encerrado();
}

bool PesagemVeicularController::aguardandoConfirmarDescarga() const {
    return temTicket() && state().ticket->aguardandoConfirmarDescarga();
}

// Chooses the camera that matches the ticket's stage. A missing status means the entry camera,
// while a status not listed here, finished ones included, falls through to the plate camera.
PesagemCameraOperacional PesagemVeicularController::cameraParaStatus(const std::optional<QString>& status) {
    if (!status) return PesagemCameraOperacional::entradaFrontal;
    if (*status == QLatin1String("AGUARDANDO_ENTRADA") || *status == QLatin1String("PRIMEIRA_PESAGEM"))
        return PesagemCameraOperacional::entradaFrontal;
    if (*status == QLatin1String("DESCARREGANDO") || *status == QLatin1String("AGUARDANDO_RETORNO"))
        return PesagemCameraOperacional::saidaTraseira;
    if (*status == QLatin1String("CONFIRMAR_DESCARGA")) return PesagemCameraOperacional::lateralPatio;
    return PesagemCameraOperacional::ocrPlaca;
}

QString PesagemVeicularController::etapaCamera(PesagemCameraOperacional camera) {
    switch (camera) {
        case PesagemCameraOperacional::entradaFrontal:
            return QStringLiteral("ENTRADA / PRIMEIRA PESAGEM");
        case PesagemCameraOperacional::saidaTraseira:
            return QStringLiteral("RETORNO / SAIDA");
        case PesagemCameraOperacional::lateralPatio:
            return QStringLiteral("CONFERENCIA DESCARGA");
        case PesagemCameraOperacional::ocrPlaca:
            return QStringLiteral("VALIDACAO PLACA");
    }
    return {};
}

PesagemCameraOperacional PesagemVeicularController::cameraDestacada() const {
    if (!temTicket()) return PesagemCameraOperacional::entradaFrontal;
    // This camera's code is also what capturarPeso() sends with the weight.
    return cameraParaStatus(state().ticket->status());
}

void PesagemVeicularController::mensagem(const QString& text) {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

// Several actions test this flag before they start, so it must be lowered on the failure paths
// before they return.
void PesagemVeicularController::setSalvando(bool salvando) {
    update([salvando](PesagemVeicularState& s) { s.busy = salvando; });
}

// Builds the header sent on creation and on update. Texts are trimmed and plates put in upper
// case, so " abc1d23 " goes out as "ABC1D23" while the form keeps what was typed. The client is
// sent by id only; its name in the form is not part of the header.
PesagemTicketCabecalho PesagemVeicularController::cabecalho() const {
    const PesagemVeicularState& s = state();
    PesagemTicketCabecalho c;
    c.placaVeiculo = s.form.placaVeiculo.trimmed().toUpper();
    c.placaCarreta = s.form.placaCarreta.trimmed().toUpper();
    c.motoristaNome = s.form.motoristaNome.trimmed();
    c.transportadoraNome = s.form.transportadoraNome.trimmed();
    c.clienteId = s.clienteId;
    c.motoristaId = s.motoristaId;
    return c;
}

// Sends the form's header to the loaded ticket and gives true only when the server returned the
// updated ticket. capturarPeso() depends on that result before it records a weight.
OwnedTask<bool> PesagemVeicularController::sincronizarCabecalho() {
    if (!temTicket() || !m_services.tickets) co_return false;
    const qint64 ticketId = state().ticket->ticketId();
    setSalvando(true);
    const std::optional<PesagemTicketOperacional> ticket =
        co_await m_services.tickets->updatePesagemTicket(ticketId, cabecalho());
    setSalvando(false);
    if (!ticket) {
        mensagem(QStringLiteral("Falha ao atualizar cabecalho do ticket."));
        co_return false;
    }
    // The server's answer replaces the typed header, so the form shows what was stored.
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*ticket));
    co_return true;
}

void PesagemVeicularController::sincronizarSeAberto() {
    // Without a ticket the change just stays in the form until criarTicket() sends it. The result
    // is ignored because sincronizarCabecalho() tells a refused update itself.
    if (temTicket()) spawn(this, sincronizarCabecalho(), [](bool) {});
}

OwnedTask<void> PesagemVeicularController::criarTicket() {
    const std::optional<qint64> operador = operadorId();
    if (!operador || *operador < 1) {
        mensagem(QStringLiteral("Operador nao identificado."));
        co_return;
    }
    // The vehicle plate is the one form field required to open a ticket.
    if (state().form.placaVeiculo.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe a placa do veiculo."));
        co_return;
    }
    if (state().busy || !m_services.tickets) co_return;
    // Raised before the first wait, so a second press is stopped by the test above.
    setSalvando(true);
    // The outcomes are collected in these locals and handled after the busy flag is lowered, in
    // this order: lookup unanswered, exception, ticket already open, ticket created.
    std::optional<PesagemTicketOperacional> aberto;
    std::optional<PesagemTicketOperacional> criado;
    std::exception_ptr erro;
    bool jaAberto = false;
    std::optional<QString> consultaFalhou;
    try {
        // The operator's open ticket is looked up again first: a truck already in the yard never
        // gets a second ticket because an earlier lookup could not be made, and none is created
        // while the server cannot say whether one is open.
        const ReadResult<std::optional<PesagemTicketOperacional>> lido =
            co_await m_services.tickets->fetchOpenPesagemTicket(*operador);
        if (!lido) {
            consultaFalhou = lido.error();
        } else {
            aberto = lido.value();
            if (aberto && aberto->ticketId() > 0) {
                jaAberto = true;
            } else {
                criado = co_await m_services.tickets->createPesagemTicket(*operador, cabecalho());
            }
        }
    } catch (...) {
        erro = std::current_exception();
    }
    setSalvando(false);
    // The reason goes to the status text as well as to a message, so it remains readable after the
    // message has gone.
    if (consultaFalhou) {
        const QString text = *consultaFalhou;
        update([&](PesagemVeicularState& s) { s.statusText = text; });
        mensagem(text);
        co_return;
    }
    if (erro) {
        const QString text = userFacingError(erro, QStringLiteral("Nao foi possivel criar o ticket."));
        update([&](PesagemVeicularState& s) { s.statusText = text; });
        mensagem(text);
        co_return;
    }
    if (jaAberto) {
        // The open ticket's header replaces what was typed for the new one.
        aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*aberto));
        mensagem(QStringLiteral("Ticket ") + aberto->codigoTicket() +
                 QStringLiteral(" ja estava aberto e foi carregado."));
        co_return;
    }
    if (!criado || criado->ticketId() < 1) {
        mensagem(QStringLiteral("Nao foi possivel criar o ticket."));
        co_return;
    }
    // The code is copied out first because the ticket is moved from on the next line.
    const QString codigo = criado->codigoTicket();
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(std::move(*criado)));
    mensagem(QStringLiteral("Ticket ") + codigo + QStringLiteral(" criado."));
}

bool PesagemVeicularController::balancaRespondendo() const {
    const std::optional<qint64> ultima = state().ultimaLeituraMs;
    // The age of the last reading is worked out now. balancaOnline is refreshed only at the end of
    // a poll and could be out of date at the moment of a capture.
    return ultima && Clock::instance().monotonicMs() - *ultima < kOnlineMs;
}

// Records the weight shown as the ticket's next weighing. It is refused while an unload awaits
// confirmation, and the header is stored first, so the weighing goes with the plates and driver
// currently in the form.
OwnedTask<void> PesagemVeicularController::capturarPeso() {
    if (!temTicket() || encerrado() || state().busy) co_return;
    if (aguardandoConfirmarDescarga()) {
        mensagem(QStringLiteral("Confirme a descarga antes de nova pesagem."));
        co_return;
    }
    // Only a scale answering now gives a weight: the display may still hold an older reading.
    if (state().pesoAoVivo <= 0 || !balancaRespondendo()) {
        mensagem(QStringLiteral("Peso na balanca indisponivel ou zero."));
        co_return;
    }
    const std::optional<qint64> operador = operadorId();
    if (!operador || !m_services.tickets) co_return;
    const bool cabecalhoOk = co_await sincronizarCabecalho();
    // No message is needed for a refused update, as sincronizarCabecalho() has already given it.
    if (!cabecalhoOk) co_return;
    // The id and the camera are read after the header update because that call put a new ticket,
    // possibly with another status, into the state.
    const qint64 ticketId = state().ticket->ticketId();
    const QString camera = codigoCamera(cameraDestacada());
    const double peso = state().pesoAoVivo;
    setSalvando(true);
    const std::optional<PesagemTicketOperacional> ticket =
        co_await m_services.tickets->capturarPesagemTicket(ticketId, *operador, camera, peso);
    setSalvando(false);
    if (!ticket) {
        mensagem(QStringLiteral("Falha ao capturar peso. O peso atual deve ser menor que o anterior."));
        co_return;
    }
    const double diferenca = ticket->ultimaDiferenca;
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*ticket));
    mensagem(QStringLiteral("Peso capturado — diferenca ") + formatoKg(diferenca) + QStringLiteral(" kg"));
}

QString PesagemVeicularController::formatoKg(double kg) {
    // "#,##0.##": up to two decimals, none when whole.
    QString text = fmt::number(kg, 2);
    const QString zeros = QStringLiteral(",00");
    // For example "12,00" becomes "12", "12,50" becomes "12,5" and "12,34" stays. The comma test
    // on the next step protects the zeros of a whole number.
    if (text.endsWith(zeros)) return text.chopped(3);
    if (text.contains(QLatin1Char(',')) && text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}

double PesagemVeicularController::numeroDigitado(const QString& text) {
    // Text that does not read as a number counts as 0, so a discount or price that cannot be read
    // is sent as 0.
    return num::readTyped(text).value_or(0.0);
}

// Sends the unload typed in the form, linked to the ticket's last weighing, and clears the unload
// fields for the next one. It runs only while the ticket waits for this confirmation.
OwnedTask<void> PesagemVeicularController::confirmarDescarga() {
    if (!aguardandoConfirmarDescarga() || state().busy || !m_services.tickets) co_return;
    const std::optional<qint64> operador = operadorId();
    if (!operador) co_return;
    const PesagemVeicularState& s = state();
    // The whole request is copied out of the state before the wait, so typing during the call does
    // not alter what is sent.
    PesagemDescarga descarga;
    descarga.pesoDescontoKg = numeroDigitado(s.form.descontoKg);
    descarga.valorKg = numeroDigitado(s.form.valorKg);
    descarga.classificacao = s.form.classificacao.trimmed();
    descarga.observacoes = s.form.observacao.trimmed();
    descarga.materialId = s.materialId;
    // The description is set only when a material was chosen; otherwise the field keeps its
    // default.
    if (!s.materialNome.isEmpty()) descarga.descricaoMaterial = s.materialNome;
    descarga.tipoCamera = codigoCamera(PesagemCameraOperacional::lateralPatio);
    descarga.pesagemId = pesagem_veicular_controller_detail::ultimaPesagemId(*s.ticket);
    const qint64 ticketId = s.ticket->ticketId();
    setSalvando(true);
    const std::optional<PesagemTicketOperacional> ticket =
        co_await m_services.tickets->confirmarDescargaPesagemTicket(ticketId, *operador, descarga);
    setSalvando(false);
    if (!ticket) {
        mensagem(QStringLiteral("Falha ao confirmar descarga."));
        co_return;
    }
    // Cleared only after the server accepted the unload, so a failure leaves the typed values for
    // another try. The identification stays because the same truck may go on unloading.
    limparFormulario(true);
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*ticket));
    mensagem(QStringLiteral("Descarga registrada."));
}

OwnedTask<void> PesagemVeicularController::finalizarTicket() {
    if (!temTicket() || encerrado() || state().busy) co_return;
    if (aguardandoConfirmarDescarga()) {
        mensagem(QStringLiteral("Confirme a descarga pendente antes de finalizar."));
        co_return;
    }
    // Starts as false, so without the question hook the ticket is not finished.
    bool sim = false;
    const Pergunta pergunta{QStringLiteral("Finalizar ticket"),
                            QStringLiteral("Encerrar esta operacao de pesagem?"), QStringLiteral("Sim"),
                            QStringLiteral("Nao")};
    if (m_ui.perguntar) sim = co_await m_ui.perguntar(pergunta);
    // The ticket is tested again because it may have left the state while the question was open.
    if (!sim || !temTicket()) co_return;
    const std::optional<qint64> operador = operadorId();
    if (!operador || !m_services.tickets) co_return;
    setSalvando(true);
    const std::optional<PesagemTicketOperacional> ticket =
        co_await m_services.tickets->finalizarPesagemTicket(state().ticket->ticketId(), *operador);
    setSalvando(false);
    if (!ticket) {
        mensagem(QStringLiteral("Falha ao finalizar ticket."));
        co_return;
    }
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*ticket));
    mensagem(QStringLiteral("Ticket finalizado."));
}

// Cancels the ticket after asking for a reason. Unlike finalizarTicket(), it does not require a
// pending unload to be confirmed first.
OwnedTask<void> PesagemVeicularController::cancelarOperacao() {
    if (!temTicket() || encerrado()) co_return;
    if (!m_ui.motivoCancelamento) co_return;
    const std::optional<QString> motivo = co_await m_ui.motivoCancelamento();
    // No value means the dialog was closed, and nothing is cancelled. An empty text is a valid
    // answer: the ticket is cancelled and the reason is sent as none.
    if (!motivo || !temTicket()) co_return;
    const std::optional<qint64> operador = operadorId();
    if (!operador || !m_services.tickets) co_return;
    const QString texto = motivo->trimmed();
    setSalvando(true);
    const std::optional<PesagemTicketOperacional> ticket = co_await m_services.tickets->cancelarPesagemTicket(
        state().ticket->ticketId(), *operador,
        texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    setSalvando(false);
    if (!ticket) {
        mensagem(QStringLiteral("Falha ao cancelar ticket."));
        co_return;
    }
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*ticket));
    mensagem(QStringLiteral("Operacao cancelada."));
}

// Prepares the form for another ticket without calling the server: an open ticket only leaves the
// state and is not ended. criarTicket() looks for an open ticket again before it creates one.
OwnedTask<void> PesagemVeicularController::novoTicket() {
    if (state().busy) co_return;
    if (temTicket() && !encerrado()) {
        bool novo = false;
        const Pergunta pergunta{QStringLiteral("Novo ticket"),
                                QStringLiteral("Ha um ticket aberto. Deseja iniciar um novo cadastro?"),
                                QStringLiteral("Criar novo"), QStringLiteral("Cancelar")};
        if (m_ui.perguntar) novo = co_await m_ui.perguntar(pergunta);
        if (!novo) co_return;
    }
    // The plates, driver, carrier and client remain as a starting point for the next ticket; the
    // unload fields go.
    limparFormulario(true);
    update([](PesagemVeicularState& s) {
        s.ticket.reset();
        s.statusText = QStringLiteral("Preencha os dados e crie um novo ticket.");
    });
}

// Puts a driver's name and id in the form together. The driver's default plate is used only when
// the vehicle plate is blank, so a plate already typed is not replaced.
void PesagemVeicularController::aplicarMotorista(const MotoristaItem& motorista) {
    update([&](PesagemVeicularState& s) {
        s.form.motoristaNome = motorista.nome;
        s.motoristaId = motorista.id;
        const QString padrao = motorista.placaVeiculoPadrao.value_or(QString()).trimmed();
        if (s.form.placaVeiculo.trimmed().isEmpty() && !padrao.isEmpty())
            s.form.placaVeiculo = padrao.toUpper();
    });
}

namespace pesagem_veicular_controller_detail {

// The pickers' lists; one that could not be read is a failure the picker tells, never an
// empty list.
QCoro::Task<ReadResult<QList<ContactSummary>>> clientesDe(SalesClientsOps* ops) {
    const QString oQue = QStringLiteral("os clientes");
    // An exception is turned into a failed result here, so that the picker receives one kind of
    // answer for each kind of failure.
    try {
        co_return co_await ops->fetchClientSummaries(std::nullopt, 500);
    } catch (...) {
        // The server's refusal was logged by the read; the picker says what it could not list.
    }
    co_return ReadResult<QList<ContactSummary>>::failed(loadFailedMessage(oQue));
}

QCoro::Task<ReadResult<QList<MaterialItem>>> materiaisDe(SalesMaterialsOps* ops) {
    // Inactive materials are left out, and the list holds at most 2000 entries.
    MaterialListQuery query;
    query.limit = 2000;
    query.onlyActive = true;
    co_return cargaPickerLida(co_await ops->fetchMaterialsResult(query), QStringLiteral("os materiais"));
}

// The id of a client as the server sent it, read as an integer; none when it does not read.
std::optional<qint64> idInteiro(const QString& text) {
    // The whole text must be a number: "12" gives 12, while "12a" or an empty text gives none.
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

}  // namespace pesagem_veicular_controller_detail

OwnedTask<void> PesagemVeicularController::selecionarCliente() {
    if (!m_ui.pickCliente || !m_services.clientes) co_return;
    // The picker's functions capture this pointer and not the controller, so a reload does not
    // touch the controller.
    SalesClientsOps* ops = m_services.clientes;
    CargaPicker<ContactSummary> picker;
    picker.title = QStringLiteral("Selecionar cliente");
    picker.first = [ops] { return pesagem_veicular_controller_detail::clientesDe(ops); };
    picker.reload = [ops] { return pesagem_veicular_controller_detail::clientesDe(ops); };
    picker.label = [](const ContactSummary& c) { return c.nome; };
    const std::optional<ContactSummary> escolhido = co_await m_ui.pickCliente(std::move(picker));
    if (!escolhido) co_return;
    const ContactSummary c = *escolhido;
    // Name and id change together. When the id does not read as an integer it becomes none, so the
    // previous client's id is not sent with the new name.
    update([&c](PesagemVeicularState& s) {
        s.form.cliente = c.nome;
        s.clienteId = pesagem_veicular_controller_detail::idInteiro(c.id.value_or(QString()));
    });
    sincronizarSeAberto();
}

// Connects the shared driver picker to this screen. Hooks that reach back into the controller hold
// a QPointer and do nothing once it is gone, since a dialog can outlast the screen.
MotoristaSelecao PesagemVeicularController::selecaoMotorista() {
    MotoristaSelecao s;
    s.ops = m_services.tickets;
    s.limite = 500;
    s.rotulo = rotuloMotoristaComCpf;
    s.escolher = m_ui.pickMotorista;
    s.cadastro = m_ui.cadastroMotorista;
    QPointer<PesagemVeicularController> self(this);
    // When there is no question hook confirmarExclusao stays empty, and the shared
    // excluirMotorista() then refuses to delete.
    if (m_ui.perguntar)
        s.confirmarExclusao = [perguntar = m_ui.perguntar](QString titulo, QString texto) {
            // Taking a driver off the list is a destructive question: Enter answers nothing.
            return perguntar(Pergunta{std::move(titulo), std::move(texto), QStringLiteral("Excluir"),
                                      QStringLiteral("Cancelar"), true});
        };
    s.mensagem = [self](const QString& texto) {
        if (self) self->mensagem(texto);
    };
    // With the controller gone there is no current driver, so neither editado nor excluido is
    // called.
    s.atual = [self]() -> std::optional<qint64> { return self ? self->state().motoristaId : std::nullopt; };
    // Called only when the edited driver is the one on the ticket form. The id is therefore
    // already right and only the name needs replacing before the header is sent.
    s.editado = [self](const MotoristaItem& salvo) {
        if (!self) return;
        const QString nome = salvo.nome;
        self->update([&nome](PesagemVeicularState& st) { st.form.motoristaNome = nome; });
        self->sincronizarSeAberto();
    };
    // Name and id are cleared together, so the header sent next no longer refers to the deleted
    // driver.
    s.excluido = [self] {
        if (!self) return;
        self->update([](PesagemVeicularState& st) {
            st.form.motoristaNome.clear();
            st.motoristaId.reset();
        });
        self->sincronizarSeAberto();
    };
    return s;
}

OwnedTask<void> PesagemVeicularController::selecionarMotorista() {
    const std::optional<MotoristaItem> escolhido = co_await escolherMotorista(this, selecaoMotorista());
    if (!escolhido) co_return;
    // The form must be filled before the synchronisation, which builds the header from the state.
    aplicarMotorista(*escolhido);
    sincronizarSeAberto();
}

OwnedTask<void> PesagemVeicularController::cadastrarMotorista() {
    if (!m_ui.cadastroMotorista) co_return;
    // Passing no driver asks the dialog for a new registration.
    const std::optional<MotoristaItem> salvo = co_await m_ui.cadastroMotorista(std::nullopt);
    if (!salvo) co_return;
    aplicarMotorista(*salvo);
    mensagem(QStringLiteral("Motorista \"") + salvo->nome + QStringLiteral("\" cadastrado."));
    sincronizarSeAberto();
}

OwnedTask<bool> PesagemVeicularController::editarMotorista(MotoristaItem motorista) {
    // The vk:: qualifier is needed: without it the name would find this one-argument member
    // instead of the shared function.
    co_return co_await vk::editarMotorista(this, selecaoMotorista(), std::move(motorista));
}

OwnedTask<bool> PesagemVeicularController::excluirMotorista(MotoristaItem motorista) {
    co_return co_await vk::excluirMotorista(this, selecaoMotorista(), std::move(motorista));
}

OwnedTask<void> PesagemVeicularController::selecionarMaterial() {
    if (!m_ui.pickMaterial || !m_services.materiais) co_return;
    SalesMaterialsOps* ops = m_services.materiais;
    CargaPicker<MaterialItem> picker;
    picker.title = QStringLiteral("Selecionar material");
    picker.first = [ops] { return pesagem_veicular_controller_detail::materiaisDe(ops); };
    picker.reload = [ops] { return pesagem_veicular_controller_detail::materiaisDe(ops); };
    picker.label = [](const MaterialItem& m) { return m.name; };
    const std::optional<MaterialItem> escolhido = co_await m_ui.pickMaterial(std::move(picker));
    if (!escolhido) co_return;
    aplicarMaterial(*escolhido);
}

// Takes the chosen material for the next unload. Nothing is sent now; confirmarDescarga() reads
// these fields later.
void PesagemVeicularController::aplicarMaterial(const MaterialItem& material) {
    update([&material](PesagemVeicularState& s) {
        s.materialNome = material.name;
        s.materialId = pesagem_veicular_controller_detail::idInteiro(material.id);
        // The purchase price is only a suggestion: it fills a blank field, never replaces a typed
        // price, and is skipped when it is 0 or less.
        if (s.form.valorKg.trimmed().isEmpty() && material.purchasePrice > 0)
            s.form.valorKg = num::editableMoney(material.purchasePrice);
    });
}

// Records a media entry for the given camera on the ticket, with the ticket's current status and
// the id of its last weighing when that can be read.
OwnedTask<void> PesagemVeicularController::registrarMidiaManual(PesagemCameraOperacional camera) {
    if (!temTicket()) {
        mensagem(QStringLiteral("Abra ou crie um ticket primeiro."));
        co_return;
    }
    const std::optional<qint64> operador = operadorId();
    if (!operador || !m_services.tickets) co_return;
    const PesagemTicketOperacional& ticket = *state().ticket;
    const bool ok = co_await m_services.tickets->registrarMidiaPesagemTicket(
        ticket.ticketId(), *operador, ticket.status(),
        pesagem_veicular_controller_detail::ultimaPesagemId(ticket), codigoCamera(camera));
    if (!ok) {
        mensagem(QStringLiteral("Falha ao registrar midia."));
        co_return;
    }
    mensagem(QStringLiteral("Midia registrada (") + rotuloCamera(camera) + QStringLiteral(")."));
    // Reading the ticket again brings the server's current media list into the state, from which
    // timeline() can show the new entry.
    co_await recarregarTicket();
}

OwnedTask<void> PesagemVeicularController::recarregarTicket() {
    if (!temTicket() || !m_services.tickets) co_return;
    const ReadResult<std::optional<PesagemTicketOperacional>> ticket =
        co_await m_services.tickets->fetchPesagemTicket(state().ticket->ticketId());
    // A reload that went unanswered keeps the ticket shown and says it is not the server's now.
    if (!ticket) {
        mensagem(ticket.error());
        co_return;
    }
    // The server answered but has no such ticket; the one on screen is kept.
    if (!ticket.value()) co_return;
    aplicarTicket(std::make_shared<const PesagemTicketOperacional>(*ticket.value()));
}

namespace pesagem_veicular_controller_detail {

QString textoDe(const JsonObject& map, std::initializer_list<const char*> keys) {
    // Keys are tried in order and the first with a non-blank text wins, so a blank
    // "descricao_material" falls back to "classificacao".
    for (const char* key : keys) {
        const auto it = map.json().find(key);
        if (it == map.json().end() || it->is_null()) continue;
        const QString text = json::textForm(*it).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// A number, or a text with a decimal comma; 0 otherwise.
double numeroDe(const JsonObject& map, std::initializer_list<const char*> keys) {
    // The first key that is present and not null decides, even when its value is 0. With
    // "peso_liquido" null and "peso_descarregado" 300 the result is 300; with "peso_liquido" 0 it
    // is 0 and the second key is not read.
    for (const char* key : keys) {
        const auto it = map.json().find(key);
        if (it == map.json().end() || it->is_null()) continue;
        if (it->is_number()) return it->get<double>();
        return PesagemVeicularController::numeroDigitado(json::textForm(*it));
    }
    return 0.0;
}

QString horaDe(const JsonObject& map) {
    const auto it = map.json().find("criado_em");
    if (it == map.json().end()) return {};
    const std::optional<QDateTime> when = json::parseDateTime(*it);
    // A missing or unreadable date leaves the time blank instead of dropping the entry.
    if (!when) return {};
    return when->toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace pesagem_veicular_controller_detail

// Turns the ticket's raw records into titled sections for display. Missing texts get a general
// title, so an incomplete record still shows up as a row.
QList<PesagemTimelineSecao> PesagemVeicularController::timeline(const PesagemTicketOperacional& ticket) {
    namespace d = pesagem_veicular_controller_detail;
    QList<PesagemTimelineSecao> secoes;
    PesagemTimelineSecao descargas{QStringLiteral("Descargas"), {}};
    for (const JsonObject& descarga : ticket.descargas) {
        QString titulo = d::textoDe(descarga, {"descricao_material", "classificacao"});
        if (titulo.isEmpty()) titulo = QStringLiteral("Descarga");
        const double peso = d::numeroDe(descarga, {"peso_liquido", "peso_descarregado"});
        const double valor = d::numeroDe(descarga, {"valor_total"});
        // A total of 0, which also stands for a missing one, is shown as a dash: 500 kg without a
        // value reads "500 kg • —".
        const QString detalhe = formatoKg(peso) + QStringLiteral(" kg • ") +
                                (valor > 0 ? fmt::money(valor) : QStringLiteral("—"));
        descargas.itens.append({titulo, detalhe, d::horaDe(descarga)});
    }
    PesagemTimelineSecao eventos{QStringLiteral("Eventos"), {}};
    for (const JsonObject& evento : ticket.eventos) {
        QString titulo = d::textoDe(evento, {"tipo_evento"});
        if (titulo.isEmpty()) titulo = QStringLiteral("Evento");
        eventos.itens.append({titulo, d::textoDe(evento, {"descricao"}), d::horaDe(evento)});
    }
    PesagemTimelineSecao midias{QStringLiteral("Midias"), {}};
    // Only the media are capped, at the first kMidiasNaTimeline entries in the order the ticket
    // holds them; unloads and events are all listed.
    for (qsizetype i = 0; i < ticket.midias.size() && i < kMidiasNaTimeline; ++i) {
        const JsonObject& midia = ticket.midias.at(i);
        QString titulo = d::textoDe(midia, {"etapa_operacao", "tipo_camera"});
        if (titulo.isEmpty()) titulo = QStringLiteral("Midia");
        midias.itens.append(
            {titulo, d::textoDe(midia, {"nome_arquivo", "caminho_arquivo"}), d::horaDe(midia)});
    }
    // The order of the sections is fixed and empty ones are left out, so a ticket without any
    // records gives an empty list.
    for (PesagemTimelineSecao* secao : {&descargas, &eventos, &midias})
        if (!secao->itens.isEmpty()) secoes.append(*secao);
    return secoes;
}

}  // namespace vk
