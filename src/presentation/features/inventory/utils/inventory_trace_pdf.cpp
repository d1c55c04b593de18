/*
 * Draws the stock-origin report as a PDF and hands it to the print preview as a callback. Each
 * call of the callback goes through buildFor to build, which waits for the company profile, and
 * then to render, which lays out the pages in one run. The drawing methods share one convention:
 * they take the y to start at and return the y where the next block begins. They are const and
 * read m_company and m_margin, so render has to set both before it calls them.
 */
#include "presentation/features/inventory/utils/inventory_trace_pdf.h"

#include "core/formatting/br_format.h"
#include "utils/coupon_pdf_painting.h"

#include <algorithm>

namespace vk {

namespace inventory_trace_pdf_detail {

namespace pp = coupon_pdf_painting;

// A4 in points, 210 by 297 mm at 72 points an inch. Every size and position here, font sizes
// included, is in points.
constexpr double kPageW = 595.28;
constexpr double kPageH = 841.89;
constexpr double kNumberColumn = 16;
constexpr double kCellPad = 2;
constexpr double kBorderWidth = 0.3;
const QColor kBorder(0x9E, 0x9E, 0x9E);
const QColor kHeaderFill(0xE0, 0xE0, 0xE0);

struct Column {
    const char* title;
    // A share of the width left over by the fixed column, not a width: 1.4 gets twice what 0.7
    // gets.
    double factor;  // 0 for the fixed "#" column
};

// The position in this list ties a title and a width to the cell of the same index in dataCells,
// so a column added, removed or moved here needs the same change there.
const Column kColumns[] = {{"#", 0},         {"Pagamento", 1.4},  {"Fornecedor", 1.2}, {"CPF/CNPJ", 1.1},
                           {"Contato", 1.0}, {"Forma pag.", 1.0}, {"Pedido", 0.8},     {"Data", 1.0},
                           {"Saldo", 0.7},   {"Entrada", 0.7},    {"Consumido", 0.7}};
constexpr int kColumnCount = int(std::size(kColumns));

// The columns' widths over the content width: the fixed one first, the rest by their factors.
QList<double> columnWidths(double width) {
    // With a margin of 20 the content is 555.28 wide, which leaves 539.28 after the "#" column.
    // The factors add up to 9.6, so one unit is about 56.2 points and "Pagamento" gets about 78.6.
    // Dividing by the sum keeps the table exactly as wide as the content when a factor changes.
    double factors = 0;
    for (const Column& c : kColumns) factors += c.factor;
    const double flexible = width - kNumberColumn;
    QList<double> out;
    for (const Column& c : kColumns)
        out.append(c.factor == 0 ? kNumberColumn : flexible * c.factor / factors);
    return out;
}

// Lines one under the other from y, each wrapped to the width; the y under the last.
struct Line {
    QString text;
    double size;
    bool bold = false;
};

double drawLines(pp::PtPainter& p, double x, double y, double width, const QList<Line>& lines) {
    for (const Line& l : lines) {
        const QFont f = pp::sansFont(l.size, l.bold);
        // Measured with the same font and width as the drawing below, so the next line starts
        // where this one's wrapped text ends.
        const double h = pp::wrappedHeightOf(f, l.text, width);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(x, y, width, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.text);
        y += h;
    }
    return y;
}

}  // namespace inventory_trace_pdf_detail

InventoryTracePdfBuilder::InventoryTracePdfBuilder(QDateTime generatedAt, QString materialCode,
                                                   QString materialName, QList<InventoryTraceOriginRow> rows,
                                                   QString unit, double currentStock, double totalIdentified)
    : m_generatedAt(std::move(generatedAt)),
      m_code(std::move(materialCode)),
      m_name(std::move(materialName)),
      m_rows(std::move(rows)),
      m_unit(std::move(unit)),
      m_currentStock(currentStock),
      m_totalIdentified(totalIdentified) {}

QString InventoryTracePdfBuilder::qtd(double quantity) const {
    const QString unit = m_unit.trimmed();
    return fmt::number(quantity, 2) + QLatin1Char(' ') + (unit.isEmpty() ? QStringLiteral("UN") : unit);
}

std::optional<QString> InventoryTracePdfBuilder::formatarData(const QVariant& value) {
    // The same reading as the trace dialog, so both show one hour for one entry.
    return formatDateTimeBr(value);
}

QString InventoryTracePdfBuilder::texto(const QString& value, const QString& fallback) {
    const QString t = value.trimmed();
    return t.isEmpty() ? fallback : t;
}

// Cuts the rows into pages in their order: 45 rows give slices of 20, 20 and 5, as mid stops at
// the end of the list. No rows give no slices, which render takes as the sign for the empty
// report.
QList<QList<InventoryTraceOriginRow>> InventoryTracePdfBuilder::fatiasPorPagina() const {
    QList<QList<InventoryTraceOriginRow>> slices;
    for (qsizetype i = 0; i < m_rows.size(); i += kRowsPerPage) slices.append(m_rows.mid(i, kRowsPerPage));
    return slices;
}

// The full header of the first page. The company block comes first and takes no space when it is
// empty; the code line is left out when there is no code. The returned y already holds the gap
// before the table or the empty message.
double InventoryTracePdfBuilder::cabecalhoPagina(coupon_pdf_painting::PtPainter& p, double y, int page,
                                                 int pageCount) const {
    namespace d = inventory_trace_pdf_detail;
    const double width = d::kPageW - 2 * m_margin;
    if (!m_company.isEmpty()) {
        QList<d::Line> company;
        // Turns the company lines into the local type, so one wrapping routine serves both blocks.
        for (const PdfCompanyHeaderLine& l : m_company) company.append({l.text, l.sizePt, l.bold});
        y = d::drawLines(p, m_margin, y, width, company) + 6;
    }
    QList<d::Line> lines{{QStringLiteral("Rastreio de origem do estoque"), 16, true}, {m_name, 12}};
    if (!m_code.isEmpty()) lines.append({QStringLiteral("Codigo: ") + m_code, 10});
    lines.append({QStringLiteral("Pagina %1 de %2").arg(page).arg(pageCount), 9});
    lines.append({QStringLiteral("Gerado em ") +
                      fmt::ptBr().toString(m_generatedAt, QStringLiteral("dd/MM/yyyy HH:mm")),
                  9});
    y = d::drawLines(p, m_margin, y, width, lines) + 8;
    y = d::drawLines(p, m_margin, y, width,
                     {{QStringLiteral("Estoque atual: ") + qtd(m_currentStock), 10, true},
                      {QStringLiteral("Total identificado: ") + qtd(m_totalIdentified), 10, true}});
    return y + 8;
}

// The short header of the second page onwards: title, material and page number. The company, code,
// date and totals stand on the first page only, and the table starts higher here.
double InventoryTracePdfBuilder::cabecalhoPaginaContinuacao(coupon_pdf_painting::PtPainter& p, double y,
                                                            int page, int pageCount) const {
    namespace d = inventory_trace_pdf_detail;
    const double width = d::kPageW - 2 * m_margin;
    y = d::drawLines(p, m_margin, y, width,
                     {{QStringLiteral("Rastreio de origem do estoque (continuacao)"), 11, true},
                      {m_name, 9},
                      {QStringLiteral("Pagina %1 de %2").arg(page).arg(pageCount), 9}});
    return y + 6;
}

// Paints in layers: the fill, the text, then the border. The fill has to come first or it would
// cover the text.
void InventoryTracePdfBuilder::celulaCabecalho(coupon_pdf_painting::PtPainter& p, const QRectF& cell,
                                               const QString& text) const {
    namespace d = inventory_trace_pdf_detail;
    namespace pp = coupon_pdf_painting;
    p.fillRect(cell, d::kHeaderFill);
    const QFont f = pp::sansFont(6.5, true);
    p.setFont(f);
    p.setPen(Qt::black);
    const QRectF inner = cell.adjusted(d::kCellPad, d::kCellPad, -d::kCellPad, -d::kCellPad);
    // The text is fitted here again, with the font and inner width linhaCabecalhoTabela used to
    // measure the row. If one of the two changes alone, the lines drawn no longer match the cell's
    // height.
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, pp::fitToLines(f, text, inner.width(), 2));
    p.setPen(QPen(d::kBorder, d::kBorderWidth));
    // Without a brush drawRect only strokes the outline, so the text just drawn stays visible.
    p.setBrush(Qt::NoBrush);
    p.drawRect(cell);
}

