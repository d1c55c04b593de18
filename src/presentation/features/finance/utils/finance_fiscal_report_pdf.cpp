/*
 * Turns the grouped purchases of a day into PDF bytes. The helpers build blocks, each a height
 * measured beforehand plus a function that later paints it at the y it is given, and flags on the
 * blocks tell the pager what must stay together or be repeated. Rendering first works out the
 * day's totals, then decides whether the weight table goes into the last footer or the body, and
 * finally hands header, footer and body to the pager. Since painting comes after the helpers have
 * returned, the paint functions hold copies of what they draw.
 */
#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"

#include "core/formatting/br_format.h"
#include "utils/pdf_block_pager.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace vk {

namespace finance_fiscal_report_pdf_detail {

namespace pp = coupon_pdf_painting;
namespace pager = pdf_block_pager;
using pager::PdfBlock;

constexpr double kMargin = 20;
constexpr double kPageW = 595.28;
// 555.28 points with the values above. Blocks paint at absolute x positions starting at kMargin,
// so this has to agree with the margins that render gives the pager.
constexpr double kWidth = kPageW - 2 * kMargin;
constexpr double kCellPad = 2;
const QColor kBorder(0x9E, 0x9E, 0x9E);
const QColor kHeaderFill(0xE0, 0xE0, 0xE0);
const QColor kNote(0x61, 0x61, 0x61);

QFont font(double size, bool bold, bool italic = false) {
    QFont f = pp::sansFont(size, bold);
    f.setItalic(italic);
    return f;
}

// Has no paint function: the block only takes up height.
PdfBlock gap(double h) {
    return {h, {}, false, {}};
}

// Filled by position in the lists below, as in {text, 9, true}, so changing the order of these
// fields changes what those lists mean.
struct Line {
    QString text;
    double size = 8;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

// Lines one under the other, each wrapped to the full width.
PdfBlock lines(const QList<Line>& content, double spaceBefore = 0, double spaceAfter = 0) {
    // Measured once with the same font and width that the painting uses. A different font or width
    // in one of the two places would make lines overlap or spill out of the height reported to the
    // pager.
    QList<double> heights;
    double total = spaceBefore + spaceAfter;
    for (const Line& l : content) {
        const double h = pp::wrappedHeightOf(font(l.size, l.bold, l.italic), l.text, kWidth);
        heights.append(h);
        total += h;
    }
    return {total,
            [content, heights, spaceBefore](pp::PtPainter& p, double y) {
                // The space before is left here by shifting the first line; the space after exists
                // only in the reported height.
                double at = y + spaceBefore;
                for (int i = 0; i < content.size(); ++i) {
                    const Line& l = content[i];
                    p.setFont(font(l.size, l.bold, l.italic));
                    p.setPen(l.color);
                    p.drawText(QRectF(kMargin, at, kWidth, heights[i]),
                               int(l.align) | Qt::AlignTop | Qt::TextWordWrap, l.text);
                    at += heights[i];
                }
            },
            false,
            {}};
}

struct Column {
    QString header;
    double factor = 1;
    Qt::Alignment align = Qt::AlignLeft;
};

// One row of a table: header cells 7 pt bold on grey, data cells 7 pt at most two lines.
PdfBlock row(const QList<Column>& columns, const QStringList& cells, bool header, double border) {
    double factors = 0;
    for (const Column& c : columns) factors += c.factor;
    QList<double> widths;
    // Dividing by the sum makes the columns fill the full width whatever the factors add up to.
    for (const Column& c : columns) widths.append(kWidth * c.factor / factors);
    const QFont f = font(7, header);
    QStringList shown;
    // Starts at one so that a row whose cells are all empty still has the height of a line.
    int most = 1;
    for (int i = 0; i < columns.size(); ++i) {
        // A row with fewer cells than columns gets empty text for the rest, because value(i)
        // returns a default when out of range. The padding is taken off on both sides, as in the
        // painting, so the text is fitted to the width it really gets.
        const QString fitted = pp::fitToLines(f, cells.value(i), widths[i] - 2 * kCellPad, header ? 4 : 2);
        shown.append(fitted);
        most = std::max(most, int(fitted.count(QLatin1Char('\n'))) + 1);
    }
    // The tallest cell sets the height of the whole row. With one cell on two lines and the others
    // on one, the row is two line heights plus 4 points of padding.
    const double h = most * pp::lineHeightOf(f) + 2 * kCellPad;
    return {h,
            [columns, widths, shown, header, border, h](pp::PtPainter& p, double y) {
                const QFont f = font(7, header);
                double x = kMargin;
                for (int i = 0; i < columns.size(); ++i) {
                    const QRectF cell(x, y, widths[i], h);
                    // The fill goes first because it would cover the text if painted after it.
                    if (header) p.fillRect(cell, kHeaderFill);
                    p.setFont(f);
                    p.setPen(Qt::black);
                    // No word wrap flag here: the line breaks are already in the fitted text, and
                    // wrapping again could give more lines than the row has height for.
                    p.drawText(cell.adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad),
                               int(columns[i].align) | Qt::AlignTop, shown[i]);
                    p.setPen(QPen(kBorder, border));
                    // Without a brush the rectangle is only an outline, so it does not paint over
                    // the text drawn just before.
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cell);
                    x += widths[i];
                }
            },
            false,
            {}};
}

