#pragma once

#include "domain/entities/inventory_item.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

class JsonObject;

// A number as the trace reads it: a number unchanged; anything else as text, trimmed, every ","
// read as "." (so "1234,5" is 1234.5 but "1.234,5" does not read); 0 when it does not read.
double parseNumeric(const QVariant& value);
// A purchase time: through parseApiDateTime as "dd/MM/yyyy HH:mm"; a text that does not read as
// it came, trimmed; nothing for an absent or blank value.
std::optional<QString> formatDateTimeBr(const QVariant& value);

// One purchase entry of a material's stock, as the server traced it (first in, first out).
struct InventoryTraceOriginRow {
    QString supplierName;  // "nomeFornecedor"
    QString payeeName;     // "beneficiario", "nomeBeneficiario", "nome_beneficiario"
    // "nomePagamento", else "pagamento"; absent when neither came.
    std::optional<QString> paymentName;
    QString document;
    QString phone;
    QString paymentMethod;
    double remaining = 0.0;               // "quantidadeRemanescente", else "quantidade"
    double bought = 0.0;                  // "quantidadeOriginal"
    double consumed = 0.0;                // "quantidadeConsumida"
    std::optional<QString> purchaseDate;  // already formatted
    QString orderNumber;

    // The supplier, else the payee (neither counting when it reads "não identificado"), else
    // the payment name, else "Não identificado".
    QString displayName() const;
    // The payment name, "Não identificado" when none came.
    QString paymentLabel() const;
    // "Pagamento: ..." when the payment name is not blank and is not the display name.
    std::optional<QString> paymentLine() const;
    // "Pedido 12 · 05/03/2026 14:30", either half alone; none without both.
    std::optional<QString> orderLine() const;

    bool operator==(const InventoryTraceOriginRow&) const = default;
};

// A material's stock origin: read once from the trace answer, shown by the dialog and printed by
// the PDF.
struct InventoryTraceOrigin {
    InventoryItem item;
    QString material;
    QString unit;
    double currentStock = 0.0;
    bool traceable = false;
    double totalIdentified = 0.0;
    double divergence = 0.0;
    bool historyComplete = false;
    // None when the answer had no list of origins.
    std::optional<QList<InventoryTraceOriginRow>> origins;

    static InventoryTraceOrigin fromAnswer(const JsonObject& answer, const InventoryItem& item);

    QList<InventoryTraceOriginRow> rows() const { return origins.value_or(QList<InventoryTraceOriginRow>{}); }
    // What the rows still hold.
    double remainingTotal() const;
    // The remaining total when above 0, else the current stock.
    double shareDenominator() const;
    // A row's share of the stock (0 without a denominator).
    double shareOf(const InventoryTraceOriginRow& row) const;
    // The warning under the explanation: a divergence above 0.05 with its size, or the missing
    // history; none otherwise (and none when not traceable).
    std::optional<QString> warning() const;
    // "3 entrada(s) · total 12.00 KG".
    QString summaryLine() const;
    // Quantities with the trace's unit ("UN" when blank).
    QString quantity(double value) const;

    bool operator==(const InventoryTraceOrigin&) const = default;
};

// "42.5%": the share times 100 with one decimal and a point.
QString traceSharePercent(double share);

}  // namespace vk