// Expects text that linhaDado has already fitted, line breaks included, and does no wrapping of
// its own. The font has to stay the one linhaDado measures with.
void InventoryTracePdfBuilder::celulaDado(coupon_pdf_painting::PtPainter& p, const QRectF& cell,
                                          const QString& text) const {
    namespace d = inventory_trace_pdf_detail;
    namespace pp = coupon_pdf_painting;
    p.setFont(pp::sansFont(6, false));
    p.setPen(Qt::black);
    p.drawText(cell.adjusted(d::kCellPad, d::kCellPad, -d::kCellPad, -d::kCellPad),
               Qt::AlignLeft | Qt::AlignTop, text);
    p.setPen(QPen(d::kBorder, d::kBorderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRect(cell);
}

// Two passes: the first finds the title with the most lines, the second draws all cells at that
// height, so the row has one straight lower edge.
double InventoryTracePdfBuilder::linhaCabecalhoTabela(coupon_pdf_painting::PtPainter& p, double y) const {
    namespace d = inventory_trace_pdf_detail;
    namespace pp = coupon_pdf_painting;
    const QList<double> widths = d::columnWidths(d::kPageW - 2 * m_margin);
    const QFont f = pp::sansFont(6.5, true);
    int most = 1;
    for (int i = 0; i < d::kColumnCount; ++i) {
        const QString fitted =
            pp::fitToLines(f, QString::fromLatin1(d::kColumns[i].title), widths[i] - 2 * d::kCellPad, 2);
        // Fitted text carries its line breaks, so one break means two lines. Starting from 1 keeps
        // an empty cell one line high.
        most = std::max(most, int(fitted.count(QLatin1Char('\n'))) + 1);
    }
    const double h = most * pp::lineHeightOf(f) + 2 * d::kCellPad;
    double x = m_margin;
    for (int i = 0; i < d::kColumnCount; ++i) {
        celulaCabecalho(p, QRectF(x, y, widths[i], h), QString::fromLatin1(d::kColumns[i].title));
        x += widths[i];
    }
    return y + h;
}

// The cells of one row in the order of kColumns. What a blank shows depends on the column: "-" for
// most texts, nothing for the document and the phone, "Nao informada" for the payment method. The
// remaining balance is written even at 0, while bought and consumed amounts of 0 or below become
// "-".
QStringList InventoryTracePdfBuilder::dataCells(const InventoryTraceOriginRow& row, int number) const {
    return {QString::number(number),
            texto(row.paymentName.value_or(QString())),
            texto(row.supplierName),
            texto(row.document, QString()),
            texto(row.phone, QString()),
            texto(row.paymentMethod, QStringLiteral("Nao informada")),
            texto(row.orderNumber),
            texto(row.purchaseDate.value_or(QString())),
            qtd(row.remaining),
            row.bought > 0 ? qtd(row.bought) : QStringLiteral("-"),
            row.consumed > 0 ? qtd(row.consumed) : QStringLiteral("-")};
}

// Works in two passes like the header row, but keeps the fitted texts from the first one and draws
// those, so each cell is fitted once.
double InventoryTracePdfBuilder::linhaDado(coupon_pdf_painting::PtPainter& p, double y,
                                           const InventoryTraceOriginRow& row, int number) const {
    namespace d = inventory_trace_pdf_detail;
    namespace pp = coupon_pdf_painting;
    const QList<double> widths = d::columnWidths(d::kPageW - 2 * m_margin);
    const QFont f = pp::sansFont(6, false);
    const QStringList cells = dataCells(row, number);
    QStringList shown;
    int most = 1;
    for (int i = 0; i < d::kColumnCount; ++i) {
        // At most two lines a cell: a long name ends in "…".
        const QString fitted = pp::fitToLines(f, cells.value(i), widths[i] - 2 * d::kCellPad, 2);
        shown.append(fitted);
        most = std::max(most, int(fitted.count(QLatin1Char('\n'))) + 1);
    }
    const double h = most * pp::lineHeightOf(f) + 2 * d::kCellPad;
    double x = m_margin;
    for (int i = 0; i < d::kColumnCount; ++i) {
        celulaDado(p, QRectF(x, y, widths[i], h), shown[i]);
        x += widths[i];
    }
    return y + h;
}

// The offset is the count of rows on earlier pages: on the second page it is 20, so its first row
// is numbered 21. The height left on the page is not measured here; the slice size and the two
// lines allowed per cell are what limit the table's height.
double InventoryTracePdfBuilder::tabelaPagina(coupon_pdf_painting::PtPainter& p, double y,
                                              const QList<InventoryTraceOriginRow>& slice, int offset) const {
    y = linhaCabecalhoTabela(p, y);
    for (int i = 0; i < slice.size(); ++i) y = linhaDado(p, y, slice[i], offset + i + 1);
    return y;
}

QByteArray InventoryTracePdfBuilder::render(const QList<PdfCompanyHeaderLine>& companyBlock) {
    namespace d = inventory_trace_pdf_detail;
    namespace pp = coupon_pdf_painting;
    m_company = companyBlock;
    pp::PdfCanvas canvas(d::kPageW, d::kPageH, QStringLiteral("Rastreio - ") + m_name);
    // The painter is borrowed from the canvas, so it is used only while the canvas lives and
    // before finish.
    pp::PtPainter& p = canvas.painter();
    const QList<QList<InventoryTraceOriginRow>> slices = fatiasPorPagina();
    if (slices.isEmpty()) {
        // The margin goes first, since the headers and the column widths are all worked out from
        // it. The empty report uses a wider one than the table.
        m_margin = 24;
        const double y = cabecalhoPagina(p, m_margin, 1, 1);
        const QFont f = pp::sansFont(10, false);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(m_margin, y, d::kPageW - 2 * m_margin, pp::lineHeightOf(f) * 2),
                   Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Nenhuma entrada com saldo identificado."));
        return canvas.finish();
    }
    m_margin = 20;
    const int count = int(slices.size());
    for (int i = 0; i < count; ++i) {
        // The canvas opens with a page ready to draw on, so a new one is asked for from the second
        // slice on.
        if (i > 0) canvas.newPage();
        double y = i == 0 ? cabecalhoPagina(p, m_margin, 1, count)
                          : cabecalhoPaginaContinuacao(p, m_margin, i + 1, count);
        y = tabelaPagina(p, y, slices[i], i * kRowsPerPage);
        // Only the last slice is followed by the count, which covers the rows of all pages and not
        // just this one.
        if (i == count - 1) {
            const QFont f = pp::sansFont(9, true);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QRectF(m_margin, y + 8, d::kPageW - 2 * m_margin, pp::lineHeightOf(f)),
                       Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Total de registros: ") + QString::number(m_rows.size()));
        }
    }
    return canvas.finish();
}

// The profile is the one thing waited for. After it, render runs without suspending, so the
// members it sets cannot change halfway through a document.
QCoro::Task<QByteArray> InventoryTracePdfBuilder::build() {
    const std::optional<CompanyProfile> profile = co_await PdfReportCompanyHeader::profileSeHabilitado();
    co_return render(PdfReportCompanyHeader::bloco(profile));
}

namespace inventory_trace_pdf_detail {

// A plain function, so the values live in the coroutine's own frame.
QCoro::Task<QByteArray> buildFor(QDateTime generatedAt, QString code, QString name,
                                 QList<InventoryTraceOriginRow> rows, QString unit, double stock,
                                 double total) {
    InventoryTracePdfBuilder builder(std::move(generatedAt), std::move(code), std::move(name),
                                     std::move(rows), std::move(unit), stock, total);
    // Awaited here instead of handing the inner task on: build works on the builder, a local of
    // this coroutine, which therefore has to live until build is done.
    co_return co_await builder.build();
}

}  // namespace inventory_trace_pdf_detail

PdfLayoutCallback inventoryTracePdfLayout(QDateTime generatedAt, QString materialCode, QString materialName,
                                          QList<InventoryTraceOriginRow> rows, QString unit,
                                          double currentStock, double totalIdentified) {
    // Captures copies, since the callback runs after this function has returned and its parameters
    // are gone. The captures stay as they are from call to call, so the callback can run again,
    // and each run builds a new document.
    return [=](PdfPageFormat) {
        return inventory_trace_pdf_detail::buildFor(generatedAt, materialCode, materialName, rows, unit,
                                                    currentStock, totalIdentified);
    };
}

}  // namespace vk
