// Line editing of the trading controller: add, change, remove and move the lines of the three
// operations, the partner share, the lines' photos, and clearing a tab or the whole desk.
#include "core/async/owned_task.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_draft_store.h"
#include "presentation/features/sales/controller/sales_line_photos.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vk {

namespace {

// Carries out the line edits of the purchase, sale and partner tabs, the photo work tied to them,
// and the clearing of one tab or the whole desk. Edits go through update(); purchase and sale
// edits then queue a save of their own draft, while partner edits touch only the state. Photo work
// starts as separate tracked tasks that the edit does not wait for, and it announces its end by
// raising a counter in the state. Lines are found by id, so positions can change freely between
// calls.
template <class Line>
void applyDiscountChanges(Line& line, std::optional<qint64> materialId, const SalesLineUpdateOptions& o) {
    // An absent id means no change, not removal: the line keeps the id it already had.
    if (materialId) line.materialId = materialId;
    // Clearing comes before the assignments so that one call can drop the old discount and set a
    // new one. With clearDiscount and pesoBruto 80, a line that held 100 with a descontoPeso of 5
    // ends with pesoBruto 80 and the other two fields empty. In the opposite order the new value
    // would be lost.
    if (o.clearDiscount) {
        line.pesoBruto.reset();
        line.descontoPeso.reset();
        line.tipoDesconto.reset();
    }
    // Each field is set on its own; one left empty in the options keeps what the line has.
    if (o.pesoBruto) line.pesoBruto = o.pesoBruto;
    if (o.descontoPeso) line.descontoPeso = o.descontoPeso;
    if (o.tipoDesconto) line.tipoDesconto = o.tipoDesconto;
}

template <class Line>
qsizetype indexOfLine(const QList<Line>& lines, const QString& id) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).id == id) return i;
    // The index type is signed, so -1 can stand for an unknown id.
    return -1;
}

// Swaps the line with its neighbour (step -1 up, +1 down); false when there is none.
template <class Line>
bool swapWithNeighbour(QList<Line>& lines, const QString& id, int step) {
    const qsizetype index = indexOfLine(lines, id);
    if (index < 0) return false;
    // For the first line, step -1 gives -1; for the last of three lines, step +1 gives 3. Both
    // fall outside the list, which is left unchanged.
    const qsizetype other = index + step;
    if (other < 0 || other >= lines.size()) return false;
    lines.swapItemsAt(index, other);
    return true;
}

}  // namespace

// --- Purchase lines --------------------------------------------------------------------------

QString SalesController::addPurchaseLine(const QString& material, std::optional<qint64> materialId,
                                         double quantity, double unitPrice,
                                         const SalesLineAddOptions& options) {
    PurchaseLine line;
    line.material = material;
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    // A purchase line added without a sale price gets 0.0.
    line.saleUnitPrice = options.saleUnitPrice.value_or(0.0);
    line.materialId = materialId;
    // The id comes with the newly constructed line and is not assigned here. The same id goes to
    // the appended copy, the photo task and the caller, which is what ties the three together.
    const QString id = line.id;
    update([&](SalesState& s) { s.purchases.append(line); });
    // The line is already in the state when its capture starts, and the id is returned without
    // waiting for the photos.
    if (!options.pularCapturaDvr) startLinePhotos(id, options.quantidadeManualSemBalanca);
    queuePurchaseDraftSave();
    return id;
}

// Quantity and prices are always overwritten, so the caller must pass the current values even for
// those it does not mean to change. Material id and discount fields change only when given. An
// unknown id changes no line.
void SalesController::updatePurchaseLine(const QString& id, const QString& material,
                                         std::optional<qint64> materialId, bool capturarNovasImagens,
                                         double quantity, double saleUnitPrice, double unitPrice,
                                         const SalesLineUpdateOptions& options) {
    update([&](SalesState& s) {
        for (PurchaseLine& line : s.purchases) {
            if (line.id != id) continue;
            line.material = material;
            line.quantity = quantity;
            line.unitPrice = unitPrice;
            line.saleUnitPrice = saleUnitPrice;
            applyDiscountChanges(line, materialId, options);
        }
    });
    // New photos are taken only on request; otherwise an edit leaves the line's photos alone.
    if (capturarNovasImagens) startLinePhotos(id, options.quantidadeManualSemBalanca);
    queuePurchaseDraftSave();
}

// Discarding the photos needs only the id, so it can start before the line is gone and finish
// after it. An unknown id removes no line.
void SalesController::removePurchaseLine(const QString& id) {
    discardLinePhotos(id);
    update([&](SalesState& s) { s.purchases.removeIf([&](const PurchaseLine& l) { return l.id == id; }); });
    queuePurchaseDraftSave();
}

