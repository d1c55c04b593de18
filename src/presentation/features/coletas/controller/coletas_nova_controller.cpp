/*
 * Drives the five steps of a new collection, held as 0 to 4 in the state: truck, checklist,
 * client, materials, photos and finish. The client step decides the rest. If the server creates
 * the operation, operacaoId is set, lines are sent as they are confirmed and photos at the finish;
 * if it fails, operacaoId stays empty and the work goes on locally, with a queued record known by
 * m_filaEntradaId. Later methods pick their path by operacaoId. Creating, cancelling and finishing
 * refuse to start while saving is set; texts leave through mensagem and the end of the page
 * through fechar.
 */
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/coletas/data/coletas_checklist_catalogo.h"

#include <QEasingCurve>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <utility>

namespace vk {

namespace coletas_nova_detail {

// Empty or non-numeric text gives no value, which keeps a missing id apart from an id of 0. "12"
// gives 12; "12.5" gives nothing.
std::optional<qint64> inteiro(const JsonObject& o, const char* key) {
    bool ok = false;
    const qint64 v = o.text(key).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// An empty text counts as missing here and the next key is tried. With rotulo "" and placa
// "ABC1D23" the plate is returned.
QString primeiroPresente(const JsonObject& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QString t = o.text(k);
        if (!t.isEmpty()) return t;
    }
    return {};
}

// Writes an explicit null for a missing text, so the key is present in the record either way.
Json opcionalTexto(const std::optional<QString>& t) {
    return t ? Json(toStd(*t)) : Json(nullptr);
}

// A position read that may never answer, raced against the clock: whichever ends first wins,
// and the other's end is ignored.
struct CorridaPosicao {
    bool terminou = false;
    std::optional<PositionFix> fix;
    // The coroutine suspended on the race, or empty while none is waiting.
    std::coroutine_handle<> esperando;
    // 0 means that no timer is pending.
    Clock::TimerId timer = 0;

