#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

namespace vk {

// The request-pipeline tests send raw requests through a data source's own client.
struct SalesDataSourceTestAccess {
    static http::HttpClient& client(SalesDataSourceCore& core) { return core.client(); }
};

}  // namespace vk