void SalesController::movePurchaseLineUp(const QString& id) {
    // The swap is tried on a copy. At the edge of the list, or with an unknown id, the method
    // returns before any state update or draft save. The copy is cheap because QList shares its
    // data until the swap writes to it.
    QList<PurchaseLine> lines = state().purchases;
    if (!swapWithNeighbour(lines, id, -1)) return;
    update([&](SalesState& s) { s.purchases = std::move(lines); });
    queuePurchaseDraftSave();
}

void SalesController::movePurchaseLineDown(const QString& id) {
    QList<PurchaseLine> lines = state().purchases;
    if (!swapWithNeighbour(lines, id, +1)) return;
    update([&](SalesState& s) { s.purchases = std::move(lines); });
    queuePurchaseDraftSave();
}

// --- Sale lines ------------------------------------------------------------------------------

QString SalesController::addSaleLine(const QString& material, std::optional<qint64> materialId,
                                     double quantity, double unitPrice, const SalesLineAddOptions& options) {
    // Follows the same steps as a purchase line, but saleUnitPrice in the options is not read:
    // unitPrice is the only price set here.
    SaleLine line;
    line.material = material;
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    line.materialId = materialId;
    const QString id = line.id;
    update([&](SalesState& s) { s.sales.append(line); });
    if (!options.pularCapturaDvr) startLinePhotos(id, options.quantidadeManualSemBalanca);
    queueSaleDraftSave();
    return id;
}

void SalesController::updateSaleLine(const QString& id, const QString& material,
                                     std::optional<qint64> materialId, bool capturarNovasImagens,
                                     double quantity, double unitPrice,
                                     const SalesLineUpdateOptions& options) {
    // Works under the same rules as the purchase update: plain values are overwritten, while the
    // material id and discount fields change only when given.
    update([&](SalesState& s) {
        for (SaleLine& line : s.sales) {
            if (line.id != id) continue;
            line.material = material;
            line.quantity = quantity;
            line.unitPrice = unitPrice;
            applyDiscountChanges(line, materialId, options);
        }
    });
    if (capturarNovasImagens) startLinePhotos(id, options.quantidadeManualSemBalanca);
    queueSaleDraftSave();
}

// Mirrors the purchase removal, with the sale draft saved instead.
void SalesController::removeSaleLine(const QString& id) {
    discardLinePhotos(id);
    update([&](SalesState& s) { s.sales.removeIf([&](const SaleLine& l) { return l.id == id; }); });
    queueSaleDraftSave();
}

void SalesController::moveSaleLineUp(const QString& id) {
    // As with purchases, a move that is not possible leaves both the state and the draft alone.
    QList<SaleLine> lines = state().sales;
    if (!swapWithNeighbour(lines, id, -1)) return;
    update([&](SalesState& s) { s.sales = std::move(lines); });
    queueSaleDraftSave();
}

void SalesController::moveSaleLineDown(const QString& id) {
    QList<SaleLine> lines = state().sales;
    if (!swapWithNeighbour(lines, id, +1)) return;
    update([&](SalesState& s) { s.sales = std::move(lines); });
    queueSaleDraftSave();
}

// --- Partner lines ---------------------------------------------------------------------------

QString SalesController::addPartnerLine(const QString& material, std::optional<qint64> materialId,
                                        double purchaseUnitPrice, double quantity, double saleUnitPrice) {
    // Partner lines start no photo capture and queue no draft save, so adding one affects only the
    // state in memory.
    PartnerLine line;
    line.material = material;
    line.materialId = materialId;
    line.quantity = quantity;
    line.purchaseUnitPrice = purchaseUnitPrice;
    line.saleUnitPrice = saleUnitPrice;
    const QString id = line.id;
    update([&](SalesState& s) { s.partnerLines.append(line); });
    return id;
}

void SalesController::updatePartnerLine(const QString& id, const QString& material,
                                        std::optional<qint64> materialId, double purchaseUnitPrice,
                                        double quantity, double saleUnitPrice) {
    update([&](SalesState& s) {
        for (PartnerLine& line : s.partnerLines) {
            if (line.id != id) continue;
            line.material = material;
            // Keeps the earlier id when none is passed, as applyDiscountChanges does for the other
            // two kinds of line.
            if (materialId) line.materialId = materialId;
            line.quantity = quantity;
            line.purchaseUnitPrice = purchaseUnitPrice;
            line.saleUnitPrice = saleUnitPrice;
        }
    });
}

void SalesController::removePartnerLine(const QString& id) {
    update([&](SalesState& s) { s.partnerLines.removeIf([&](const PartnerLine& l) { return l.id == id; }); });
}

