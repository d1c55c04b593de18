#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/machine_id.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"
#include "utils/user_facing_error.h"

#include <QHash>
#include <QPointer>
#include <QSysInfo>
#include <algorithm>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace entrada_saida_carga_detail {

const QString kSaida = QStringLiteral("SAIDA");
const QString kEntrada = QStringLiteral("ENTRADA");

const Json* member(const JsonObject& object, const char* key) {
    const Json& root = object.json();
    if (!root.is_object()) return nullptr;
    const auto it = root.find(key);
    if (it == root.end()) return nullptr;
    return &*it;
}

// The server's value as text: "" when missing or null, numbers and flags as JSON writes them.
QString texto(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return toQString(v->get<std::string>());
    return toQString(v->dump());
}

// An integer unchanged; any other value's text parsed as a decimal integer; none otherwise.
std::optional<qint64> inteiro(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    bool ok = false;
    const qint64 value = texto(object, key).trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// The value's text with "," read as "." parsed as a real; none when it does not parse.
std::optional<double> real(const JsonObject& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double value =
        texto(object, key).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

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

QCoro::Task<QList<MotoristaItem>> listaPronta(QList<MotoristaItem> items) {
    co_return items;
}

QCoro::Task<QList<QString>> nomesProntos(QList<QString> items) {
    co_return items;
}

QCoro::Task<QList<JsonObject>> caminhoesAtivos(SalesLocalDataSource* ds) {
    if (!ds) co_return QList<JsonObject>{};
    try {
        co_return co_await ds->listCaminhoes();
    } catch (...) {
        co_return QList<JsonObject>{};
    }
}

QCoro::Task<QList<MotoristaItem>> motoristas(SalesLocalDataSource* ds) {
    if (!ds) co_return QList<MotoristaItem>{};
    try {
        co_return co_await ds->fetchMotoristas(200);
    } catch (...) {
        co_return QList<MotoristaItem>{};
    }
}

QCoro::Task<QString> machineIdPadrao() {
    co_return co_await resolveMachineId();
}

}  // namespace entrada_saida_carga_detail

EntradaSaidaCargaTabController::EntradaSaidaCargaTabController(Services services, QObject* parent)
    : StateController<EntradaSaidaCargaTabState>(EntradaSaidaCargaTabState{}, parent),
      m_services(std::move(services)) {
    if (!m_services.machineId)
        m_services.machineId = [] { return entrada_saida_carga_detail::machineIdPadrao(); };
    if (!m_services.hostName) m_services.hostName = [] { return QSysInfo::machineHostName(); };
    update([](EntradaSaidaCargaTabState& s) { s.inicio = Clock::instance().now(); });
}

EntradaSaidaCargaTabController::~EntradaSaidaCargaTabController() = default;

void EntradaSaidaCargaTabController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

void EntradaSaidaCargaTabController::setMateriais(QList<MaterialItem> materiais) {
    m_busca.clear();
    m_busca.reserve(static_cast<size_t>(materiais.size()));
    for (const MaterialItem& m : materiais)
        m_busca.push_back(MaterialBusca{m.name.toLower(), m.code.toLower(), m.isActive()});
    update([&materiais](EntradaSaidaCargaTabState& s) { s.materiais = std::move(materiais); });
}

// --- Start-up and the draft ----------------------------------------------------------------------

QCoro::Task<void> EntradaSaidaCargaTabController::carregar() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    update([](EntradaSaidaCargaTabState& s) {
        s.loading = true;
        s.loadError.reset();
    });
    std::exception_ptr error;
    try {
        if (!m_services.dataSource) throw std::runtime_error("sem fonte de dados");
        SuppliesController supplies(*m_services.dataSource);
        const QList<JsonObject> categorias = co_await supplies.fetchCategories();
        if (!self) co_return;
        const std::optional<qint64> categoriaId = idCategoriaEmbalagensLogistica(categorias);
        QHash<qint64, QString> nomes;
        for (const JsonObject& c : categorias)
            if (const auto id = embalagemInteiro(c, "id")) nomes.insert(*id, d::texto(c, "nome"));
        const QList<JsonObject> itens = co_await supplies.fetchItems(categoriaId);
        if (!self) co_return;
        QList<JsonObject> embalagens;
        for (const JsonObject& item : itens) {
            if (!ehVerdadeiro(item.variant("controla_estoque"))) continue;
            if (d::member(item, "ativo") && !ehVerdadeiro(item.variant("ativo"))) continue;
            if (!itemPertenceEmbalagensLogistica(item, categoriaId, nomes)) continue;
            const std::optional<qint64> id = embalagemInteiro(item, "id");
            if (!id) continue;
            const double saldo = co_await supplies.fetchStockSaldo(*id);
            if (!self) co_return;
            if (saldo <= 0) continue;
            Json copia = item.json();
            copia["_saldo"] = saldo;
            embalagens.append(JsonObject(std::move(copia)));
        }
        QList<MaterialItem> materiais = m_services.materials ? m_services.materials() : QList<MaterialItem>{};
        if (materiais.isEmpty() && m_services.refreshMaterials) {
            co_await m_services.refreshMaterials();
            if (!self) co_return;
            materiais = m_services.materials ? m_services.materials() : QList<MaterialItem>{};
        }
        setMateriais(std::move(materiais));
        update([&embalagens](EntradaSaidaCargaTabState& s) {
            s.embalagens = embalagens;
            s.loading = false;
        });
        co_await restaurarRascunhoSeHouver();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || !error) co_return;
    const QString text = userFacingError(error);
    update([&text](EntradaSaidaCargaTabState& s) {
        s.loading = false;
        s.loadError = text;
    });
}