// A table: its header row stays with the first row and comes back above a row that opens a page.
QList<PdfBlock> table(const QList<Column>& columns, const QList<QStringList>& rows, double border) {
    QStringList titles;
    for (const Column& c : columns) titles << c.header;
    PdfBlock head = row(columns, titles, true, border);
    head.keepWithNext = true;
    // A second header row without keepWithNext, shared by all data rows through one pointer
    // instead of a copy in each.
    const auto repeated = std::make_shared<PdfBlock>(row(columns, titles, true, border));
    QList<PdfBlock> out{head};
    for (const QStringList& cells : rows) {
        PdfBlock data = row(columns, cells, false, border);
        data.repeatOnBreak = repeated;
        out.append(data);
    }
    return out;
}

// Blank text becomes "-", so a label is never left with nothing after it.
QString txt(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString quantidade(double value) {
    return fmt::compactNumber(value, 2);
}

QList<PdfBlock> tabelaItens(const FinanceFiscalPedidoLinha& linha) {
    const Qt::Alignment right = Qt::AlignRight;
    const QList<Column> columns{{QStringLiteral("Material"), 2.2},
                                {QStringLiteral("Qtd"), 0.8, right},
                                {QStringLiteral("Unit."), 0.9, right},
                                {QStringLiteral("Total"), 0.9, right}};
    // Cells follow the order of the columns above, since they are matched by position. Unit price
    // and total are printed as the line carries them, not worked out again here.
    QList<QStringList> rows;
    for (const FinanceFiscalItemLinha& item : linha.itens)
        rows.append({item.material, quantidade(item.quantidade), fmt::money(item.valorUnitario),
                     fmt::money(item.total)});
    return table(columns, rows, 0.2);
}

QList<PdfBlock> blocoPedido(const FinanceFiscalPedidoLinha& linha) {
    QList<Line> head{{QStringLiteral("Pedido(s) ") + linha.rotuloPedidos() + QStringLiteral(" | ") +
                          linha.rotuloHoras() + QStringLiteral(" | ") + fmt::money(linha.total),
                      9, true},
                     {QStringLiteral("Pagamento: ") + txt(linha.nomePix) + QStringLiteral(" | Forma: ") +
                          txt(linha.formaPagamento),
                      8}};
    // These details are left out when empty, unlike the payment name and method above, which show
    // a dash.
    if (!linha.cpfCnpj.isEmpty()) head.append({QStringLiteral("CPF/CNPJ: ") + linha.cpfCnpj, 8});
    if (!linha.contato.isEmpty()) head.append({QStringLiteral("Contato: ") + linha.contato, 8});
    if (!linha.chavePix.isEmpty()) head.append({QStringLiteral("Chave PIX: ") + linha.chavePix, 8});
    if (linha.itens.isEmpty()) head.append({QStringLiteral("Sem itens listados."), 8});
    PdfBlock top = lines(head, 4, linha.itens.isEmpty() ? 0 : 2);
    // With items, this block holds on to the table's header row, which in turn holds on to the
    // first data row, so an order's heading is not left alone at the foot of a page. Without items
    // nothing belongs below it, and the page may break there.
    top.keepWithNext = !linha.itens.isEmpty();
    QList<PdfBlock> out{top};
    if (!linha.itens.isEmpty()) out += tabelaItens(linha);
    return out;
}

PdfBlock cabecalhoBeneficiario(const FinanceFiscalFornecedorGrupo& grupo) {
    QList<Line> content{{grupo.nome, 12, true}};
    if (!grupo.cpfCnpj.isEmpty()) content.append({QStringLiteral("CPF/CNPJ: ") + grupo.cpfCnpj, 9});
    content.append({QStringLiteral("Total: ") + fmt::money(grupo.total()) + QStringLiteral(" | ") +
                        QString::number(grupo.quantidadePedidos()) + QStringLiteral(" pedido(s)"),
                    9, true});
    // The heading and its 4-point gap stay with the first order.
    PdfBlock block = lines(content, 0, 4);
    block.keepWithNext = true;
    return block;
}

// One row per payee in the order of the list, the same order in which the detailed sections
// follow.
QList<PdfBlock> resumoFornecedores(const QList<FinanceFiscalFornecedorGrupo>& grupos) {
    const Qt::Alignment right = Qt::AlignRight;
    const QList<Column> columns{{QStringLiteral("Beneficiario"), 2.0},
                                {QStringLiteral("Total"), 1.0, right},
                                {QStringLiteral("Pedidos"), 0.7, right}};
    QList<QStringList> rows;
    for (const FinanceFiscalFornecedorGrupo& g : grupos)
        rows.append({g.nome, fmt::money(g.total()), QString::number(g.quantidadePedidos())});
    return table(columns, rows, 0.3);
}

QList<PdfBlock> conteudoRelatorio(const QList<FinanceFiscalFornecedorGrupo>& grupos) {
    // Without groups this one line is the whole body, so no summary table with only a header
    // appears.
    if (grupos.isEmpty()) return {lines({{QStringLiteral("Nenhuma compra no dia."), 10}})};
    QList<PdfBlock> out = resumoFornecedores(grupos);
    out.append(gap(10));
    for (const FinanceFiscalFornecedorGrupo& g : grupos) {
        out.append(cabecalhoBeneficiario(g));
        for (const FinanceFiscalPedidoLinha& l : g.linhas) out += blocoPedido(l);
        out.append(gap(8));
    }
    return out;
}

PdfBlock rule() {
    // The 0.5-point stroke is centred at 4.25, so it covers 4.0 to 4.5: it stays within the block
    // and leaves 4 points free above it.
    return {4.5,
            [](pp::PtPainter& p, double y) {
                p.setPen(QPen(kBorder, 0.5));
                p.drawLine(QPointF(kMargin, y + 4.25), QPointF(kMargin + kWidth, y + 4.25));
            },
            false,
            {}};
}

// "Pagina N" at the left, the day's totals at the right.
PdfBlock linhaTotais(int page, const TotaisDiaRelatorioFiscal& totais) {
    const QFont bold = font(9, true);
    const QFont plain = font(9, false);
    const double lh1 = pp::lineHeightOf(bold);
    const double lh2 = pp::lineHeightOf(plain);
    const QString left = QStringLiteral("Pagina ") + QString::number(page);
    const QString total = QStringLiteral("Total do dia: ") + fmt::money(totais.totalGeral);
    const QString qty = QStringLiteral("Quantidade total: ") + quantidade(totais.quantidadeTotal);
    return {lh1 + lh2 + 2,
            [=](pp::PtPainter& p, double y) {
                p.setPen(Qt::black);
                p.setFont(bold);
                // Page number and total share one rectangle and are kept apart only by their
                // alignment, which puts both on the same line. The 2 points above them are part of
                // the block's height.
                p.drawText(QRectF(kMargin, y + 2, kWidth, lh1), Qt::AlignLeft | Qt::AlignTop, left);
                p.drawText(QRectF(kMargin, y + 2, kWidth, lh1), Qt::AlignRight | Qt::AlignTop, total);
                p.setFont(plain);
                p.drawText(QRectF(kMargin, y + 2 + lh1, kWidth, lh2), Qt::AlignRight | Qt::AlignTop, qty);
            },
            false,
            {}};
}

// "Peso total por material" and its table; the heading stays with the table's first row.
QList<PdfBlock> pesoPorMaterial(const TotaisDiaRelatorioFiscal& totais) {
    // No materials means no heading either, so callers can add the result without checking.
    if (totais.materiais.isEmpty()) return {};
    PdfBlock titulo = lines({{QStringLiteral("Peso total por material"), 9, true}}, 6, 2);
    titulo.keepWithNext = true;
    QList<QStringList> rows;
    for (const FinanceFiscalItemLinha& m : totais.materiais)
        rows.append({m.material, quantidade(m.quantidade)});
    return QList<PdfBlock>{titulo} +
           table({{QStringLiteral("Material"), 2.0}, {QStringLiteral("Peso total"), 1.0, Qt::AlignRight}},
                 rows, 0.2);
}

// The footer of a page; the last one carries the weight per material only when asked to (a day
// with too many materials for one page has that table at the end of the body instead, so that
// the day's totals still close the last page).
QList<PdfBlock> footerPagina(const pager::PageContext& page, const TotaisDiaRelatorioFiscal& totais,
                             int grupos, bool comPesoPorMaterial) {
    QList<PdfBlock> out{rule()};
    // Pages before the last get a shorter footer with the totals and a continuation note; the
    // count of payees and the weight table are left for the last page.
    if (!page.last()) {
        out.append(linhaTotais(page.number, totais));
        out.append(
            lines({{QStringLiteral("Continua na proxima pagina"), 8, false, true, Qt::AlignRight, kNote}}));
        return out;
    }
    QList<Line> content;
    // A report of a single page carries no page number.
    if (page.count > 1) content.append({QStringLiteral("Pagina ") + QString::number(page.number), 9, true});
    content.append({QStringLiteral("Total geral do dia: ") + fmt::money(totais.totalGeral), 10, true});
    content.append({QStringLiteral("Quantidade total: ") + quantidade(totais.quantidadeTotal), 9});
    content.append({QString::number(grupos) + QStringLiteral(" pagamento(s)"), 9});
    out.append(lines(content, 2));
    if (comPesoPorMaterial) out += pesoPorMaterial(totais);
    return out;
}

}  // namespace finance_fiscal_report_pdf_detail

