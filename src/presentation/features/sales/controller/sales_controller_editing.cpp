// Reopening a stored order for editing and the temporary drafts of the purchase and the sale.
#include "core/async/owned_task.h"
#include "core/async/spawn.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_draft_store.h"
#include "presentation/features/sales/controller/sales_line_photos.h"
#include "presentation/features/sales/controller/sales_order_readers.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace sales_controller_editing_detail {

// Reopens a stored order in the desk's state and keeps the purchase and sale drafts in step with
// it. loadOrderForEditing gathers header and lines, from the given JSON or from the data source,
// settles the flow, parses the lines for that flow and writes everything in one state update.
// Draft saves are then queued for the flows whose editing data changed. restoreTemporaryDrafts
// goes the other way, from stored draft texts back into the state, and tells the draft store when
// it has ended. Partner orders can be edited but have no draft here.
void logFailure(const QString& what, std::exception_ptr error) {
    qWarning().noquote() << QStringLiteral("SalesController: ") + what + QStringLiteral(": ") +
                                describeError(error);
}

// Keys are tried in order and the first one holding an array wins, even an empty array: with items
// [] and itens [x] the empty list is returned. Null means that no key held an array. The pointer
// refers into the given object, so callers copy the list before that object goes away.
const Json* firstList(const Json& object, std::initializer_list<const char*> keys) {
    if (!object.is_object()) return nullptr;
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_array()) return &*it;
    }
    return nullptr;
}

// A header that was never found is a null Json and counts as empty, just like {}.
bool isEmptyHeader(const Json& header) {
    return !header.is_object() || header.empty();
}

}  // namespace sales_controller_editing_detail

// --- Editing ---------------------------------------------------------------------------------

bool SalesController::isEditingPurchase() const {
    // Both parts are needed: the flow on its own does not mean that an order is open, the order
    // number does. The sale and partner checks follow the same rule.
    return state().editingOrderNumber.has_value() && state().editingFlow == SaleFlowType::purchase;
}

bool SalesController::isEditingSale() const {
    return state().editingOrderNumber.has_value() && state().editingFlow == SaleFlowType::sale;
}

bool SalesController::isEditingPartner() const {
    return state().editingOrderNumber.has_value() && state().editingFlow == SaleFlowType::partner;
}

// A failed read comes back inside the ReadResult, unlike in loadOrderForEditing, which throws it.
// The number is taken by value because the coroutine can outlive the caller's argument.
OwnedTask<ReadResult<std::optional<JsonObject>>> SalesController::fetchOrderForEditing(QString orderNumber) {
    co_return co_await m_dataSource.fetchOrder(std::move(orderNumber));
}