QCoro::Task<void> EntradaSaidaCargaTabController::restaurarRascunhoSeHouver() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    const JsonObject identidade = co_await identidadeDispositivo();
    if (!self) co_return;
    const QString deviceId = identidade.text("dispositivo_id");
    const QList<JsonObject> rascunhos = co_await ds->listSaidasCargaRascunhos(deviceId);
    if (!self || rascunhos.isEmpty()) co_return;

    std::optional<JsonObject> meu;
    std::optional<JsonObject> outro;
    for (const JsonObject& r : rascunhos) {
        const QString dono = d::texto(r, "dispositivo_id").trimmed();
        if (!dono.isEmpty() && dono == deviceId) {
            if (!meu) meu = r;
        } else if (!outro) {
            outro = r;
        }
    }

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
    if (grupo.isEmpty()) co_return;
    const QList<JsonObject> linhas = co_await ds->listSaidasCarga(true, grupo);
    if (!self) co_return;

    QList<ItemCargaRascunho> itens;
    std::optional<qint64> numeroFallback;
    for (const JsonObject& l : linhas) {
        if (!numeroFallback) {
            const qint64 n = d::inteiro(l, "numero_operacao").value_or(0);
            if (n > 0) numeroFallback = n;
        }
        if (d::texto(l, "status").toUpper() != QLatin1String("RASCUNHO")) continue;
        ItemCargaRascunho item;
        const Json* key = d::member(l, "linha_key");
        item.linhaKey = (key && !key->is_null()) ? d::texto(l, "linha_key")
                                                 : QStringLiteral("l") + QString::number(itens.size() + 1);
        item.saidaCargaId = d::inteiro(l, "id");
        item.rotuloLinha = d::texto(l, "material_nome");
        item.idMaterial = d::inteiro(l, "material_id");
        const Json* pesado = d::member(l, "pesado");
        item.pesado = pesado && pesado->is_boolean() && pesado->get<bool>();
        if (item.pesado) item.pesoEmKg = d::real(l, "peso_kg");
        item.embalagemItemId = d::inteiro(l, "embalagem_item_id");
        item.embalagemNome = d::naoVazio(d::texto(l, "embalagem_nome"));
        item.embalagemQtd = d::real(l, "embalagem_qtd");
        itens.append(item);
    }
    for (ItemCargaRascunho& item : itens) {
        if (!item.saidaCargaId) continue;
        const QList<JsonObject> entradas = co_await ds->listSaidaCargaImagens(*item.saidaCargaId);
        if (!self) co_return;
        item.fotos = co_await listarFotos(entradas, item.fotos);
        if (!self) co_return;
    }
    co_await carregarImagensOperacao(grupo);
    if (!self) co_return;

    const QString clienteNome = d::texto(*meu, "cliente_nome").trimmed();
    const std::optional<qint64> numero = d::inteiro(*meu, "numero_operacao");
    const QString sentido =
        (d::member(*meu, "sentido") && !d::member(*meu, "sentido")->is_null() ? d::texto(*meu, "sentido")
                                                                              : d::kSaida)
            .trimmed()
            .toUpper();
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
        s.sentido = sentido == d::kEntrada ? d::kEntrada : d::kSaida;
        s.caminhaoId = caminhaoId;
        if (placa.trimmed().isEmpty())
            s.placa.reset();
        else
            s.placa = placa.toUpper();
        s.motoristaId = motoristaId;
        s.motoristaNome = motoristaNome;
        if (clienteNome == kBalanceiroClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else if (!clienteNome.isEmpty()) {
            s.clienteNaoIdentificado = false;
            s.clienteNome = clienteNome;
        }
    });
}

QCoro::Task<JsonObject> EntradaSaidaCargaTabController::identidadeDispositivo() {
    QPointer<EntradaSaidaCargaTabController> self(this);
    QString id = state().dispositivoId.value_or(QString()).trimmed();
    if (id.isEmpty()) {
        id = (co_await m_services.machineId()).trimmed();
        if (!self) co_return JsonObject{};
    }
    QString nome = state().dispositivoNome.value_or(QString()).trimmed();
    if (nome.isEmpty()) nome = m_services.hostName().trimmed();
    update([&](EntradaSaidaCargaTabState& s) {
        s.dispositivoId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        s.dispositivoNome = nome.isEmpty() ? std::nullopt : std::optional<QString>(nome);
    });
    Json out = Json::object();
    out["dispositivo_id"] = toStd(id);
    if (!nome.isEmpty()) out["dispositivo_nome"] = toStd(nome);
    co_return JsonObject(std::move(out));
}