FinanceFiscalReportPdfBuilder::FinanceFiscalReportPdfBuilder(QDateTime dataRelatorio,
                                                             QList<FinanceFiscalFornecedorGrupo> grupos,
                                                             QDateTime geradoEm)
    : m_dataRelatorio(std::move(dataRelatorio)),
      m_grupos(std::move(grupos)),
      m_geradoEm(std::move(geradoEm)) {}

// Adds up the day and merges items of the same material over all payees. Names are compared
// trimmed and in lower case, while the first spelling met is the one shown. For example, "Cobre"
// with 10 for 300.00 and "cobre " with 30 for 1000.00 become one "Cobre" with 40 for 1300.00, at a
// unit price of 32.50.
TotaisDiaRelatorioFiscal FinanceFiscalReportPdfBuilder::calcularTotaisDia(
    const QList<FinanceFiscalFornecedorGrupo>& grupos) {
    TotaisDiaRelatorioFiscal totais;
    // Holds positions in the materials list rather than pointers, because appending can move the
    // entries. The positions are only good until the sort, which therefore has to come after the
    // loops.
    QHash<QString, qsizetype> where;
    for (const FinanceFiscalFornecedorGrupo& g : grupos) {
        for (const FinanceFiscalPedidoLinha& l : g.linhas)
            for (const FinanceFiscalItemLinha& item : l.itens) {
                totais.quantidadeTotal += item.quantidade;
                const QString key = item.material.trimmed().toLower();
                const auto found = where.constFind(key);
                if (found == where.constEnd()) {
                    where.insert(key, totais.materiais.size());
                    totais.materiais.append(item);
                    continue;
                }
                FinanceFiscalItemLinha& k = totais.materiais[*found];
                const double q = k.quantidade + item.quantidade;
                const double t = k.total + item.total;
                // The merged price is the average weighted by quantity. When the summed quantity
                // is zero or negative the earlier price stays, which also avoids dividing by zero.
                k.valorUnitario = q > 0 ? t / q : k.valorUnitario;
                k.quantidade = q;
                k.total = t;
            }
        // The money total comes from the groups, not from the item totals added up above.
        totais.totalGeral += g.total();
    }
    // Compares character codes, not the rules of a language: capitals come before small letters,
    // so "Zinco" sorts ahead of "alumínio".
    std::stable_sort(totais.materiais.begin(), totais.materiais.end(),
                     [](const FinanceFiscalItemLinha& a, const FinanceFiscalItemLinha& b) {
                         return QString::compare(a.material, b.material, Qt::CaseSensitive) < 0;
                     });
    return totais;
}

