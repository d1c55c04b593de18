// The load arrival and exit tab's start-up and its draft: the readers of the server's values,
// the packaging and material load, this computer's draft restored (another computer's warned
// of), the draft's creation shared by the flows that need it, the header written after each
// change, the draft cancelled and the tab emptied.
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/machine_id.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller_internal.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"
#include "presentation/state/load_state.h"
#include "utils/user_facing_error.h"

#include <QHash>
#include <QPointer>
#include <QSysInfo>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace entrada_saida_carga_detail {

// The pointer leads into the object's own JSON, so it must not outlive that object. A missing key
// gives a null pointer, while a key holding JSON null gives a valid one; callers test the two
// separately.
const Json* member(const JsonObject& object, const char* key) {
    const Json& root = object.json();
    if (!root.is_object()) return nullptr;
    const auto it = root.find(key);
    if (it == root.end()) return nullptr;
    return &*it;
}

// Missing and null both read as empty text. Values that are not strings come out as their JSON
// text: 12 gives "12" and true gives "true".
QString texto(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return toQString(v->get<std::string>());
    return toQString(v->dump());
}

// Tells an empty text from an absent one: "" is returned as present, so a caller's value_or
// default applies only to a missing or null key.
std::optional<QString> textoPresente(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) return std::nullopt;
    return texto(object, key);
}