JsonObject EntradaSaidaCargaTabController::payloadDispositivo(const JsonObject& map) const {
    Json out = map.json().is_object() ? map.json() : Json::object();
    const QString id = state().dispositivoId.value_or(QString()).trimmed();
    const QString nome = state().dispositivoNome.value_or(QString()).trimmed();
    if (!id.isEmpty()) out["dispositivo_id"] = toStd(id);
    if (!nome.isEmpty()) out["dispositivo_nome"] = toStd(nome);
    return JsonObject(std::move(out));
}

QCoro::Task<std::optional<QString>> EntradaSaidaCargaTabController::garantirGrupoRascunho() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    co_await identidadeDispositivo();
    if (!self) co_return std::nullopt;
    if (state().temGrupo()) co_return state().grupoId;
    if (m_creating) {
        // Another flow is creating the draft: share its outcome instead of a second draft.
        co_await qCoro(this, &EntradaSaidaCargaTabController::draftCreationFinished);
        if (!self) co_return std::nullopt;
        if (m_createError) std::rethrow_exception(m_createError);
        if (state().temGrupo()) co_return state().grupoId;
        co_return std::nullopt;
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return std::nullopt;
    m_creating = true;
    m_createError = nullptr;
    const EntradaSaidaCargaTabState& s = state();
    Json body = Json::object();
    body["sentido"] = toStd(s.sentido);
    body["placa"] = d::textoOuNulo(s.placa);
    body["caminhao_id"] = d::inteiroOuNulo(s.caminhaoId);
    const std::optional<QString> login = m_services.usuarioLogin ? m_services.usuarioLogin() : std::nullopt;
    body["usuario_login"] = toStd(d::naoVazio(login.value_or(QString())).value_or(QStringLiteral("unknown")));
    if (const auto cliente = s.clienteNomePayload()) body["cliente_nome"] = toStd(*cliente);
    if (s.motoristaId) body["motorista_id"] = *s.motoristaId;
    if (const auto nome = d::naoVazio(s.motoristaNome.value_or(QString())))
        body["motorista_nome"] = toStd(*nome);
    const JsonObject payload = payloadDispositivo(JsonObject(std::move(body)));
    std::optional<QString> grupo;
    try {
        const std::optional<JsonObject> answer = co_await ds->createSaidaCargaRascunho(payload);
        if (answer) grupo = d::naoVazio(d::texto(*answer, "operacao_grupo_id"));
    } catch (...) {
        if (self) m_createError = std::current_exception();
    }
    if (!self) co_return std::nullopt;
    if (grupo) update([&grupo](EntradaSaidaCargaTabState& st) { st.grupoId = grupo; });
    m_creating = false;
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
    h["placa"] = d::textoOuNulo(s.placa);
    h["caminhao_id"] = d::inteiroOuNulo(s.caminhaoId);
    const std::optional<QString> login = m_services.usuarioLogin ? m_services.usuarioLogin() : std::nullopt;
    h["usuario_login"] = toStd(d::naoVazio(login.value_or(QString())).value_or(QStringLiteral("unknown")));
    h["cliente_nome"] = d::textoOuNulo(s.clienteNomePayload());
    if (s.motoristaId) h["motorista_id"] = *s.motoristaId;
    if (const auto nome = d::naoVazio(s.motoristaNome.value_or(QString())))
        h["motorista_nome"] = toStd(*nome);
    return JsonObject(std::move(h));
}

QCoro::Task<void> EntradaSaidaCargaTabController::persistirCabecalhoRascunho() {
    m_headerDirty = true;
    if (m_headerRunning) co_return;  // the running writer sends the newest header next
    m_headerRunning = true;
    QPointer<EntradaSaidaCargaTabController> self(this);
    while (m_headerDirty) {
        std::optional<QString> grupo;
        std::exception_ptr error;
        try {
            grupo = co_await garantirGrupoRascunho();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self) co_return;
        if (error || !grupo || !m_services.dataSource) {
            m_headerDirty = false;
            if (error) message(userFacingError(error));
            break;
        }
        // Changes made from here on are sent by the next turn.
        m_headerDirty = false;
        const JsonObject cabecalho = payloadDispositivo(cabecalhoRascunho());
        try {
            co_await m_services.dataSource->updateSaidaCargaRascunho(*grupo, cabecalho);
        } catch (...) {
            error = std::current_exception();
        }
        if (!self) co_return;
        if (error) message(userFacingError(error));
    }
    m_headerRunning = false;
}

