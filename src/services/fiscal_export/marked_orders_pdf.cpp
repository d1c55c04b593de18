/*
 * Reads loosely keyed order items and draws them as an A4 report, summed by material and then
 * listed order by order. The builder first splits the entries by type label, since that split
 * decides the totals, the notice, the number of summaries and the grouping further down. All
 * drawing goes through one Flow, whose vertical cursor moves down the page and starts a new one
 * when a block does not fit. The summaries and the order tables share the same item readers, but
 * the summaries skip items without a name or a positive quantity, so the two can list different
 * items. The background variant loads the company block first, then runs the same builder on a
 * worker thread.
 */
#include "services/fiscal_export/marked_orders_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "utils/coupon_pdf_painting.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace vk {

namespace marked_orders_pdf_detail {

namespace pp = coupon_pdf_painting;

// A4 in points. With 24-point margins the content is 595.28 - 48 = 547.28 wide, and nothing that
// goes through ensure() starts a block that would cross y = 841.89 - 24 = 817.89, unless it is
// taller than a whole page.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 24.0;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;

double numberOf(const Json& value) {
    // A number the server sent, not one a person typed.
    const double v = json::parseDouble(value);
    // NaN or infinity becomes 0 here, because a single such value would otherwise spread through
    // every sum it enters.
    return std::isfinite(v) ? v : 0.0;
}

// Null counts as absent, but a present value wins even when it later reads as 0: {"unitPrice": 0,
// "valor": 5} yields the 0. The pointer refers into the item's own JSON, so it must not be used
// after the item is gone or changed.
const Json* firstPresent(const JsonObject& item, std::initializer_list<const char*> keys) {
    const Json& o = item.json();
    if (!o.is_object()) return nullptr;
    for (const char* key : keys) {
        const auto it = o.find(key);
        if (it != o.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// A quantity as the tables print it: three decimals.
QString quantityText(double value) {
    return fmt::number(value, 3);
}

// The fraction is a share of the content width, not points; the fractions of one table should add
// up to 1, or the columns end short of the row rules or run past them.
struct Column {
    QString header;
    double fraction = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

// The document flowing down its pages: text lines, tables whose header comes back on each new
// page, boxes.
class Flow {
  public:
    explicit Flow(const QString& title) : m_canvas(kPageWidth, kPageHeight, title) { m_y = kMargin; }

    pp::PtPainter& painter() { return m_canvas.painter(); }

    // Keeps a block whole by moving it to a fresh page. It may reset m_y, so it has to run before
    // any rectangle is computed from m_y.
    void ensure(double height) {
        if (m_y + height <= kPageHeight - kMargin) return;
        m_canvas.newPage();
        m_y = kMargin;
    }

    void line(const QString& text, double size, bool bold, double after = 2.0) {
        const QFont& font = fontFor(size, bold);
        // Measured with the same font and width as the drawing below; if the two differed, the
        // wrapped text would overlap the next block or leave a hole.
        const double height = pp::wrappedHeightOf(font, text, kContentWidth);
        ensure(height);
        auto& p = painter();
        p.setFont(font);
        p.setPen(QColor(0x21, 0x21, 0x21));
        p.drawText(QRectF(kMargin, m_y, kContentWidth, height), Qt::TextWordWrap | Qt::AlignLeft, text);
        m_y += height + after;
    }

    // Short texts side by side, 12 points apart, wrapping to the next line where they do not fit.
    void inlineTexts(const QStringList& texts, double size) {
        const QFont& font = fontFor(size, false);
        const double height = pp::lineHeightOf(font);
        double x = kMargin;
        ensure(height);
        auto& p = painter();
        for (const QString& text : texts) {
            // The extra point is slack for rounding in the measured width, and the cap keeps one
            // long text from reaching into the right margin.
            const double width = std::min(pp::advanceOf(font, text) + 1, kContentWidth);
            // The first test keeps a text that already starts a line where it is, so no empty line
            // appears. The right edge is 24 + 547.28 = 571.28: a text 90 wide at x = 500 would end
            // at 590 and wraps.
            if (x > kMargin && x + width > kMargin + kContentWidth) {
                x = kMargin;
                m_y += height + 2;
                ensure(height);
            }
            p.setFont(font);
            p.setPen(QColor(0x21, 0x21, 0x21));
            p.drawText(QRectF(x, m_y, width, height), Qt::AlignLeft | Qt::AlignTop, text);
            x += width + 12;
        }
        // The cursor has stayed on the top of the last line so far, so that line's height is added
        // once here.
        m_y += height + 4;
    }

    void notice(const QString& text) {
        const QFont& font = fontFor(8, true);
        const double pad = 6;
        // The padding is taken off the width twice before measuring and added to the height twice
        // after, which gives the box 6 points of air on every side of the text.
        const double height = pp::wrappedHeightOf(font, text, kContentWidth - 2 * pad) + 2 * pad;
        ensure(height);
        auto& p = painter();
        // The fill brush is confined to the box; without the restore, later shapes drawn with this
        // painter would be filled too.
        p.save();
        p.setBrush(QColor(0xFF, 0xF3, 0xD6));
        p.setPen(QPen(QColor(0xE0, 0xA0, 0x30), 0.8));
        p.drawRect(QRectF(kMargin, m_y, kContentWidth, height));
        p.restore();
        p.setFont(font);
        p.setPen(QColor(0x5A, 0x3A, 0x00));
        p.drawText(QRectF(kMargin + pad, m_y + pad, kContentWidth - 2 * pad, height - 2 * pad),
                   Qt::TextWordWrap | Qt::AlignLeft, text);
        m_y += height + 6;
    }

    // Draws rows of one fixed height, so the space a row needs is known without measuring its
    // text. The page break is handled in the loop instead of through ensure(), because a new page
    // also needs the header again.
    void table(const QList<Column>& columns, const QList<QStringList>& rows) {
        const QFont& headFont = fontFor(8, true);
        const QFont& cellFont = fontFor(7, false);
        const double headHeight = pp::lineHeightOf(headFont) + 4;
        const double rowHeight = pp::lineHeightOf(cellFont) + 3;
        // Room for the header and one row is asked for together, so a header is not left alone at
        // the foot of a page.
        ensure(headHeight + rowHeight);
        header(columns, headFont, headHeight);
        auto& p = painter();
        for (const QStringList& row : rows) {
            if (m_y + rowHeight > kPageHeight - kMargin) {
                m_canvas.newPage();
                m_y = kMargin;
                header(columns, headFont, headHeight);
            }
            // Set again for each row: the header and the rule under the previous row both leave
            // another pen behind, and the header another font.
            p.setFont(cellFont);
            p.setPen(QColor(0x21, 0x21, 0x21));
            double x = kMargin;
            for (int c = 0; c < columns.size(); ++c) {
                const double width = columns[c].fraction * kContentWidth;
                // A row shorter than the column list gives empty cells, since value() returns an
                // empty string past the end. The text is fitted to one line because the row height
                // has no room for a second; the 6 points are 3 of padding on each side.
                const QString text = pp::fitToLines(cellFont, row.value(c), width - 6, 1);
                p.drawText(QRectF(x + 3, m_y + 1.5, width - 6, rowHeight - 1.5),
                           columns[c].align | Qt::AlignTop, text);
                x += width;
            }
            p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.4));
            p.drawLine(QPointF(kMargin, m_y + rowHeight), QPointF(kMargin + kContentWidth, m_y + rowHeight));
            m_y += rowHeight;
        }
        m_y += 4;
    }

    // Moves the cursor without a page check; the next block's own check takes care of a gap that
    // runs past the bottom.
    void gap(double points) { m_y += points; }
    QByteArray finish() { return m_canvas.finish(); }

  private:
    // Draws at the cursor and moves it below the band. It does not look for room, so the caller
    // must have made sure of it.
    void header(const QList<Column>& columns, const QFont& font, double height) {
        auto& p = painter();
        p.fillRect(QRectF(kMargin, m_y, kContentWidth, height), QColor(0xEE, 0xEE, 0xEE));
        p.setFont(font);
        p.setPen(QColor(0x21, 0x21, 0x21));
        double x = kMargin;
        for (const Column& column : columns) {
            const double width = column.fraction * kContentWidth;
            p.drawText(QRectF(x + 3, m_y + 2, width - 6, height - 2), column.align | Qt::AlignTop,
                       column.header);
            x += width;
        }
        m_y += height;
    }

    // Fonts are built once per size: a long document asks for them thousands of times.
    const QFont& fontFor(double size, bool bold) {
        // Size in tenths of a point, doubled, with the lowest bit for bold: 8 bold gives 80 * 2 +
        // 1 = 161 and 8 regular gives 160, so the two never share an entry.
        const int key = int(size * 10) * 2 + (bold ? 1 : 0);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) it = m_fonts.insert(key, pp::sansFont(size, bold));
        return *it;
    }

    pp::PdfCanvas m_canvas;
    QHash<int, QFont> m_fonts;
    double m_y = 0;
};

// Expects rows already merged and sorted, and prints them in the order given. An empty list still
// gets its title, followed by a short message in place of the table and totals.
void materialSummary(Flow& flow, const QList<MaterialAggregate>& rows, const QString& title,
                     const QString& totalsLabel) {
    flow.gap(4);
    flow.line(title, 12, true, 3);
    if (rows.isEmpty()) {
        flow.line(QStringLiteral("Nenhum material agregado."), 8, false, 4);
        return;
    }
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const MaterialAggregate& row : rows)
        cells.append({row.name, quantityText(row.quantity), fmt::money(row.total)});
    flow.table({{QStringLiteral("Material"), 0.5, Qt::AlignLeft},
                {QStringLiteral("Peso total (kg)"), 0.25, Qt::AlignRight},
                {QStringLiteral("Valor total"), 0.25, Qt::AlignRight}},
               cells);
    // Summed from the unrounded rows, not from the printed cells, so the last digit can differ
    // from a sum done by hand on the page.
    const MaterialSummaryTotals totals = materialSummaryTotals(rows);
    flow.line(totalsLabel + QStringLiteral(": ") + quantityText(totals.totalQuantity) +
                  QStringLiteral(" kg · ") + fmt::money(totals.totalValue),
              9, true, 6);
}

// The total shown is the one the entry carries; it is not recomputed from the items, so it need
// not match the sum of the subtotals below.
void orderSection(Flow& flow, const MarkedOrderPdfEntry& e, const QString& dateTimeFormat) {
    flow.line(QStringLiteral("Pedido ") + e.orderNumber, 11, true, 2);
    flow.line(QStringLiteral("Data: ") +
                  (e.timestamp ? e.timestamp->toString(dateTimeFormat) : QStringLiteral("-")) +
                  QStringLiteral("  ·  Tipo: ") + e.typeLabel + QStringLiteral("  ·  Cliente/Fornecedor: ") +
                  e.counterpartName + QStringLiteral("  ·  Total: ") + fmt::money(e.total),
              8, false, 3);
    if (e.items.isEmpty()) {
        flow.line(QStringLiteral("Sem itens disponíveis."), 8, false);
    } else {
        QList<QStringList> cells;
        cells.reserve(e.items.size());
        for (const JsonObject& item : e.items) {
            // Nothing is filtered here: an item without a name appears as "-" and one with zero
            // quantity keeps its row, although neither counts in the material summaries.
            const QString name = resolveMarkedPdfMaterialName(item);
            cells.append(
                {name.isEmpty() ? QStringLiteral("-") : name, quantityText(resolveMarkedPdfQuantity(item)),
                 fmt::money(resolveMarkedPdfUnitPrice(item)), fmt::money(resolveMarkedPdfLineTotal(item))});
        }
        flow.table({{QStringLiteral("Material"), 0.46, Qt::AlignLeft},
                    {QStringLiteral("Qtd"), 0.18, Qt::AlignRight},
                    {QStringLiteral("Unit."), 0.18, Qt::AlignRight},
                    {QStringLiteral("Subtotal"), 0.18, Qt::AlignRight}},
                   cells);
    }
    flow.gap(14);
}

}  // namespace marked_orders_pdf_detail

