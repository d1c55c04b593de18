#pragma once

namespace vk {

class RoutePages;

// The ERP's entry into collections at "/coletas-erp".
void registerColetasPages(RoutePages& pages);

}  // namespace vk