void EntradaSaidaCargaTabController::writeHeaderSoon() {
    spawn(this, persistirCabecalhoRascunho());
}

QCoro::Task<void> EntradaSaidaCargaTabController::cancelarRascunho() {
    QPointer<EntradaSaidaCargaTabController> self(this);
    {
        const EntradaSaidaCargaTabState& s = state();
        if (s.itens.isEmpty() && !s.temCliente() && !s.temCaminhao()) co_return;
    }
    if (m_creating) {
        // The draft being created is the one to discard.
        co_await qCoro(this, &EntradaSaidaCargaTabController::draftCreationFinished);
        if (!self) co_return;
    }
    const std::optional<QString> codigo = state().codigoOperacao();
    const QString texto =
        codigo ? QStringLiteral("Cancela o rascunho ") + *codigo +
                     QStringLiteral(". O número não será reutilizado.")
               : QStringLiteral("Remove o rascunho gravado (materiais e fotos ainda não registrados).");
    if (!m_ui.confirm) co_return;
    const bool ok = co_await m_ui.confirm(QStringLiteral("Cancelar operação"), texto,
                                          QStringLiteral("Cancelar"), QStringLiteral("Voltar"));
    if (!self || !ok) co_return;
    if (state().temGrupo() && m_services.dataSource) {
        const JsonObject identidade = co_await identidadeDispositivo();
        if (!self) co_return;
        const QString grupo = state().grupoId->trimmed();
        bool descartado = false;
        std::exception_ptr error;
        try {
            descartado = co_await m_services.dataSource->descartarSaidaCargaRascunho(
                grupo, identidade.text("dispositivo_id"));
        } catch (...) {
            error = std::current_exception();
        }
        if (!self) co_return;
        if (error) {
            message(userFacingError(error));
            co_return;
        }
        if (!descartado) {
            message(QStringLiteral("Não foi possível cancelar o rascunho. Tente de novo."));
            co_return;
        }
    }
    m_headerDirty = false;
    resetCarga(entrada_saida_carga_detail::kSaida);
}

void EntradaSaidaCargaTabController::resetCarga(const QString& sentido) {
    const QDateTime agora = Clock::instance().now();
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

bool EntradaSaidaCargaTabController::ehVerdadeiro(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toLongLong() == 1;
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble() == 1.0;
        default:
            break;
    }
    if (value.typeId() != QMetaType::QString) return false;
    const QString t = value.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t") ||
           t == QLatin1String("sim");
}

void EntradaSaidaCargaTabController::selecionarSentido(const QStringList& selecao) {
    if (selecao.isEmpty()) return;
    const QString sentido = selecao.first();
    update([&sentido](EntradaSaidaCargaTabState& s) { s.sentido = sentido; });
    writeHeaderSoon();
}

// --- Driver, truck and client --------------------------------------------------------------------

QCoro::Task<void> EntradaSaidaCargaTabController::selecionarMotorista() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    SalesLocalDataSource* ds = m_services.dataSource;
    const QList<MotoristaItem> lista = co_await d::motoristas(ds);
    if (!self || !m_ui.pickMotorista) co_return;
    CargaPicker<MotoristaItem> picker;
    picker.title = QStringLiteral("Selecionar motorista");
    picker.pageSize = 50;
    picker.first = [lista] { return d::listaPronta(lista); };
    picker.reload = [ds] { return d::motoristas(ds); };
    picker.label = [](const MotoristaItem& m) {
        const QString placa = m.placaVeiculoPadrao.value_or(QString()).trimmed();
        return placa.isEmpty() ? m.nome : m.nome + QStringLiteral(" · ") + placa;
    };
    picker.createLabel = QStringLiteral("Novo motorista");
    picker.create = [self]() -> QCoro::Task<std::optional<MotoristaItem>> {
        if (!self || !self->m_ui.cadastroMotorista)
            return []() -> QCoro::Task<std::optional<MotoristaItem>> { co_return std::nullopt; }();
        return self->m_ui.cadastroMotorista(std::nullopt);
    };
    picker.actions = {
        CargaPickerAction<MotoristaItem>{QStringLiteral("Editar"),
                                         [self](MotoristaItem m) -> QCoro::Task<bool> {
                                             if (!self) co_return false;
                                             co_return co_await self->editarMotorista(std::move(m));
                                         }},
        CargaPickerAction<MotoristaItem>{QStringLiteral("Excluir"),
                                         [self](MotoristaItem m) -> QCoro::Task<bool> {
                                             if (!self) co_return false;
                                             co_return co_await self->excluirMotorista(std::move(m));
                                         }},
    };
    const std::optional<MotoristaItem> escolhido = co_await m_ui.pickMotorista(std::move(picker));
    if (!self || !escolhido) co_return;
    const MotoristaItem m = *escolhido;
    update([&m](EntradaSaidaCargaTabState& s) {
        s.motoristaId = m.id >= 1 ? std::optional<qint64>(m.id) : std::nullopt;
        s.motoristaNome = d::naoVazio(m.nome);
        s.motoristaCpf = d::naoVazio(m.cpf.value_or(QString()));
    });
    writeHeaderSoon();
}

