#pragma once

#include "core/http/http_client.h"
#include "core/network/connection_events.h"
#include "core/network/connection_health.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vk {

// The core of the company server's data source: one HTTP client per instance whose
// interceptors carry the wire contract (session headers, signature, idempotency keys,
// typed-code confirmation, connection health, error wording and reports). The operations live
// in the family classes under ops/, joined in SalesLocalDataSource. An expired session and the
// connection's alerts are told on the events it is given (none: nobody is told).
class SalesDataSourceCore {
  public:
    // On the API base address, connect time-out 12 s, receive time-out 30 s.
    SalesDataSourceCore();
    explicit SalesDataSourceCore(ConnectionEvents* events);
    // On another base address (tests, point-of-service setups).
    explicit SalesDataSourceCore(const QString& baseUrl, ConnectionEvents* events = nullptr);
    virtual ~SalesDataSourceCore();
    SalesDataSourceCore(const SalesDataSourceCore&) = delete;
    SalesDataSourceCore& operator=(const SalesDataSourceCore&) = delete;

    // The tenant code of the last request (read before each request); operations put it into
    // query parameters.
    std::optional<QString> cachedTenantCode() const { return m_tenantCode; }
    std::optional<QString> cachedSessionToken() const { return m_sessionToken; }
    std::optional<QString> cachedMachineId() const { return m_machineId; }
    // Fills the three caches when they are empty (operations that build addresses themselves).
    QCoro::Task<void> ensureSessionCaches();

    // Request options whose extras hold "skipWriteConfirm" = true when flag is true.
    static http::RequestOptions skipWriteConfirmOptions(bool flag);

    // Where the session and the connection are told about; may be null.
    ConnectionEvents* connectionEvents() const { return m_events.data(); }

    // Value sources of the pipeline, never failing.
    static QCoro::Task<std::optional<QString>> loadSessionToken();
    static QCoro::Task<std::optional<QString>> loadCodigoCliente();
    static QCoro::Task<std::optional<QString>> safeResolveMachineId();

  protected:
    // The operations' own client: screens and services go through the operations, never
    // straight to the wire.
    http::HttpClient& client() { return *m_client; }
    // The address given at construction, else the configured API address as it is now (for
    // operations that call on a client of their own).
    QString requestBaseUrl() const;

    // Remembered per instance: the server lacks the batch endpoints of order items / statuses.
    bool itemsBatchUnsupported = false;
    bool financeBatchUnsupported = false;

  private:
    friend class SalesRequestPipeline;
    friend struct SalesDataSourceTestAccess;  // tests/support: the pipeline tests drive the client
    void installPipeline();

    QPointer<ConnectionEvents> m_events;
    std::unique_ptr<http::HttpClient> m_client;
    std::optional<QString> m_givenBaseUrl;
    std::optional<QString> m_sessionToken;
    std::optional<QString> m_machineId;
    std::optional<QString> m_tenantCode;
};

}  // namespace vk
