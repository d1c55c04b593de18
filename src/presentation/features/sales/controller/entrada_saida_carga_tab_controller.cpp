#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/machine_id.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"
#include "presentation/state/load_state.h"
#include "utils/user_facing_error.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <cmath>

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

QCoro::Task<QList<JsonObject>> empregadosAtivos(SalesLocalDataSource* ds) {
    if (!ds) co_return QList<JsonObject>{};
    EmployeeListFilter filtro;
    filtro.status = QStringLiteral("ativo");
    co_return co_await ds->fetchEmployees(300, filtro);
}

QString tituloFotoCarga() {
    return QStringLiteral("Foto da carga");
}

QStringList extensoesFotoCarga() {
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp")};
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
        // Categories or items that could not be read are no tab without packaging: the tab says
        // it could not load, as for a balance.
        const auto naoCarregou = [this] {
            update([](EntradaSaidaCargaTabState& s) {
                s.loading = false;
                s.loadError = loadFailedMessage(QStringLiteral("as embalagens"));
            });
        };
        const ReadResult<QList<JsonObject>> lidas = co_await supplies.fetchCategoriesResult();
        if (!self) co_return;
        if (!lidas) {
            naoCarregou();
            co_return;
        }
        const QList<JsonObject>& categorias = lidas.value();
        const std::optional<qint64> categoriaId = idCategoriaEmbalagensLogistica(categorias);
        QHash<qint64, QString> nomes;
        for (const JsonObject& c : categorias)
            if (const auto id = embalagemInteiro(c, "id")) nomes.insert(*id, d::texto(c, "nome"));
        const ReadResult<QList<JsonObject>> lidos = co_await supplies.fetchItemsResult(categoriaId);
        if (!self) co_return;
        if (!lidos) {
            naoCarregou();
            co_return;
        }
        const QList<JsonObject>& itens = lidos.value();
        QList<JsonObject> embalagens;
        for (const JsonObject& item : itens) {
            if (!ehVerdadeiro(item.variant("controla_estoque"))) continue;
            if (d::member(item, "ativo") && !ehVerdadeiro(item.variant("ativo"))) continue;
            if (!itemPertenceEmbalagensLogistica(item, categoriaId, nomes)) continue;
            const std::optional<qint64> id = embalagemInteiro(item, "id");
            if (!id) continue;
            const ReadResult<double> saldo = co_await supplies.fetchStockSaldoResult(*id);
            if (!self) co_return;
            // A balance that could not be read is no empty stock: the tab says it could not load.
            if (!saldo) {
                update([](EntradaSaidaCargaTabState& s) {
                    s.loading = false;
                    s.loadError = loadFailedMessage(QStringLiteral("o saldo das embalagens"));
                });
                co_return;
            }
            if (*saldo <= 0) continue;
            Json copia = item.json();
            copia["_saldo"] = *saldo;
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
    // The unidentified client once, first, whatever spelling the register holds it under.
    QList<QString> lista{kBalanceiroClienteNaoIdentificado};
    for (const QString& nome : nomes)
        if (!isClienteNaoIdentificado(nome) && !lista.contains(nome)) lista.append(nome);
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

// --- Lines ---------------------------------------------------------------------------------------

std::optional<double> EntradaSaidaCargaTabController::lerQuantidade(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString EntradaSaidaCargaTabController::textoPesoLinha(const ItemCargaRascunho& item) {
    if (!item.pesado || !item.pesoEmKg) return QStringLiteral("sem peso");
    QString n = QString::number(*item.pesoEmKg, 'g', QLocale::FloatingPointShortest);
    if (!n.contains(QLatin1Char('.')) && !n.contains(QLatin1Char('e'))) n += QStringLiteral(".0");
    return n + QStringLiteral(" kg");
}

QString EntradaSaidaCargaTabController::textoEmbalagemLinha(const ItemCargaRascunho& item) {
    if (!item.temEmbalagem()) return QStringLiteral("Bags/pallets (opcional)");
    const QString texto = QString::number(qRound64(*item.embalagemQtd)) + QLatin1Char(' ') +
                          item.embalagemNome.value_or(QString()).trimmed();
    return texto.trimmed();
}

QString EntradaSaidaCargaTabController::rotuloEmbalagem(const JsonObject& item) {
    namespace d = entrada_saida_carga_detail;
    QString nome = d::texto(item, "nome").trimmed();
    if (nome.isEmpty()) nome = QStringLiteral("Item ") + d::texto(item, "id").trimmed();
    const double saldo = d::real(item, "_saldo").value_or(0.0);
    return nome + QStringLiteral(" (saldo ") + QString::number(qRound64(saldo)) + QLatin1Char(')');
}

void EntradaSaidaCargaTabController::setInicio(const QDateTime& quando) {
    if (!quando.isValid()) return;
    const QDateTime local(quando.date(), QTime(quando.time().hour(), quando.time().minute(), 0));
    update([&local](EntradaSaidaCargaTabState& s) { s.inicio = local; });
}

QCoro::Task<void> EntradaSaidaCargaTabController::adicionarItem() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (state().saving) co_return;
    if (!state().temCaminhao() || !state().caminhaoId) {
        message(QStringLiteral("Selecione o caminhão."));
        co_return;
    }
    if (!state().materialSelecionado) {
        message(QStringLiteral("Selecione um material cadastrado na lista."));
        if (m_ui.focusMaterial) m_ui.focusMaterial();
        co_return;
    }
    const MaterialItem material = *state().materialSelecionado;
    const QString rotulo = material.displayLabel().trimmed();
    if (rotulo.isEmpty()) {
        message(QStringLiteral("Informe o material."));
        co_return;
    }
    std::optional<double> peso;
    const QString quantidade = state().quantidadeTexto.trimmed();
    if (!quantidade.isEmpty()) {
        peso = lerQuantidade(quantidade);
        if (!peso || *peso <= 0) {
            message(QStringLiteral("Quantidade inválida. Deixe vazio para registrar sem peso."));
            co_return;
        }
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;

    std::optional<QString> grupo;
    std::exception_ptr error;
    try {
        grupo = co_await garantirGrupoRascunho();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        message(userFacingError(error));
        co_return;
    }
    if (!grupo) {
        message(QStringLiteral("Não foi possível iniciar o rascunho."));
        co_return;
    }

    int contador = state().contadorLinhas + 1;
    update([contador](EntradaSaidaCargaTabState& s) { s.contadorLinhas = contador; });
    const QString linhaKey = QStringLiteral("l") + QString::number(contador);
    co_await identidadeDispositivo();
    if (!self) co_return;

    const EntradaSaidaCargaTabState& s = state();
    bool idOk = false;
    const qint64 materialId = material.id.trimmed().toLongLong(&idOk);
    const std::optional<qint64> idMaterial = idOk ? std::optional<qint64>(materialId) : std::nullopt;
    const std::optional<QString> login = m_services.usuarioLogin ? m_services.usuarioLogin() : std::nullopt;
    Json body = Json::object();
    body["placa"] = d::textoOuNulo(s.placa);
    body["caminhao_id"] = d::inteiroOuNulo(s.caminhaoId);
    body["saida_em"] = toStd(s.inicio.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    body["sentido"] = toStd(s.sentido);
    if (const auto cliente = s.clienteNomePayload()) body["cliente_nome"] = toStd(*cliente);
    body["material_id"] = d::inteiroOuNulo(idMaterial);
    body["material_nome"] = toStd(rotulo);
    body["pesado"] = peso.has_value();
    if (peso) body["peso_kg"] = *peso;
    body["usuario_login"] = toStd(d::naoVazio(login.value_or(QString())).value_or(QStringLiteral("unknown")));
    body["linha_key"] = toStd(linhaKey);
    if (s.motoristaId) body["motorista_id"] = *s.motoristaId;
    if (const auto nome = d::naoVazio(s.motoristaNome.value_or(QString())))
        body["motorista_nome"] = toStd(*nome);
    const JsonObject payload = payloadDispositivo(JsonObject(std::move(body)));

    std::optional<JsonObject> answer;
    try {
        answer = co_await ds->addSaidaCargaRascunhoItem(*grupo, payload);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        message(userFacingError(error));
        co_return;
    }
    const std::optional<qint64> rowId = answer ? d::inteiro(*answer, "id") : std::nullopt;
    if (!rowId) {
        message(QStringLiteral("Falha ao gravar o material."));
        co_return;
    }
    const qint64 numero = d::inteiro(*answer, "numero_operacao").value_or(0);
    ItemCargaRascunho item;
    item.saidaCargaId = rowId;
    item.linhaKey = linhaKey;
    item.idMaterial = idMaterial;
    item.rotuloLinha = rotulo;
    item.pesado = peso.has_value();
    item.pesoEmKg = peso;
    update([&item, numero](EntradaSaidaCargaTabState& st) {
        st.itens.append(item);
        if (numero >= 1) st.numeroOperacao = numero;
    });
    limparCamposItem();
    if (m_ui.focusMaterial) m_ui.focusMaterial();
}

QCoro::Task<void> EntradaSaidaCargaTabController::removerItem(int index) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (state().saving || index < 0 || index >= state().itens.size()) co_return;
    const ItemCargaRascunho item = state().itens[index];
    if (item.saidaCargaId) {
        SalesLocalDataSource* ds = m_services.dataSource;
        if (!ds) co_return;
        const JsonObject identidade = co_await identidadeDispositivo();
        if (!self) co_return;
        bool removido = false;
        std::exception_ptr error;
        try {
            removido =
                co_await ds->deleteSaidaCargaItem(*item.saidaCargaId, identidade.text("dispositivo_id"));
        } catch (...) {
            error = std::current_exception();
        }
        if (!self) co_return;
        if (error) {
            message(userFacingError(error));
            co_return;
        }
        if (!removido) {
            message(QStringLiteral("Não foi possível remover o material."));
            co_return;
        }
    }
    // The list may have changed during the wait: the line goes by its key.
    const QString key = item.linhaKey;
    update([&key, &item](EntradaSaidaCargaTabState& s) {
        for (qsizetype i = 0; i < s.itens.size(); ++i)
            if (s.itens[i].linhaKey == key && s.itens[i].saidaCargaId == item.saidaCargaId) {
                s.itens.removeAt(i);
                break;
            }
    });
}

QCoro::Task<std::optional<JsonObject>> EntradaSaidaCargaTabController::dialogSelecionarEmbalagem(
    QString titulo, std::optional<qint64> itemIdInicial, std::optional<double> qtdInicial) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    const QList<JsonObject> embalagens = state().embalagens;
    if (embalagens.isEmpty()) {
        message(
            QStringLiteral("Nenhuma embalagem com saldo em Embalagens e Logística. Cadastre e dê entrada em "
                           "Suprimentos."));
        co_return std::nullopt;
    }
    if (!m_ui.escolherEmbalagem) co_return std::nullopt;
    const QString qtd = QString::number(qRound64(qtdInicial.value_or(1.0)));
    const std::optional<EmbalagemEscolha> escolha =
        co_await m_ui.escolherEmbalagem(titulo, embalagens, itemIdInicial, qtd);
    if (!self || !escolha) co_return std::nullopt;
    const std::optional<double> quantidade = lerQuantidade(escolha->quantidade);
    const JsonObject* escolhido = nullptr;
    if (escolha->itemId)
        for (const JsonObject& e : embalagens)
            if (embalagemInteiro(e, "id") == escolha->itemId) {
                escolhido = &e;
                break;
            }
    if (!escolhido || !quantidade || *quantidade <= 0) {
        message(QStringLiteral("Informe embalagem e quantidade."));
        co_return std::nullopt;
    }
    Json out = Json::object();
    out["embalagem_item_id"] = *escolha->itemId;
    const Json* nome = d::member(*escolhido, "nome");
    out["embalagem_nome"] =
        (nome && !nome->is_null()) ? Json(toStd(d::texto(*escolhido, "nome"))) : d::nulo();
    out["embalagem_qtd"] = *quantidade;
    co_return JsonObject(std::move(out));
}

QCoro::Task<void> EntradaSaidaCargaTabController::escolherEmbalagemLinha(QString linhaKey) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (state().saving) co_return;
    std::optional<ItemCargaRascunho> linha;
    for (const ItemCargaRascunho& item : state().itens)
        if (item.linhaKey == linhaKey) linha = item;
    if (!linha || !linha->saidaCargaId) co_return;
    const std::optional<JsonObject> escolha =
        co_await dialogSelecionarEmbalagem(linha->rotuloLinha, linha->embalagemItemId, linha->embalagemQtd);
    if (!self || !escolha) co_return;
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    co_await identidadeDispositivo();
    if (!self) co_return;
    std::exception_ptr error;
    try {
        co_await ds->updateSaidaCargaItem(*linha->saidaCargaId, payloadDispositivo(*escolha));
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        message(userFacingError(error));
        co_return;
    }
    const std::optional<qint64> itemId = d::inteiro(*escolha, "embalagem_item_id");
    const std::optional<QString> nome = d::naoVazio(d::texto(*escolha, "embalagem_nome"));
    const std::optional<double> qtd = d::real(*escolha, "embalagem_qtd");
    const qint64 row = *linha->saidaCargaId;
    update([&](EntradaSaidaCargaTabState& s) {
        for (ItemCargaRascunho& item : s.itens)
            if (item.saidaCargaId == row) {
                item.embalagemItemId = itemId;
                item.embalagemNome = nome;
                item.embalagemQtd = qtd;
            }
    });
}

// --- Photos --------------------------------------------------------------------------------------

QList<ItemCargaRascunho> EntradaSaidaCargaTabController::linhasPorChave(const QStringList& chaves) const {
    QList<ItemCargaRascunho> out;
    for (const ItemCargaRascunho& item : state().itens)
        if (chaves.contains(item.linhaKey)) out.append(item);
    return out;
}

QCoro::Task<void> EntradaSaidaCargaTabController::abrirImagensLinha(QString linhaKey) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    const QList<ItemCargaRascunho> linha = linhasPorChave({linhaKey});
    if (linha.isEmpty() || !linha.first().saidaCargaId) co_return;
    co_await carregarImagensLinha(linhaKey);
    if (!self || !m_ui.fotosLinha) co_return;
    co_await m_ui.fotosLinha(linhaKey);
}

