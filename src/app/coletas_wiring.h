#pragma once

namespace vk {

// The ERP's entry into collections at "/coletas-erp".
void registerColetasPages();

}  // namespace vk
