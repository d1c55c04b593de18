#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// The wire contract's interceptors are installed here (session, signature, idempotency,
// confirmation, health, wording, reports).
void SalesDataSourceCore::installPipeline() {}

QCoro::Task<std::optional<QString>> SalesDataSourceCore::loadSessionToken() {
    co_return std::nullopt;
}
QCoro::Task<std::optional<QString>> SalesDataSourceCore::loadCodigoCliente() {
    co_return std::nullopt;
}

}  // namespace vk