// Reads one key only, with no fallback names; a missing or null value gives 0, the same as a real
// zero.
double markedPdfNumber(const JsonObject& item, const char* key) {
    const Json* value = marked_orders_pdf_detail::firstPresent(item, {key});
    return value ? marked_orders_pdf_detail::numberOf(*value) : 0.0;
}

// The order of the keys is the priority, and the search ends at the first one present. Moving a
// key changes the price of items that carry several of them.
double resolveMarkedPdfUnitPrice(const JsonObject& item) {
    const Json* value = marked_orders_pdf_detail::firstPresent(
        item, {"unitPrice", "unit_price", "valor", "valor_unitario", "preco_unitario", "preco"});
    return value ? marked_orders_pdf_detail::numberOf(*value) : 0.0;
}

double resolveMarkedPdfQuantity(const JsonObject& item) {
    const Json* value = marked_orders_pdf_detail::firstPresent(item, {"quantity", "quantidade"});
    return value ? marked_orders_pdf_detail::numberOf(*value) : 0.0;
}

namespace marked_orders_pdf_detail {

// The line total for an item whose quantity is already read.
double lineTotalWith(const JsonObject& item, double quantity) {
    // A total of zero or below is treated as not given: {"total": 0, "quantity": 2, "unitPrice":
    // 5} gives 10. Only the first present key is looked at, so a zero in "total" leads to the
    // product even when "line_total" holds a value.
    if (const Json* value = firstPresent(item, {"total", "line_total", "valor_total"})) {
        const double total = numberOf(*value);
        if (total > 0) return total;
    }
    return quantity * resolveMarkedPdfUnitPrice(item);
}

}  // namespace marked_orders_pdf_detail