QByteArray FinanceFiscalReportPdfBuilder::render(const QList<PdfCompanyHeaderLine>& blocoEmpresa) const {
    namespace d = finance_fiscal_report_pdf_detail;
    namespace pager = pdf_block_pager;
    // Once per document: every footer shows the same day totals.
    const TotaisDiaRelatorioFiscal totais = calcularTotaisDia(m_grupos);
    const int grupos = int(m_grupos.size());

    QList<d::Line> company;
    for (const PdfCompanyHeaderLine& l : blocoEmpresa) company.append({l.text, l.sizePt, l.bold});
    QList<d::Line> title{{QStringLiteral("Relatorio Fiscal - Compras do Dia"), 15, true},
                         {QStringLiteral("Data: ") + fmt::date(m_dataRelatorio.date()), 10},
                         {QStringLiteral("Gerado em ") + fmt::dateTime(m_geradoEm), 9}};
    // The company lines and the title appear on the first page only; later pages start with a
    // 4-point gap. With no company lines their block is left out, so it leaves no empty space.
    QList<pager::PdfBlock> firstHeader;
    if (!company.isEmpty()) firstHeader.append(d::lines(company, 0, 8));
    firstHeader.append(d::lines(title, 0, 8));
    const pager::PageBlocks header = [firstHeader](const pager::PageContext& page) {
        return page.first() ? firstHeader : QList<pager::PdfBlock>{d::gap(4)};
    };
    pager::PageSetup setup;
    setup.marginLeft = setup.marginRight = setup.marginTop = setup.marginBottom = d::kMargin;
    setup.title = QStringLiteral("Relatorio Fiscal - ") + fmt::date(m_dataRelatorio.date());
    // The weight per material closes the last footer while that footer fits on a later page;
    // past that it ends the body, breaking between rows like every other table.
    const pager::PageContext ultimaDeVarias{2, 2};
    // Measured as page 2 of 2, which is last but not first. That footer includes the page number
    // line, so this is the tallest form the last footer takes.
    const double altura = pager::heightOf(d::footerPagina(ultimaDeVarias, totais, grupos, true));
    // The space is the page height less 20 points of margin at top and bottom and the 4-point
    // header of a later page. A footer taller than that could not fit on any page.
    const bool pesoNoRodape = altura <= setup.height - setup.marginTop - setup.marginBottom -
                                            pager::heightOf(header(ultimaDeVarias));
    const pager::PageBlocks footer = [totais, grupos, pesoNoRodape](const pager::PageContext& page) {
        return d::footerPagina(page, totais, grupos, pesoNoRodape);
    };
    QList<pager::PdfBlock> body = d::conteudoRelatorio(m_grupos);
    // Goes by the same flag as the footer, so the weight table is printed in exactly one of the
    // two places.
    if (!pesoNoRodape) body += d::pesoPorMaterial(totais);
    return pager::render(setup, header, footer, body);
}

