// The temporary drafts of the purchase and the sale being entered: their JSON texts, and reading
// them back at the first load of the desk.
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "presentation/features/sales/controller/sales_order_readers.h"

#include <QUuid>

#include <cmath>

namespace vk::sales_orders {

namespace sales_drafts_detail {

// True for at most one flow at a time, since the state holds a single editingFlow. Of the purchase
// draft and the sale draft, only the one being edited can therefore get an "editing" object.
bool isEditing(const SalesState& s, SaleFlowType flow) {
    return s.editingOrderNumber.has_value() && s.editingFlow == flow;
}

// An absent text and a blank one both come out empty, so callers need only one test.
QString trimmedOrEmpty(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

// Keeps the key in the draft with a JSON null when nothing is selected. On restore, textAt reads
// that null as an empty text, which readDraft turns back into no counterparty.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

// The fields a purchase's and a sale's draft line share, in the draft's order.
void appendCommon(Json& item, const PricedTradeLine& l) {
    // The line id has to go into the draft: pricedFromDraft takes it back, and without it the
    // restored line would get a new UUID.
    item["id"] = toStd(l.id);
    item["material"] = toStd(l.material);
    // Left out when unknown. The restore then falls back to looking the material up by name in
    // resolveMaterialId.
    if (l.materialId) item["material_id"] = *l.materialId;
    // Quantity and unit price are each written under two keys. pricedFromDraft accepts either
    // spelling, so both must carry the same value; writing them differently would make the result
    // depend on which key is read.
    item["peso"] = l.quantity;
    item["quantidade"] = l.quantity;
    item["unitPrice"] = l.unitPrice;
    item["valor_unitario"] = l.unitPrice;
}

void appendDiscountAndSubtotal(Json& item, const PricedTradeLine& l) {
    // Derived for readers of the stored text: quantity 10 at unit price 2.5 gives 25. The restore
    // does not read it back, so the quantity and the unit price remain the source of truth.
    item["subtotal"] = l.quantity * l.unitPrice;
    const OrderedMap<QVariant> discount = itemPesoDescontoToApi(l.descontoPeso, l.pesoBruto, l.tipoDesconto);
    // Every key the discount map holds is copied into the item as it is. A key equal to one
    // written earlier would replace that value, because this runs after the common fields.
    for (const auto& [key, value] : discount) item[toStd(key)] = json::fromVariant(value);
}

}  // namespace sales_drafts_detail

// Describes the order under edit so that a restored draft can carry on updating it. The encoders
// call this only after isEditing has confirmed the flow, so the order number is set there, though
// it may still trim to an empty text.
Json buildDraftEditingMeta(const SalesState& s, SaleFlowType flow) {
    Json meta = Json::object();
    const QString number = sales_drafts_detail::trimmedOrEmpty(s.editingOrderNumber);
    meta["orderNumber"] = toStd(number);
    // Without a separate original number the current one stands in, the same fallback readDraft
    // applies when the key is missing.
    meta["originalOrderNumber"] =
        toStd(s.editingOriginalOrderNumber ? s.editingOriginalOrderNumber->trimmed() : number);
    meta["flow"] = toStd(saleFlowTypeName(flow));
    // An unset or invalid time becomes null, which parseDateTime reads back as none, so no
    // malformed date text is stored.
    meta["timestamp"] = s.editingTimestamp && s.editingTimestamp->isValid()
                            ? Json(toStd(json::formatIsoDateTime(*s.editingTimestamp)))
                            : Json(nullptr);
    meta["sessionId"] = toStd(sales_drafts_detail::trimmedOrEmpty(s.editingSessionId));
    const std::optional<QString>& counterparty =
        flow == SaleFlowType::purchase ? s.selectedSupplier : s.selectedClient;
    // Computed from the lines as they stand at this save, not copied from editingSnapshotHash in
    // the state. All three line lists are passed, but the flow decides which one enters the hash.
    meta["snapshotHash"] = toStd(buildEditingSnapshotHash(counterparty.value_or(QString()), flow,
                                                          s.partnerLines, s.purchases, s.sales));
    return meta;
}

// Returns none for an empty purchase list, even if a supplier is selected: a draft exists only
// while there are lines. The keys written here must stay in step with readDraft, pricedFromDraft
// and lineFromDraft.
std::optional<QByteArray> encodePurchaseDraft(const SalesState& s) {
    if (s.purchases.isEmpty()) return std::nullopt;
    Json draft = Json::object();
    draft["selectedSupplier"] = sales_drafts_detail::optionalText(s.selectedSupplier);
    if (sales_drafts_detail::isEditing(s, SaleFlowType::purchase))
        draft["editing"] = buildDraftEditingMeta(s, SaleFlowType::purchase);
    Json items = Json::array();
    for (const PurchaseLine& l : s.purchases) {
        Json item = Json::object();
        sales_drafts_detail::appendCommon(item, l);
        // The sale price goes out under three spellings with one value. lineFromDraft looks for
        // these same three.
        item["saleUnitPrice"] = l.saleUnitPrice;
        item["sale_unit_price"] = l.saleUnitPrice;
        item["valor_venda"] = l.saleUnitPrice;
        sales_drafts_detail::appendDiscountAndSubtotal(item, l);
        items.push_back(std::move(item));
    }
    draft["items"] = std::move(items);
    return dumpJson(draft);
}

// Mirrors encodePurchaseDraft, with the client as counterparty and no separate sale price, because
// a sale line's unit price is already the price charged.
std::optional<QByteArray> encodeSaleDraft(const SalesState& s) {
    if (s.sales.isEmpty()) return std::nullopt;
    Json draft = Json::object();
    draft["selectedClient"] = sales_drafts_detail::optionalText(s.selectedClient);
    if (sales_drafts_detail::isEditing(s, SaleFlowType::sale))
        draft["editing"] = buildDraftEditingMeta(s, SaleFlowType::sale);
    Json items = Json::array();
    for (const SaleLine& l : s.sales) {
        Json item = Json::object();
        sales_drafts_detail::appendCommon(item, l);
        sales_drafts_detail::appendDiscountAndSubtotal(item, l);
        items.push_back(std::move(item));
    }
    draft["items"] = std::move(items);
    return dumpJson(draft);
}

// --- Restore -----------------------------------------------------------------------------------

namespace sales_drafts_detail {

// Filled only when readDraft has found a non-empty order number and a matching flow, so an
// instance that reaches applyEditing can name its order.
struct DraftEditing {
    QString orderNumber;
    QString originalOrderNumber;
    SaleFlowType flow = SaleFlowType::purchase;
    std::optional<QDateTime> timestamp;
    QString sessionId;
    QString snapshotHash;
};

// Result of one readable draft. The lines may be empty if every item was dropped, and in that case
// editing stays unset too.
template <class Line>
struct DraftRead {
    QList<Line> lines;
    std::optional<QString> counterparty;
    std::optional<DraftEditing> editing;
};

// Expects a JSON object. A missing key and a null give an empty text, while a number is converted,
// so an id stored as 42 reads as "42".
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return QString();
    return json::textForm(*it);
}

// The fields a purchase's and a sale's draft line share.
PricedTradeLine pricedFromDraft(const Json& item, const QList<MaterialItem>& materials) {
    PricedTradeLine l;
    l.material = textAt(item, "material");
    // Needs the material text set just above, since the name is the fallback when no positive id
    // is stored.
    l.materialId = resolveMaterialId(materials, l.material,
                                     json::firstPresent(item, {"material_id", "materialId", "id_material"}));
    // A missing or unreadable quantity becomes 0, which makes readDraft drop the line.
    l.quantity = parseTempDouble(json::firstPresent(item, {"quantidade", "peso", "quantity"}));
    l.unitPrice = parseTempDouble(json::firstPresent(item, {"unitPrice", "valor_unitario", "valor"}));
    // The stored id keeps the line's pending photos attached to it.
    const QString id = textAt(item, "id").trimmed();
    // A draft item without an id still needs one to be told apart from the other lines, so it gets
    // a fresh UUID.
    l.id = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
    if (const Json* v = json::firstPresent(item, {"peso_bruto", "pesoBruto"}))
        l.pesoBruto = parseNullableDouble(*v);
    if (const Json* v = json::firstPresent(item, {"desconto_peso", "descontoPeso"}))
        l.descontoPeso = parseNullableDouble(*v);
    if (const Json* v = json::firstPresent(item, {"tipo_desconto", "tipoDesconto"}))
        l.tipoDesconto = ItemPesoDescontoTipo::tryParse(json::textForm(*v));
    return l;
}

// Builds either line type from the shared fields. The assignment through the base reference fills
// only the PricedTradeLine part, and the compile-time check adds the sale price for types that
// have that member. A purchase draft without any sale price key gets 0 here, not the unit price.
template <class Line>
Line lineFromDraft(const Json& item, const QList<MaterialItem>& materials) {
    Line l;
    static_cast<PricedTradeLine&>(l) = pricedFromDraft(item, materials);
    if constexpr (requires { l.saleUnitPrice; })
        l.saleUnitPrice =
            parseTempDouble(json::firstPresent(item, {"saleUnitPrice", "sale_unit_price", "valor_venda"}));
    return l;
}

// None when the text is not a usable draft (absent, blank, not a JSON object, no "items" list).
template <class Line>
std::optional<DraftRead<Line>> readDraft(const std::optional<QString>& text, const char* counterpartyKey,
                                         SaleFlowType flow, const QList<MaterialItem>& materials,
                                         bool* unreadable) {
    *unreadable = false;
    // Nothing stored is an ordinary case, so the unreadable flag stays false and the key is not
    // reported.
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const Json draft = parseJson(text->toUtf8());
    // The iterator is looked up only in an object; otherwise the end iterator stands in and the
    // next test rejects the draft.
    const auto items = draft.is_object() ? draft.find("items") : draft.end();
    if (!draft.is_object() || items == draft.end() || !items->is_array()) {
        *unreadable = true;
        return std::nullopt;
    }
    DraftRead<Line> read;
    const QString counterparty = textAt(draft, counterpartyKey).trimmed();
    if (!counterparty.isEmpty()) read.counterparty = counterparty;
    for (const Json& item : *items) {
        // One malformed item is skipped alone and the rest of the draft is kept.
        if (!item.is_object()) continue;
        Line l = lineFromDraft<Line>(item, materials);
        // Drops lines that could not be traded: no material name, or a quantity of zero or less.
        // For example, an item with quantity "abc" that parses to no finite number reads as 0 and
        // goes.
        if (l.material.trimmed().isEmpty() || !(l.quantity > 0)) continue;
        read.lines.append(std::move(l));
    }
    const auto editing = draft.find("editing");
    // Editing data is useless without lines, so the draft returns here with only its counterparty
    // and whatever lines it has.
    if (read.lines.isEmpty() || editing == draft.end() || !editing->is_object()) return read;
    const Json& e = *editing;
    const Json* number = json::firstPresent(e, {"orderNumber", "editingOrderNumber"});
    const QString orderNumber = number ? json::textForm(*number).trimmed() : QString();
    const std::optional<SaleFlowType> editingFlow = parseSaleFlowType(textAt(e, "flow"));
    // An unknown flow gives none, which also differs from the expected flow. The lines are still
    // restored in both cases, but as a new entry instead of an edit.
    if (orderNumber.isEmpty() || editingFlow != flow) return read;
    DraftEditing d;
    d.orderNumber = orderNumber;
    d.flow = flow;
    const Json* original = json::firstPresent(e, {"originalOrderNumber"});
    d.originalOrderNumber = original ? json::textForm(*original).trimmed() : orderNumber;
    if (const auto ts = e.find("timestamp"); ts != e.end()) d.timestamp = parseDateTime(*ts);
    d.sessionId = textAt(e, "sessionId").trimmed();
    d.snapshotHash = textAt(e, "snapshotHash").trimmed();
    read.editing = std::move(d);
    return read;
}

// Copies all six editing fields together, so the result never mixes one order's number with
// another's session or hash.
void applyEditing(RestoredDrafts& out, const DraftEditing& d) {
    out.editingOrderNumber = d.orderNumber;
    out.editingOriginalOrderNumber = d.originalOrderNumber;
    out.editingFlow = d.flow;
    out.editingTimestamp = d.timestamp;
    out.editingSessionId = d.sessionId;
    out.editingSnapshotHash = d.snapshotHash;
}

}  // namespace sales_drafts_detail

// Starts from the current desk state and overlays each draft that can be read, so whatever no
// draft replaces stays as it was. Material names are resolved against current.materials; with that
// list empty, only ids stored in the drafts can be recovered.
RestoredDrafts restoreDrafts(const SalesState& current, const std::optional<QString>& purchaseText,
                             const std::optional<QString>& saleText) {
    RestoredDrafts out;
    out.purchases = current.purchases;
    out.sales = current.sales;
    out.selectedSupplier = current.selectedSupplier;
    out.selectedClient = current.selectedClient;
    out.editingOrderNumber = current.editingOrderNumber;
    out.editingOriginalOrderNumber = current.editingOriginalOrderNumber;
    out.editingFlow = current.editingFlow;
    out.editingTimestamp = current.editingTimestamp;
    out.editingSessionId = current.editingSessionId;
    out.editingSnapshotHash = current.editingSnapshotHash;
    // An order reopened while the desk was still loading is what the desk holds now: a draft
    // from before never runs over it (its next "Finalizar" must update that order).
    if (current.editingOrderNumber) return out;

    // Each draft is read on its own, so a broken sale draft never costs the purchase, and the reverse.
    bool unreadable = false;
    // Catches everything, because a throw while parsing or converting must end only this draft and
    // must not stop the sale draft below.
    try {
        if (auto p = sales_drafts_detail::readDraft<PurchaseLine>(
                purchaseText, "selectedSupplier", SaleFlowType::purchase, current.materials, &unreadable)) {
            // The counterparty and lines come from the same draft and are replaced together, so
            // the lines never appear under a supplier chosen elsewhere.
            out.selectedSupplier = p->counterparty;
            out.purchases = std::move(p->lines);
            // Tested after the move, on the destination list. The flag stays false when every
            // stored item was filtered out.
            out.restoredPurchaseDraft = !out.purchases.isEmpty();
            if (p->editing) sales_drafts_detail::applyEditing(out, *p->editing);
        }
    } catch (...) {
        unreadable = true;
    }
    // Reports the storage key of a draft that was present but could not be used. An absent draft
    // adds nothing.
    if (unreadable) out.unreadable.append(QString::fromLatin1(kPurchaseDraftKey));

    // The flag can be reused because readDraft resets it first, so a failed purchase does not mark
    // the sale as unreadable.
    try {
        if (auto s = sales_drafts_detail::readDraft<SaleLine>(saleText, "selectedClient", SaleFlowType::sale,
                                                              current.materials, &unreadable)) {
            out.selectedClient = s->counterparty;
            out.sales = std::move(s->lines);
            out.restoredSaleDraft = !out.sales.isEmpty();
            // Runs after the purchase, so if both drafts carry editing data the sale's six fields
            // are the ones that remain.
            if (s->editing) sales_drafts_detail::applyEditing(out, *s->editing);
        }
    } catch (...) {
        unreadable = true;
    }
    if (unreadable) out.unreadable.append(QString::fromLatin1(kSaleDraftKey));
    return out;
}

}  // namespace vk::sales_orders