QCoro::Task<bool> EntradaSaidaCargaTabController::editarMotorista(MotoristaItem motorista) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!m_ui.cadastroMotorista) co_return false;
    const std::optional<MotoristaItem> salvo = co_await m_ui.cadastroMotorista(motorista);
    if (!self) co_return false;
    if (salvo && state().motoristaId && *state().motoristaId == motorista.id) {
        const MotoristaItem m = *salvo;
        update([&m](EntradaSaidaCargaTabState& s) {
            s.motoristaId = m.id >= 1 ? std::optional<qint64>(m.id) : std::nullopt;
            s.motoristaNome = d::naoVazio(m.nome);
            s.motoristaCpf = d::naoVazio(m.cpf.value_or(QString()));
        });
        writeHeaderSoon();
    }
    co_return true;
}

QCoro::Task<bool> EntradaSaidaCargaTabController::excluirMotorista(MotoristaItem motorista) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!m_ui.confirm || !m_services.dataSource) co_return false;
    const bool ok =
        co_await m_ui.confirm(QStringLiteral("Excluir motorista"),
                              QStringLiteral("Excluir o motorista ") + motorista.nome +
                                  QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica)."),
                              QStringLiteral("Excluir"), QStringLiteral("Cancelar"));
    if (!self || !ok) co_return false;
    bool removido = false;
    std::exception_ptr error;
    try {
        removido = co_await m_services.dataSource->softDeleteMotorista(motorista.id);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return false;
    if (error) {
        message(userFacingError(error));
        co_return false;
    }
    if (!removido) {
        message(QStringLiteral("Não foi possível excluir o motorista."));
        co_return false;
    }
    if (state().motoristaId && *state().motoristaId == motorista.id) limparMotorista();
    co_return true;
}

void EntradaSaidaCargaTabController::limparMotorista() {
    update([](EntradaSaidaCargaTabState& s) {
        s.motoristaId.reset();
        s.motoristaNome.reset();
        s.motoristaCpf.reset();
    });
    if (state().temGrupo() || m_creating) writeHeaderSoon();
}

bool EntradaSaidaCargaTabController::exigirPermissaoCaminhoes() const {
    if (m_services.hasPermission && m_services.hasPermission(kPermissaoCaminhoes)) return true;
    message(QStringLiteral("Sem permissão para gerenciar caminhões."));
    return false;
}

QCoro::Task<void> EntradaSaidaCargaTabController::selecionarCaminhao() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!m_ui.pickJson) co_return;
    SalesLocalDataSource* ds = m_services.dataSource;
    CargaPicker<JsonObject> picker;
    picker.title = QStringLiteral("Selecionar caminhão");
    picker.pageSize = 50;
    picker.first = [ds] { return d::caminhoesAtivos(ds); };
    picker.reload = [ds] { return d::caminhoesAtivos(ds); };
    picker.label = [](const JsonObject& c) { return rotuloCaminhaoLista(c); };
    if (m_services.hasPermission && m_services.hasPermission(kPermissaoCaminhoes)) {
        picker.createLabel = QStringLiteral("Novo cadastro");
        picker.create = [self]() -> QCoro::Task<std::optional<JsonObject>> {
            if (!self) co_return std::nullopt;
            co_return co_await self->dialogNovoCaminhao(std::nullopt);
        };
        picker.actions = {
            CargaPickerAction<JsonObject>{QStringLiteral("Editar"),
                                          [self](JsonObject c) -> QCoro::Task<bool> {
                                              if (!self) co_return false;
                                              co_return co_await self->editarCaminhao(std::move(c));
                                          }},
            CargaPickerAction<JsonObject>{QStringLiteral("Excluir"),
                                          [self](JsonObject c) -> QCoro::Task<bool> {
                                              if (!self) co_return false;
                                              co_return co_await self->excluirCaminhao(std::move(c));
                                          }},
        };
    }
    const std::optional<JsonObject> escolhido = co_await m_ui.pickJson(std::move(picker));
    if (!self || !escolhido) co_return;
    aplicarCaminhaoSelecionado(*escolhido);
}

void EntradaSaidaCargaTabController::aplicarCaminhaoSelecionado(const JsonObject& caminhao) {
    namespace d = entrada_saida_carga_detail;
    const std::optional<qint64> id = d::inteiro(caminhao, "id");
    const QString placa = d::texto(caminhao, "placa").toUpper();
    const Json* tipo = d::member(caminhao, "proprietario_tipo");
    const QString proprietario = (tipo && !tipo->is_null())
                                     ? d::texto(caminhao, "proprietario_tipo").toUpper()
                                     : QStringLiteral("EMPRESA");
    const std::optional<QString> dono = d::naoVazio(d::texto(caminhao, "cliente_nome"));
    update([&](EntradaSaidaCargaTabState& s) {
        s.caminhaoId = id;
        s.placa = placa;
        s.proprietarioTipo = proprietario;
        s.proprietarioClienteNome = dono;
    });
    writeHeaderSoon();
}