// Returns true once the order is in the state and false when there was neither header nor lines. A
// failed read of the lines is thrown as ApiError. The state is written only after the last await,
// so both of those outcomes leave the desk as it was.
OwnedTask<bool> SalesController::loadOrderForEditing(QString orderNumber, JsonObject order) {
    const Json& given = order.json();
    Json header = Json();
    if (given.is_object()) {
        const auto it = given.find("header");
        if (it != given.end() && it->is_object()) header = *it;
    }
    Json items = Json::array();
    if (const Json* list = sales_controller_editing_detail::firstList(given, {"items", "itens", "details"}))
        items = *list;

    // The data source is asked only when the given order brought no lines; an order passed in
    // complete is used as it is.
    if (items.empty()) {
        // An order whose lines could not be read is not loaded for editing: saving it would
        // rewrite the order without them. The failure reaches the caller.
        const ReadResult<std::optional<JsonObject>> read = co_await m_dataSource.fetchOrder(orderNumber);
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        {
            const std::optional<JsonObject>& answer = read.value();
            if (answer && answer->json().is_object()) {
                const Json& a = answer->json();
                // The given header takes precedence, and the fetched one only fills a gap. Header
                // and lines are copied because the answer lives only inside this block.
                if (sales_controller_editing_detail::isEmptyHeader(header)) {
                    const auto it = a.find("header");
                    if (it != a.end() && it->is_object()) header = *it;
                }
                if (const Json* list = sales_controller_editing_detail::firstList(a, {"items", "itens"}))
                    items = *list;
            }
        }
    }
    // Either part alone is enough to go on. Lines without a header load under the requested
    // number, and a header whose successful read brought no lines loads with an empty list.
    if (sales_controller_editing_detail::isEmptyHeader(header) && items.empty()) co_return false;
    // From here on the header is an object, possibly an empty one, so the field lookups below need
    // no null case.
    if (!header.is_object()) header = Json::object();

    const QString type = json::stringOf(header, {"type", "tipo", "transactionType"});
    const QString client = json::stringOf(header, {"clientName", "cliente"});
    const QString supplier = json::stringOf(header, {"supplier", "fornecedor"});
    const QString partner = json::stringOf(header, {"partner", "socio"});

    // Stays empty when detection throws. An empty optional equals none of the flow names below, so
    // the choice falls through to the header fields.
    std::optional<QString> detected;
    try {
        detected = co_await m_dataSource.detectOrderFlow(orderNumber);
    } catch (...) {
        // The flow is then told by the order's own fields.
        sales_controller_editing_detail::logFailure(QStringLiteral("erro ao detectar fluxo do pedido"),
                                                    std::current_exception());
    }

    // The detected flow decides first, then the header, with sale tested before purchase. Partner
    // is left only when a partner is named, no client or supplier is, and the type is neither sale
    // nor purchase. A header with just socio gives partner; a header with none of these fields
    // gives purchase, because partner is empty.
    SaleFlowType flow = SaleFlowType::partner;
    if (detected == QLatin1String("sale"))
        flow = SaleFlowType::sale;
    else if (detected == QLatin1String("purchase"))
        flow = SaleFlowType::purchase;
    else if (detected == QLatin1String("partner"))
        flow = SaleFlowType::partner;
    else if (sales_orders::isSale(type) || !client.isEmpty())
        flow = SaleFlowType::sale;
    else if (sales_orders::isPurchase(type) || !supplier.isEmpty() || partner.isEmpty())
        flow = SaleFlowType::purchase;

    QString number = json::stringOf(header, {"orderNumber", "numero_pedido"});
    // The number in the header wins over the requested one, which is trimmed and used only as a
    // fallback.
    if (number.isEmpty()) number = orderNumber.trimmed();
    // Without a date field this stays empty, and the update below then also wipes the timestamp of
    // an earlier edit. The permuta flag likewise falls back to false.
    std::optional<QDateTime> timestamp;
    if (const Json* ts = json::firstPresent(header, {"timestamp", "data_hora"}))
        timestamp = sales_orders::parseDateTime(*ts);
    const QString sessionId = sales_orders::buildEditingSessionId(number, flow);
    bool permuta = false;
    if (const Json* p = json::firstPresent(header, {"is_permuta", "isPermuta"}))
        permuta = sales_orders::parseBool(*p);
    const QString counterparty =
        json::stringOf(header, {"clientName", "cliente", "supplier", "fornecedor", "partner", "socio"});
    // A missing name becomes no selection instead of a selected empty name.
    const std::optional<QString> counterpartyOrNone =
        counterparty.isEmpty() ? std::nullopt : std::optional<QString>(counterparty);

    // The reference into the state is taken after the last await, so no suspension lies between
    // taking it and parsing the lines with it.
    const QList<MaterialItem>& materials = state().materials;
    QList<PurchaseLine> purchases;
    QList<SaleLine> sales;
    QList<PartnerLine> partnerLines;
    switch (flow) {
        case SaleFlowType::purchase:
            purchases = sales_orders::purchaseLinesFromItems(items, materials);
            break;
        case SaleFlowType::sale:
            sales = sales_orders::saleLinesFromItems(items, materials);
            break;
        case SaleFlowType::partner:
            partnerLines = sales_orders::partnerLinesFromItems(items, materials);
            break;
    }
    // Taken from the lines as they were just parsed, before the user can change them, so it
    // describes the order as it was opened.
    const QString hash =
        sales_orders::buildEditingSnapshotHash(counterparty, flow, partnerLines, purchases, sales);
    bool numeric = false;
    // A number such as 0123 parses to 123, while A12 leaves numeric false and the next order
    // number untouched.
    const qint64 asNumber = number.toLongLong(&numeric, 10);

    // An edit of another flow ends here; its lines stay on the desk as a new operation, so its
    // draft must lose the editing data too.
    const std::optional<SaleFlowType> previousEdit =
        state().editingOrderNumber ? state().editingFlow : std::optional<SaleFlowType>();

    // All fields change in a single update, so no observer sees the new lines paired with the
    // previous order's number or flow.
    update([&](SalesState& s) {
        // Only the reopened flow's lines and counterparty change; the other flows keep what is
        // being entered in them.
        switch (flow) {
            case SaleFlowType::purchase:
                s.purchases = purchases;
                s.selectedSupplier = counterpartyOrNone;
                break;
            case SaleFlowType::sale:
                s.sales = sales;
                s.selectedClient = counterpartyOrNone;
                break;
            case SaleFlowType::partner:
                s.partnerLines = partnerLines;
                s.selectedPartner = counterpartyOrNone;
                break;
        }
        if (numeric) s.nextOrderNumber = asNumber;
        s.editingOrderNumber = number;
        s.editingOriginalOrderNumber = number;
        s.editingFlow = flow;
        s.editingTimestamp = timestamp;
        s.editingSessionId = sessionId;
        s.editingSnapshotHash = hash;
        s.editingIsPermuta = permuta;
    });

    // Reopening a purchase while a sale was being edited saves both drafts. Reopening a partner
    // order saves one only if a purchase or sale edit was open before.
    if (flow == SaleFlowType::purchase || previousEdit == SaleFlowType::purchase) queuePurchaseDraftSave();
    if (flow == SaleFlowType::sale || previousEdit == SaleFlowType::sale) queueSaleDraftSave();
    co_return true;
}

