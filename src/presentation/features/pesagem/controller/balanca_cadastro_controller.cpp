/*
 * Runs the form where a scale is registered: each action of the operator becomes an update of the
 * shared BalancaCadastroState, and outcomes he must read go out through the message signal.
 * Opening reads the stored scales, the remembered address and the serial ports into one Abertura
 * and only then applies it to the form; a removal follows the same path again. The serial and the
 * network search share the flag buscando, so one keeps the other from starting, while saving has
 * its own flag. Saving checks a copy of the form, builds a complete record from it, stores that
 * and returns it.
 */
#include "presentation/features/pesagem/controller/balanca_cadastro_controller.h"
#include "core/async/owned_task.h"

#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_tcp_service.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

#include <cmath>
#include <exception>

namespace vk {

namespace balanca_cadastro_controller_detail {

// What the opening steps read before they change the form.
struct Abertura {
    QList<BalancaConfig> salvas;
    // When set, it decides the whole form; the two remembered values below count only without it.
    std::optional<BalancaConfig> ativa;
    std::optional<QString> ultimaCom;
    // Used here only as a candidate for the baud rate, after velocidadeLembrada has accepted it.
    std::optional<int> ultimaPorta;
    QStringList portas;
};

// Gathers everything before the form changes, because other events can run at each co_await and
// would otherwise meet a form that is only partly loaded.
QCoro::Task<Abertura> lerAbertura() {
    Abertura a;
    a.salvas = co_await BalancaPreferences::carregarLista();
    a.ativa = co_await BalancaPreferences::carregarAtivo();
    a.ultimaCom = co_await BalancaPreferences::carregarUltimaCom();
    a.ultimaPorta = co_await BalancaPreferences::carregarUltimaPorta();
    a.portas = BalancaSerialService::listarPortasCom();
    co_return a;
}

// Taking over the id is what turns the next salvar into an edit of this record. The network port
// becomes text because the form holds it as typed: 4001 turns into "4001", and salvar parses it
// back.
void preencher(BalancaCadastroState& s, const BalancaConfig& c) {
    s.editandoId = c.id;
    s.nome = c.nome;
    s.tipo = c.tipo;
    s.portaSerial = c.portaSerial;
    s.baudRate = c.baudRate;
    s.host = c.host;
    s.portaRede = QString::number(c.porta);
    s.comando = c.comandoLeitura;
    s.protocolo = c.protocolo;
}

// Dropping the id makes the next salvar create a record. The lists of saved scales, ports and
// finds stay, and s.portas must already be filled for its first entry to be proposed instead of
// COM1.
void novo(BalancaCadastroState& s) {
    s.editandoId.reset();
    s.nome = QStringLiteral("Balança");
    s.tipo = BalancaTipoConexao::serial;
    s.portaSerial = s.portas.isEmpty() ? QStringLiteral("COM1") : s.portas.first();
    s.baudRate = 9600;
    s.host = QStringLiteral("127.0.0.1");
    s.portaRede = QStringLiteral("4001");
    s.comando.clear();
    s.protocolo = BalancaProtocolo::automatico;
}

// The port chosen stays only while the ports listed hold it.
void ajustarPorta(BalancaCadastroState& s) {
    // With COM3 and COM5 listed, a chosen COM1 becomes COM3. An empty list leaves the choice
    // alone, as there is nothing to replace it with.
    if (!s.portas.isEmpty() && !s.portas.contains(s.portaSerial)) s.portaSerial = s.portas.first();
}

void aplicarAbertura(BalancaCadastroState& s, const Abertura& a) {
    s.salvas = a.salvas;
    s.portas = a.portas;
    s.carregado = true;
    // Needs the new s.portas, and comes before the saved values: a stored scale or a remembered
    // port then keeps its own port even if that one is not listed at the moment.
    ajustarPorta(s);
    if (a.ativa) {
        preencher(s, *a.ativa);
        return;
    }
    // Without an active scale only the port and the speed are restored; the other fields keep what
    // the form already held.
    if (a.ultimaCom && !a.ultimaCom->isEmpty()) s.portaSerial = *a.ultimaCom;
    if (const std::optional<int> baud = BalancaCadastroController::velocidadeLembrada(a.ultimaPorta))
        s.baudRate = *baud;
}

}  // namespace balanca_cadastro_controller_detail

BalancaCadastroController::BalancaCadastroController(BalancaTcpService::OpcoesBusca busca, QObject* parent)
    : StateController<BalancaCadastroState>(BalancaCadastroState{}, parent), m_busca(std::move(busca)) {}

// Keeps a network port from being taken for a speed: 9600 is in kVelocidades and comes back
// unchanged, while 4001 is not and gives none, so the caller leaves its baud rate as it was.
std::optional<int> BalancaCadastroController::velocidadeLembrada(std::optional<int> lembrada) {
    if (!lembrada || *lembrada <= 0 || !kVelocidades.contains(*lembrada)) return std::nullopt;
    return lembrada;
}

// Rounds to the nearest whole kilogram with halves going away from zero, so 12.5 gives "13" and
// 12.4 gives "12". The integer cast keeps decimals and exponents out of the text.
QString BalancaCadastroController::pesoInteiro(double pesoKg) {
    const double rounded = std::round(pesoKg);
    return QString::number(static_cast<qint64>(rounded));
}

QString BalancaCadastroController::rotuloSalva(const BalancaConfig& config) {
    return config.nome + QStringLiteral(" (") + config.rotuloConexao() + QStringLiteral(")");
}

QString BalancaCadastroController::rotuloDescoberta(const BalancaSerialDescoberta& d) {
    // A find always carries the weight it was recognised by.
    return d.porta + QStringLiteral(" @ ") + QString::number(d.baudRate) + QStringLiteral(" ") +
           pesoInteiro(d.pesoKg) + QStringLiteral(" kg");
}

OwnedTask<void> BalancaCadastroController::carregar() {
    namespace d = balanca_cadastro_controller_detail;
    const d::Abertura abertura = co_await d::lerAbertura();
    update([&abertura](BalancaCadastroState& s) { d::aplicarAbertura(s, abertura); });
}

void BalancaCadastroController::preencherFormulario(const BalancaConfig& config) {
    update([&config](BalancaCadastroState& s) { balanca_cadastro_controller_detail::preencher(s, config); });
}

void BalancaCadastroController::novoCadastro() {
    update([](BalancaCadastroState& s) { balanca_cadastro_controller_detail::novo(s); });
}

// The id is taken by value because the coroutine still needs it after its waits, when an argument
// of the caller may be gone.
OwnedTask<void> BalancaCadastroController::excluir(QString id) {
    namespace d = balanca_cadastro_controller_detail;
    // Asked before the waits, since aplicarAbertura may put another scale's id into the form. An
    // empty editandoId never equals an id, so a new registration does not count as the removed
    // scale.
    const bool eraEditada = state().editandoId == id;
    co_await BalancaPreferences::remover(id);
    const d::Abertura abertura = co_await d::lerAbertura();
    update([&abertura, eraEditada](BalancaCadastroState& s) {
        d::aplicarAbertura(s, abertura);
        // Comes after aplicarAbertura so that it wins over the active scale just filled in, and so
        // that it proposes a port from the fresh list. If another scale was on the form, the
        // result of the reload stands.
        if (eraEditada) d::novo(s);
    });
}

OwnedTask<void> BalancaCadastroController::buscarPortasCom() {
    // A second press during either search ends here without a message.
    if (state().buscando) co_return;
    const BalancaProtocolo protocolo = state().protocolo;
    update([](BalancaCadastroState& s) {
        // The flag is raised before the wait, which is what makes the check above work. Old finds
        // go at once, so their chips cannot be picked while the new search runs.
        s.buscando = true;
        s.descobertas.clear();
        s.portas = BalancaSerialService::listarPortasCom();
    });
    const QList<BalancaSerialDescoberta> achadas = co_await BalancaSerialService::descobrir(protocolo);
    update([&achadas](BalancaCadastroState& s) {
        s.buscando = false;
        s.descobertas = achadas;
        // The port list was renewed before the search, but the chosen port is matched against it
        // only now.
        balanca_cadastro_controller_detail::ajustarPorta(s);
    });
    const BalancaCadastroState& s = state();
    if (achadas.isEmpty() && s.portas.isEmpty()) {
        Q_EMIT message(QStringLiteral("Nenhuma porta COM encontrada. Verifique o emulador virtual."));
        co_return;
    }
    // The first find goes straight into the form; the others stay in descobertas for
    // usarDescoberta. A find counts even if the port list is empty, because the check above needs
    // both to be empty.
    if (!achadas.isEmpty()) {
        const BalancaSerialDescoberta primeira = achadas.first();
        update([&primeira](BalancaCadastroState& st) {
            st.portaSerial = primeira.porta;
            st.baudRate = primeira.baudRate;
        });
        Q_EMIT message(QStringLiteral("Peso em ") + primeira.porta + QStringLiteral(" @ ") +
                       QString::number(primeira.baudRate) + QStringLiteral(": ") +
                       pesoInteiro(primeira.pesoKg) + QStringLiteral(" kg"));
        co_return;
    }
    // Reached only with at least one port listed and no weight recognised on any, so the operator
    // gets the names to choose from.
    Q_EMIT message(QStringLiteral("Portas COM: ") + s.portas.join(QStringLiteral(", ")) +
                   QStringLiteral(". Selecione e salve (ajuste baud se preciso)."));
}

OwnedTask<void> BalancaCadastroController::buscarTcp() {
    if (state().buscando) co_return;
    // Host and protocol are copied before the wait, so edits made during the search do not change
    // what is being searched for.
    const QString host = state().host.trimmed();
    const BalancaProtocolo protocolo = state().protocolo;
    update([](BalancaCadastroState& s) { s.buscando = true; });
    const QList<BalancaDescoberta> achadas = co_await BalancaTcpService::descobrir(host, protocolo, m_busca);
    update([](BalancaCadastroState& s) { s.buscando = false; });
    if (achadas.isEmpty()) {
        Q_EMIT message(QStringLiteral("Nenhuma balanca encontrada na rede."));
        co_return;
    }
    const BalancaDescoberta primeira = achadas.first();
    // Only the address is taken over. The connection type stays as chosen, and a search without
    // finds leaves the form untouched.
    update([&primeira](BalancaCadastroState& s) {
        s.host = primeira.host;
        s.portaRede = QString::number(primeira.porta);
    });
}

OwnedTask<std::optional<BalancaConfig>> BalancaCadastroController::salvar() {
    // A copy, not a reference: the record must come from the values at the moment of the press,
    // while the live state can change during the wait below.
    const BalancaCadastroState s = state();
    if (s.salvando) co_return std::nullopt;
    const QString nome = s.nome.trimmed();
    if (nome.isEmpty()) {
        Q_EMIT message(QStringLiteral("Informe o nome da balanca."));
        co_return std::nullopt;
    }
    BalancaConfig record;
    // An edited scale keeps its id; a new one gets a random UUID without braces.
    record.id = s.editandoId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    record.nome = nome;
    record.protocolo = s.protocolo;
    record.comandoLeitura = s.comando;
    if (s.tipo == BalancaTipoConexao::serial) {
        const QString porta = s.portaSerial.trimmed();
        if (porta.isEmpty()) {
            Q_EMIT message(QStringLiteral("Selecione a porta COM."));
            co_return std::nullopt;
        }
        record.tipo = BalancaTipoConexao::serial;
        record.portaSerial = porta;
        record.baudRate = s.baudRate;
        // The fields of the connection type not chosen get fixed defaults instead of what the form
        // holds, so a half-typed network address never ends up in a serial record. The branch
        // below does the same for the serial fields.
        record.host = QStringLiteral("127.0.0.1");
        record.porta = 4001;
    } else {
        bool ok = false;
        // toInt reports failure through ok, so text such as "40a1" or an empty field is refused
        // together with zero and negative numbers.
        const int porta = s.portaRede.trimmed().toInt(&ok);
        const QString host = s.host.trimmed();
        if (host.isEmpty() || !ok || porta <= 0) {
            Q_EMIT message(QStringLiteral("Informe o IP e a porta da balanca."));
            co_return std::nullopt;
        }
        record.tipo = BalancaTipoConexao::tcp;
        record.portaSerial = QStringLiteral("COM1");
        record.baudRate = 9600;
        record.host = host;
        record.porta = porta;
    }

    // Raised only after all checks passed, so the refusals above need not lower it again.
    update([](BalancaCadastroState& st) { st.salvando = true; });
    std::exception_ptr failure;
    try {
        co_await BalancaPreferences::upsert(record);
        qDebug().noquote() << QStringLiteral("BalancaCadastro: salvo ") + record.rotuloConexao();
    } catch (...) {
        // Kept for later so that success and failure share the one update that lowers salvando,
        // and the message goes out when the form is usable again.
        failure = std::current_exception();
    }
    update([](BalancaCadastroState& st) { st.salvando = false; });
    if (failure) {
        Q_EMIT message(userFacingError(failure, QStringLiteral("Nao foi possivel salvar a balanca.")));
        co_return std::nullopt;
    }
    co_return record;
}

void BalancaCadastroController::setNome(const QString& nome) {
    update([&nome](BalancaCadastroState& s) { s.nome = nome; });
}

void BalancaCadastroController::setTipo(BalancaTipoConexao tipo) {
    update([tipo](BalancaCadastroState& s) { s.tipo = tipo; });
}

void BalancaCadastroController::setPortaSerial(const QString& porta) {
    update([&porta](BalancaCadastroState& s) { s.portaSerial = porta; });
}

void BalancaCadastroController::setBaudRate(int baudRate) {
    update([baudRate](BalancaCadastroState& s) { s.baudRate = baudRate; });
}

void BalancaCadastroController::setHost(const QString& host) {
    update([&host](BalancaCadastroState& s) { s.host = host; });
}

void BalancaCadastroController::setPortaRede(const QString& porta) {
    update([&porta](BalancaCadastroState& s) { s.portaRede = porta; });
}

void BalancaCadastroController::setComando(const QString& comando) {
    update([&comando](BalancaCadastroState& s) { s.comando = comando; });
}

void BalancaCadastroController::setProtocolo(BalancaProtocolo protocolo) {
    update([protocolo](BalancaCadastroState& s) { s.protocolo = protocolo; });
}

// The index comes from a chip and a new search empties the list, so one out of range is ignored.
// The find is copied before the update changes the state it lives in.
void BalancaCadastroController::usarDescoberta(int index) {
    if (index < 0 || index >= state().descobertas.size()) return;
    const BalancaSerialDescoberta d = state().descobertas.at(index);
    update([&d](BalancaCadastroState& s) {
        s.portaSerial = d.porta;
        s.baudRate = d.baudRate;
    });
}

}  // namespace vk
