#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/state/purchase_form_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesMaterialsOps;
struct SalesState;

// What the purchase and the sale entry forms decide alike: the catalogue and the live search
// behind the material field, the chosen material and the line being edited, and the delivery
// of a server price that is still that material's when it arrives. Each form's controller adds
// its own price rules and submit.
class TradeLineFormController : public StateController<PurchaseFormState> {
    Q_OBJECT
  public:
    static constexpr int kLiveSearchLimit = 25;

    struct Services {
        // The trading state as it is now (catalogue, tables, table in force).
        std::function<const SalesState&()> salesState;
        // The server's material search and price lookup; none answers nothing.
        SalesMaterialsOps* materials = nullptr;
        // The money format of the suggestion lines; fmt::money when empty.
        std::function<QString(double)> moneyFormat;
    };

    const QList<MaterialItem>& catalogue() const;
    // The line under a suggestion in the material type-ahead.
    virtual QString suggestionSubtitle(const MaterialItem& material) const = 0;
    // The server's active materials matching the query (25 at most); a failed read is passed
    // on, so the live search tells it and falls back to its last answer.
    OwnedTask<QList<MaterialItem>> fetchMaterialsLive(QString query);

    // The material becomes the line's; a server price still on its way is dropped.
    void chooseMaterial(const MaterialItem& material);
    // Forgets the chosen material (and drops a server price on its way).
    void forgetMaterial();
    void setEditingLineId(std::optional<QString> id);
    // The material text no longer names the chosen material (its name, code or label).
    bool textLeavesSelection(const QString& text) const;
    // The catalogue material a typed text names, else none.
    std::optional<MaterialItem> findInCatalogue(const QString& text) const;

  protected:
    TradeLineFormController(Services services, QObject* parent);

    const Services& lineServices() const { return m_lineServices; }
    QString formatMoney(double value) const;
    // Runs the price lookup and calls onPrice with the editable money text of its answer (only
    // above 0 when onlyAboveZero), only while no other material was chosen meanwhile. A lookup
    // that could not be made prices nothing: serverPriceFailed says why, and the price field
    // keeps what it had.
    void deliverServerPrice(QObject* owner, QCoro::Task<ReadResult<std::optional<double>>> lookup,
                            bool onlyAboveZero, std::function<void(QString)> onPrice);
    // A ticket for a lookup of the chosen material's prices that deliverServerPrice does not
    // cover; choosing another material (or none) makes it stale.
    RequestTicket::Number nextPriceTicket() { return m_priceTicket.next(); }
    bool isLatestPriceTicket(RequestTicket::Number ticket) const { return m_priceTicket.isLatest(ticket); }

  Q_SIGNALS:
    // The chosen material's price could not be asked of the server: the sentence to show by the
    // price field, which keeps what it had (the catalogue's price never stands in for the
    // counterparty's table).
    void serverPriceFailed(const QString& message);

  private:
    Services m_lineServices;
    RequestTicket m_priceTicket;
};

}  // namespace vk