std::optional<qint64> inteiro(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    bool ok = false;
    // Whatever is not an integer goes through its text: " 42 " reads as 42, while 12.5 or "abc"
    // does not parse and gives none.
    const qint64 value = texto(object, key).trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> real(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    return json::readNumber(*v);
}

// The text returned is the trimmed one, so " Ana " becomes "Ana" and a text of spaces becomes
// none.
std::optional<QString> naoVazio(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

Json nulo() {
    return Json(nullptr);
}

Json textoOuNulo(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : nulo();
}

Json inteiroOuNulo(const std::optional<qint64>& value) {
    return value ? Json(*value) : nulo();
}

// A missing driver leaves the keys out of the body, unlike textoOuNulo and inteiroOuNulo, which
// keep the key with a null.
void escreverMotorista(Json& body, const EntradaSaidaCargaTabState& s) {
    if (s.motoristaId) body["motorista_id"] = *s.motoristaId;
    if (const auto nome = naoVazio(s.motoristaNome.value_or(QString())))
        body["motorista_nome"] = toStd(*nome);
}

QCoro::Task<QString> machineIdPadrao() {
    co_return co_await resolveMachineId();
}

}  // namespace entrada_saida_carga_detail

EntradaSaidaCargaTabController::EntradaSaidaCargaTabController(Services services, QObject* parent)
    : StateController<EntradaSaidaCargaTabState>(EntradaSaidaCargaTabState{}, parent),
      m_services(std::move(services)) {
    // Both defaults are set here because identidadeDispositivo calls these functions without
    // testing them, and calling an empty std::function throws.
    if (!m_services.machineId)
        m_services.machineId = [] { return entrada_saida_carga_detail::machineIdPadrao(); };
    if (!m_services.hostName) m_services.hostName = [] { return QSysInfo::machineHostName(); };
    update([](EntradaSaidaCargaTabState& s) { s.inicio = Clock::instance().now(); });
}

EntradaSaidaCargaTabController::~EntradaSaidaCargaTabController() = default;

void EntradaSaidaCargaTabController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

OwnedTask<bool> EntradaSaidaCargaTabController::chamarOuRecusar(std::function<QCoro::Task<bool>()> call,
                                                                QString recusa) {
    bool aceito = false;
    try {
        aceito = co_await call();
    } catch (...) {
        aceito = false;
    }
    if (!aceito) message(recusa);
    co_return aceito;
}

QString EntradaSaidaCargaTabController::usuarioLoginPayload() const {
    const std::optional<QString> login = m_services.usuarioLogin ? m_services.usuarioLogin() : std::nullopt;
    // A login made only of spaces counts as none too, and a real one is sent trimmed.
    return entrada_saida_carga_detail::naoVazio(login.value_or(QString()))
        .value_or(QStringLiteral("unknown"));
}

// --- Start-up and the draft ----------------------------------------------------------------------

OwnedTask<void> EntradaSaidaCargaTabController::carregar() {
    namespace d = entrada_saida_carga_detail;
    update([](EntradaSaidaCargaTabState& s) {
        s.loading = true;
        s.loadError.reset();
    });
    std::exception_ptr error;
    try {
        // Thrown inside the try so that it ends as the tab's load error, like any failure raised
        // further down.
        if (!m_services.dataSource) throw std::runtime_error("sem fonte de dados");
        SuppliesController supplies(*m_services.dataSource);
        // Categories or items that could not be read are no tab without packaging: the tab says
        // it could not load, as for a balance.
        const auto naoCarregou = [this](const QString& oQue) {
            update([&oQue](EntradaSaidaCargaTabState& s) {
                s.loading = false;
                s.loadError = loadFailedMessage(oQue);
            });
        };
        const ReadResult<QList<JsonObject>> lidas = co_await supplies.fetchCategoriesResult();
        if (!lidas) {
            naoCarregou(QStringLiteral("as embalagens"));
            co_return;
        }
        const QList<JsonObject>& categorias = lidas.value();
        const std::optional<qint64> categoriaId = idCategoriaEmbalagensLogistica(categorias);
        // Category names by id, which the packaging test below takes along with the category id.
        // Categories whose id does not read are left out.
        QHash<qint64, QString> nomes;
        for (const JsonObject& c : categorias)
            if (const auto id = embalagemInteiro(c, "id")) nomes.insert(*id, d::texto(c, "nome"));
        const ReadResult<QList<JsonObject>> lidos = co_await supplies.fetchItemsResult(categoriaId);
        if (!lidos) {
            naoCarregou(QStringLiteral("as embalagens"));
            co_return;
        }
        const QList<JsonObject>& itens = lidos.value();
        QList<JsonObject> embalagens;
        for (const JsonObject& item : itens) {
            if (!ehVerdadeiro(item.variant("controla_estoque"))) continue;
            // An item without the key "ativo" passes as active; when the key is there, its value
            // must pass ehVerdadeiro.
            if (d::member(item, "ativo") && !ehVerdadeiro(item.variant("ativo"))) continue;
            if (!itemPertenceEmbalagensLogistica(item, categoriaId, nomes)) continue;
            const std::optional<qint64> id = embalagemInteiro(item, "id");
            if (!id) continue;
            // One request per item, awaited in turn. It comes after the other tests so that items
            // already ruled out cost no call.
            const ReadResult<double> saldo = co_await supplies.fetchStockSaldoResult(*id);
            // A balance that could not be read is no empty stock: the tab says it could not load.
            if (!saldo) {
                naoCarregou(QStringLiteral("o saldo das embalagens"));
                co_return;
            }
            if (*saldo <= 0) continue;
            Json copia = item.json();
            // The balance travels with the item under a key added to this copy; it is not part of
            // what fetchItemsResult gave.
            copia["_saldo"] = *saldo;
            embalagens.append(JsonObject(std::move(copia)));
        }
        QList<MaterialItem> materiais = m_services.materials ? m_services.materials() : QList<MaterialItem>{};
        // The catalogue is reloaded only when it is empty, then read again. If it is still empty
        // the load goes on without materials and reports no error.
        if (materiais.isEmpty() && m_services.refreshMaterials) {
            co_await m_services.refreshMaterials();
            materiais = m_services.materials ? m_services.materials() : QList<MaterialItem>{};
        }
        setMateriais(std::move(materiais));
        update([&embalagens](EntradaSaidaCargaTabState& s) {
            s.embalagens = embalagens;
            s.loading = false;
        });
        // Inside the try on purpose: a draft that cannot be read throws, and the catch turns that
        // into the load error even though loading was already switched off above.
        co_await restaurarRascunhoSeHouver();
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    const QString text = userFacingError(error);
    update([&text](EntradaSaidaCargaTabState& s) {
        s.loading = false;
        s.loadError = text;
    });
}

OwnedTask<void> EntradaSaidaCargaTabController::restaurarRascunhoSeHouver() {
    namespace d = entrada_saida_carga_detail;
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    // The identity comes first because its id is used both to ask for the drafts and to tell which
    // of them is this computer's.
    const JsonObject identidade = co_await identidadeDispositivo();
    const QString deviceId = identidade.text("dispositivo_id");
    // Drafts that could not be listed are no "no draft": a new load would be started beside the
    // open one. The tab's load fails with the read's sentence instead.
    const ReadResult<QList<JsonObject>> lidos = co_await ds->listSaidasCargaRascunhos(deviceId);
    if (!lidos) throw ApiError(lidos.error(), lidos.failure().statusCode);
    const QList<JsonObject>& rascunhos = lidos.value();
    if (rascunhos.isEmpty()) co_return;

    std::optional<JsonObject> meu;
    std::optional<JsonObject> outro;
    for (const JsonObject& r : rascunhos) {
        const QString dono = d::texto(r, "dispositivo_id").trimmed();
        // The test for a blank owner matters when this computer's id is blank as well: two blanks
        // would match and a draft without owner would be taken as ours. With id "A" and owners B,
        // A, C, meu is A's draft and outro is B's.
        if (!dono.isEmpty() && dono == deviceId) {
            if (!meu) meu = r;
        } else if (!outro) {
            outro = r;
        }
    }

    // Another computer's draft is mentioned only when this one has none of its own; it is never
    // loaded into the tab.
    if (!meu) {
        if (!outro) co_return;
        QString nome = d::texto(*outro, "dispositivo_nome").trimmed();
        if (nome.isEmpty()) nome = QStringLiteral("outro computador");
        const QString aviso = QStringLiteral("Há operação em andamento em outro computador (") + nome +
                              QStringLiteral("). Ela só pode ser finalizada lá.");
        update([&aviso](EntradaSaidaCargaTabState& s) { s.aviso = aviso; });
        co_return;
    }

    const QString grupo = d::texto(*meu, "operacao_grupo_id").trimmed();
    // Lines and photos are looked up by the group id, so a draft without one cannot be restored.
    if (grupo.isEmpty()) co_return;
    // A draft restored without the lines that could not be read would be finished without them.
    const ReadResult<QList<JsonObject>> lidas = co_await ds->listSaidasCarga(true, grupo);
    if (!lidas) throw ApiError(lidas.error(), lidas.failure().statusCode);
    const QList<JsonObject>& linhas = lidas.value();

    QList<ItemCargaRascunho> itens;
    std::optional<qint64> numeroFallback;
    for (const JsonObject& l : linhas) {
        // The first positive number among the lines, taken before the status test so that a line
        // skipped below can still supply it. Lines numbered 0 and 57 give 57, used if the draft's
        // own number is missing or below 1.
        if (!numeroFallback) {
            const qint64 n = d::inteiro(l, "numero_operacao").value_or(0);
            if (n > 0) numeroFallback = n;
        }
        if (d::texto(l, "status").toUpper() != QLatin1String("RASCUNHO")) continue;
        ItemCargaRascunho item;
        // A line without a key is named after its place among the lines kept so far: with two
        // already in the list it becomes "l3".
        item.linhaKey = d::textoPresente(l, "linha_key")
                            .value_or(QStringLiteral("l") + QString::number(itens.size() + 1));
        item.saidaCargaId = d::inteiro(l, "id");
        item.rotuloLinha = d::texto(l, "material_nome");
        item.idMaterial = d::inteiro(l, "material_id");
        const Json* pesado = d::member(l, "pesado");
        // Only a JSON true counts as weighed; a missing key, 1 or "true" does not. The weight is
        // read for weighed lines only, so the others stay without one.
        item.pesado = pesado && pesado->is_boolean() && pesado->get<bool>();
        if (item.pesado) item.pesoEmKg = d::real(l, "peso_kg");
        item.embalagemItemId = d::inteiro(l, "embalagem_item_id");
        item.embalagemNome = d::naoVazio(d::texto(l, "embalagem_nome"));
        item.embalagemQtd = d::real(l, "embalagem_qtd");
        itens.append(item);
    }
    // The photos are put into the local list, and the state receives the lines in the one update
    // further down, after the waits. One line's failed read does not stop the restore.
    for (ItemCargaRascunho& item : itens) {
        if (!item.saidaCargaId) continue;
        // The photos stay on the server: a list that could not be read is shown empty until the
        // line's photos are opened again, and the operator is told.
        const ReadResult<QList<ImagemCargaRascunho>> fotos =
            co_await lerFotosLinha(*item.saidaCargaId, item.fotos);
        if (fotos)
            item.fotos = fotos.value();
        else
            message(fotos.error());
    }
    // The group id is passed along because the state does not hold it until the update below.
    co_await carregarImagensOperacao(grupo);

    const QString clienteNome = d::texto(*meu, "cliente_nome").trimmed();
    const std::optional<qint64> numero = d::inteiro(*meu, "numero_operacao");
    const QString sentido = d::textoPresente(*meu, "sentido").value_or(d::kSaida).trimmed().toUpper();
    const QString placa = d::texto(*meu, "placa");
    const std::optional<qint64> caminhaoId = d::inteiro(*meu, "caminhao_id");
    const std::optional<qint64> motoristaId = d::inteiro(*meu, "motorista_id");
    const std::optional<QString> motoristaNome = d::naoVazio(d::texto(*meu, "motorista_nome"));
    update([&](EntradaSaidaCargaTabState& s) {
        s.aviso.reset();
        s.grupoId = grupo;
        s.numeroOperacao = (numero && *numero >= 1) ? numero : numeroFallback;
        s.contadorLinhas = static_cast<int>(itens.size());
        s.itens = itens;
        // Any direction other than kEntrada, an unknown one included, is taken as kSaida.
        s.sentido = sentido == d::kEntrada ? d::kEntrada : d::kSaida;
        s.caminhaoId = caminhaoId;
        if (placa.trimmed().isEmpty())
            s.placa.reset();
        else
            s.placa = placa.toUpper();
        s.motoristaId = motoristaId;
        s.motoristaNome = motoristaNome;
        // The fixed name for an unidentified client becomes the flag with an empty name field. A
        // blank name touches neither, so the state keeps what it had.
        if (clienteNome == kBalanceiroClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else if (!clienteNome.isEmpty()) {
            s.clienteNaoIdentificado = false;
            s.clienteNome = clienteNome;
        }
    });
}

OwnedTask<JsonObject> EntradaSaidaCargaTabController::identidadeDispositivo() {
    QString id = state().dispositivoId.value_or(QString()).trimmed();
    // The id kept in the state is reused, and the machine is asked only while that is blank. A
    // blank answer is stored as none, so the next call asks again.
    if (id.isEmpty()) {
        id = (co_await m_services.machineId()).trimmed();
    }
    QString nome = state().dispositivoNome.value_or(QString()).trimmed();
    if (nome.isEmpty()) nome = m_services.hostName().trimmed();
    update([&](EntradaSaidaCargaTabState& s) {
        s.dispositivoId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        s.dispositivoNome = nome.isEmpty() ? std::nullopt : std::optional<QString>(nome);
    });
    Json out = Json::object();
    // The id is written even when blank, so readers of the map always find the key; the name is
    // left out instead.
    out["dispositivo_id"] = toStd(id);
    if (!nome.isEmpty()) out["dispositivo_nome"] = toStd(nome);
    co_return JsonObject(std::move(out));
}

// Reads the identity from the state without resolving it, so identidadeDispositivo must have run
// before, as garantirGrupoRascunho sees to. Device keys already in the map are overwritten, and a
// map that is not an object is replaced by an empty one.
JsonObject EntradaSaidaCargaTabController::payloadDispositivo(const JsonObject& map) const {
    Json out = map.json().is_object() ? map.json() : Json::object();
    const QString id = state().dispositivoId.value_or(QString()).trimmed();
    const QString nome = state().dispositivoNome.value_or(QString()).trimmed();
    if (!id.isEmpty()) out["dispositivo_id"] = toStd(id);
    if (!nome.isEmpty()) out["dispositivo_nome"] = toStd(nome);
    return JsonObject(std::move(out));
}

OwnedTask<std::optional<QString>> EntradaSaidaCargaTabController::garantirGrupoRascunho() {
    namespace d = entrada_saida_carga_detail;
    // Runs even when the draft already exists, because the callers' later payloadDispositivo needs
    // the identity in the state.
    co_await identidadeDispositivo();
    if (state().temGrupo()) co_return state().grupoId;
    if (m_creating) {
        // Another flow is creating the draft: share its outcome instead of a second draft.
        co_await qCoro(this, &EntradaSaidaCargaTabController::draftCreationFinished);
        // The waiting flow fails with the same error as the creating one. The error stays stored
        // until the next creation clears it.
        if (m_createError) std::rethrow_exception(m_createError);
        if (state().temGrupo()) co_return state().grupoId;
        co_return std::nullopt;
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return std::nullopt;
    // Nothing is awaited between the test of m_creating and this line, so two flows cannot both
    // get past the test and create a draft each. A wait added in between would break that.
    m_creating = true;
    m_createError = nullptr;
    // The header as written later, but a draft is created without a client rather than with none.
    Json body = cabecalhoRascunho().json();
    if (!state().clienteNomePayload()) body.erase("cliente_nome");
    const JsonObject payload = payloadDispositivo(JsonObject(std::move(body)));
    std::optional<QString> grupo;
    try {
        const std::optional<JsonObject> answer = co_await ds->createSaidaCargaRascunho(payload);
        // An empty answer, or one with a blank group id, is not an error: the flow returns none
        // and the state stays without a draft.
        if (answer) grupo = d::naoVazio(d::texto(*answer, "operacao_grupo_id"));
    } catch (...) {
        m_createError = std::current_exception();
    }
    // The group id and the cleared flag must be in place before the signal, since the flows it
    // wakes read the state at once.
    if (grupo) update([&grupo](EntradaSaidaCargaTabState& st) { st.grupoId = grupo; });
    m_creating = false;
    // Copied before the signal because a flow woken by it could start another creation, which
    // resets m_createError.
    const std::exception_ptr error = m_createError;
    Q_EMIT draftCreationFinished();
    if (error) std::rethrow_exception(error);
    co_return grupo;
}

JsonObject EntradaSaidaCargaTabController::cabecalhoRascunho() const {
    namespace d = entrada_saida_carga_detail;
    const EntradaSaidaCargaTabState& s = state();
    Json h = Json::object();
    h["sentido"] = toStd(s.sentido);
    // An empty truck or client is written as an explicit null, so a field that was cleared still
    // appears in the header.
    h["placa"] = d::textoOuNulo(s.placa);
    h["caminhao_id"] = d::inteiroOuNulo(s.caminhaoId);
    h["usuario_login"] = toStd(usuarioLoginPayload());
    h["cliente_nome"] = d::textoOuNulo(s.clienteNomePayload());
    d::escreverMotorista(h, s);
    return JsonObject(std::move(h));
}

OwnedTask<void> EntradaSaidaCargaTabController::persistirCabecalhoRascunho() {
    // Marked before the test for a running writer, which is how that writer learns of the change.
    // Three changes during one write lead to a single further write, carrying the state as it is
    // then.
    m_headerDirty = true;
    if (m_headerRunning) co_return;  // the running writer sends the newest header next
    m_headerRunning = true;
    while (m_headerDirty) {
        const std::optional<QString> grupo =
            co_await chamarServidor<std::optional<QString>>([this] { return garantirGrupoRascunho(); });
        // Without a draft the mark is dropped and the loop ends; otherwise a failing creation
        // would be repeated without pause. The next change tries again.
        if (!grupo || !m_services.dataSource) {
            m_headerDirty = false;
            break;
        }
        // Changes made from here on are sent by the next turn.
        m_headerDirty = false;
        const JsonObject cabecalho = payloadDispositivo(cabecalhoRascunho());
        // The result is not used: a failed write shows its message and is not repeated by itself.
        // The callback may hold references because grupo and cabecalho live in this coroutine
        // until the wait is over.
        co_await chamarServidor<std::optional<JsonObject>>(
            [&] { return m_services.dataSource->updateSaidaCargaRascunho(*grupo, cabecalho); });
    }
    m_headerRunning = false;
}

void EntradaSaidaCargaTabController::writeHeaderSoon() {
    spawn(this, persistirCabecalhoRascunho());
}

void EntradaSaidaCargaTabController::writeHeaderIfDraft() {
    // Without this test, clearing a field on an empty tab would create a draft, because the writer
    // asks garantirGrupoRascunho for one.
    if (state().temGrupo() || m_creating) writeHeaderSoon();
}

OwnedTask<void> EntradaSaidaCargaTabController::cancelarRascunho() {
    {
        // The reference to the state is kept inside this block so that it is not used after a
        // wait.
        const EntradaSaidaCargaTabState& s = state();
        if (s.itens.isEmpty() && !s.temCliente() && !s.temCaminhao()) co_return;
    }
    if (m_creating) {
        // The draft being created is the one to discard.
        co_await qCoro(this, &EntradaSaidaCargaTabController::draftCreationFinished);
    }
    // Read after the wait above, so the question can name the draft that was just created.
    const std::optional<QString> codigo = state().codigoOperacao();
    const QString texto =
        codigo ? QStringLiteral("Cancela o rascunho ") + *codigo +
                     QStringLiteral(". O número não será reutilizado.")
               : QStringLiteral("Remove o rascunho gravado (materiais e fotos ainda não registrados).");
    // With no way to ask, nothing is discarded.
    if (!m_ui.confirm) co_return;
    const Pergunta pergunta{QStringLiteral("Cancelar operação"), texto, QStringLiteral("Cancelar"),
                            QStringLiteral("Voltar"), true};
    const bool ok = co_await m_ui.confirm(pergunta);
    if (!ok) co_return;
    // A load that never reached the server skips this block and is only emptied on screen.
    if (state().temGrupo() && m_services.dataSource) {
        const JsonObject identidade = co_await identidadeDispositivo();
        const QString grupo = state().grupoId->trimmed();
        const bool descartado = co_await chamarServidor<bool>(
            [&] {
                return m_services.dataSource->descartarSaidaCargaRascunho(grupo,
                                                                          identidade.text("dispositivo_id"));
            },
            QStringLiteral("Não foi possível cancelar o rascunho. Tente de novo."));
        // A refusal or an error leaves the tab filled, so the operator still has the load and can
        // cancel again.
        if (!descartado) co_return;
    }
    // A mark left over would send a running writer round once more, and with the group id gone it
    // would create a new draft for the emptied tab.
    m_headerDirty = false;
    resetCarga(entrada_saida_carga_detail::kSaida);
}

void EntradaSaidaCargaTabController::resetCarga(const QString& sentido) {
    const QDateTime agora = Clock::instance().now();
    // Covers the load and its entry fields. The device identity, the packaging list and the line
    // counter are not touched, so the tab can take the next load without carregar running again.
    update([&](EntradaSaidaCargaTabState& s) {
        s.grupoId.reset();
        s.numeroOperacao.reset();
        s.itens.clear();
        s.fotosOperacao.clear();
        s.clienteNaoIdentificado = false;
        s.clienteNome.clear();
        s.caminhaoId.reset();
        s.placa.reset();
        s.proprietarioTipo.reset();
        s.proprietarioClienteNome.reset();
        s.motoristaId.reset();
        s.motoristaNome.reset();
        s.motoristaCpf.reset();
        s.materialTexto.clear();
        s.quantidadeTexto.clear();
        s.materialSelecionado.reset();
        s.sugestoesAbertas = false;
        s.sugestaoDestacada = -1;
        s.sentido = sentido;
        s.inicio = agora;
        s.aviso.reset();
    });
}

void EntradaSaidaCargaTabController::resetAposRegistro(const QString& sentidoRegistrado) {
    // Dropped for the same reason as in cancelarRascunho: the writer must not open a draft for the
    // load just registered.
    m_headerDirty = false;
    resetCarga(sentidoRegistrado);
}

bool EntradaSaidaCargaTabController::ehVerdadeiro(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Only 1 is true, not every number other than zero: 2 and -1 give false, and so does
            // 0.5 in the case below.
            return value.toLongLong() == 1;
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble() == 1.0;
        default:
            break;
    }
    // Types not handled above, such as lists, are false. Among texts " SIM " passes after trimming
    // and lower-casing, while "yes" does not.
    if (value.typeId() != QMetaType::QString) return false;
    const QString t = value.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t") ||
           t == QLatin1String("sim");
}

void EntradaSaidaCargaTabController::selecionarSentido(const QStringList& selecao) {
    if (selecao.isEmpty()) return;
    const QString sentido = selecao.first();
    update([&sentido](EntradaSaidaCargaTabState& s) { s.sentido = sentido; });
    // Uses the unconditional writer, so choosing a direction on an empty tab already creates the
    // draft. An empty selection has returned above and leaves the direction as it was.
    writeHeaderSoon();
}

}  // namespace vk