// --- Temporary drafts --------------------------------------------------------------------------

void SalesController::persistPurchaseDraft() {
    try {
        m_drafts->savePurchaseDraft(state());
    } catch (...) {
        // A draft that cannot be written is simply missing.
    }
}

void SalesController::persistSaleDraft() {
    try {
        m_drafts->saveSaleDraft(state());
    } catch (...) {
    }
}

// A failed removal is swallowed too, so callers cannot tell from here whether the stored draft is
// gone.
void SalesController::clearPurchaseDraft() {
    try {
        m_drafts->clearPurchaseDraft();
    } catch (...) {
    }
}

void SalesController::clearSaleDraft() {
    try {
        m_drafts->clearSaleDraft();
    } catch (...) {
    }
}

// Both flags are lowered together. The early return avoids a state update when there is nothing to
// acknowledge.
void SalesController::consumeRestoredDraftFlags() {
    if (!state().restoredPurchaseDraft && !state().restoredSaleDraft) return;
    update([](SalesState& s) {
        s.restoredPurchaseDraft = false;
        s.restoredSaleDraft = false;
    });
}

OwnedTask<void> SalesController::restoreTemporaryDrafts() {
    // The local shared pointers keep both helpers alive across the awaits below.
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    const std::shared_ptr<SalesDraftStore> drafts = m_drafts;
    try {
        co_await photos->restaurarDoDisco();
        const SalesDraftTexts texts = co_await drafts->readDrafts();
        // No await separates this call from the update that applies its result, so the state
        // passed in is still the current one when it is overwritten.
        const sales_orders::RestoredDrafts r =
            sales_orders::restoreDrafts(state(), texts.purchase, texts.sale);
        // An unreadable draft is only logged; whatever else was restored is still applied.
        for (const QString& key : r.unreadable)
            qWarning().noquote() << QStringLiteral("SalesController: rascunho ilegível ignorado: ") + key;
        // Has to hold the ids of both restored lists, since it is the complete set of lines whose
        // photos are to stay.
        QStringList keep;
        for (const PurchaseLine& l : r.purchases) keep.append(l.id);
        for (const SaleLine& l : r.sales) keep.append(l.id);
        update([&](SalesState& s) {
            s.purchases = r.purchases;
            s.sales = r.sales;
            s.selectedSupplier = r.selectedSupplier;
            s.selectedClient = r.selectedClient;
            s.editingOrderNumber = r.editingOrderNumber;
            s.editingOriginalOrderNumber = r.editingOriginalOrderNumber;
            s.editingFlow = r.editingFlow;
            s.editingTimestamp = r.editingTimestamp;
            s.editingSessionId = r.editingSessionId;
            s.editingSnapshotHash = r.editingSnapshotHash;
            s.restoredPurchaseDraft = r.restoredPurchaseDraft;
            s.restoredSaleDraft = r.restoredSaleDraft;
        });
        co_await photos->removerForaDasLinhas(keep);
        raiseImagensTick();
        // Photos an earlier run could not send go now, on their own.
        startTentarEnviarFotosDeNovo();
    } catch (...) {
        // A failure in any step ends the restore but not the start-up of the desk: it is logged
        // and goes no further.
        sales_controller_editing_detail::logFailure(QStringLiteral("erro ao restaurar rascunhos"),
                                                    std::current_exception());
    }
    // Stands after the try block so that the store is told on failure as well as on success.
    drafts->draftsRestored();
}

}  // namespace vk