QCoro::Task<QByteArray> FinanceFiscalReportPdfBuilder::build() {
    // The profile is the only thing waited for; totals and layout run in one go once it has
    // arrived.
    const std::optional<CompanyProfile> profile = co_await PdfReportCompanyHeader::profileSeHabilitado();
    const QList<PdfCompanyHeaderLine> bloco = PdfReportCompanyHeader::bloco(profile);
    co_return render(bloco);
}

namespace finance_fiscal_report_pdf_detail {

// A plain function, so the values live in the coroutine's own frame.
QCoro::Task<QByteArray> buildFor(QDateTime dataRelatorio, QList<FinanceFiscalFornecedorGrupo> grupos,
                                 QDateTime geradoEm) {
    // The builder must outlive the wait inside build(), which goes on using its members after
    // resuming. As a local of this coroutine it stays alive until the bytes are returned.
    FinanceFiscalReportPdfBuilder builder(std::move(dataRelatorio), std::move(grupos), std::move(geradoEm));
    co_return co_await builder.build();
}

}  // namespace finance_fiscal_report_pdf_detail

PdfLayoutCallback financeFiscalReportPdfLayout(QDateTime dataRelatorio,
                                               QList<FinanceFiscalFornecedorGrupo> grupos,
                                               QDateTime geradoEm) {
    // The callback keeps its own copies and passes fresh ones on each call, so it can run more
    // than once and prints the same generation time each time. It is not a coroutine itself:
    // captures live in the lambda object, which might be gone before a suspended coroutine
    // resumes. The page format it receives is ignored.
    return [dataRelatorio, grupos, geradoEm](PdfPageFormat) {
        return finance_fiscal_report_pdf_detail::buildFor(dataRelatorio, grupos, geradoEm);
    };
}

}  // namespace vk
