#pragma once

// Readers of stored orders and temporary drafts, and the fingerprint of an edit. They read JSON,
// so include this from .cpp files only.
#include "core/json/json.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk::sales_orders {

// --- Value readers shared by the reopening of orders and the draft restore ----------------------
// Empty for none, else the value's text form, trimmed.
QString stringValue(const Json& value);
// Texts with "Z" or a "+hh:mm"/"-hh:mm" offset are read as that zone and given in local time;
// other texts as a local date-time (a blank between date and time counts as "T"). None when
// blank or unreadable.
std::optional<QDateTime> parseDateTime(const Json& value);
// A number above 0, or a text read as a number (pt_BR or plain, the shared reading) above 0.
std::optional<double> parseNullableDouble(const Json& value);
// An integer above 0 (reals truncated, texts read as integers).
std::optional<qint64> parseNullableInt(const Json& value);
// true, 1, "1", "true", "yes", "sim"... (the shared lenient reading); false for none.
bool parseBool(const Json& value);
// The raw id when it reads as an integer above 0; else the id of the first catalogue material
// whose name matches (ignoring case and blanks) and whose id is above 0; else none.
std::optional<qint64> resolveMaterialId(const QList<MaterialItem>& materials, const QString& material,
                                        const Json* rawId);
// Quantities and prices of drafts and order lines: numbers as they are, texts in the shared
// reading ("1.234,56", "1.500", "12.5"); 0 for anything else.
double parseTempDouble(const Json* value);
// "purchase", "sale", "partner" after trimming and lower-casing; none otherwise.
std::optional<SaleFlowType> parseSaleFlowType(const QString& text);

// --- Type words -----------------------------------------------------------------------------------
bool isPurchase(const QString& type);
bool isSale(const QString& type);

// --- Fingerprint of an edit -----------------------------------------------------------------------
// FNV-1a (32 bits) over the UTF-16 code units of the text, as 8 lower-case hexadecimal digits.
QString stableHashHex(const QString& text);
// The compact JSON the fingerprint is taken of: flow, counterparty and the flow's lines.
QByteArray editingSnapshotJson(const QString& counterparty, SaleFlowType flow,
                               const QList<PartnerLine>& partnerLines, const QList<PurchaseLine>& purchases,
                               const QList<SaleLine>& sales);
QString buildEditingSnapshotHash(const QString& counterparty, SaleFlowType flow,
                                 const QList<PartnerLine>& partnerLines, const QList<PurchaseLine>& purchases,
                                 const QList<SaleLine>& sales);
// "<flow>_<order number>_<milliseconds since the epoch, from the program's clock>".
QString buildEditingSessionId(const QString& orderNumber, SaleFlowType flow);

// --- Temporary drafts -----------------------------------------------------------------------------
inline constexpr const char* kPurchaseDraftKey = "compra_temp";
inline constexpr const char* kSaleDraftKey = "venda_temp";

// The editing data a draft carries for the order being edited in that flow.
Json buildDraftEditingMeta(const SalesState& state, SaleFlowType flow);
// The draft texts; none when the flow has no lines (the draft is then removed).
std::optional<QByteArray> encodePurchaseDraft(const SalesState& state);
std::optional<QByteArray> encodeSaleDraft(const SalesState& state);

// What the restore takes from the two stored texts. Each draft is read on its own: an unreadable
// one leaves its flow as it was and does not cancel the other.
struct RestoredDrafts {
    QList<PurchaseLine> purchases;
    QList<SaleLine> sales;
    std::optional<QString> selectedSupplier;
    std::optional<QString> selectedClient;
    std::optional<QString> editingOrderNumber;
    std::optional<QString> editingOriginalOrderNumber;
    std::optional<SaleFlowType> editingFlow;
    std::optional<QDateTime> editingTimestamp;
    std::optional<QString> editingSessionId;
    std::optional<QString> editingSnapshotHash;
    bool restoredPurchaseDraft = false;
    bool restoredSaleDraft = false;
    // Drafts that were present but could not be read (for the log).
    QStringList unreadable;
};
// What the desk holds after the drafts are read over `current`. An edit in progress (an order
// reopened meanwhile) is kept whole, lines and editing fields, and no draft is applied over it.
RestoredDrafts restoreDrafts(const SalesState& current, const std::optional<QString>& purchaseText,
                             const std::optional<QString>& saleText);

// --- Order lines ----------------------------------------------------------------------------------
// The lines of a stored order's items for each flow (non-object items skipped, new ids).
QList<PurchaseLine> purchaseLinesFromItems(const Json& items, const QList<MaterialItem>& materials);
QList<SaleLine> saleLinesFromItems(const Json& items, const QList<MaterialItem>& materials);
QList<PartnerLine> partnerLinesFromItems(const Json& items, const QList<MaterialItem>& materials);

}  // namespace vk::sales_orders