    // Called by the reader and by the timer; the first call decides. If the fix arrives in time,
    // the timer is cancelled and the waiter resumes with the fix. If the timer fires first, the
    // waiter gets no value and a later fix stops at the first check.
    void terminar(std::optional<PositionFix> valor) {
        if (terminou) return;
        terminou = true;
        fix = valor;
        if (timer) Clock::instance().cancel(std::exchange(timer, 0));
        // The handle is emptied before it is resumed, because resume() runs the waiting coroutine
        // right here and the same handle must not be resumed twice.
        if (esperando) std::exchange(esperando, {}).resume();
    }
};

// The pointer is taken by value: after a timeout loc() may be long gone while this read is still
// pending, and the race has to live until it ends. An exception becomes an empty fix, which ends
// the race at once instead of leaving it to the timer.
QCoro::Task<void> lerPosicao(std::shared_ptr<CorridaPosicao> corrida) {
    std::optional<PositionFix> fix;
    try {
        fix = co_await DevicePosition::instance().currentPosition();
    } catch (...) {
        fix.reset();
    }
    corrida->terminar(fix);
}

struct EsperaCorrida {
    std::shared_ptr<CorridaPosicao> corrida;
    // Covers a read that ended before anyone waited. Suspending then would hang, since terminar()
    // has already run and would not resume a handle stored later.
    bool await_ready() const noexcept { return corrida->terminou; }
    void await_suspend(std::coroutine_handle<> h) noexcept { corrida->esperando = h; }
    std::optional<PositionFix> await_resume() const noexcept { return corrida->fix; }
};

// The line's own id is not copied; patchItem takes it as a separate argument.
ColetasRemoteDataSource::Item itemDe(const ItemLinha& l) {
    ColetasRemoteDataSource::Item item;
    item.descricao = l.descricao;
    item.materialId = l.materialId;
    item.materialNome = l.materialNome;
    item.modo = l.modo;
    item.pesoEstimadoKg = l.pesoEstimadoKg;
    return item;
}

}  // namespace coletas_nova_detail

namespace cnd = coletas_nova_detail;

ColetasNovaController::ColetasNovaController(MotoristaSource motorista, CompanyApiOptions api,
                                             QObject* parent)
    : StateController<ColetasNovaState>(ColetasNovaState{}, parent),
      m_motorista(std::move(motorista)),
      m_dataSource(std::make_unique<ColetasRemoteDataSource>(std::move(api))) {
    // Seeds a mark for each catalogue key, mandatory ones first. setCheck() changes existing
    // entries and adds none, so a key left out here could not be ticked.
    update([](ColetasNovaState& s) {
        for (const ChecklistItem& i : itensObrigatorios()) s.checks.append({i.chave, false});
        for (const ChecklistItem& i : itensOpcionais()) s.checks.append({i.chave, false});
    });
}

// The timer's callback uses this object, so a pending one is cancelled before the object goes.
ColetasNovaController::~ColetasNovaController() {
    if (m_flashTimer) Clock::instance().cancel(m_flashTimer);
}

// --- Start and frame ----------------------------------------------------------------------------

OwnedTask<void> ColetasNovaController::loadBase() {
    update([](ColetasNovaState& s) {
        s.loading = true;
        s.erro.reset();
    });
    // Both asked at once; the load fails when either does.
    QCoro::Task<QList<JsonObject>> veiculosTask = m_dataSource->listVeiculosEmpresa();
    QCoro::Task<QList<JsonObject>> materiaisTask = m_dataSource->listMateriaisCatalogo();
    QList<JsonObject> veiculos;
    QList<JsonObject> materiais;
    // Each task is awaited in its own try, so the second is waited for even when the first has
    // failed. The first failure is the one reported.
    std::exception_ptr falha;
    try {
        veiculos = co_await std::move(veiculosTask);
    } catch (...) {
        falha = std::current_exception();
    }
    try {
        materiais = co_await std::move(materiaisTask);
    } catch (...) {
        if (!falha) falha = std::current_exception();
    }
    // The lists already in the state stay as they were when a load fails.
    if (falha) {
        const QString erro = ColetasRemoteDataSource::userMessageFromError(falha);
        update([&](ColetasNovaState& s) {
            s.loading = false;
            s.erro = erro;
        });
        co_return;
    }
    aplicarBase(std::move(veiculos), std::move(materiais));
}

// Builds two lower-case name lists that run parallel to the materials: entry i of each belongs to
// material i. Whoever replaces the materials must rebuild both, or the searches would return the
// wrong rows. Lowering the names once spares doing it at each key press.
void ColetasNovaController::aplicarBase(QList<JsonObject> veiculos, QList<JsonObject> materiais) {
    m_nomesBusca.clear();
    m_nomesExatos.clear();
    for (const JsonObject& m : materiais) {
        // The name as stored (not trimmed) for the filter; trimmed for the exact match.
        const QVariant nome = m.variant("nome");
        // A material without a name still adds an empty entry, which keeps the positions in step.
        m_nomesBusca << (nome.isValid() && !nome.isNull() ? nome.toString() : QString()).toLower();
        m_nomesExatos << m.text("nome").toLower();
    }
    update([&](ColetasNovaState& s) {
        s.veiculos = std::move(veiculos);
        s.materiais = std::move(materiais);
        s.loading = false;
        s.erro.reset();
    });
}

QString ColetasNovaController::tituloStep() const {
    return state().loading ? QStringLiteral("Nova coleta") : tituloStep(state().step);
}

QString ColetasNovaController::tituloStep(int step) {
    switch (step) {
        case 0:
            return QStringLiteral("1/5 Caminhão");
        case 1:
            return QStringLiteral("2/5 Checklist");
        case 2:
            return QStringLiteral("3/5 Cliente da coleta");
        case 3:
            return QStringLiteral("4/5 Materiais da carga");
        default:
            return QStringLiteral("5/5 Fotos e finalizar");
    }
}

// The first step closes the page with false, as nothing was created. The materials step refuses to
// go back, because returning to the client step would let the driver create a second collection;
// cancelarColeta() is the way out from there. The default serves steps 1 and 2.
void ColetasNovaController::voltar() {
    switch (state().step) {
        case 0:
            Q_EMIT fechar(false);
            return;
        case 3:
            Q_EMIT mensagem(QStringLiteral("Coleta já criada. Finalize ou adicione itens/fotos."));
            return;
        case 4:
            update([](ColetasNovaState& s) { s.step = 3; });
            return;
        default:
            update([](ColetasNovaState& s) { s.step -= 1; });
            return;
    }
}

// --- Step 1: truck ------------------------------------------------------------------------------

void ColetasNovaController::setBuscaVeiculo(const QString& texto) {
    update([&](ColetasNovaState& s) { s.buscaVeiculo = texto; });
}

// Matches the shown text or the plate, ignoring case: a truck labelled "Truck 7" with plate
// "ABC1D23" is found by "abc" too. A blank search returns the whole list.
QList<JsonObject> ColetasNovaController::veiculosFiltrados() const {
    const QString q = state().buscaVeiculo.trimmed().toLower();
    if (q.isEmpty()) return state().veiculos;
    QList<JsonObject> out;
    for (const JsonObject& v : state().veiculos) {
        const QString texto = cnd::primeiroPresente(v, {"rotulo", "placa", "modelo", "id"}).toLower();
        if (texto.contains(q) || v.text("placa").toLower().contains(q)) out << v;
    }
    return out;
}

std::optional<qint64> ColetasNovaController::idVeiculo(const JsonObject& veiculo) {
    return cnd::inteiro(veiculo, "id");
}

// The dash is left for a vehicle with neither a text nor a readable id, and selecionarVeiculo()
// refuses such a vehicle.
QString ColetasNovaController::rotuloVeiculo(const JsonObject& veiculo) {
    const QString t = cnd::primeiroPresente(veiculo, {"rotulo", "placa", "modelo"});
    if (!t.isEmpty()) return t;
    if (const auto id = idVeiculo(veiculo)) return QString::number(*id);
    return QStringLiteral("—");
}

// Without a readable id nothing changes and false is returned. Otherwise the id, plate, label and
// next step are set in one update. A record without a "placa" member leaves the plate empty, which
// is later written as null.
bool ColetasNovaController::selecionarVeiculo(const JsonObject& veiculo) {
    const std::optional<qint64> id = idVeiculo(veiculo);
    if (!id) return false;
    update([&](ColetasNovaState& s) {
        s.veiculoId = id;
        s.placa = veiculo.contains("placa") ? std::optional<QString>(veiculo.text("placa")) : std::nullopt;
        s.veiculoRotulo = rotuloVeiculo(veiculo);
        s.step = 1;
    });
    return true;
}

// --- Step 2: checklist --------------------------------------------------------------------------

bool ColetasNovaController::check(const QString& chave) const {
    for (const auto& [k, v] : state().checks)
        if (k == chave) return v;
    // An unknown key reads as not ticked, so a mandatory item missing from the marks would block
    // the step.
    return false;
}

void ColetasNovaController::setCheck(const QString& chave, bool marcado) {
    update([&](ColetasNovaState& s) {
        for (auto& entry : s.checks)
            if (entry.first == chave) entry.second = marcado;
    });
}

// Optional items do not count here, though their marks are sent along with the rest.
bool ColetasNovaController::checklistOk() const {
    for (const ChecklistItem& i : itensObrigatorios())
        if (!check(i.chave)) return false;
    return true;
}

OwnedTask<void> ColetasNovaController::avancarChecklist() {
    // Ignores a second press while the first post is still on its way.
    if (m_checklistEmCurso) co_return;
    if (!state().veiculoId) {
        Q_EMIT mensagem(QStringLiteral("Selecione o caminhão da empresa."));
        update([](ColetasNovaState& s) { s.step = 0; });
        co_return;
    }
    if (!checklistOk()) {
        Q_EMIT mensagem(QStringLiteral("Marque os itens obrigatórios (CNH e funcionamento do caminhão)."));
        co_return;
    }
    Json mapa = Json::object();
    for (const auto& [k, v] : state().checks) mapa[toStd(k)] = v;
    mapa["veiculo_id"] = *state().veiculoId;
    mapa["placa"] = cnd::opcionalTexto(state().placa);
    // Can be written as a constant because checklistOk() has already held at this point.
    mapa["obrigatorios_ok"] = true;
    JsonObject itens(std::move(mapa));
    m_checklistEmCurso = true;
    try {
        co_await m_dataSource->salvarChecklist(std::move(itens));
    } catch (...) {
        // The checklist is a record for the office; a failed post never stops the driver.
    }
    // Reached after success and failure alike, since the handler swallows the error; the driver
    // moves on in both cases.
    m_checklistEmCurso = false;
    update([](ColetasNovaState& s) { s.step = 2; });
}

// The earlier choice stays in the state until another truck is selected.
void ColetasNovaController::trocarCaminhao() {
    update([](ColetasNovaState& s) { s.step = 0; });
}

// --- Step 3: client -----------------------------------------------------------------------------

void ColetasNovaController::setClienteTexto(const QString& texto) {
    update([&](ColetasNovaState& s) { s.clienteTexto = texto; });
}

// Gives the device's position, or nothing when permission is refused, the time runs out or a call
// throws. Callers can therefore treat the position as optional without a try of their own. The
// time limit starts once permission is settled, so the time spent at the prompt does not use it
// up.
OwnedTask<std::optional<PositionFix>> ColetasNovaController::loc() {
    try {
        DevicePosition& device = DevicePosition::instance();
        LocationPermission permissao = co_await device.permission();
        // Only a plain refusal is asked about again; deniedForever goes straight to the empty
        // result.
        if (permissao == LocationPermission::denied) permissao = co_await device.requestPermission();
        if (permissao == LocationPermission::denied || permissao == LocationPermission::deniedForever)
            co_return std::nullopt;
        auto corrida = std::make_shared<cnd::CorridaPosicao>();
        // The timer is set before the read starts, so a read that ends at once finds a timer to
        // cancel. The callback sets the id to 0 first, because terminar() would otherwise cancel
        // the timer that is just firing.
        corrida->timer = Clock::instance().schedule(kPosicaoLimiteMs, nullptr, [corrida] {
            corrida->timer = 0;
            corrida->terminar(std::nullopt);
        });
        spawn(cnd::lerPosicao(corrida));
        cnd::EsperaCorrida espera{corrida};
        const std::optional<PositionFix> fix = co_await espera;
        co_return fix;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Creates the collection on the server or, if that fails, opens it locally; both ways lead to the
// materials step. The name is checked before the busy flag is set, so an empty name leaves the
// form usable. Driver and position are optional extras and do not hold the creation back when
// missing.
OwnedTask<void> ColetasNovaController::criarComCliente() {
    const QString nome = state().clienteTexto.trimmed();
    if (nome.isEmpty()) {
        Q_EMIT mensagem(QStringLiteral("Informe o cliente da coleta."));
        co_return;
    }
    if (state().saving) co_return;
    update([](ColetasNovaState& s) { s.saving = true; });
    const std::optional<QString> motorista = m_motorista ? m_motorista() : std::nullopt;
    const std::optional<PositionFix> pos = co_await loc();

    ColetasRemoteDataSource::NovaOperacao nova;
    nova.caminhaoId = state().veiculoId;
    nova.clienteNome = nome;
    if (pos) {
        nova.latitude = pos->latitude;
        nova.longitude = pos->longitude;
    }
    nova.motoristaNome = motorista;
    nova.placa = state().placa;
    // The failure is carried out of the handler because the local path below has to await the
    // queue, and C++ does not allow co_await inside a catch block.
    std::exception_ptr falha;
    JsonObject operacao;
    try {
        operacao = co_await m_dataSource->criarOperacao(nova);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!falha) {
        const QString codigo = cnd::primeiroPresente(operacao, {"codigo_operacao", "codigoOperacao"});
        update([&](ColetasNovaState& s) {
            // A set operacaoId is what sends the later steps to the server.
            s.operacaoId = cnd::inteiro(operacao, "id");
            s.codigoOperacao = codigo;
            s.clienteNome = nome;
            s.step = 3;
            s.saving = false;
        });
        Q_EMIT mensagem(QStringLiteral("Coleta ") + codigo +
                        QStringLiteral(" criada. Adicione materiais no local."));
        co_return;
    }

    // The server is out of reach: the collection goes on on the device, its record queued.
    Json rascunho = Json::object();
    // A draft holding what is known so far, with an empty list of lines. At the finish it gives
    // way to the record built by payloadLocal().
    rascunho["status"] = "RASCUNHO";
    rascunho["tipo_registro"] = "DETALHADO";
    rascunho["cliente_nome"] = toStd(nome);
    rascunho["motorista_nome"] = cnd::opcionalTexto(motorista);
    rascunho["placa"] = cnd::opcionalTexto(nova.placa);
    rascunho["caminhao_id"] = nova.caminhaoId ? Json(*nova.caminhaoId) : Json(nullptr);
    if (pos) {
        rascunho["latitude"] = pos->latitude;
        rascunho["longitude"] = pos->longitude;
    }
    rascunho["itens"] = Json::array();
    JsonObject registro(std::move(rascunho));
    std::optional<QString> entrada;
    try {
        entrada = co_await ColetasOfflineQueue::enqueue(std::move(registro));
    } catch (...) {
        // Written again, whole, at the finish.
    }
    // Stays empty if queuing failed; finalizarCampo() then adds a new entry instead of replacing
    // one.
    m_filaEntradaId = entrada;
    // These marks belong to photos already sent to a server operation, and a local collection has
    // none.
    m_fotosRegistradas.clear();
    update([&](ColetasNovaState& s) {
        s.operacaoId.reset();
        s.clienteNome = nome;
        // Takes the place of the server's code in the texts, such as the one shown when
        // cancelling.
        s.codigoOperacao = QStringLiteral("OFFLINE");
        s.step = 3;
        s.saving = false;
    });
    Q_EMIT mensagem(ColetasRemoteDataSource::userMessageFromError(falha) +
                    QStringLiteral(" Continuando em modo local/offline."));
    contarFilaGuardadaAParte();
}

// Runs after the step's own message, so the queue's notice, if there is one, comes second.
void ColetasNovaController::contarFilaGuardadaAParte() {
    if (const std::optional<QString> aviso = ColetasOfflineQueue::takeSetAsideNotice())
        Q_EMIT mensagem(*aviso);
}

// --- Client change and cancel -------------------------------------------------------------------

OwnedTask<void> ColetasNovaController::trocarCliente(QString nome) {
    nome = nome.trimmed();
    if (nome.isEmpty()) {
        Q_EMIT mensagem(QStringLiteral("Informe o nome do cliente."));
        co_return;
    }
    // The server is asked first, and a refusal returns before the state changes, so the page does
    // not show a name the server lacks. A local collection changes the state alone; its queued
    // record gets the new name at the finish.
    if (const std::optional<qint64> id = state().operacaoId) {
        try {
            const std::optional<QString> novoNome = nome;
            co_await m_dataSource->patchOperacao(*id, novoNome);
        } catch (...) {
            const QString texto = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
            Q_EMIT mensagem(texto);
            co_return;
        }
    }
    update([&](ColetasNovaState& s) {
        s.clienteNome = nome;
        s.clienteTexto = nome;
    });
    Q_EMIT mensagem(QStringLiteral("Cliente atualizado: ") + nome);
}

// Names the collection once it has a code; before that the question is a general one.
QString ColetasNovaController::textoCancelar() const {
    const std::optional<QString>& codigo = state().codigoOperacao;
    if (codigo && !codigo->isEmpty())
        return QStringLiteral("A coleta ") + *codigo +
               QStringLiteral(" será cancelada. Itens não entram em estoque.");
    return QStringLiteral("Deseja abandonar esta coleta?");
}

// Undoes whatever exists: the server operation, else the queued record, else nothing. On failure
// the page stays open and the queue id is kept, so the driver can try again.
OwnedTask<void> ColetasNovaController::cancelarColeta() {
    if (state().saving) co_return;
    update([](ColetasNovaState& s) { s.saving = true; });
    std::exception_ptr falha;
    try {
        if (const std::optional<qint64> id = state().operacaoId) {
            const QString motivo = QStringLiteral("Cancelada pelo motorista no campo");
            co_await m_dataSource->cancelar(*id, motivo);
        } else if (m_filaEntradaId) {
            // A cancelled local collection must not be sent later.
            co_await ColetasOfflineQueue::remove(*m_filaEntradaId);
        }
    } catch (...) {
        falha = std::current_exception();
    }
    update([](ColetasNovaState& s) { s.saving = false; });
    if (falha) {
        Q_EMIT mensagem(ColetasRemoteDataSource::userMessageFromError(falha));
        co_return;
    }
    m_filaEntradaId.reset();
    Q_EMIT mensagem(QStringLiteral("Coleta cancelada."));
    Q_EMIT fechar(true);
}

// --- Step 4: cargo lines ------------------------------------------------------------------------

double ColetasNovaController::totalPeso() const {
    double total = 0;
    for (const ItemLinha& l : state().itens)
        if (l.pesoEstimadoKg) total += *l.pesoEstimadoKg;
    return total;
}

// A lower-case "contains" search by position. The loop stops at the end of the shorter list, so it
// cannot read past either.
QList<JsonObject> ColetasNovaController::materiaisFiltrados(const QString& query) const {
    const QString q = query.trimmed().toLower();
    const QList<JsonObject>& materiais = state().materiais;
    if (q.isEmpty()) return materiais;
    QList<JsonObject> out;
    for (int i = 0; i < materiais.size() && i < m_nomesBusca.size(); ++i)
        if (m_nomesBusca.at(i).contains(q)) out << materiais.at(i);
    return out;
}

// Needs the whole name, apart from case and outer blanks: "ferro " finds "Ferro", "fer" does not.
// If two materials share a name, the first in catalogue order wins.
std::optional<JsonObject> ColetasNovaController::findMaterialByName(const QString& name) const {
    const QString q = name.trimmed().toLower();
    if (q.isEmpty()) return std::nullopt;
    const QList<JsonObject>& materiais = state().materiais;
    for (int i = 0; i < materiais.size() && i < m_nomesExatos.size(); ++i)
        if (m_nomesExatos.at(i) == q) return materiais.at(i);
    return std::nullopt;
}

void ColetasNovaController::setMaterialTexto(const QString& texto) {
    update([&](ColetasNovaState& s) { s.materialTexto = texto; });
}

void ColetasNovaController::setPesoTexto(const QString& texto) {
    update([&](ColetasNovaState& s) { s.pesoTexto = texto; });
}

void ColetasNovaController::setDescricaoTexto(const QString& texto) {
    update([&](ColetasNovaState& s) { s.descricaoTexto = texto; });
}

void ColetasNovaController::setLoteMisto(bool loteMisto) {
    // Choosing the mode already active must not wipe what has been typed.
    if (state().loteMisto == loteMisto) return;
    update([&](ColetasNovaState& s) {
        s.loteMisto = loteMisto;
        if (loteMisto)
            s.materialTexto = QStringLiteral("Lote misto");
        else
            s.descricaoTexto.clear();
    });
}

// Zero, negative and unreadable texts all mean "no weight". Writing the test as !(v > 0) also
// turns away NaN, which v <= 0 would let through.
std::optional<double> ColetasNovaController::lerPeso(const QString& texto) {
    const std::optional<double> v = num::readTyped(texto);
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

QString ColetasNovaController::formatoPeso3(double kg) {
    return fmt::compactNumber(kg, 3);
}

QString ColetasNovaController::formatoPeso2(double kg) {
    return fmt::compactNumber(kg, 2);
}

// Removes the dots, so a text such as "1.234,5" goes into the field as "1234,5".
QString ColetasNovaController::pesoParaCampo(double kg) {
    return fmt::compactNumber(kg, 3).remove(QLatin1Char('.'));
}

// The weight comes first, then the description; the fixed text is left for a line that has
// neither.
QString ColetasNovaController::detalheFlash(const ItemLinha& l) {
    if (l.pesoEstimadoKg)
        return QStringLiteral("Qtd: ") + formatoPeso3(*l.pesoEstimadoKg) + QStringLiteral(" kg");
    if (l.descricao) return *l.descricao;
    return QStringLiteral("Sem peso informado");
}

QString ColetasNovaController::badgeItens(int quantidade) {
    return QString::number(quantidade) + QStringLiteral(" iten") +
           (quantidade == 1 ? QString() : QStringLiteral("s"));
}

// A sum of 0 shows a dash, which covers both an empty list and lines without weights.
QString ColetasNovaController::textoTotal(double kg) {
    return QStringLiteral("Total: ") +
           (kg > 0 ? formatoPeso3(kg) + QStringLiteral(" kg") : QStringLiteral("—"));
}

OwnedTask<void> ColetasNovaController::confirmarItemForm() {
    // The quantity field's "done" stays live while a line is saved: a second press waits for
    // nothing and adds nothing.
    if (m_confirmando) co_return;
    // The flag is set and cleared around the inner call, so none of its many early returns has to
    // clear it.
    m_confirmando = true;
    co_await runConfirmar();
    m_confirmando = false;
}

// Checks the form, sends the line if there is a server operation, and only then changes the list
// and clears the form. A failed send returns before that, leaving the typed texts in place for
// another try.
OwnedTask<void> ColetasNovaController::runConfirmar() {
    // A copy, so that the texts, the edited position and the old line stay as they were at the
    // press, whatever changes during the awaits.
    const ColetasNovaState s0 = state();
    ItemLinha linha;
    // An unreadable weight is not an error; the line is saved without one.
    linha.pesoEstimadoKg = lerPeso(s0.pesoTexto);
    if (s0.loteMisto) {
        const QString descricao = s0.descricaoTexto.trimmed();
        if (descricao.isEmpty()) {
            Q_EMIT mensagem(QStringLiteral("Descreva o lote misto."));
            co_return;
        }
        linha.modo = QStringLiteral("LOTE_MISTO");
        linha.materialNome = QStringLiteral("Lote misto");
        linha.descricao = descricao;
    } else {
        const QString nome = s0.materialTexto.trimmed();
        if (nome.isEmpty()) {
            Q_EMIT mensagem(QStringLiteral("Informe o material."));
            co_return;
        }
        const std::optional<JsonObject> entrada = findMaterialByName(nome);
        if (!entrada) {
            Q_EMIT mensagem(QStringLiteral("Selecione um material válido do catálogo."));
            co_return;
        }
        const std::optional<qint64> materialId = cnd::inteiro(*entrada, "id");
        if (!materialId) co_return;
        linha.modo = QStringLiteral("CATALOGO");
        // Takes the catalogue's spelling, so a typed "ferro" is stored the way the material is
        // written there.
        linha.materialNome = entrada->text("nome");
        linha.materialId = materialId;
    }

    const std::optional<int> alvo = s0.editIndex;
    // An edit position outside the list is treated as a new line.
    const bool editando = alvo && *alvo >= 0 && *alvo < s0.itens.size();
    update([](ColetasNovaState& s) { s.saving = true; });
    try {
        const ColetasRemoteDataSource::Item item = cnd::itemDe(linha);
        if (!editando) {
            if (const std::optional<qint64> op = s0.operacaoId) {
                const JsonObject criado = co_await m_dataSource->addItem(*op, item);
                linha.id = cnd::inteiro(criado, "id");
            }
        } else {
            const std::optional<qint64> idAntigo = s0.itens.at(*alvo).id;
            // The old id is kept unless the answer brings a readable one. A line that has no
            // server id is changed locally alone.
            linha.id = idAntigo;
            if (s0.operacaoId && idAntigo) {
                const JsonObject mudado = co_await m_dataSource->patchItem(*s0.operacaoId, *idAntigo, item);
                if (const auto novo = cnd::inteiro(mudado, "id")) linha.id = novo;
            }
        }
    } catch (...) {
        const QString texto = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        update([](ColetasNovaState& s) { s.saving = false; });
        Q_EMIT mensagem(texto);
        co_return;
    }
    update([&](ColetasNovaState& s) {
        // The line may have moved while the server answered (a delete above it).
        if (editando) {
            const int i = s.editIndex ? *s.editIndex : int(s.itens.indexOf(s0.itens.at(*alvo)));
            if (i >= 0 && i < s.itens.size()) s.itens[i] = linha;
        } else {
            s.itens.append(linha);
        }
        s.materialTexto.clear();
        s.pesoTexto.clear();
        s.descricaoTexto.clear();
        s.editIndex.reset();
        s.loteMisto = false;
        s.saving = false;
    });
    playItemFlash(linha, editando);
}

void ColetasNovaController::limparFormItem() {
    update([](ColetasNovaState& s) {
        s.materialTexto.clear();
        s.pesoTexto.clear();
        s.descricaoTexto.clear();
        s.editIndex.reset();
        s.loteMisto = false;
    });
}

void ColetasNovaController::playItemFlash(const ItemLinha& linha, bool isEdit) {
    update([&](ColetasNovaState& s) {
        s.flashItem = linha;
        s.flashIsEdit = isEdit;
    });
    // A newer flash restarts the run; the older run's end never clears it.
    if (m_flashTimer) Clock::instance().cancel(m_flashTimer);
    // Each flash has its own number, and the callback clears the state only if its number is still
    // the latest.
    const quint64 rodada = ++m_flashRodada;
    m_flashInicioMs = Clock::instance().monotonicMs();
    m_flashTimer = Clock::instance().schedule(kFlashMs, this, [this, rodada] {
        // The timer has fired, so its id is dropped before anything else; the destructor or a
        // later flash would otherwise cancel a spent timer.
        m_flashTimer = 0;
        if (rodada != m_flashRodada) return;
        update([](ColetasNovaState& s) {
            s.flashItem.reset();
            s.flashIsEdit = false;
        });
    });
}

// Worked out from the clock at each call. The flash stays full for the first 55 % of its time and
// fades over the rest: at 77.5 % the fade is halfway, the curve gives 0.875 and the opacity is
// 0.125.
double ColetasNovaController::flashOpacity() const {
    if (!state().flashItem) return 0;
    const double t = double(Clock::instance().monotonicMs() - m_flashInicioMs) / double(kFlashMs);
    if (t <= 0.55) return 1;
    if (t >= 1) return 0;
    return 1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress((t - 0.55) / 0.45);
}

// Fills the form from a line and remembers its position, which makes the next confirmation an
// edit. An invalid position is ignored.
void ColetasNovaController::carregarEdicao(int index) {
    if (index < 0 || index >= state().itens.size()) return;
    const ItemLinha linha = state().itens.at(index);
    update([&](ColetasNovaState& s) {
        s.editIndex = index;
        s.loteMisto = linha.loteMisto();
        if (s.loteMisto) {
            s.materialTexto = QStringLiteral("Lote misto");
            // A mixed lot without a description shows its material name, so the field is not blank
            // for that reason.
            s.descricaoTexto = linha.descricao.value_or(linha.materialNome);
        } else {
            s.materialTexto = linha.materialNome;
            s.descricaoTexto.clear();
        }
        s.pesoTexto = linha.pesoEstimadoKg ? pesoParaCampo(*linha.pesoEstimadoKg) : QString();
    });
}

// Deletes on the server first when both the operation and the line have ids there; a refusal keeps
// the line in the list. Otherwise the removal is local.
OwnedTask<void> ColetasNovaController::removerItem(int index) {
    if (index < 0 || index >= state().itens.size()) co_return;
    // Copied because the list may change during the await and the line is then searched for by
    // content.
    const ItemLinha linha = state().itens.at(index);
    if (state().operacaoId && linha.id) {
        try {
            co_await m_dataSource->deleteItem(*state().operacaoId, *linha.id);
        } catch (...) {
            const QString texto = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
            Q_EMIT mensagem(texto);
            co_return;
        }
    }
    update([&](ColetasNovaState& s) {
        // Found again: the list may have changed while the server answered.
        const int i =
            index < s.itens.size() && s.itens.at(index) == linha ? index : int(s.itens.indexOf(linha));
        if (i < 0) return;
        // Deleting the line being edited empties the form, as there is nothing left to edit.
        // Deleting one above moves the edit position down: editing 2 and deleting 0 gives 1.
        if (s.editIndex == i) {
            s.materialTexto.clear();
            s.pesoTexto.clear();
            s.descricaoTexto.clear();
            s.editIndex.reset();
            s.loteMisto = false;
        } else if (s.editIndex && i < *s.editIndex) {
            s.editIndex = *s.editIndex - 1;
        }
        // Removed last, because the comparisons above use the positions from before the removal.
        s.itens.removeAt(i);
    });
}

void ColetasNovaController::irParaFotos() {
    update([](ColetasNovaState& s) { s.step = 4; });
}

// --- Step 5: photos and finish ------------------------------------------------------------------

OwnedTask<void> ColetasNovaController::pickFoto(Origem origem, QObject* contexto) {
    const QString falhou = QStringLiteral("Não foi possível obter a foto.");
    FilePicker* picker = FilePicker::instance();
    // This desktop has no camera service of its own: the camera pick always fails.
    if (origem == Origem::camera || !picker) {
        Q_EMIT mensagem(falhou);
        co_return;
    }
    std::optional<PickedFile> escolhido;
    try {
        const QString titulo = QStringLiteral("Galeria");
        const QStringList imagens{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("bmp")};
        escolhido = co_await picker->pickOne(contexto, titulo, imagens);
    } catch (...) {
        Q_EMIT mensagem(falhou);
        co_return;
    }
    // Closing the file dialog without a choice is not a failure, so no message is shown.
    if (!escolhido) co_return;
    // Photos are registered by their path on this device; one without a path cannot be.
    if (escolhido->path.trimmed().isEmpty()) {
        Q_EMIT mensagem(falhou);
        co_return;
    }
    const QString caminho = escolhido->path;
    // The path is only noted here; sending waits for finalizarCampo().
    update([&](ColetasNovaState& s) { s.fotos.append(caminho); });
}

void ColetasNovaController::removerFoto(int index) {
    if (index < 0 || index >= state().fotos.size()) return;
    update([&](ColetasNovaState& s) { s.fotos.removeAt(index); });
}

void ColetasNovaController::voltarMateriais() {
    update([](ColetasNovaState& s) { s.step = 3; });
}

// Tells whether the collection has neither lines nor photos.
bool ColetasNovaController::precisaConfirmarFinalizar() const {
    return state().itens.isEmpty() && state().fotos.isEmpty();
}

// Missing optional values are left out of the line, unlike the plate and truck id in
// payloadLocal(), which are written as null.
JsonObject ColetasNovaController::linhaJson(const ItemLinha& l) {
    Json m = Json::object();
    m["modo"] = toStd(l.modo);
    if (l.materialId) m["material_id"] = *l.materialId;
    m["material_nome"] = toStd(l.materialNome);
    if (l.descricao) m["descricao"] = toStd(*l.descricao);
    if (l.pesoEstimadoKg) m["peso_estimado_kg"] = *l.pesoEstimadoKg;
    return JsonObject(std::move(m));
}

// Built from the state as it is now, so lines, photos and a changed client name from after the
// opening are included. The status tells it apart from the draft queued at the start.
JsonObject ColetasNovaController::payloadLocal() const {
    const ColetasNovaState& s = state();
    Json p = Json::object();
    p["status"] = "REGISTRADA";
    p["tipo_registro"] = "DETALHADO";
    p["cliente_nome"] = toStd(s.clienteNome);
    p["placa"] = cnd::opcionalTexto(s.placa);
    p["caminhao_id"] = s.veiculoId ? Json(*s.veiculoId) : Json(nullptr);
    Json itens = Json::array();
    for (const ItemLinha& l : s.itens) itens.push_back(linhaJson(l).json());
    p["itens"] = std::move(itens);
    Json fotos = Json::array();
    for (const QString& f : s.fotos) fotos.push_back(toStd(f));
    p["fotos_paths"] = std::move(fotos);
    return JsonObject(std::move(p));
}

// Finishes the collection: a local one as a queued record, a server one by sending photos, status
// and position. An error that reaches the outer handler is shown and leaves the page open for
// another try.
OwnedTask<void> ColetasNovaController::finalizarCampo() {
    if (state().saving) co_return;
    update([](ColetasNovaState& s) { s.saving = true; });
    std::exception_ptr falha;
    try {
        if (!state().operacaoId) {
            // One entry per local collection: the finish takes the place of the record queued
            // when the collection was opened.
            JsonObject payload = payloadLocal();
            bool trocado = false;
            if (m_filaEntradaId) {
                const QString entrada = *m_filaEntradaId;
                trocado = co_await ColetasOfflineQueue::replace(entrada, payload);
            }
            // Covers both an unknown entry and a replacement that reported false. The new id is
            // kept, so a further try can replace this entry.
            if (!trocado) {
                const QString nova = co_await ColetasOfflineQueue::enqueue(std::move(payload));
                m_filaEntradaId = nova;
            }
        } else {
            const qint64 op = *state().operacaoId;
            // Read afresh at each turn: a photo added or removed meanwhile counts. A photo the
            // server already has from an earlier try is not sent again.
            for (int i = 0; i < state().fotos.size(); ++i) {
                // A copy, since the list may change while the photo is being sent.
                const QString caminho = state().fotos.at(i);
                if (m_fotosRegistradas.contains(caminho)) continue;
                try {
                    co_await m_dataSource->addImagem(op, caminho);
                    // Marked only after the server accepted it, so a photo that failed is sent
                    // again if the finish is repeated.
                    m_fotosRegistradas.insert(caminho);
                } catch (...) {
                    // One photo refused does not stop the finish.
                }
            }
            const std::optional<QString> semCliente;
            const std::optional<QString> registrada = QStringLiteral("REGISTRADA");
            // The status follows the photos. The empty first value passes no new client name. A
            // failure here reaches the outer handler, and the next try skips the photos already
            // registered.
            co_await m_dataSource->patchOperacao(op, semCliente, registrada);
            // Asked for after the status is sent, so a slow position read does not delay the
            // registration.
            const std::optional<PositionFix> pos = co_await loc();
            if (pos) {
                Json ponto = Json::object();
                ponto["latitude"] = pos->latitude;
                ponto["longitude"] = pos->longitude;
                // Written with milliseconds and no zone offset, as in "2026-03-02T08:15:30.250".
                ponto["capturado_em"] =
                    toStd(Clock::instance().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
                QList<JsonObject> pontos{JsonObject(std::move(ponto))};
                try {
                    co_await m_dataSource->postGpsBatch(op, std::move(pontos));
                } catch (...) {
                    // The track is a nicety; the collection is finished without it.
                }
            }
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // Cleared before the failure check so that both outcomes release the page's actions.
    update([](ColetasNovaState& s) { s.saving = false; });
    if (falha) {
        Q_EMIT mensagem(ColetasRemoteDataSource::userMessageFromError(falha));
        co_return;
    }
    Q_EMIT mensagem(QStringLiteral("Coleta ") + state().codigoOperacao.value_or(QString()) +
                    QStringLiteral(" finalizada no campo (tudo carregado — sem estoque)."));
    contarFilaGuardadaAParte();
    // The request to close comes after both messages have been sent.
    Q_EMIT fechar(true);
}

}  // namespace vk