QString EntradaSaidaCargaTabController::rotuloCaminhaoLista(const JsonObject& caminhao) {
    namespace d = entrada_saida_carga_detail;
    const Json* tipo = d::member(caminhao, "proprietario_tipo");
    const QString proprietario = (tipo && !tipo->is_null())
                                     ? d::texto(caminhao, "proprietario_tipo").toUpper()
                                     : QStringLiteral("EMPRESA");
    QString dono;
    if (proprietario == QLatin1String("CLIENTE")) {
        dono = d::texto(caminhao, "cliente_nome").trimmed();
        if (dono.isEmpty()) dono = QStringLiteral("Cliente");
    } else {
        dono = QStringLiteral("Empresa");
    }
    QString veiculo;
    for (const char* key : {"marca", "modelo", "descricao"}) {
        const Json* v = d::member(caminhao, key);
        if (!v || v->is_null()) continue;
        veiculo = d::texto(caminhao, key).trimmed();
        break;
    }
    QString out = d::texto(caminhao, "placa") + QStringLiteral(" · ") + dono;
    if (!veiculo.isEmpty()) out += QStringLiteral(" · ") + veiculo;
    return out;
}

QCoro::Task<std::optional<JsonObject>> EntradaSaidaCargaTabController::dialogNovoCaminhao(
    std::optional<JsonObject> existente) {
    if (!exigirPermissaoCaminhoes() || !m_ui.cadastroCaminhao) co_return std::nullopt;
    co_return co_await m_ui.cadastroCaminhao(std::move(existente));
}

QCoro::Task<bool> EntradaSaidaCargaTabController::editarCaminhao(JsonObject caminhao) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    const std::optional<JsonObject> salvo = co_await dialogNovoCaminhao(std::move(caminhao));
    if (!self) co_return false;
    co_return salvo.has_value();
}

QCoro::Task<bool> EntradaSaidaCargaTabController::excluirCaminhao(JsonObject caminhao) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!exigirPermissaoCaminhoes()) co_return false;
    const qint64 id = d::inteiro(caminhao, "id").value_or(0);
    if (id <= 0 || !m_ui.confirm || !m_services.dataSource) co_return false;
    const bool ok =
        co_await m_ui.confirm(QStringLiteral("Excluir caminhão"),
                              QStringLiteral("Excluir o caminhão ") + rotuloCaminhaoLista(caminhao) +
                                  QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica)."),
                              QStringLiteral("Excluir"), QStringLiteral("Cancelar"));
    if (!self || !ok) co_return false;
    bool removido = false;
    std::exception_ptr error;
    try {
        removido = co_await m_services.dataSource->softDeleteCaminhao(id);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return false;
    if (error) {
        message(userFacingError(error));
        co_return false;
    }
    if (!removido) {
        message(QStringLiteral("Não foi possível excluir o caminhão."));
        co_return false;
    }
    if (state().caminhaoId && *state().caminhaoId == id) limparCaminhao();
    co_return true;
}

void EntradaSaidaCargaTabController::limparCaminhao() {
    update([](EntradaSaidaCargaTabState& s) {
        s.caminhaoId.reset();
        s.placa.reset();
        s.proprietarioTipo.reset();
        s.proprietarioClienteNome.reset();
    });
    if (state().temGrupo() || m_creating) writeHeaderSoon();
}

QCoro::Task<void> EntradaSaidaCargaTabController::selecionarCliente() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    QStringList nomes;
    if (m_services.fetchClients) {
        try {
            nomes = co_await m_services.fetchClients();
        } catch (...) {
            nomes.clear();
        }
    }
    if (!self || !m_ui.pickText) co_return;
    QList<QString> lista{kBalanceiroClienteNaoIdentificado};
    for (const QString& nome : nomes)
        if (nome != kBalanceiroClienteNaoIdentificado) lista.append(nome);
    CargaPicker<QString> picker;
    picker.title = QStringLiteral("Selecionar cliente");
    picker.pageSize = 50;
    picker.first = [lista] { return d::nomesProntos(lista); };
    picker.label = [](const QString& nome) { return nome; };
    const std::optional<QString> escolhido = co_await m_ui.pickText(std::move(picker));
    if (!self || !escolhido) co_return;
    const QString nome = *escolhido;
    update([&nome](EntradaSaidaCargaTabState& s) {
        if (nome == kBalanceiroClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else {
            s.clienteNaoIdentificado = false;
            s.clienteNome = nome;
        }
    });
    writeHeaderSoon();
}

