#pragma once

#include "platform/print_service.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"
#include "utils/pdf_report_company_header.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

namespace coupon_pdf_painting {
class PtPainter;
}

// A material's stock origin on A4 portrait: the header with the material, its stock and the
// total identified, then the origin rows in a table of 20 rows a page, numbered across pages,
// the record count under the last page's table.
class InventoryTracePdfBuilder {
  public:
    static constexpr int kRowsPerPage = 20;

    InventoryTracePdfBuilder(QDateTime generatedAt, QString materialCode, QString materialName,
                             QList<InventoryTraceOriginRow> rows, QString unit, double currentStock,
                             double totalIdentified);

    // Reads the company block (when the reports carry the company data) and draws.
    QCoro::Task<QByteArray> build();
    // The document with that company block. Throws when the PDF writer fails.
    QByteArray render(const QList<PdfCompanyHeaderLine>& companyBlock);

    // "12.50 KG": two decimals and a point, the unit or "UN".
    QString qtd(double quantity) const;
    // A purchase time as the trace dialog shows it; the text as it came when it does not read;
    // nothing for an absent or blank one.
    static std::optional<QString> formatarData(const QVariant& value);

  private:
    QList<QList<InventoryTraceOriginRow>> fatiasPorPagina() const;
    double cabecalhoPagina(coupon_pdf_painting::PtPainter& p, double y, int page, int pageCount) const;
    double cabecalhoPaginaContinuacao(coupon_pdf_painting::PtPainter& p, double y, int page,
                                      int pageCount) const;
    double tabelaPagina(coupon_pdf_painting::PtPainter& p, double y,
                        const QList<InventoryTraceOriginRow>& slice, int offset) const;
    double linhaCabecalhoTabela(coupon_pdf_painting::PtPainter& p, double y) const;
    void celulaCabecalho(coupon_pdf_painting::PtPainter& p, const QRectF& cell, const QString& text) const;
    double linhaDado(coupon_pdf_painting::PtPainter& p, double y, const InventoryTraceOriginRow& row,
                     int number) const;
    void celulaDado(coupon_pdf_painting::PtPainter& p, const QRectF& cell, const QString& text) const;
    static QString texto(const QString& value, const QString& fallback = QStringLiteral("-"));
    QStringList dataCells(const InventoryTraceOriginRow& row, int number) const;

    QDateTime m_generatedAt;
    QString m_code;
    QString m_name;
    QList<InventoryTraceOriginRow> m_rows;
    QString m_unit;
    double m_currentStock = 0.0;
    double m_totalIdentified = 0.0;
    QList<PdfCompanyHeaderLine> m_company;
    double m_margin = 20;
};

// The preview's layout callback: whatever page format it offers, the document on A4 portrait.
PdfLayoutCallback inventoryTracePdfLayout(QDateTime generatedAt, QString materialCode, QString materialName,
                                          QList<InventoryTraceOriginRow> rows, QString unit,
                                          double currentStock, double totalIdentified);

}  // namespace vk
