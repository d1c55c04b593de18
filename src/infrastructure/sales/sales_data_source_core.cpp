#include "infrastructure/sales/sales_data_source_core.h"

#include "core/http/base_url.h"
#include "core/machine_id.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "utils/varkendal_http_client.h"

namespace vk {

namespace {
// Pinned as every client of the program's server is.
std::unique_ptr<http::HttpClient> makeClient(const QString& baseUrl) {
    return VarkendalHttp::createPinnedClient(baseUrl, 12000, 30000);
}
}  // namespace

SalesDataSourceCore::SalesDataSourceCore() : SalesDataSourceCore(static_cast<ConnectionEvents*>(nullptr)) {}

SalesDataSourceCore::SalesDataSourceCore(ConnectionEvents* events)
    : m_events(events), m_client(makeClient(computeApiBaseUrlFrom())) {
    // The typed-code question comes before the session step, so a declined write is never signed or sent.
    WriteConfirmationGate::attachTo(*m_client);
    installPipeline();
}

SalesDataSourceCore::SalesDataSourceCore(const QString& baseUrl, ConnectionEvents* events)
    : m_events(events), m_client(makeClient(baseUrl)), m_givenBaseUrl(baseUrl) {
    WriteConfirmationGate::attachTo(*m_client);
    installPipeline();
}

QString SalesDataSourceCore::requestBaseUrl() const {
    return m_givenBaseUrl ? *m_givenBaseUrl : computeApiBaseUrlFrom();
}

SalesDataSourceCore::~SalesDataSourceCore() = default;

http::RequestOptions SalesDataSourceCore::skipWriteConfirmOptions(bool flag) {
    http::RequestOptions options;
    if (flag) options.extra.insert(QStringLiteral("skipWriteConfirm"), true);
    return options;
}

QCoro::Task<void> SalesDataSourceCore::ensureSessionCaches() {
    if (!m_sessionToken) m_sessionToken = co_await loadSessionToken();
    if (!m_tenantCode) m_tenantCode = co_await loadCodigoCliente();
    if (!m_machineId) m_machineId = co_await safeResolveMachineId();
}

QCoro::Task<std::optional<QString>> SalesDataSourceCore::safeResolveMachineId() {
    try {
        const QString id = co_await resolveMachineId();
        if (id.isEmpty() || id == QLatin1String("pending-machine-guid")) co_return std::nullopt;
        co_return id;
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace vk