void SalesController::updatePartnerShare(double share) {
    // A value that is no number would poison every total: the share in force stays.
    if (std::isnan(share)) return;
    // The share is a fraction of one: 1.3 becomes 1.0 and -0.2 becomes 0.0. Infinity is also
    // brought to the nearest bound, but NaN would pass through the clamp, which is why it is
    // turned away first.
    const double clamped = std::clamp(share, 0.0, 1.0);
    update([&](SalesState& s) { s.partnerShare = clamped; });
}

// --- Photos of lines ---------------------------------------------------------------------------

OwnedTask<void> SalesController::capturarImagensLinha(QString lineId, bool quantidadeManualSemBalanca) {
    // Held locally so that the photo helper outlives the awaits. The line id is a by-value
    // parameter for the same reason.
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    const bool capture = co_await photos->deveCapturarImagensDvr();
    // When capture is not wanted the counter stays as it is, since no photo has changed.
    if (!capture) co_return;
    co_await photos->capturarParaLinha(lineId, quantidadeManualSemBalanca);
    raiseImagensTick();
}

OwnedTask<void> SalesController::prepararEdicaoLinhaComImagens(QString lineId) {
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    co_await photos->descartar(lineId);
    // Raised only after the discard has finished, so whoever reacts to the counter looks at the
    // photos after the change.
    raiseImagensTick();
}

// Bridges the synchronous line methods to the coroutine: the task is handed to startTracked and
// the caller carries on.
void SalesController::startLinePhotos(const QString& lineId, bool quantidadeManualSemBalanca) {
    startTracked(capturarImagensLinha(lineId, quantidadeManualSemBalanca));
}

void SalesController::discardLinePhotos(const QString& lineId) {
    startTracked(prepararEdicaoLinhaComImagens(lineId));
}

// The counter holds no photo data. Its change is the signal that photos kept outside the state may
// differ.
void SalesController::raiseImagensTick() {
    update([](SalesState& s) { s.offlineImagensTick += 1; });
}

// --- Clearing ------------------------------------------------------------------------------

void SalesController::clearSales() {
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    // The ids are read from the state, so this loop has to run before the list is cleared.
    for (const SaleLine& line : state().sales) startTracked(photos->descartar(line.id));
    // Only the lines go. The selected client and any open edit stay, unlike in resetSale.
    update([](SalesState& s) { s.sales.clear(); });
    queue([this] { m_drafts->clearSaleDraft(); });
}

void SalesController::resetPurchase() {
    update([](SalesState& s) {
        s.purchases.clear();
        s.selectedSupplier.reset();
        s.restoredPurchaseDraft = false;
        s.clearEditingOf(SaleFlowType::purchase);
        // Comes last because it is worked out from the state being changed: the supplier and the
        // purchase edit must already be cleared, or the price table would still be resolved with
        // them in place.
        s.activePurchasePriceTable = resolvePriceTableFor(s, counterpartyInForce(s));
    });
    queue([this] { m_drafts->clearPurchaseDraft(); });
}

void SalesController::resetSale() {
    update([](SalesState& s) {
        s.sales.clear();
        s.selectedClient.reset();
        s.restoredSaleDraft = false;
        // Names its own flow, so that resetting the sale tab is a request to end a sale edit and
        // not one of another flow.
        s.clearEditingOf(SaleFlowType::sale);
        s.activePurchasePriceTable = resolvePriceTableFor(s, counterpartyInForce(s));
    });
    queue([this] { m_drafts->clearSaleDraft(); });
}

void SalesController::resetPartner() {
    update([](SalesState& s) {
        s.partnerLines.clear();
        // Goes back to an even split. There is no stored draft to remove for this flow, so nothing
        // is queued afterwards.
        s.partnerShare = 0.5;
        s.selectedPartner.reset();
        s.clearEditingOf(SaleFlowType::partner);
        s.activePurchasePriceTable = resolvePriceTableFor(s, counterpartyInForce(s));
    });
}

void SalesController::resetAll() {
    m_finalizing = false;
    const SalesState& current = state();
    // Starts from a default state and carries over just the next order number, the materials, the
    // price tables and their client assignments. Lines, selections, editing data and restore flags
    // of all three flows fall back to their defaults. A new state field is therefore reset here
    // unless it is copied explicitly.
    SalesState fresh;
    fresh.nextOrderNumber = current.nextOrderNumber;
    fresh.materials = current.materials;
    fresh.priceTables = current.priceTables;
    fresh.clientPriceTableAssignments = current.clientPriceTableAssignments;
    // The old state is replaced here, so everything needed from the reference to it has to be
    // copied before this call.
    setState(std::move(fresh));
    // Both drafts are removed, since otherwise the cleared lines could come back at the next
    // restore.
    queue([this] {
        m_drafts->clearPurchaseDraft();
        m_drafts->clearSaleDraft();
    });
}

}  // namespace vk