QCoro::Task<void> EntradaSaidaCargaTabController::removerFotoLinha(QString linhaKey, qint64 imagemId) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    const QList<ItemCargaRascunho> linha = linhasPorChave({linhaKey});
    if (linha.isEmpty() || !linha.first().saidaCargaId || !m_services.dataSource) co_return;
    bool removida = false;
    try {
        removida =
            co_await m_services.dataSource->deleteSaidaCargaImagem(*linha.first().saidaCargaId, imagemId);
    } catch (...) {
        removida = false;
    }
    if (!self) co_return;
    if (!removida) {
        message(QStringLiteral("Não foi possível remover a foto."));
        co_return;
    }
    co_await carregarImagensLinha(linhaKey);
}

QCoro::Task<void> EntradaSaidaCargaTabController::pollSessao(QString token, QStringList chaves) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    for (const QString& chave : chaves) {
        co_await carregarImagensLinha(chave);
        if (!self) co_return;
    }
    if (!m_sessaoTicker.isActive() || !m_services.dataSource) co_return;
    const std::optional<JsonObject> estado =
        co_await m_services.dataSource->fetchSaidaCargaUploadSessao(token);
    if (!self) co_return;
    const QString status =
        estado ? entrada_saida_carga_detail::texto(*estado, "status").trimmed().toUpper() : QString();
    bool todas = true;
    for (const ItemCargaRascunho& item : linhasPorChave(chaves))
        if (item.fotos.size() < kMaxFotosLinha) todas = false;
    if (status == QLatin1String("EXPIRADA") || status == QLatin1String("CONCLUIDA") || todas)
        m_sessaoTicker.stop();
}

