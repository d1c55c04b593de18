#pragma once

#include "core/json/json_object.h"
#include "utils/pdf_report_company_header.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// One order handed to the detailed orders PDF.
struct MarkedOrderPdfEntry {
    QString orderNumber;
    QString counterpartName;
    double total = 0.0;
    QString typeLabel;  // "Compra", "Venda", or "-" when the kind is not known
    std::optional<QDateTime> timestamp;
    QList<JsonObject> items;
};

// One row of a material summary: the summed quantity and line value of one material name.
struct MaterialAggregate {
    QString name;
    double quantity = 0.0;
    double total = 0.0;

    bool operator==(const MaterialAggregate&) const = default;
};

struct MaterialSummaryTotals {
    double totalQuantity = 0.0;
    double totalValue = 0.0;

    bool operator==(const MaterialSummaryTotals&) const = default;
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

// Quantity and value per exact material name; items without a name or without a positive
// quantity stay out. Sorted by the name in lower case.
QList<MaterialAggregate> aggregateMaterialsByName(const QList<JsonObject>& items);
// The same over every item of the entries, entry by entry, read where they are.
QList<MaterialAggregate> aggregateMaterialsByName(const QList<MarkedOrderPdfEntry>& entries);
MaterialSummaryTotals materialSummaryTotals(const QList<MaterialAggregate>& rows);

struct OrdersDetailedPdfOptions {
    bool groupByTransactionType = false;
    std::optional<QString> periodLabel;
    QStringList summaryLines;
    // The company block on top; empty leaves it out.
    QList<PdfCompanyHeaderLine> companyHeader;
    QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
};

// An A4 document with 24-pt margins: the company block, the title, "Período: " + the period
// label when given, "Quantidade de pedidos: " + count, for a set of purchases and sales their
// counts and a notice, the summary lines, the per-material summary (one per kind when both are
// present), then "DETALHAMENTO POR PEDIDO" with one section per order and its lines. Grouped,
// a mixed set lists "COMPRAS", then "VENDAS", then "OUTROS" for orders of no known kind, so
// none is left out. Pure: safe off the UI thread. Throws when the writer fails.
QByteArray buildOrdersDetailedPdfDocument(const QList<MarkedOrderPdfEntry>& entries, const QString& title,
                                          const OrdersDetailedPdfOptions& options = {});
// The marked orders: "Pedidos selecionados - detalhado", grouped by kind.
QByteArray buildMarkedOrdersPdfDocument(const QList<MarkedOrderPdfEntry>& entries,
                                        const QList<PdfCompanyHeaderLine>& companyHeader = {});

// The document drawn off the UI thread, with the company block when the setting shows it.
QCoro::Task<QByteArray> buildOrdersDetailedPdfInBackground(QList<MarkedOrderPdfEntry> entries, QString title,
                                                           OrdersDetailedPdfOptions options);

}  // namespace vk
