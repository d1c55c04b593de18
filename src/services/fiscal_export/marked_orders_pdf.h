#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One order handed to the detailed orders PDF.
struct MarkedOrderPdfEntry {
    QString orderNumber;
    QString counterpartName;
    double total = 0.0;
    QString typeLabel;  // "Compra" or "Venda"
    std::optional<QDateTime> timestamp;
    QList<JsonObject> items;
};

// An item's number as the marked-orders readers take it: a number directly, a text with every
// comma turned into a point, trimmed and parsed; anything else 0.
double markedPdfNumber(const JsonObject& item, const char* key);
// The first present of "unitPrice", "unit_price", "valor", "valor_unitario", "preco_unitario",
// "preco", read as above.
double resolveMarkedPdfUnitPrice(const JsonObject& item);
// "quantity", else "quantidade".
double resolveMarkedPdfQuantity(const JsonObject& item);
// The first present of "total", "line_total", "valor_total" when above 0, else quantity times
// the unit price.
double resolveMarkedPdfLineTotal(const JsonObject& item);
// The first non-blank of "material", "name", "descricao", "description", "nome_material",
// "material_nome", trimmed; empty when none.
QString resolveMarkedPdfMaterialName(const JsonObject& item);

struct OrdersDetailedPdfOptions {
    bool groupByTransactionType = false;
    std::optional<QString> periodLabel;
    QStringList summaryLines;
};

// An A4 document with 24-pt margins: the title, "Período: " + the period label when given,
// "Quantidade de pedidos: " + count, the summary lines, the per-material summary of purchases
// (and of sales, when there are any), then "DETALHAMENTO POR PEDIDO" with one section per order
// and its lines. Throws when the writer fails.
QByteArray buildOrdersDetailedPdfDocument(const QList<MarkedOrderPdfEntry>& entries, const QString& title,
                                          const OrdersDetailedPdfOptions& options = {});

}  // namespace vk
