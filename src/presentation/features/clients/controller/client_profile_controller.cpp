#include "presentation/features/clients/controller/client_profile_controller.h"
#include "core/async/owned_task.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

#include <cmath>
#include <exception>

namespace vk {

namespace client_profile_controller_detail {

struct RecordField {
    const char* key;
    const char* label;
};

// The record card's fields, in the card's order.
constexpr RecordField kRecordFields[] = {
    {"codigo", "Código"},
    {"documento", "Documento"},
    {"telefone", "Telefone"},
    {"genero", "Gênero"},
    {"cliente_desde", "Cliente desde"},
    {"apelido", "Apelido"},
    {"tabela_precos", "Tabela de preços"},
    {"pagamento_nome", "Cadastro de pagamento"},
    {"pagamento_id", "ID pagamento"},
    {"tipo", "Tipo"},
};

// A positive id from text; nothing when the text is not a whole number above 0.
std::optional<qint64> positiveId(const QString& text) {
    const qint64 value = json::parseIntText(text.trimmed());
    if (value < 1) return std::nullopt;
    return value;
}

// Whether the client's own behaviour answer says something: a status other than
// "sem_historico" and, when it counts the purchases it analysed, at least one.
bool clientBehaviourUsable(const JsonObject& behaviour) {
    if (behaviour.text("status") == QLatin1String("sem_historico")) return false;
    const Json& raw = behaviour.json();
    if (!raw.is_object()) return true;
    const auto count = raw.find("qtdComprasAnalisadas");
    if (count == raw.end() || !count->is_number()) return true;
    return std::trunc(count->get<double>()) > 0;
}

}  // namespace client_profile_controller_detail

int resolveInitialTabIndex(bool accountVisible, bool scoreVisible, ClientDetailMainTab requested) {
    ClientDetailMainTab asked = requested;
    if (!scoreVisible && asked == ClientDetailMainTab::score)
        asked = accountVisible ? ClientDetailMainTab::statement : ClientDetailMainTab::profile;
    if (!accountVisible && asked == ClientDetailMainTab::statement) asked = ClientDetailMainTab::profile;
    const QList<ClientDetailMainTab> tabs = visibleClientDetailTabs(accountVisible, scoreVisible);
    const qsizetype index = tabs.indexOf(asked);
    if (index < 0) return 0;
    return static_cast<int>(std::min<qsizetype>(index, tabs.size() - 1));
}

QList<ClientDetailMainTab> visibleClientDetailTabs(bool accountVisible, bool scoreVisible) {
    QList<ClientDetailMainTab> tabs;
    if (scoreVisible) tabs.append(ClientDetailMainTab::score);
    if (accountVisible) tabs.append(ClientDetailMainTab::statement);
    tabs.append(ClientDetailMainTab::profile);
    tabs.append(ClientDetailMainTab::history);
    return tabs;
}

ClientProfileController::ClientProfileController(ContactSummary client, SalesLocalDataSource& dataSource,
                                                 bool mayEdit, Reload onClientsReload, Edit onEditClient,
                                                 QObject* parent)
    : StateController<ClientProfileTabState>({}, parent),
      m_client(std::move(client)),
      m_dataSource(dataSource),
      m_onClientsReload(std::move(onClientsReload)),
      m_onEditClient(std::move(onEditClient)) {
    update([mayEdit](ClientProfileTabState& s) { s.mayEdit = mayEdit; });
}

QList<QPair<QString, QString>> ClientProfileController::recordRows(const OrderedMap<QString>& detail) {
    QList<QPair<QString, QString>> rows;
    const bool hasPayeeName = !detail.value(QStringLiteral("pagamento_nome")).trimmed().isEmpty();
    for (const auto& field : client_profile_controller_detail::kRecordFields) {
        const QString key = QString::fromLatin1(field.key);
        const QString value = detail.value(key).trimmed();
        if (value.isEmpty()) continue;
        if (key == QLatin1String("pagamento_id") && hasPayeeName) continue;
        rows.append({QString::fromUtf8(field.label), value});
    }
    return rows;
}

std::optional<QString> ClientProfileController::localPhotoPath(const QString& stored) {
    const QString path = stored.trimmed();
    if (path.isEmpty()) return std::nullopt;
    // A share ("//host/..." or "\\host\...") or an address would make the program reach another
    // machine; only a file of this one is shown.
    if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\"))) return std::nullopt;
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile()) return std::nullopt;
    return path;
}