QCoro::Task<void> EntradaSaidaCargaTabController::abrirQrImagensLinha(QString linhaKey) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    const QList<ItemCargaRascunho> origem = linhasPorChave({linhaKey});
    if (origem.isEmpty() || !origem.first().saidaCargaId) co_return;
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    QList<JsonObject> materiais;
    QStringList chaves;
    for (const ItemCargaRascunho& item : state().itens) {
        if (!item.saidaCargaId) continue;
        Json m = Json::object();
        m["key"] = toStd(item.linhaKey);
        m["nome"] = toStd(item.rotuloLinha);
        if (item.idMaterial) m["material_id"] = *item.idMaterial;
        m["saida_carga_id"] = *item.saidaCargaId;
        m["imagens_recebidas"] = item.fotos.size();
        materiais.append(JsonObject(std::move(m)));
        chaves.append(item.linhaKey);
    }
    if (materiais.isEmpty()) {
        message(QStringLiteral("Adicione materiais na operação antes de gerar o link."));
        co_return;
    }
    std::optional<JsonObject> sessao;
    std::exception_ptr error;
    try {
        sessao = co_await ds->createSaidaCargaUploadSessao(materiais, origem.first().saidaCargaId);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        message(userFacingError(error));
        co_return;
    }
    if (!sessao) {
        message(QStringLiteral("Não foi possível gerar o link de fotos."));
        co_return;
    }
    const QString token = d::texto(*sessao, "token").trimmed();
    const QString url = d::texto(*sessao, "url").trimmed();
    // Each tick starts its own reload; a slow one may overlap the next, the last to end wins.
    m_sessaoTicker.start(Clock::instance(), kPollSessaoMs, [self, token, chaves] {
        if (self) spawn(self.data(), self->pollSessao(token, chaves));
    });
    if (m_ui.sessaoFotos) {
        try {
            co_await m_ui.sessaoFotos(url);
        } catch (...) {
            // A dialog that failed to show still ends the session below.
        }
    }
    if (!self) co_return;
    m_sessaoTicker.stop();
    if (!token.isEmpty()) co_await ds->cancelarSaidaCargaUploadSessao(token);
    if (!self) co_return;
    for (const QString& chave : chaves) {
        co_await carregarImagensLinha(chave);
        if (!self) co_return;
    }
}

