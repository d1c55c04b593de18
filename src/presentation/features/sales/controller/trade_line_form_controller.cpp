/*
 * Shared logic of the trade line forms: it searches materials, tracks the chosen one and delivers
 * server prices that arrive later. One ticket counter links the last two. Choosing or forgetting a
 * material invalidates the ticket, and a price answer is used only while its own ticket is still
 * the latest. The catalogue is read through the salesState service on each call and is not stored
 * here.
 */
#include "presentation/features/sales/controller/trade_line_form_controller.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/state/checked_read.h"

namespace vk {

TradeLineFormController::TradeLineFormController(Services services, QObject* parent)
    : StateController<PurchaseFormState>(PurchaseFormState{}, parent), m_lineServices(std::move(services)) {}

const QList<MaterialItem>& TradeLineFormController::catalogue() const {
    // The function returns a reference, so the empty list must outlive the call; a local one would
    // dangle.
    static const QList<MaterialItem> kNone;
    return m_lineServices.salesState ? m_lineServices.salesState().materials : kNone;
}

QString TradeLineFormController::formatMoney(double value) const {
    return m_lineServices.moneyFormat ? m_lineServices.moneyFormat(value) : fmt::money(value);
}

OwnedTask<QList<MaterialItem>> TradeLineFormController::fetchMaterialsLive(QString query) {
    // Without a material service the search ends as an empty result, not as a failure.
    if (!m_lineServices.materials) co_return QList<MaterialItem>();
    MaterialListQuery request;
    request.limit = kLiveSearchLimit;
    request.onlyActive = true;
    request.search = query;
    // A server error is no "nothing matches" either: the live search tells it as a failure.
    const ReadResult<QList<MaterialItem>> read =
        co_await m_lineServices.materials->fetchMaterialsResult(request);
    if (!read) throw ApiError(read.error(), read.failure().statusCode);
    co_return read.value();
}

void TradeLineFormController::chooseMaterial(const MaterialItem& material) {
    // Invalidated before the state changes, so an answer for the former material can no longer
    // pass the ticket check.
    m_priceTicket.invalidate();
    update([&](PurchaseFormState& s) { s.selectedMaterial = material; });
}

void TradeLineFormController::forgetMaterial() {
    m_priceTicket.invalidate();
    update([](PurchaseFormState& s) { s.selectedMaterial.reset(); });
}

void TradeLineFormController::setEditingLineId(std::optional<QString> id) {
    update([&](PurchaseFormState& s) { s.editingLineId = std::move(id); });
}

bool TradeLineFormController::textLeavesSelection(const QString& text) const {
    const std::optional<MaterialItem>& selected = state().selectedMaterial;
    // With nothing chosen there is no selection to leave, whatever the text is.
    if (!selected) return false;
    // Case and outer spaces do not count: with a material named "Cobre", " cobre " still names it,
    // while "cobr" leaves it unless it is the code or label.
    const QString typed = text.trimmed().toLower();
    return typed != selected->name.trimmed().toLower() && typed != selected->code.trimmed().toLower() &&
           typed != selected->displayLabel().trimmed().toLower();
}

std::optional<MaterialItem> TradeLineFormController::findInCatalogue(const QString& text) const {
    return findMaterialByInput(catalogue(), text);
}

void TradeLineFormController::deliverServerPrice(QObject* owner,
                                                 QCoro::Task<ReadResult<std::optional<double>>> lookup,
                                                 bool onlyAboveZero, std::function<void(QString)> onPrice) {
    // Taking a new ticket also makes an earlier lookup stale, so of two running lookups only the
    // later one can set the price.
    const RequestTicket::Number ticket = m_priceTicket.next();
    spawn(
        owner, std::move(lookup),
        [this, ticket, onlyAboveZero, onPrice = std::move(onPrice)](ReadResult<std::optional<double>> read) {
            // Another material was chosen (or none) meanwhile: the answer is not this line's.
            if (!m_priceTicket.isLatest(ticket)) return;
            // Comes after the ticket check, so a failed lookup for a former material is dropped
            // without a message.
            if (failedAndTold(read, this, &TradeLineFormController::serverPriceFailed)) return;
            const std::optional<double>& price = read.value();
            // An answer without a price leaves the field alone. A price of 0 is dropped when
            // onlyAboveZero is set and delivered otherwise; the negated comparison drops NaN as
            // well.
            if (!price || (onlyAboveZero && !(*price > 0)) || !onPrice) return;
            onPrice(formatEditableCurrencyDouble(*price));
        });
}

}  // namespace vk
