#include "support/company_server.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/company_server_source.h"

namespace vk::test {

void pointCompanyPreferencesAt(const QString& baseUrl) {
    // Never destroyed at the process's end: its client must not outlive the application object.
    static SalesLocalDataSource* source = nullptr;
    if (CompanyServerSource::instance() == source) CompanyServerSource::setInstance(nullptr);
    delete source;
    source = nullptr;
    if (baseUrl.isEmpty()) {
        CompanyServerSource::setInstance(nullptr);
        return;
    }
    source = new SalesLocalDataSource(baseUrl);
    CompanyServerSource::setInstance(source);
}

}  // namespace vk::test