QString EntradaSaidaCargaTabController::nomeArquivoFotoCarga(const QString& picked, qint64 nowMs) {
    QString nome = picked.trimmed();
    static const QRegularExpression extensao(QStringLiteral("\\.(png|jpeg|jpg)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    nome.replace(extensao, QStringLiteral(".jpg"));
    if (nome.isEmpty()) nome = QStringLiteral("carga_") + QString::number(nowMs) + QStringLiteral(".jpg");
    if (!nome.endsWith(QLatin1String(".jpg")) && !nome.endsWith(QLatin1String(".jpeg")))
        nome += QStringLiteral(".jpg");
    return nome;
}

std::optional<QByteArray> EntradaSaidaCargaTabController::jpegParaUpload(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer in;
    in.setData(bytes);
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    const QByteArray formato = reader.format().toLower();
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (formato == "jpeg" || formato == "jpg") return bytes;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90)) return std::nullopt;
    return out;
}

QCoro::Task<void> EntradaSaidaCargaTabController::adicionarFotoOperacao() {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!state().temGrupo()) {
        message(QStringLiteral("Adicione materiais antes de fotografar a carga."));
        co_return;
    }
    if (state().fotosOperacao.size() >= kMaxFotosOperacao) {
        message(QStringLiteral("Máximo de 8 fotos da carga."));
        co_return;
    }
    FilePicker* picker = m_services.filePicker ? m_services.filePicker : FilePicker::instance();
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!picker || !ds) co_return;
    const std::optional<PickedFile> file =
        co_await picker->pickOne(this, entrada_saida_carga_detail::tituloFotoCarga(),
                                 entrada_saida_carga_detail::extensoesFotoCarga());
    if (!self || !file) co_return;
    QByteArray bytes = file->bytes;
    if (bytes.isEmpty() && !file->path.trimmed().isEmpty()) {
        QFile disk(file->path);
        if (disk.open(QIODevice::ReadOnly)) bytes = disk.readAll();
    }
    const std::optional<QByteArray> jpeg = jpegParaUpload(bytes);
    if (!jpeg) {
        message(QStringLiteral("Não foi possível ler a imagem."));
        co_return;
    }
    const QString nome = nomeArquivoFotoCarga(file->name, Clock::instance().now().toMSecsSinceEpoch());
    const QString grupo = state().grupoId.value_or(QString()).trimmed();
    std::optional<JsonObject> answer;
    std::exception_ptr error;
    try {
        answer = co_await ds->uploadSaidaCargaImagemOperacao(grupo, *jpeg, nome);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) {
        message(userFacingError(error));
        co_return;
    }
    if (!answer) {
        message(QStringLiteral("Falha ao gravar a foto da carga."));
        co_return;
    }
    co_await carregarImagensOperacao(grupo);
    if (!self) co_return;
    message(QStringLiteral("Foto da carga gravada."));
}