void EntradaSaidaCargaTabController::limparCliente() {
    update([](EntradaSaidaCargaTabState& s) {
        s.clienteNaoIdentificado = false;
        s.clienteNome.clear();
    });
    if (state().temGrupo() || m_creating) writeHeaderSoon();
}

// --- The registration's pieces -------------------------------------------------------------------

QString EntradaSaidaCargaTabController::linhaMaterialRevisao(const ItemCargaRascunho& item) {
    const QString peso = (item.pesado && item.pesoEmKg)
                             ? fmt::number(*item.pesoEmKg, 2) + QStringLiteral(" kg")
                             : QStringLiteral("sem peso");
    QString embalagem;
    if (item.embalagemItemId && item.embalagemQtd.value_or(0.0) > 0.0) {
        const QString texto = QStringLiteral(" · ") + QString::number(qRound64(*item.embalagemQtd)) +
                              QLatin1Char(' ') + item.embalagemNome.value_or(QString());
        embalagem = texto.trimmed();
    }
    QString linha = QStringLiteral("• ") + item.rotuloLinha + QStringLiteral(" — ") + peso;
    if (!embalagem.isEmpty()) linha += QLatin1Char(' ') + embalagem;
    return linha;
}

QCoro::Task<QList<ImagemCargaRascunho>> EntradaSaidaCargaTabController::listarFotos(
    QList<JsonObject> entradas, QList<ImagemCargaRascunho> atuais) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    QList<ImagemCargaRascunho> fotos;
    for (const JsonObject& e : entradas) {
        const std::optional<qint64> id = d::inteiro(e, "id");
        if (!id) continue;
        ImagemCargaRascunho foto;
        foto.imagemId = *id;
        foto.urlConteudo = d::texto(e, "content_url");
        for (const ImagemCargaRascunho& antiga : atuais)
            if (antiga.imagemId == foto.imagemId) foto.bytes = antiga.bytes;
        fotos.append(foto);
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    for (ImagemCargaRascunho& foto : fotos) {
        if (foto.bytes || foto.urlConteudo.trimmed().isEmpty() || !ds) continue;
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await ds->fetchAuthenticatedImageBytes(foto.urlConteudo);
        } catch (...) {
            bytes.reset();
        }
        if (!self) co_return QList<ImagemCargaRascunho>{};
        if (bytes && !bytes->isEmpty()) foto.bytes = bytes;
    }
    co_return fotos;
}

QCoro::Task<void> EntradaSaidaCargaTabController::carregarImagensOperacao(QString grupoId) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    const QString grupo = grupoId.trimmed();
    if (grupo.isEmpty() || !m_services.dataSource) co_return;
    const QList<JsonObject> entradas = co_await m_services.dataSource->listSaidaCargaImagensOperacao(grupo);
    if (!self) co_return;
    const QList<ImagemCargaRascunho> fotos = co_await listarFotos(entradas, state().fotosOperacao);
    if (!self) co_return;
    update([&fotos](EntradaSaidaCargaTabState& s) { s.fotosOperacao = fotos; });
}

QCoro::Task<void> EntradaSaidaCargaTabController::carregarImagensLinha(QString linhaKey) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    std::optional<qint64> saidaId;
    QList<ImagemCargaRascunho> atuais;
    for (const ItemCargaRascunho& item : state().itens)
        if (item.linhaKey == linhaKey) {
            saidaId = item.saidaCargaId;
            atuais = item.fotos;
        }
    if (!saidaId || !m_services.dataSource) co_return;
    const QList<JsonObject> entradas = co_await m_services.dataSource->listSaidaCargaImagens(*saidaId);
    if (!self) co_return;
    const QList<ImagemCargaRascunho> fotos = co_await listarFotos(entradas, atuais);
    if (!self) co_return;
    update([&](EntradaSaidaCargaTabState& s) {
        for (ItemCargaRascunho& item : s.itens)
            if (item.linhaKey == linhaKey) item.fotos = fotos;
    });
}

QCoro::Task<void> EntradaSaidaCargaTabController::removerFotoOperacao(qint64 imagemId) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!state().temGrupo() || !m_services.dataSource) co_return;
    const QString grupo = state().grupoId->trimmed();
    const bool removida = co_await m_services.dataSource->deleteSaidaCargaImagemOperacao(grupo, imagemId);
    if (!self) co_return;
    if (removida) {
        co_await carregarImagensOperacao(grupo);
        co_return;
    }
    message(QStringLiteral("Não foi possível remover a foto."));
}

QCoro::Task<void> EntradaSaidaCargaTabController::atualizarFotosRevisao() {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (state().temGrupo()) {
        co_await carregarImagensOperacao(*state().grupoId);
        if (!self) co_return;
    }
    if (m_ui.reviewChanged) m_ui.reviewChanged();
}

void EntradaSaidaCargaTabController::resetAposRegistro(const QString& sentidoRegistrado) {
    m_headerDirty = false;
    resetCarga(sentidoRegistrado);
}

