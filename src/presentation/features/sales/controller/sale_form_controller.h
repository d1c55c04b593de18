#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/sales/state/sale_form_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesMaterialsOps;
struct SalesState;

// The rules of the sale entry form: the suggestion lines, the live search, the server's sale
// price of a chosen material for the client's table, and what a submit hands over.
class SaleFormController : public StateController<SaleFormState> {
    Q_OBJECT
  public:
    static constexpr int kLiveSearchLimit = 25;

    struct Services {
        std::function<const SalesState&()> salesState;
        SalesMaterialsOps* materials = nullptr;
        std::function<QString(double)> moneyFormat;  // fmt::money when empty
    };

    explicit SaleFormController(Services services, QObject* parent = nullptr);

    const QList<MaterialItem>& catalogue() const;
    int saleLineCount() const;
    // "Codigo: code • Unidade: unit • Preco: sale price" (code and unit only when not blank).
    QString suggestionSubtitle(const MaterialItem& material) const;
    QCoro::Task<QList<MaterialItem>> fetchMaterialsLive(QString query);

    void selectMaterial(const MaterialItem& material);
    void forgetMaterial();
    void setEditingLineId(std::optional<QString> id);
    bool textLeavesSelection(const QString& text) const;
    std::optional<MaterialItem> findInCatalogue(const QString& text) const;
    // The server's sale price for the client's table; onPrice gets the editable money text
    // only while the same material is still chosen (a late answer is dropped).
    void requestServerPrice(QObject* owner, const MaterialItem& material,
                            std::function<void(QString)> onPrice);
    SaleLineSubmission prepareSubmit(const QString& materialText, const QString& quantityText,
                                     const QString& unitPriceText, bool quantidadeManual) const;

  private:
    Services m_services;
    RequestTicket m_priceTicket;
};

}  // namespace vk