// --- Registration --------------------------------------------------------------------------------

QList<QPair<QString, QString>> EntradaSaidaCargaTabController::resumoConfirmacao() const {
    const EntradaSaidaCargaTabState& s = state();
    QString cliente = s.clienteNaoIdentificado ? QStringLiteral("Não identificado") : s.clienteNome.trimmed();
    if (cliente.isEmpty()) cliente = QStringLiteral("—");
    const QString placa = s.placa.value_or(QString()).trimmed().toUpper();
    const QString motorista = s.motoristaNome.value_or(QString()).trimmed();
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

QCoro::Task<EntradaSaidaCargaTabController::ResultadoConfirmacao>
EntradaSaidaCargaTabController::confirmarRegistroOperacao() {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!m_ui.confirmarRegistro) co_return ResultadoConfirmacao{};
    const std::optional<ConfirmacaoRegistro> r = co_await m_ui.confirmarRegistro(termoDisponivel());
    if (!self || !r || r->confirmado != true) co_return ResultadoConfirmacao{};
    co_return ResultadoConfirmacao{r->exigirTermo, true};
}

QCoro::Task<std::optional<JsonObject>> EntradaSaidaCargaTabController::perguntarEmbalagemCarga() {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!m_ui.perguntar) co_return JsonObject(Json::object());
    const bool sim = co_await m_ui.perguntar(QStringLiteral("Bags / Pallets"),
                                             QStringLiteral("Deseja incluir pallet ou big bags nesta carga?"),
                                             QStringLiteral("Sim"), QStringLiteral("Não"));
    if (!self) co_return std::nullopt;
    if (!sim) co_return JsonObject(Json::object());
    co_return co_await dialogSelecionarEmbalagem(QStringLiteral("Carga inteira"), std::nullopt, std::nullopt);
}