void EntradaSaidaCargaTabController::limparCamposItem() {
    update([](EntradaSaidaCargaTabState& s) {
        s.materialTexto.clear();
        s.quantidadeTexto.clear();
        s.materialSelecionado.reset();
        s.sugestoesAbertas = false;
        s.sugestaoDestacada = -1;
    });
}

// --- The material field ----------------------------------------------------------------------------

QList<MaterialItem> EntradaSaidaCargaTabController::materiaisFiltrados() const {
    QList<MaterialItem> out;
    const QString query = state().materialTexto.trimmed().toLower();
    if (query.isEmpty()) return out;
    const QList<MaterialItem>& materiais = state().materiais;
    const size_t n = std::min(m_busca.size(), static_cast<size_t>(materiais.size()));
    for (size_t i = 0; i < n && out.size() < kMaxSugestoes; ++i) {
        const MaterialBusca& b = m_busca[i];
        if (!b.ativo) continue;
        if (b.nome.contains(query) || b.codigo.contains(query))
            out.append(materiais[static_cast<qsizetype>(i)]);
    }
    return out;
}

void EntradaSaidaCargaTabController::setMaterialTexto(const QString& text) {
    update([&text](EntradaSaidaCargaTabState& s) {
        s.materialTexto = text;
        s.materialSelecionado.reset();
    });
    const bool vazio = text.trimmed().isEmpty();
    const bool algum = !vazio && !materiaisFiltrados().isEmpty();
    update([vazio, algum](EntradaSaidaCargaTabState& s) {
        s.sugestoesAbertas = !vazio;
        s.sugestaoDestacada = algum ? 0 : -1;
    });
}

void EntradaSaidaCargaTabController::setQuantidadeTexto(const QString& text) {
    update([&text](EntradaSaidaCargaTabState& s) { s.quantidadeTexto = text; });
}

void EntradaSaidaCargaTabController::aplicarMaterialSelecionado(const MaterialItem& material) {
    update([&material](EntradaSaidaCargaTabState& s) {
        s.materialSelecionado = material;
        s.materialTexto = material.displayLabel();
        s.sugestoesAbertas = false;
        s.sugestaoDestacada = -1;
    });
}

bool EntradaSaidaCargaTabController::onMaterialFieldSubmitted() {
    const QList<MaterialItem> filtrados = materiaisFiltrados();
    if (state().sugestoesAbertas && !filtrados.isEmpty()) {
        const int i = state().sugestaoDestacada;
        aplicarMaterialSelecionado(filtrados.value(i >= 0 && i < filtrados.size() ? i : 0));
        return true;
    }
    if (state().materialSelecionado) {
        aplicarMaterialSelecionado(*state().materialSelecionado);
        return true;
    }
    const QString query = state().materialTexto.trimmed().toLower();
    if (query.isEmpty()) return false;
    const QList<MaterialItem>& materiais = state().materiais;
    for (size_t i = 0; i < m_busca.size() && i < static_cast<size_t>(materiais.size()); ++i) {
        const MaterialBusca& b = m_busca[i];
        if (b.ativo && (b.nome.contains(query) || b.codigo.contains(query))) {
            aplicarMaterialSelecionado(materiais[static_cast<qsizetype>(i)]);
            return true;
        }
    }
    message(QStringLiteral("Selecione um material cadastrado na lista."));
    return false;
}

void EntradaSaidaCargaTabController::onMaterialFocusChanged(bool hasFocus) {
    if (!hasFocus) {
        update([](EntradaSaidaCargaTabState& s) {
            s.sugestoesAbertas = false;
            s.sugestaoDestacada = -1;
        });
        return;
    }
    if (state().materialTexto.trimmed().isEmpty()) return;
    const bool algum = !materiaisFiltrados().isEmpty();
    update([algum](EntradaSaidaCargaTabState& s) {
        s.sugestoesAbertas = true;
        s.sugestaoDestacada = algum ? 0 : -1;
    });
}

bool EntradaSaidaCargaTabController::onMaterialKeyEvent(MaterialKey key, bool isRepeat) {
    if (isRepeat) return false;
    const qsizetype total = state().sugestoesAbertas ? materiaisFiltrados().size() : 0;
    const bool ativa = state().sugestoesAbertas && total > 0;
    if ((key == MaterialKey::down || key == MaterialKey::up) && ativa) {
        const int passo = key == MaterialKey::down ? 1 : -1;
        const int destacada = std::clamp(state().sugestaoDestacada + passo, 0, static_cast<int>(total) - 1);
        update([destacada](EntradaSaidaCargaTabState& s) { s.sugestaoDestacada = destacada; });
        return true;
    }
    if (key == MaterialKey::escape && state().sugestoesAbertas) {
        update([](EntradaSaidaCargaTabState& s) {
            s.sugestoesAbertas = false;
            s.sugestaoDestacada = -1;
        });
        return true;
    }
    return false;
}

}  // namespace vk
