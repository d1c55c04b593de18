#pragma once

#include "core/network/company_api_options.h"

namespace vk {

class RoutePages;

// The ERP's entry into collections at "/coletas-erp", asking `api` (the company server unless
// given).
void registerColetasPages(RoutePages& pages, CompanyApiOptions api = {});

}  // namespace vk