QCoro::Task<std::optional<JsonObject>> EntradaSaidaCargaTabController::escolherResponsavel() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!m_ui.pickJson || !ds) co_return std::nullopt;
    CargaPicker<JsonObject> picker;
    picker.title = QStringLiteral("Responsável pela marcação");
    picker.pageSize = 50;
    picker.first = [ds] { return d::empregadosAtivos(ds); };
    picker.reload = [ds] { return d::empregadosAtivos(ds); };
    picker.label = [](const JsonObject& e) {
        const QString nome = d::texto(e, "nome").trimmed();
        return nome.isEmpty() ? QStringLiteral("Código ") + d::texto(e, "codigo") : nome;
    };
    const std::optional<JsonObject> escolhido = co_await m_ui.pickJson(std::move(picker));
    if (!self) co_return std::nullopt;
    co_return escolhido;
}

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
                if (!(l.embalagemQtd.value_or(0.0) > 0) ||
                    l.embalagemNome.value_or(QString()).trimmed().isEmpty()) {
                    alvo = i;
                    break;
                }
            }
            c.linhas[alvo].embalagemNome = d::naoVazio(d::texto(embalagemCarga, "embalagem_nome"));
            c.linhas[alvo].embalagemQtd = qtdCarga;
        }
        c.totalEmbalagens = qtdCarga;
    }
    return c;
}

