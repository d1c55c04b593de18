#pragma once

#include "presentation/features/sales/controller/trade_line_form_controller.h"
#include "presentation/features/sales/state/purchase_form_state.h"
#include "utils/ordered_map.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The rules of the purchase entry form: the proposed unit price of a chosen material (the
// supplier's table, then the server's price for a named table or in the restricted mode), the
// suggestion lines and what a submit hands over or refuses. The view wires its fields to these
// and keeps the texts.
class PurchaseFormController : public TradeLineFormController {
    Q_OBJECT
  public:
    static inline const QString kMsgPrecoRestrito = QStringLiteral(
        "Preço da tabela indisponível para este material. Não é permitido gravar preço 0 no modo restrito.");
    static constexpr int kMsgPrecoRestritoMs = 4000;

    struct Services : TradeLineFormController::Services {
        // The price map of the tab's active purchase table; may be empty.
        OrderedMap<double> priceMap;
        bool canEditPrice = true;
        bool restrictedMode = false;
        bool canShowSuggestionPrice = true;
    };

    // What a submit came to: the line to hand over, or the reason to refuse it, and the unit
    // price text to show (the restricted mode writes the table's price into it).
    struct SubmitOutcome {
        std::optional<PurchaseLineSubmission> line;
        std::optional<QString> refusal;
        std::optional<QString> unitPriceText;
    };

    explicit PurchaseFormController(Services services, QObject* parent = nullptr);

    // The table in force for the proposal: the active purchase table trimmed, else "Padrão".
    QString activeTableName() const;
    double effectivePurchasePriceForItem(const MaterialItem& material) const;
    // "COD: code • unit • Preco: price": the unit when not blank, the price only when it may be
    // shown.
    QString suggestionSubtitle(const MaterialItem& material) const override;

    // Chosen: the material becomes the line's; the local proposal in the editable money
    // format, none when it is not above 0. A server price still on its way is dropped.
    std::optional<QString> selectMaterial(const MaterialItem& material);
    // Asks the server for the chosen material's price in the table in force, unless that is the
    // default table outside the restricted mode. Calls onPrice with the editable money text of
    // an answer above 0, only while the same material is still chosen.
    void requestServerPrice(QObject* owner, const MaterialItem& material,
                            std::function<void(QString)> onPrice);

    // The texts are the form's; quantidadeManual the scale helper's photo-banner mark.
    SubmitOutcome prepareSubmit(const QString& materialText, const QString& quantityText,
                                const QString& unitPriceText, bool quantidadeManual) const;

  private:
    Services m_services;
};

}  // namespace vk
