#pragma once

namespace vk {

struct SalesState;

// Where the temporary drafts of the purchase and the sale being entered go. The controller
// calls these in a task queued after the change that caused them, with the state current
// when the task runs. The default keeps nothing.
class SalesDraftStore {
  public:
    virtual ~SalesDraftStore() = default;

    virtual void savePurchaseDraft(const SalesState&) {}
    virtual void saveSaleDraft(const SalesState&) {}
    virtual void clearPurchaseDraft() {}
    virtual void clearSaleDraft() {}
};

}  // namespace vk