QCoro::Task<void> EntradaSaidaCargaTabController::oferecerImpressaoCupomCarga(CargaCupomDados cupom) {
    QPointer<EntradaSaidaCargaTabController> self(this);
    if (!m_ui.escolherImpressao) co_return;
    const QString texto = QStringLiteral("Escolha o formato para ") + cupom.titulo.toLower() +
                          QLatin1Char(' ') + cupom.codigoOperacao + QLatin1Char('.');
    const std::optional<EscolhaImpressao> escolha = co_await m_ui.escolherImpressao(texto);
    if (!self || !escolha) co_return;
    if (escolha->escolha == QLatin1String("cupom")) {
        bool impresso = false;
        if (m_services.imprimirCupomCarga)
            impresso = co_await m_services.imprimirCupomCarga(cupom);
        else
            impresso = co_await imprimirCupomCargaComFallback(cupom);
        if (!self) co_return;
        if (impresso) {
            message(QStringLiteral("Cupom enviado para impressão."));
            co_return;
        }
        if (m_ui.mostrarCupomPdf) co_await m_ui.mostrarCupomPdf(cupom);
        co_return;
    }
    if (escolha->escolha == QLatin1String("pdf_a4") && m_ui.mostrarPdfA4)
        co_await m_ui.mostrarPdfA4(cupom, escolha->assinatura);
}

