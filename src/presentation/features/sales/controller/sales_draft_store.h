#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct SalesState;

// The stored texts of the two temporary drafts (none where a draft is missing).
struct SalesDraftTexts {
    std::optional<QString> purchase;
    std::optional<QString> sale;
};

// Where the temporary drafts of the purchase and the sale being entered go. The controller
// calls the writes in a task queued after the change that caused them, with the state current
// when the task runs. The default keeps nothing.
class SalesDraftStore {
  public:
    virtual ~SalesDraftStore() = default;

    // Writes the flow's draft, or removes it when the flow has no lines.
    virtual void savePurchaseDraft(const SalesState&) {}
    virtual void saveSaleDraft(const SalesState&) {}
    virtual void clearPurchaseDraft() {}
    virtual void clearSaleDraft() {}

    // The stored drafts, read back by the first load of the desk.
    virtual QCoro::Task<SalesDraftTexts> readDrafts() { co_return SalesDraftTexts{}; }
    // Called once the first restore has run (whatever its outcome).
    virtual void draftsRestored() {}
};

}  // namespace vk
