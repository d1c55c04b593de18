#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/sales/state/purchase_form_state.h"
#include "utils/ordered_map.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesMaterialsOps;
struct SalesState;

// The rules of the purchase entry form: the proposed unit price of a chosen material (the
// supplier's table, then the server's price for a named table or in the restricted mode), the
// suggestion lines, the live search, and what a submit hands over or refuses. The view wires
// its fields to these and keeps the texts.
class PurchaseFormController : public StateController<PurchaseFormState> {
    Q_OBJECT
  public:
    static constexpr int kLiveSearchLimit = 25;
    static inline const QString kMsgPrecoRestrito = QStringLiteral(
        "Preço da tabela indisponível para este material. Não é permitido gravar preço 0 no modo restrito.");
    static constexpr int kMsgPrecoRestritoMs = 4000;

    struct Services {
        // The trading state as it is now (catalogue, tables, table in force).
        std::function<const SalesState&()> salesState;
        // The server's material search and price lookup; none answers nothing.
        SalesMaterialsOps* materials = nullptr;
        // The price map of the tab's active purchase table; may be empty.
        OrderedMap<double> priceMap;
        bool canEditPrice = true;
        bool restrictedMode = false;
        bool canShowSuggestionPrice = true;
        // The money format of the suggestion lines; fmt::money when empty.
        std::function<QString(double)> moneyFormat;
    };

    // What a submit came to: the line to hand over, or the reason to refuse it, and the unit
    // price text to show (the restricted mode writes the table's price into it).
    struct SubmitOutcome {
        std::optional<PurchaseLineSubmission> line;
        std::optional<QString> refusal;
        std::optional<QString> unitPriceText;
    };

    explicit PurchaseFormController(Services services, QObject* parent = nullptr);

    const Services& services() const { return m_services; }
    const QList<MaterialItem>& catalogue() const;

    // The table in force for the proposal: the active purchase table trimmed, else "Padrão".
    QString activeTableName() const;
    double effectivePurchasePriceForItem(const MaterialItem& material) const;
    // "COD: code • unit • Preco: price": the unit when not blank, the price only when it may be
    // shown.
    QString suggestionSubtitle(const MaterialItem& material) const;
    // The server's active materials matching the query (25 at most); a connection failure is
    // passed on, so the live search falls back to its last answer.
    QCoro::Task<QList<MaterialItem>> fetchMaterialsLive(QString query);

    // Chosen: the material becomes the line's; the local proposal in the editable money
    // format, none when it is not above 0. A server price still on its way is dropped.
    std::optional<QString> selectMaterial(const MaterialItem& material);
    // Forgets the chosen material (and drops a server price on its way).
    void forgetMaterial();
    void setEditingLineId(std::optional<QString> id);
    // The material text no longer names the chosen material (its name, code or label).
    bool textLeavesSelection(const QString& text) const;
    // Asks the server for the chosen material's price in the table in force, unless that is the
    // default table outside the restricted mode. Calls onPrice with the editable money text of
    // an answer above 0, only while the same material is still chosen.
    void requestServerPrice(QObject* owner, const MaterialItem& material,
                            std::function<void(QString)> onPrice);
    // The catalogue material a typed text names, else none.
    std::optional<MaterialItem> findInCatalogue(const QString& text) const;

    // The texts are the form's; quantidadeManual the scale helper's photo-banner mark.
    SubmitOutcome prepareSubmit(const QString& materialText, const QString& quantityText,
                                const QString& unitPriceText, bool quantidadeManual) const;

  private:
    Services m_services;
    RequestTicket m_priceTicket;
};

}  // namespace vk