QCoro::Task<void> EntradaSaidaCargaTabController::finalizar() {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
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
    struct Fim {
        QPointer<EntradaSaidaCargaTabController> c;
        ~Fim() {
            if (c) c->m_registrando = false;
        }
    } fim{self};

    const ResultadoConfirmacao confirmacao = co_await confirmarRegistroOperacao();
    if (!self || !confirmacao.ok) co_return;
    const bool termo = confirmacao.exigirAssinaturaTermo && state().sentido == d::kSaida && termoDisponivel();

    bool algumaEmbalagem = false;
    for (const ItemCargaRascunho& item : state().itens)
        if (item.temEmbalagem()) algumaEmbalagem = true;
    JsonObject embalagemCarga{Json::object()};
    if (!algumaEmbalagem) {
        const std::optional<JsonObject> resposta = co_await perguntarEmbalagemCarga();
        if (!self || !resposta) co_return;
        embalagemCarga = *resposta;
    }

    const std::optional<JsonObject> responsavel = co_await escolherResponsavel();
    if (!self || !responsavel) co_return;
    const QString marcador = d::texto(*responsavel, "nome").trimmed();
    if (marcador.isEmpty()) {
        message(QStringLiteral("Selecione o responsável pela marcação."));
        co_return;
    }
    const std::optional<QString> login = m_services.usuarioLogin ? m_services.usuarioLogin() : std::nullopt;
    const QString usuario = d::naoVazio(login.value_or(QString())).value_or(QStringLiteral("unknown"));

    if (termo) {
        QStringList semFotos;
        for (const ItemCargaRascunho& item : state().itens)
            if (item.fotos.isEmpty() && item.saidaCargaId) semFotos.append(item.linhaKey);
        for (const QString& key : semFotos) {
            co_await carregarImagensLinha(key);
            if (!self) co_return;
        }
        const EntradaSaidaCargaTabState& s = state();
        TermoCargaSaidaPedido pedido;
        pedido.clienteNome = s.clienteNomePayload();
        pedido.codigoOperacao = s.codigoOperacao().value_or(QStringLiteral("GC"));
        pedido.dataHora = Clock::instance().now();
        for (const ImagemCargaRascunho& foto : s.fotosOperacao)
            if (foto.bytes)
                if (auto img = imagemBytesParaSigvel(*foto.bytes, QStringLiteral("foto_carga")))
                    pedido.imagensCarga.append(*img);
        for (const ItemCargaRascunho& item : s.itens) {
            TermoDigitalItem t;
            t.nome = item.rotuloLinha;
            t.quantidade = item.pesado ? item.pesoEmKg.value_or(0.0) : 0.0;
            t.unidade = QStringLiteral("kg");
            t.embalagemNome = item.embalagemNome.value_or(QString()).trimmed();
            t.embalagemQtd = item.temEmbalagem() ? item.embalagemQtd : std::nullopt;
            for (const ImagemCargaRascunho& foto : item.fotos)
                if (foto.bytes)
                    if (auto img = imagemBytesParaSigvel(*foto.bytes, QStringLiteral("foto_material")))
                        t.imagens.append(*img);
            pedido.itens.append(t);
        }
        pedido.motoristaCpf = s.motoristaCpf.value_or(QString()).trimmed();
        pedido.motoristaNome = s.motoristaNome.value_or(QString()).trimmed();
        pedido.grupoId = s.grupoId.value_or(QString());
        pedido.usuarioLogin = usuario;
        pedido.placa = s.placa.value_or(QString()).trimmed();
        pedido.responsavelMarcacao = marcador;
        pedido.embalagemCargaNome = d::texto(embalagemCarga, "embalagem_nome").trimmed();
        pedido.embalagemCargaQtd = d::real(embalagemCarga, "embalagem_qtd");
        bool aceito = false;
        try {
            aceito = co_await m_services.termoCargaSaida(std::move(pedido));
        } catch (...) {
            aceito = false;
        }
        if (!self) co_return;
        if (!aceito) {
            message(QStringLiteral("Registro cancelado: o termo da carga de saída não foi aceito."));
            co_return;
        }
    }

    const QString sentido = state().sentido;
    const QString palavra = sentido == d::kEntrada ? QStringLiteral("Chegada") : QStringLiteral("Saída");
    co_await identidadeDispositivo();
    if (!self) co_return;
    update([](EntradaSaidaCargaTabState& s) { s.saving = true; });

    std::exception_ptr error;
    try {
        const EntradaSaidaCargaTabState& s = state();
        Json body = Json::object();
        body["usuario_login"] = toStd(usuario);
        bool idOk = false;
        const qint64 codigo = d::texto(*responsavel, "codigo").trimmed().toLongLong(&idOk);
        body["responsavel_marcacao_id"] = idOk ? Json(codigo) : d::nulo();
        body["responsavel_marcacao_nome"] = toStd(marcador);
        body["sentido"] = toStd(sentido);
        if (const auto placa = d::naoVazio(s.placa.value_or(QString())))
            body["placa"] = toStd(placa->toUpper());
        if (s.caminhaoId) body["caminhao_id"] = *s.caminhaoId;
        if (const auto cliente = s.clienteNomePayload()) body["cliente_nome"] = toStd(*cliente);
        if (s.motoristaId) body["motorista_id"] = *s.motoristaId;
        body["motorista_nome"] = toStd(s.motoristaNome.value_or(QString()).trimmed());
        if (embalagemCarga.json().is_object())
            for (auto it = embalagemCarga.json().begin(); it != embalagemCarga.json().end(); ++it)
                body[it.key()] = it.value();
        const JsonObject payload = payloadDispositivo(JsonObject(std::move(body)));
        const QString grupo = s.grupoId.value_or(QString()).trimmed();
        const std::optional<JsonObject> answer =
            co_await m_services.dataSource->finalizarSaidaCargaRascunho(grupo, payload);
        if (!self) co_return;
        if (!answer) {
            message(QStringLiteral("Falha ao registrar ") + palavra + QStringLiteral(" de carga."));
        } else {
            const int count = static_cast<int>(d::inteiro(*answer, "count").value_or(state().itens.size()));
            const CargaCupomDados cupom = montarCupomCargaAtual(embalagemCarga, marcador);
            QString aviso = palavra + QStringLiteral(" de carga registrada.");
            if (count != 1)
                aviso = QString::number(count) + QStringLiteral(" registros de ") + palavra +
                        QStringLiteral(" gravados.");
            message(aviso);
            resetAposRegistro(sentido);
            if (m_ui.onRegistrado) m_ui.onRegistrado();
            if (!self) co_return;
            co_await oferecerImpressaoCupomCarga(cupom);
            if (!self) co_return;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) message(userFacingError(error));
    update([](EntradaSaidaCargaTabState& s) { s.saving = false; });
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