OwnedTask<void> ClientProfileController::load() {
    ++m_pending;
    update([](ClientProfileTabState& s) {
        s.loading = true;
        s.loadError.reset();
    });
    SalesLocalDataSource& ds = m_dataSource;
    const QString key = m_client.clientKey();
    const ReadResult<OrderedMap<QString>> read = co_await ds.fetchClientDetail(key);
    const bool failed = !read;
    const OrderedMap<QString> detail = failed ? OrderedMap<QString>() : read.value();
    if (failed) {
        qWarning().noquote() << "ClientsScreen: falha ao carregar cadastro:" << read.error();
        update([](ClientProfileTabState& s) { s.loadError = QStringLiteral("Falha ao carregar cadastro."); });
    } else {
        const std::optional<QString> photo = localPhotoPath(detail.value(QStringLiteral("imagem")));
        update([&](ClientProfileTabState& s) {
            s.detail = detail;
            s.photoPath = photo;
        });
        co_await loadComportamento(detail);
    }
    update([](ClientProfileTabState& s) { s.loading = false; });
    --m_pending;
}

OwnedTask<void> ClientProfileController::loadComportamento(OrderedMap<QString> detail) {
    namespace d = client_profile_controller_detail;
    ++m_pending;
    update([](ClientProfileTabState& s) {
        s.behaviourLoading = true;
        s.behaviourError.reset();
    });
    SalesLocalDataSource& ds = m_dataSource;
    std::optional<qint64> clientId = m_client.id ? d::positiveId(*m_client.id) : std::nullopt;
    if (!m_client.id) clientId = d::positiveId(detail.value(QStringLiteral("id")));
    std::optional<qint64> payeeId = m_client.pagamentoId;
    if (!payeeId) payeeId = d::positiveId(detail.value(QStringLiteral("pagamento_id")));
    if (payeeId && *payeeId < 1) payeeId.reset();

    bool failed = false;
    std::optional<JsonObject> result;
    QString kind = QStringLiteral("cliente");
    qint64 entityId = clientId.value_or(0);
    try {
        if (clientId) {
            try {
                JsonObject own = co_await ds.fetchFornecedorComportamentoDetalhe(*clientId, kind);
                if (!own.isEmpty()) result = std::move(own);
            } catch (const std::exception&) {
                // The client's own reading failing only means it has none; the payee may.
            }
        }
        const bool ownUsable = result && d::clientBehaviourUsable(*result);
        if (!ownUsable && payeeId) {
            kind = QStringLiteral("pagamento");
            entityId = *payeeId;
            JsonObject payee = co_await ds.fetchFornecedorComportamentoDetalhe(*payeeId, kind);
            result = std::move(payee);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "ClientsScreen: falha ao carregar comportamento:" << e.what();
        failed = true;
    }
    if (failed) {
        update([](ClientProfileTabState& s) {
            s.behaviourError = QStringLiteral("Nao foi possivel carregar a saude do fornecedor.");
            s.behaviour.reset();
            s.behaviourSeries.clear();
            s.reducingTrend = false;
            s.behaviourLoading = false;
        });
        --m_pending;
        co_return;
    }
    const std::optional<JsonObject> behaviour = result;
    update([&](ClientProfileTabState& s) { s.behaviour = behaviour; });

    QList<JsonObject> series;
    bool reducing = false;
    if (entityId > 0) {
        try {
            const JsonObject evolution = co_await ds.fetchFornecedorComportamentoEvolucao(entityId, kind);
            const Json& raw = evolution.json();
            if (raw.is_object()) {
                const auto serie = raw.find("serie");
                if (serie != raw.end() && serie->is_array())
                    for (const Json& item : *serie)
                        if (item.is_object()) series.append(JsonObject(item));
                const auto trend = raw.find("tendenciaReducao");
                reducing = trend != raw.end() && trend->is_boolean() && trend->get<bool>();
            }
        } catch (const std::exception&) {
            // Without its series the health panel still shows the behaviour.
            series.clear();
            reducing = false;
        }
    }
    update([&](ClientProfileTabState& s) {
        s.behaviourSeries = series;
        s.reducingTrend = reducing;
        s.behaviourLoading = false;
    });
    --m_pending;
}

OwnedTask<void> ClientProfileController::editarCadastro() {
    if (!m_onEditClient || state().editing) co_return;
    if (!state().mayEdit) {
        Q_EMIT message(QStringLiteral("Sem permissão para editar clientes."));
        co_return;
    }
    update([](ClientProfileTabState& s) { s.editing = true; });
    std::exception_ptr failure;
    const Edit edit = m_onEditClient;
    const Reload reload = m_onClientsReload;
    try {
        co_await edit(m_client);
    } catch (...) {
        failure = std::current_exception();
    }
    update([](ClientProfileTabState& s) { s.editing = false; });
    co_await load();
    if (reload) co_await reload();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vk
