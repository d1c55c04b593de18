/*
 * Keeps one process-wide pointer, null until set; setInstance replaces it without deleting the
 * previous object, so ownership stays outside this class.
 */
#include "utils/company_server_source.h"

namespace vk {

namespace company_server_source_detail {
CompanyServerSource* g_installed = nullptr;
}  // namespace company_server_source_detail

CompanyServerSource* CompanyServerSource::instance() {
    return company_server_source_detail::g_installed;
}

void CompanyServerSource::setInstance(CompanyServerSource* source) {
    company_server_source_detail::g_installed = source;
}

}  // namespace vk
