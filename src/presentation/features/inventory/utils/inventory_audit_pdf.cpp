/*
 * Lays out a physical stock count as a paged PDF with a repeated header, a summary, a table of
 * materials and a page number. The helpers return blocks that pair a height measured beforehand
 * with a function that paints at a given y; render lines these blocks up and leaves page breaks to
 * the pager. build gathers the clock time and the company profile before it calls render.
 * inventoryAuditPdfLayout wraps this in a callback that starts a fresh builder at each call. The
 * table lines come from a saved session or from a count in hand, through the two static linhasFrom
 * functions.
 */
#include "presentation/features/inventory/utils/inventory_audit_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "utils/pdf_block_pager.h"

#include <cmath>
#include <memory>

namespace vk {

namespace inventory_audit_pdf_detail {

namespace pp = coupon_pdf_painting;
namespace pager = pdf_block_pager;
using pager::PdfBlock;

constexpr double kMargin = 24;
// 595.28 points is the width of an A4 page, which leaves 547.28 between the margins. Blocks are
// measured and painted with this width, so it must agree with the margins render sets.
constexpr double kWidth = 595.28 - 2 * kMargin;
constexpr double kCellPad = 3;
// Differences of doubles can leave a tiny remainder, as 0.1 + 0.2 - 0.3 does (about 5.6e-17).
// Without a tolerance such a line would print a sign and count as a difference.
constexpr double kEqual = 1e-9;
const QColor kHeaderBg(0xE5, 0xE7, 0xEB);
const QColor kBorder(0x9E, 0x9E, 0x9E);
const QColor kNote(0x6B, 0x72, 0x80);

// Takes up height and has no paint function, so it spaces the blocks around it.
PdfBlock gap(double h) {
    return {h, {}, false, {}};
}

// render fills this by position, as in {text, 8, false, align, colour}, so the order of the fields
// matters and the trailing ones may be left to their defaults.
struct Line {
    QString text;
    double size = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

PdfBlock lines(const QList<Line>& content) {
    QList<double> heights;
    double total = 0;
    for (const Line& l : content) {
        // Measured with the same font and width that the painting below uses; if the two drifted
        // apart, wrapped text would be cut or run into the next line.
        const double h = pp::wrappedHeightOf(pp::sansFont(l.size, l.bold), l.text, kWidth);
        heights.append(h);
        total += h;
    }
    // The paint function outlives this call, so it captures copies; references to content or
    // heights would dangle.
    return {total,
            [content, heights](pp::PtPainter& p, double y) {
                for (int i = 0; i < content.size(); ++i) {
                    const Line& l = content[i];
                    p.setFont(pp::sansFont(l.size, l.bold));
                    p.setPen(l.color);
                    p.drawText(QRectF(kMargin, y, kWidth, heights[i]),
                               int(l.align) | Qt::AlignTop | Qt::TextWordWrap, l.text);
                    y += heights[i];
                }
            },
            false,
            {}};
}

PdfBlock divider(double thickness) {
    return {thickness,
            [thickness](pp::PtPainter& p, double y) {
                p.fillRect(QRectF(kMargin, y, kWidth, thickness), Qt::black);
            },
            false,
            {}};
}

// One table row; widths in points, the cells at most two lines.
PdfBlock row(const QList<double>& widths, const QStringList& cells, double size, bool header) {
    const QFont f = pp::sansFont(size, header);
    QStringList shown;
    int most = 1;
    for (int i = 0; i < widths.size(); ++i) {
        // The text gets the column less its padding on both sides. value(i) yields an empty text
        // when there are fewer cells than widths, so a short list leaves blank cells.
        const QString fitted = pp::fitToLines(f, cells.value(i), widths[i] - 2 * kCellPad, 2);
        shown.append(fitted);
        // The fitted text carries its own line breaks, so counting them gives its lines. The
        // tallest cell sets the height of the row: two lines make twice the line height plus 6
        // points of padding.
        most = std::max(most, int(fitted.count(QLatin1Char('\n'))) + 1);
    }
    const double h = most * pp::lineHeightOf(f) + 2 * kCellPad;
    return {h,
            [widths, shown, size, header, h](pp::PtPainter& p, double y) {
                double x = kMargin;
                for (int i = 0; i < widths.size(); ++i) {
                    const QRectF cell(x, y, widths[i], h);
                    // The fill goes first, then the text, then the border, so that nothing painted
                    // later covers the text.
                    if (header) p.fillRect(cell, kHeaderBg);
                    p.setFont(pp::sansFont(size, header));
                    p.setPen(Qt::black);
                    // There is no word wrap flag because shown[i] is already broken into lines;
                    // wrapping again could add a line that h has no room for.
                    p.drawText(cell.adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad),
                               Qt::AlignLeft | Qt::AlignTop, shown[i]);
                    p.setPen(QPen(kBorder, 0.3));
                    // drawRect fills with the current brush, which would paint over the cell's
                    // text.
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cell);
                    x += widths[i];
                }
            },
            false,
            {}};
}

QString dateTimeText(const QDateTime& at) {
    return fmt::ptBr().toString(at.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace inventory_audit_pdf_detail

InventoryAuditPdfBuilder::InventoryAuditPdfBuilder(qint64 id, QString status, QString usuario,
                                                   std::optional<QString> observacao,
                                                   std::optional<QDateTime> dataInicio,
                                                   std::optional<QDateTime> dataFim,
                                                   QList<InventoryAuditPdfLinha> linhas)
    : m_id(id),
      m_status(std::move(status)),
      m_usuario(std::move(usuario)),
      m_observacao(std::move(observacao)),
      m_dataInicio(std::move(dataInicio)),
      m_dataFim(std::move(dataFim)),
      m_linhas(std::move(linhas)) {}

// An incomplete item still makes a line, with a blank code, "Sem nome", "UN" or 0 in place of what
// is missing, so the number of lines matches the objects listed.
QList<InventoryAuditPdfLinha> InventoryAuditPdfBuilder::linhasFromSessionDetail(const JsonObject& detail) {
    QList<InventoryAuditPdfLinha> out;
    for (const JsonObject& item : detail.list("itens")) {
        InventoryAuditPdfLinha l;
        const QVariant codigo = item.variant("codigo");
        l.codigo = codigo.isValid() && !codigo.isNull() ? codigo.toString() : QString();
        const QVariant material = item.variant({"material", "material_nome"});
        l.material =
            material.isValid() && !material.isNull() ? material.toString() : QStringLiteral("Sem nome");
        const QVariant unidade = item.variant("unidade");
        l.unidade = unidade.isValid() && !unidade.isNull() ? unidade.toString() : QStringLiteral("UN");
        l.estoqueSistema = parseNumeric(item.variant("estoque_sistema"));
        l.estoqueReal = parseNumeric(item.variant("estoque_real"));
        // Taken as sent, not recomputed from the two stocks as linhasFromContagem does.
        l.diferenca = parseNumeric(item.variant("diferenca"));
        const QVariant ajustado = item.variant("ajustado");
        // Needs a boolean true; 1 or the text "true" reads as not adjusted.
        l.ajustado = ajustado.typeId() == QMetaType::Bool && ajustado.toBool();
        out.append(l);
    }
    return out;
}

QList<InventoryAuditPdfLinha> InventoryAuditPdfBuilder::linhasFromContagem(
    const QList<QPair<double, InventoryItem>>& contagem) {
    QList<InventoryAuditPdfLinha> out;
    // A positive difference means more was found than the system holds: 12 counted against 10
    // gives 2. The last value marks the line as not adjusted, so ajustados() is 0 for a list built
    // here.
    for (const auto& [real, item] : contagem)
        out.append({item.code, item.name, item.unit, item.quantity, real, real - item.quantity, false});
    return out;
}

QString InventoryAuditPdfBuilder::quantidade(const QString& unidade, double value) {
    return formatQuantityWithUnit(unidade, value);
}

QString InventoryAuditPdfBuilder::diferencaTexto(const QString& unidade, double value) {
    if (std::abs(value) < inventory_audit_pdf_detail::kEqual) return QStringLiteral("0");
    // The sign is written here and the amount formatted without it, so a surplus gets its "+" and
    // a shortage does not get two minus signs.
    return (value > 0 ? QStringLiteral("+") : QStringLiteral("-")) + quantidade(unidade, std::abs(value));
}

int InventoryAuditPdfBuilder::comDiferenca() const {
    int n = 0;
    // Uses the tolerance of diferencaTexto, so a line that prints "0" is not counted.
    for (const InventoryAuditPdfLinha& l : m_linhas)
        if (std::abs(l.diferenca) > inventory_audit_pdf_detail::kEqual) ++n;
    return n;
}

int InventoryAuditPdfBuilder::ajustados() const {
    int n = 0;
    // A line marked adjusted but without a difference is left out, although its column reads
    // "Sim". This keeps the figure from exceeding comDiferenca().
    for (const InventoryAuditPdfLinha& l : m_linhas)
        if (l.ajustado && std::abs(l.diferenca) > inventory_audit_pdf_detail::kEqual) ++n;
    return n;
}

QByteArray InventoryAuditPdfBuilder::render(const QList<PdfCompanyHeaderLine>& companyBlock,
                                            const QDateTime& issuedAt) const {
    namespace d = inventory_audit_pdf_detail;
    namespace pager = pdf_block_pager;
    QList<pager::PdfBlock> header;
    // Without a company block its gap is left out as well, and the page starts at the title.
    if (!companyBlock.isEmpty()) {
        QList<d::Line> company;
        for (const PdfCompanyHeaderLine& l : companyBlock) company.append({l.text, l.sizePt, l.bold});
        header.append(d::lines(company));
        header.append(d::gap(6));
    }
    header.append(d::lines({{QStringLiteral("Inventario fisico #") + QString::number(m_id), 14, true}}));
    header.append(d::gap(4));
    QList<d::Line> info{{QStringLiteral("Status: ") + m_status}};
    if (m_dataInicio) info.append({QStringLiteral("Inicio: ") + d::dateTimeText(*m_dataInicio)});
    if (m_dataFim) info.append({QStringLiteral("Fim: ") + d::dateTimeText(*m_dataFim)});
    info.append({QStringLiteral("Usuario: ") + m_usuario});
    const QString obs = m_observacao.value_or(QString()).trimmed();
    if (!obs.isEmpty()) info.append({QStringLiteral("Obs.: ") + obs});
    info.append({QStringLiteral("Emitido em ") + d::dateTimeText(issuedAt), 8});
    header.append(d::lines(info));
    header.append(d::gap(8));
    header.append(d::divider(0.5));
    header.append(d::gap(6));

    // Holds its own copy of the blocks and returns the same ones whatever the page, so the count's
    // details repeat.
    const pager::PageBlocks headerOf = [header](const pager::PageContext&) { return header; };
    // The total is known once the body has been split into pages, so the text is made from the
    // page context and not beforehand.
    const pager::PageBlocks footerOf = [](const pager::PageContext& page) {
        return QList<pager::PdfBlock>{
            d::gap(6), d::lines({{QStringLiteral("Pagina %1 de %2").arg(page.number).arg(page.count), 8,
                                  false, Qt::AlignRight}})};
    };

    QList<pager::PdfBlock> body;
    const double quarter = d::kWidth / 4;
    const QList<double> summaryWidths{quarter, quarter, quarter, quarter};
    pager::PdfBlock summaryHead = d::row(summaryWidths,
                                         {QStringLiteral("Materiais"), QStringLiteral("Com diferenca"),
                                          QStringLiteral("Ajustados"), QStringLiteral("Total listados")},
                                         8, true);
    summaryHead.keepWithNext = true;
    body.append(summaryHead);
    const QString total = QString::number(m_linhas.size());
    body.append(d::row(summaryWidths,
                       {total, QString::number(comDiferenca()), QString::number(ajustados()), total}, 9,
                       false));
    body.append(d::gap(12));
    pager::PdfBlock heading = d::lines({{QStringLiteral("Conferencia material a material"), 10, true}});
    heading.keepWithNext = true;
    body.append(heading);
    // The gap needs the flag too. Heading, gap, column titles and first line form a chain, and one
    // link without it would let a page end on the heading alone.
    pager::PdfBlock afterHeading = d::gap(6);
    afterHeading.keepWithNext = true;
    body.append(afterHeading);
    // The fixed columns take 48 + 156 + 36 = 240 points, leaving 307.28 for the material's name.
    // Whoever changes a width below must change this sum, or the table no longer ends at the right
    // margin.
    const double flexible = d::kWidth - (48 + 52 * 3 + 36);
    const QList<double> widths{48, flexible, 52, 52, 52, 36};
    const QStringList titles{QStringLiteral("Codigo"),    QStringLiteral("Material"),
                             QStringLiteral("Sistema"),   QStringLiteral("Real"),
                             QStringLiteral("Diferenca"), QStringLiteral("Ajustado")};
    pager::PdfBlock tableHead = d::row(widths, titles, 7, true);
    tableHead.keepWithNext = true;
    body.append(tableHead);
    // A second copy of the column titles, for the pager to draw again when the table continues on
    // a new page. The lines share this one block through the pointer instead of holding a copy
    // each.
    const auto repeated = std::make_shared<pager::PdfBlock>(d::row(widths, titles, 7, true));
    for (const InventoryAuditPdfLinha& l : m_linhas) {
        pager::PdfBlock data =
            d::row(widths,
                   {l.codigo, l.material, quantidade(l.unidade, l.estoqueSistema),
                    quantidade(l.unidade, l.estoqueReal), diferencaTexto(l.unidade, l.diferenca),
                    l.ajustado ? QStringLiteral("Sim") : QStringLiteral("Nao")},
                   7, false);
        data.repeatOnBreak = repeated;
        body.append(data);
    }
    body.append(d::gap(12));
    body.append(d::lines(
        {{QStringLiteral("Documento para conferencia. Ajustes aplicados geram movimentacao de estoque "
                         "com origem AJUSTE vinculada ao inventario."),
          7, false, Qt::AlignLeft, d::kNote}}));

    pager::PageSetup setup;
    // Must stay kMargin, because the blocks paint from x = kMargin and are kWidth wide whatever is
    // set here.
    setup.marginLeft = setup.marginRight = setup.marginTop = setup.marginBottom = d::kMargin;
    setup.title = QStringLiteral("Inventario fisico #") + QString::number(m_id);
    return pager::render(setup, headerOf, footerOf, body);
}

// The coroutine uses the builder's members after its wait, so the builder has to live until the
// task ends.
QCoro::Task<QByteArray> InventoryAuditPdfBuilder::build() {
    // Read before the wait, so the printed time is when the document was asked for, however long
    // the profile takes.
    const QDateTime issuedAt = Clock::instance().now();
    const std::optional<CompanyProfile> profile = co_await PdfReportCompanyHeader::profileSeHabilitado();
    co_return render(PdfReportCompanyHeader::bloco(profile), issuedAt);
}

namespace inventory_audit_pdf_detail {

// A plain function, so the values live in the coroutine's own frame.
QCoro::Task<QByteArray> buildFor(qint64 id, QString status, QString usuario,
                                 std::optional<QString> observacao, std::optional<QDateTime> inicio,
                                 std::optional<QDateTime> fim, QList<InventoryAuditPdfLinha> linhas) {
    InventoryAuditPdfBuilder builder(id, std::move(status), std::move(usuario), std::move(observacao),
                                     std::move(inicio), std::move(fim), std::move(linhas));
    // Awaiting here, instead of returning the task of build(), keeps the local builder alive until
    // the bytes are ready.
    co_return co_await builder.build();
}

}  // namespace inventory_audit_pdf_detail

PdfLayoutCallback inventoryAuditPdfLayout(qint64 id, QString status, QString usuario,
                                          std::optional<QString> observacao,
                                          std::optional<QDateTime> dataInicio,
                                          std::optional<QDateTime> dataFim,
                                          QList<InventoryAuditPdfLinha> linhas) {
    // Captures copies, so the callback can run after the caller's values are gone. They are const
    // inside it and get copied again into buildFor, so a repeated call starts from the full data.
    // The page format is ignored, as the widths are fixed for A4.
    return [=](PdfPageFormat) {
        return inventory_audit_pdf_detail::buildFor(id, status, usuario, observacao, dataInicio, dataFim,
                                                    linhas);
    };
}

}  // namespace vk