double resolveMarkedPdfLineTotal(const JsonObject& item) {
    return marked_orders_pdf_detail::lineTotalWith(item, resolveMarkedPdfQuantity(item));
}

// Unlike the number readers, this one goes on past a present but blank value: {"material": " ",
// "name": "Cobre"} gives "Cobre".
QString resolveMarkedPdfMaterialName(const JsonObject& item) {
    const Json& o = item.json();
    if (!o.is_object()) return {};
    for (const char* key :
         {"material", "name", "descricao", "description", "nome_material", "material_nome"}) {
        const auto it = o.find(key);
        if (it == o.end() || it->is_null()) continue;
        const QString text = json::textForm(*it).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

namespace marked_orders_pdf_detail {

// Adds one item to its material's row (rows keep the order names first appear in).
void addToAggregate(const JsonObject& item, QList<MaterialAggregate>& rows,
                    QHash<QString, qsizetype>& index) {
    QString name = resolveMarkedPdfMaterialName(item);
    if (name.isEmpty()) return;
    const double quantity = resolveMarkedPdfQuantity(item);
    // Drops zero and negative quantities, together with those that could not be read, which arrive
    // here as 0.
    if (!(quantity > 0)) return;
    const double value = lineTotalWith(item, quantity);
    const auto it = index.constFind(name);
    if (it == index.constEnd()) {
        // The size before the append is the position the new row will take, and the name must be
        // copied into the index before the next line moves it away.
        index.insert(name, rows.size());
        rows.append(MaterialAggregate{std::move(name), quantity, value});
    } else {
        MaterialAggregate& row = rows[*it];
        row.quantity += quantity;
        row.total += value;
    }
}

QList<MaterialAggregate> sortedAggregate(QList<MaterialAggregate> rows) {
    // Names that differ only in case stay separate rows but compare equal here; the stable sort
    // keeps them in order of first appearance, so the same input gives the same document.
    std::stable_sort(rows.begin(), rows.end(), [](const MaterialAggregate& a, const MaterialAggregate& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return rows;
}

}  // namespace marked_orders_pdf_detail

QList<MaterialAggregate> aggregateMaterialsByName(const QList<JsonObject>& items) {
    namespace d = marked_orders_pdf_detail;
    QList<MaterialAggregate> rows;
    QHash<QString, qsizetype> index;
    for (const JsonObject& item : items) d::addToAggregate(item, rows, index);
    return d::sortedAggregate(std::move(rows));
}

QList<MaterialAggregate> aggregateMaterialsByName(const QList<MarkedOrderPdfEntry>& entries) {
    namespace d = marked_orders_pdf_detail;
    QList<MaterialAggregate> rows;
    // One index spans all the entries, so a material bought in several orders ends in a single
    // row.
    QHash<QString, qsizetype> index;
    for (const MarkedOrderPdfEntry& e : entries)
        for (const JsonObject& item : e.items) d::addToAggregate(item, rows, index);
    return d::sortedAggregate(std::move(rows));
}

MaterialSummaryTotals materialSummaryTotals(const QList<MaterialAggregate>& rows) {
    MaterialSummaryTotals totals;
    for (const MaterialAggregate& row : rows) {
        totals.totalQuantity += row.quantity;
        totals.totalValue += row.total;
    }
    return totals;
}

QByteArray buildOrdersDetailedPdfDocument(const QList<MarkedOrderPdfEntry>& entries, const QString& title,
                                          const OrdersDetailedPdfOptions& options) {
    namespace d = marked_orders_pdf_detail;
    QList<MarkedOrderPdfEntry> purchases;
    QList<MarkedOrderPdfEntry> sales;
    QList<MarkedOrderPdfEntry> others;
    double purchasesTotal = 0;
    double salesTotal = 0;
    for (const MarkedOrderPdfEntry& e : entries) {
        // The label is compared exactly, so any other spelling lands in others. Those orders add
        // to neither total, yet they still count in the number of orders printed.
        if (e.typeLabel == u"Compra") {
            purchases.append(e);
            purchasesTotal += e.total;
        } else if (e.typeLabel == u"Venda") {
            sales.append(e);
            salesTotal += e.total;
        } else {
            others.append(e);
        }
    }
    // Needs at least one order of both kinds; purchases together with orders of unknown kind are
    // not mixed.
    const bool mixed = !purchases.isEmpty() && !sales.isEmpty();

    d::Flow flow(title);
    if (!options.companyHeader.isEmpty()) {
        for (const PdfCompanyHeaderLine& l : options.companyHeader) flow.line(l.text, l.sizePt, l.bold, 1);
        flow.gap(8);
    }
    flow.line(title, 18, true, 6);
    if (options.periodLabel && !options.periodLabel->isEmpty())
        flow.line(QStringLiteral("Período: ") + *options.periodLabel, 10, false);
    flow.line(QStringLiteral("Quantidade de pedidos: ") + QString::number(entries.size()), 10, false, 4);
    if (mixed) {
        flow.line(QStringLiteral("Compras: ") + QString::number(purchases.size()) +
                      QStringLiteral(" pedido(s) · ") + fmt::money(purchasesTotal),
                  9, false, 1);
        flow.line(QStringLiteral("Vendas: ") + QString::number(sales.size()) +
                      QStringLiteral(" pedido(s) · ") + fmt::money(salesTotal),
                  9, false, 4);
        flow.notice(
            QStringLiteral("Este relatório contém pedidos de COMPRA e VENDA. Os totais e materiais estão "
                           "identificados por tipo em cada pedido."));
    }
    if (!options.summaryLines.isEmpty()) flow.inlineTexts(options.summaryLines, 9);

    if (mixed) {
        d::materialSummary(flow, aggregateMaterialsByName(purchases),
                           QStringLiteral("RESUMO POR MATERIAL - COMPRAS"),
                           QStringLiteral("Totais das compras"));
        d::materialSummary(flow, aggregateMaterialsByName(sales),
                           QStringLiteral("RESUMO POR MATERIAL - VENDAS"),
                           QStringLiteral("Totais das vendas"));
    } else {
        // Outside a mixed set all entries are summed together, those of unknown kind included. A
        // single sale is enough to choose the sales heading; otherwise the purchases heading is
        // used.
        const QList<MaterialAggregate> rows = aggregateMaterialsByName(entries);
        if (!sales.isEmpty())
            d::materialSummary(flow, rows, QStringLiteral("RESUMO POR MATERIAL - VENDAS"),
                               QStringLiteral("Totais das vendas"));
        else
            d::materialSummary(flow, rows, QStringLiteral("RESUMO POR MATERIAL - COMPRAS"),
                               QStringLiteral("Totais das compras"));
    }

    flow.gap(6);
    flow.line(QStringLiteral("DETALHAMENTO POR PEDIDO"), 12, true, 6);
    // Grouping takes effect only in a mixed set. Otherwise the orders keep the caller's sequence
    // and get no kind headings, even with the option on.
    if (options.groupByTransactionType && mixed) {
        // Holds pointers to the three local lists to avoid copying them; a group with no orders is
        // skipped below, heading included.
        const std::pair<QString, const QList<MarkedOrderPdfEntry>*> groups[] = {
            {QStringLiteral("COMPRAS"), &purchases},
            {QStringLiteral("VENDAS"), &sales},
            {QStringLiteral("OUTROS"), &others}};
        for (const auto& [heading, group] : groups) {
            if (group->isEmpty()) continue;
            flow.line(heading, 13, true, 6);
            for (const MarkedOrderPdfEntry& e : *group) d::orderSection(flow, e, options.dateTimeFormat);
        }
    } else {
        for (const MarkedOrderPdfEntry& e : entries) d::orderSection(flow, e, options.dateTimeFormat);
    }
    return flow.finish();
}

QByteArray buildMarkedOrdersPdfDocument(const QList<MarkedOrderPdfEntry>& entries,
                                        const QList<PdfCompanyHeaderLine>& companyHeader) {
    OrdersDetailedPdfOptions options;
    options.groupByTransactionType = true;
    options.companyHeader = companyHeader;
    return buildOrdersDetailedPdfDocument(entries, QStringLiteral("Pedidos selecionados - detalhado"),
                                          options);
}

// The arguments are taken by value because the coroutine suspends, and a reference could outlive
// the caller's object by the time it resumes.
QCoro::Task<QByteArray> buildOrdersDetailedPdfInBackground(QList<MarkedOrderPdfEntry> entries, QString title,
                                                           OrdersDetailedPdfOptions options) {
    const std::optional<CompanyProfile> profile = co_await PdfReportCompanyHeader::profileSeHabilitado();
    // Replaces whatever company block the caller put in the options. This happens before the
    // options are moved into the worker, which then needs nothing from the settings.
    options.companyHeader = PdfReportCompanyHeader::bloco(profile);
    // The worker hands back either the bytes or the writer's failure, so the caller sees it.
    struct Outcome {
        QByteArray bytes;
        QString error;
    };
    QFuture<Outcome> future = QtConcurrent::run(
        [entries = std::move(entries), title = std::move(title), options = std::move(options)]() {
            Outcome out;
            try {
                out.bytes = buildOrdersDetailedPdfDocument(entries, title, options);
            } catch (const std::exception& e) {
                out.error = QString::fromUtf8(e.what());
                // An empty error is what marks success, so a failure without a message needs a
                // text or it would pass as an empty PDF.
                if (out.error.isEmpty()) out.error = QStringLiteral("falha ao gravar o PDF");
            }
            return out;
        });
    const Outcome out = co_await future;
    // Raised again in the awaiting coroutine as a runtime_error; the message survives, the
    // original exception type does not.
    if (!out.error.isEmpty()) throw std::runtime_error(out.error.toStdString());
    co_return out.bytes;
}

}  // namespace vk
