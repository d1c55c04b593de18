#pragma once

#include "presentation/features/sales/controller/sales_draft_store.h"

namespace vk {

// The drafts as JSON texts in the preference store ("compra_temp", "venda_temp"). Nothing is
// written or removed before the first restore has read them back: a change made while the
// desk's first load still runs would otherwise overwrite the draft a crash left behind.
// Writes never fail to the caller; a draft that cannot be written is simply missing.
class PreferenceSalesDraftStore final : public SalesDraftStore {
  public:
    void savePurchaseDraft(const SalesState& state) override;
    void saveSaleDraft(const SalesState& state) override;
    void clearPurchaseDraft() override;
    void clearSaleDraft() override;
    QCoro::Task<SalesDraftTexts> readDrafts() override;
    void draftsRestored() override { m_restored = true; }

    bool acceptsWrites() const { return m_restored; }

  private:
    void write(const char* key, const std::optional<QByteArray>& text);

    bool m_restored = false;
};

}  // namespace vk
