/*
 * Collects protective equipment withdrawals into one section per employee and draws them as an A4
 * report to be signed and printed. coletarEntregasEpi makes the sections, the builder sorts them,
 * and render turns them into blocks, each a height and a painter, which the pager spreads over
 * pages. Heights are measured before anything is painted, so a block's painter must use the same
 * fonts and widths as its measurement. Blocks place themselves horizontally with the constants
 * below and receive only their y from the pager.
 */
#include "presentation/features/supplies/utils/epi_entregas_report_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/product_identity.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "platform/print_service.h"
#include "presentation/features/supplies/data/supply_stock_movement.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "utils/pdf_report_company_header.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace vk {

namespace epi_entregas_report_detail {

namespace pp = coupon_pdf_painting;
namespace pager = pdf_block_pager;
using pager::PdfBlock;

// A4 width in points. The usable width kWidth is 595.28 - 24 - 24 = 547.28, and every block is
// laid out against it, so it must agree with the page format given to the print service.
constexpr double kPageW = 595.28;
constexpr double kLeft = 24;
constexpr double kRight = 24;
constexpr double kTop = 24;
constexpr double kBottom = 36;
constexpr double kWidth = kPageW - kLeft - kRight;
// The employee's box: its border, the padding inside it and the table's fixed columns.
constexpr double kPad = 8;
// 547.28 less 8 on each side leaves 531.28 for the name, the table and the signing line.
constexpr double kInner = kWidth - 2 * kPad;
constexpr double kQtdW = 60;
constexpr double kDataW = 70;
constexpr double kCellPad = 3;
constexpr double kGapBlocos = 14;
const QColor kBoxBorder(0x9C, 0xA3, 0xAF);
const QColor kHeaderFill(0xE5, 0xE7, 0xEB);
const QColor kFooterText(0x37, 0x41, 0x51);

// Measuring and painting both take their font from here, which keeps heights true to what is
// drawn.
QFont font(double size, bool bold) {
    return pp::reportFont(size, bold);
}

// Height of a single line, for texts that are drawn without wrapping.
double lineH(double size, bool bold) {
    return pp::lineHeightOf(font(size, bold));
}

// Has a height and an empty painter, so it only pushes the next block down.
PdfBlock gap(double h) {
    return {h, {}, false, {}};
}

// The box's left and right edges over [y, y + h]; its top and bottom close it where it starts
// and ends, so a box spread over pages stays open at the break.
void bordas(pp::PtPainter& p, double y, double h, bool topo, bool base) {
    // Each block of a box draws its own stretch of the two sides; stacked without gaps, the
    // stretches join into one line. A gap block between them would break it.
    p.setPen(QPen(kBoxBorder, 0.8));
    p.drawLine(QPointF(kLeft, y), QPointF(kLeft, y + h));
    p.drawLine(QPointF(kLeft + kWidth, y), QPointF(kLeft + kWidth, y + h));
    if (topo) p.drawLine(QPointF(kLeft, y), QPointF(kLeft + kWidth, y));
    if (base) p.drawLine(QPointF(kLeft, y + h), QPointF(kLeft + kWidth, y + h));
}

// A text with its own size and weight. alturaDe measures a list of these and desenhar paints it.
struct Linha {
    QString text;
    double size = 8;
    bool bold = false;
};

// Must stay in step with desenhar: the same font and the same width, or the column would overlap
// what follows it.
double alturaDe(const QList<Linha>& linhas, double width) {
    double h = 0;
    for (const Linha& l : linhas) h += pp::wrappedHeightOf(font(l.size, l.bold), l.text, width);
    return h;
}

// Stacks the lines from the top of the area, each wrapped to its width. The area's height is not
// used and nothing is clipped to it, so the caller has to reserve the height with alturaDe.
void desenhar(pp::PtPainter& p, const QList<Linha>& linhas, const QRectF& area, Qt::Alignment align,
              const QColor& cor = Qt::black) {
    double at = area.top();
    for (const Linha& l : linhas) {
        const double h = pp::wrappedHeightOf(font(l.size, l.bold), l.text, area.width());
        p.setFont(font(l.size, l.bold));
        p.setPen(cor);
        p.drawText(QRectF(area.left(), at, area.width(), h), int(align) | Qt::AlignTop | Qt::TextWordWrap,
                   l.text);
        at += h;
    }
}

// The name on the left, the badge on the right; with the table's header row under it when the
// box opens (or opens again on a new page).
PdfBlock cabecalhoBloco(const EpiEntregaColaboradorSecao& secao, bool topo) {
    const QString cracha =
        QStringLiteral("Crachá: ") + (secao.cracha.isEmpty() ? QStringLiteral("-") : secao.cracha);
    const double crachaW = pp::advanceOf(font(10, true), cracha) + 2;
    // The badge is measured first and the name wraps in what remains: a badge text 90 wide gives
    // crachaW 92 and nomeW 531.28 - 92 - 8 = 431.28. The floor of 40 keeps a very long badge from
    // leaving the name no width.
    const double nomeW = std::max(40.0, kInner - crachaW - 8);
    const double nomeH = pp::wrappedHeightOf(font(12, true), secao.nome, nomeW);
    const double h = kPad + std::max(nomeH, lineH(10, true)) + 6;
    // The painter runs after this function has returned, so it captures by value; taking the name
    // alone spares it a copy of the whole section with its items.
    const QString nome = secao.nome;
    // The true after the painter is keepWithNext: the name must not be left at the foot of a page
    // without its table.
    return {h,
            [=](pp::PtPainter& p, double y) {
                bordas(p, y, h, topo, false);
                p.setPen(Qt::black);
                p.setFont(font(12, true));
                p.drawText(QRectF(kLeft + kPad, y + kPad, nomeW, nomeH),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, nome);
                p.setFont(font(10, true));
                p.drawText(QRectF(kLeft + kPad, y + kPad, kInner, lineH(10, true)),
                           Qt::AlignRight | Qt::AlignTop, cracha);
            },
            true,
            {}};
}

// One table row of the box: "EPI" takes what the two fixed columns leave.
PdfBlock linhaTabela(const QStringList& cells, bool header) {
    const double size = header ? 8 : 9;
    const QFont f = font(size, header);
    // The columns are 401.28, 60 and 70 wide, adding up to kInner.
    const QList<double> widths{kInner - kQtdW - kDataW, kQtdW, kDataW};
    double h = 0;
    // The tallest cell sets the row's height, each text being measured at its column's width less
    // the padding on both sides. value(i) gives an empty string for a missing cell instead of
    // failing.
    for (int i = 0; i < 3; ++i)
        h = std::max(h, pp::wrappedHeightOf(f, cells.value(i), widths[i] - 2 * kCellPad));
    h += 2 * kCellPad;
    return {h,
            [=](pp::PtPainter& p, double y) {
                // The table stands 8 points inside the box, so the row's own borders don't cover
                // the box's sides and these are drawn separately.
                bordas(p, y, h, false, false);
                double x = kLeft + kPad;
                for (int i = 0; i < 3; ++i) {
                    const QRectF cell(x, y, widths[i], h);
                    // The fill comes first, since it would hide the text and the cell's border if
                    // painted later.
                    if (header) p.fillRect(cell, kHeaderFill);
                    p.setFont(font(size, header));
                    p.setPen(Qt::black);
                    const int align =
                        (i == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextWordWrap;
                    p.drawText(cell.adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad), align,
                               cells.value(i));
                    // The outline goes over the text already drawn, so the brush has to be off or
                    // the rectangle could be filled on top of it.
                    p.setPen(QPen(Qt::black, 1));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cell);
                    x += widths[i];
                }
            },
            false,
            {}};
}

// The signing space, the line and "Assinatura: " under it; it closes the box.
PdfBlock assinatura() {
    const QString texto = QStringLiteral("Assinatura: ") + QString(30, QLatin1Char('_'));
    const double textoH = lineH(9, false);
    // From the top: 22 of room to sign, the 0.6 line, 3 of space, the text and the bottom padding.
    // The painter's offsets, 22 and then 3.6, follow the same sum and must change with it.
    const double h = 22 + 0.6 + 3 + textoH + kPad;
    return {h,
            [=](pp::PtPainter& p, double y) {
                bordas(p, y, h, false, true);
                const double linhaY = y + 22;
                p.setPen(QPen(Qt::black, 0.6));
                p.drawLine(QPointF(kLeft + kPad, linhaY), QPointF(kLeft + kPad + kInner, linhaY));
                p.setPen(Qt::black);
                p.setFont(font(9, false));
                p.drawText(QRectF(kLeft + kPad, linhaY + 3.6, kInner, textoH), Qt::AlignLeft | Qt::AlignTop,
                           texto);
            },
            false,
            {}};
}

// A pen stroke is centred on its path, so the line runs half a thickness down and stays inside the
// block: regua(0.5, 10) is 10.5 high with its line at y + 0.25.
PdfBlock regua(double espessura, double espacoDepois) {
    return {espessura + espacoDepois,
            [=](pp::PtPainter& p, double y) {
                p.setPen(QPen(Qt::black, espessura));
                p.drawLine(QPointF(kLeft, y + espessura / 2), QPointF(kLeft + kWidth, y + espessura / 2));
            },
            false,
            {}};
}

// Trade name, else corporate name, else a fixed name, so the result is not empty and the company
// column has a heading whenever it is shown.
QString nomeEmpresa(const CompanyProfile& empresa) {
    const QString fantasia = empresa.tradeName.trimmed();
    if (!fantasia.isEmpty()) return fantasia;
    const QString razao = empresa.corporateName.trimmed();
    return razao.isEmpty() ? QStringLiteral("Varkendal") : razao;
}

// Joins only the parts that are filled in, so no separator is left dangling. A number without a
// street is dropped, and city and state form one part of their own, joined by " - ".
QString enderecoEmpresa(const CompanyProfile& e) {
    QStringList partes;
    const QString rua = e.street.trimmed();
    const QString numero = e.number.trimmed();
    if (!rua.isEmpty()) partes << (numero.isEmpty() ? rua : rua + QStringLiteral(", ") + numero);
    if (!e.district.trimmed().isEmpty()) partes << e.district.trimmed();
    QStringList cidade;
    if (!e.city.trimmed().isEmpty()) cidade << e.city.trimmed();
    if (!e.state.trimmed().isEmpty()) cidade << e.state.trimmed();
    if (!cidade.isEmpty()) partes << cidade.join(QStringLiteral(" - "));
    if (!e.cep.trimmed().isEmpty()) partes << QStringLiteral("CEP ") + e.cep.trimmed();
    return partes.join(QStringLiteral(" · "));
}

// Returns an empty string when there is no phone, mobile or e-mail; render then leaves the line
// out.
QString contatoEmpresa(const CompanyProfile& e) {
    QStringList partes;
    if (!e.phone.trimmed().isEmpty()) partes << QStringLiteral("Tel. ") + e.phone.trimmed();
    if (!e.mobile.trimmed().isEmpty()) partes << QStringLiteral("Cel. ") + e.mobile.trimmed();
    if (!e.email.trimmed().isEmpty()) partes << e.email.trimmed();
    return partes.join(QStringLiteral(" · "));
}

// Page 1's header: the company column (when shown) and the title column on the right.
PdfBlock cabecalhoPagina(const QList<Linha>& empresa, const QList<Linha>& titulo) {
    double tituloW = 0;
    for (const Linha& l : titulo)
        tituloW = std::max(tituloW, pp::advanceOf(font(l.size, l.bold), l.text) + 2);
    // The title column is as wide as its widest line, up to 60% of the page's usable width,
    // 328.37. A widest line of 200 makes it 202 and leaves the company 547.28 - 202 - 12 = 333.28.
    // Both heights are taken after this cap because it may make a title line wrap.
    tituloW = std::min(tituloW, kWidth * 0.6);
    const double empresaW = kWidth - tituloW - 12;
    const double h = std::max(alturaDe(empresa, empresaW), alturaDe(titulo, tituloW));
    return {h + 6,
            [=](pp::PtPainter& p, double y) {
                desenhar(p, empresa, QRectF(kLeft, y, empresaW, h), Qt::AlignLeft);
                desenhar(p, titulo, QRectF(kLeft + kWidth - tituloW, y, tituloW, h), Qt::AlignRight);
            },
            false,
            {}};
}

// Takes the page because the text names its number and the page count, so it has to be made anew
// for each page. The two texts differ in size and are aligned to a common bottom edge.
PdfBlock rodape(const pager::PageContext& page) {
    const QString marca = QStringLiteral("Varkendal — ") + product::slogan();
    const QString pagina = QStringLiteral("Página %1 de %2").arg(page.number).arg(page.count);
    const double h = std::max(lineH(7, true), lineH(8, false));
    return {h + 3,
            [=](pp::PtPainter& p, double y) {
                p.setFont(font(7, true));
                p.setPen(kFooterText);
                p.drawText(QRectF(kLeft, y + 3, kWidth, h), Qt::AlignLeft | Qt::AlignBottom, marca);
                p.setFont(font(8, false));
                p.setPen(Qt::black);
                p.drawText(QRectF(kLeft, y + 3, kWidth, h), Qt::AlignRight | Qt::AlignBottom, pagina);
            },
            false,
            {}};
}

QString itemDe(const JsonObject& m) {
    namespace k = supply_movement;
    const Json& raw = m.json();
    const auto nome = raw.find(k::kItemNome);
    // A null name counts as missing and gives "Item #7" for id 7; a name that is present is used
    // as it stands.
    if (nome != raw.end() && !nome->is_null()) return suppliesTextOf(m, k::kItemNome);
    return QStringLiteral("Item #") + suppliesTextOf(m, k::kItemId);
}

// The local moment of the withdrawal; none when absent or unreadable.
std::optional<QDateTime> dataDe(const JsonObject& m) {
    const QString text = suppliesTextOf(m, supply_movement::kDataMovimentacao).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseApiDateTime(text);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    // Only the day is printed, so the zone matters: 01:00 UTC is 22:00 of the previous day at
    // UTC-3.
    return parsed->toLocalTime();
}

}  // namespace epi_entregas_report_detail

// Groups by the displayed name, so records with equal names share a section, and within it the
// items keep the order of the input.
QList<EpiEntregaColaboradorSecao> coletarEntregasEpi(const QList<JsonObject>& retiradas) {
    namespace d = epi_entregas_report_detail;
    namespace k = supply_movement;
    QMap<QString, EpiEntregaColaboradorSecao> grupos;  // QString's order is code-unit order
    for (const JsonObject& m : retiradas) {
        if (suppliesTextOf(m, k::kOrigem) != k::kOrigemEpiFuncionario) continue;
        QString nome = destinatarioRetirada(m);
        if (nome.isEmpty()) nome = QStringLiteral("Não identificado");
        // Creates the section when the name is first met. The reference stays valid for the rest
        // of the pass, as nothing else is inserted into the map.
        EpiEntregaColaboradorSecao& secao = grupos[nome];
        secao.nome = nome;
        const QString cracha = crachaRetirada(m);
        if (secao.cracha.isEmpty() && !cracha.isEmpty()) secao.cracha = cracha;
        EpiEntregaItemLinha linha;
        linha.item = d::itemDe(m);
        linha.quantidade =
            m.contains(k::kQuantidade) ? suppliesTextOf(m, k::kQuantidade) : QStringLiteral("-");
        linha.data = d::dataDe(m);
        secao.itens.append(linha);
    }
    return grupos.values();
}

EpiEntregasReportPdfBuilder::EpiEntregasReportPdfBuilder(QString periodo,
                                                         QList<EpiEntregaColaboradorSecao> secoes,
                                                         CompanyProfile empresa)
    : m_periodo(std::move(periodo)), m_secoes(std::move(secoes)), m_empresa(std::move(empresa)) {
    // Callers may pass sections in any order. The comparison is by code unit, the same order the
    // map above gives: "Zeca" comes before "ana", and "Álvaro" after both. Being stable, it leaves
    // sections of equal name in the order given.
    std::stable_sort(m_secoes.begin(), m_secoes.end(),
                     [](const EpiEntregaColaboradorSecao& a, const EpiEntregaColaboradorSecao& b) {
                         return QString::compare(a.nome, b.nome, Qt::CaseSensitive) < 0;
                     });
}

QString EpiEntregasReportPdfBuilder::nomeArquivoSugerido(const QString& periodo) {
    static const QRegularExpression outros(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression sublinhados(QStringLiteral("_+"));
    QString limpo = periodo;
    limpo.replace(outros, QStringLiteral("_"));
    // An underscore is an allowed character, so the first pass can leave one beside a replacement:
    // "a_ b" becomes "a__b" there and "a_b" here.
    limpo.replace(sublinhados, QStringLiteral("_"));
    return QStringLiteral("relatorio_entrega_epi_") + limpo + QStringLiteral(".pdf");
}

// Emits the name, the header row, one row per item and the signature, in that order. A section
// without items still works: the last block before the signature is then the header row.
QList<pdf_block_pager::PdfBlock> EpiEntregasReportPdfBuilder::blocoColaborador(
    const EpiEntregaColaboradorSecao& secao) {
    namespace d = epi_entregas_report_detail;
    const QStringList titulos{QStringLiteral("EPI"), QStringLiteral("Qtd"), QStringLiteral("Data")};
    // Opened on a new page inside the table: the name again (box edges only) and the header row.
    auto continuacao = std::make_shared<pdf_block_pager::PdfBlock>();
    {
        // Built once and shared by all item rows. The painter holds copies of both blocks, so it
        // outlives this scope, and the combined height equals the offset of the header plus its
        // own height.
        const pdf_block_pager::PdfBlock nome = d::cabecalhoBloco(secao, true);
        const pdf_block_pager::PdfBlock header = d::linhaTabela(titulos, true);
        continuacao->height = nome.height + header.height;
        continuacao->paint = [nome, header](coupon_pdf_painting::PtPainter& p, double y) {
            nome.paint(p, y);
            header.paint(p, y + nome.height);
        };
    }
    QList<pdf_block_pager::PdfBlock> out{d::cabecalhoBloco(secao, true)};
    pdf_block_pager::PdfBlock header = d::linhaTabela(titulos, true);
    // Keeps the header row from standing alone at the foot of a page, parted from the first item.
    header.keepWithNext = true;
    out.append(header);
    for (const EpiEntregaItemLinha& l : secao.itens) {
        pdf_block_pager::PdfBlock row = d::linhaTabela(
            {l.item, l.quantidade, l.data ? fmt::date(l.data->date()) : QStringLiteral("-")}, false);
        // Set on item rows only: the name and header blocks already show what the continuation
        // would repeat.
        row.repeatOnBreak = continuacao;
        out.append(row);
    }
    // The last row goes with the signing line, so a page never starts with a bare signature.
    out.last().keepWithNext = true;
    out.append(d::assinatura());
    return out;
}

QByteArray EpiEntregasReportPdfBuilder::render(bool mostrarEmpresa, const QDateTime& emitidoEm) const {
    namespace d = epi_entregas_report_detail;
    namespace pager = pdf_block_pager;
    // Stays empty when the company is hidden; its column then measures 0 high and the title sets
    // the header's height, still on the right.
    QList<d::Linha> empresa;
    if (mostrarEmpresa) {
        empresa.append({d::nomeEmpresa(m_empresa), 13, true});
        if (!m_empresa.cnpj.trimmed().isEmpty())
            empresa.append({QStringLiteral("CNPJ: ") + m_empresa.cnpj.trimmed(), 9, false});
        const QString endereco = d::enderecoEmpresa(m_empresa);
        if (!endereco.isEmpty()) empresa.append({endereco, 8, false});
        const QString contato = d::contatoEmpresa(m_empresa);
        if (!contato.isEmpty()) empresa.append({contato, 8, false});
    }
    const QList<d::Linha> titulo{{QStringLiteral("RELATÓRIO DE ENTREGA DE EPI"), 13, true},
                                 {QStringLiteral("Período: ") + m_periodo, 9, false},
                                 {QStringLiteral("Emitido em ") + fmt::dateTime(emitidoEm), 8, false}};
    const QList<pager::PdfBlock> primeiro{d::cabecalhoPagina(empresa, titulo), d::regua(0.5, 10)};
    // Pages after the first get an empty header list, so the company and title take no room there.
    const pager::PageBlocks header = [primeiro](const pager::PageContext& page) {
        return page.first() ? primeiro : QList<pager::PdfBlock>{};
    };
    const pager::PageBlocks footer = [](const pager::PageContext& page) {
        return QList<pager::PdfBlock>{d::gap(6), d::regua(0.4, 0), d::rodape(page)};
    };
    QList<pager::PdfBlock> body;
    // Without sections the report is still a document, with one sentence in place of the boxes.
    if (m_secoes.isEmpty()) {
        const QString vazio = QStringLiteral("Nenhuma entrega de EPI encontrada no período selecionado.");
        const double h = d::lineH(10, false);
        body.append({h,
                     [vazio, h](coupon_pdf_painting::PtPainter& p, double y) {
                         p.setFont(d::font(10, false));
                         p.setPen(Qt::black);
                         p.drawText(QRectF(d::kLeft, y, d::kWidth, h), Qt::AlignLeft | Qt::AlignTop, vazio);
                     },
                     false,
                     {}});
    }
    for (int i = 0; i < m_secoes.size(); ++i) {
        // Gaps go between boxes only: three sections get two gaps.
        if (i > 0) body.append(d::gap(d::kGapBlocos));
        body += blocoColaborador(m_secoes[i]);
    }
    pager::PageSetup setup;
    // The margins must be the constants the blocks draw with, since the painters use kLeft and
    // kWidth directly.
    setup.marginLeft = d::kLeft;
    setup.marginRight = d::kRight;
    setup.marginTop = d::kTop;
    setup.marginBottom = d::kBottom;
    setup.title = QStringLiteral("Relatório de entrega de EPI");
    return pager::render(setup, header, footer, body);
}

QCoro::Task<QByteArray> EpiEntregasReportPdfBuilder::build() const {
    // The clock is read before the wait, so the issue time is the moment the report was asked for.
    // The builder must stay alive until the task ends, because render uses its members after the
    // wait.
    const QDateTime emitidoEm = Clock::instance().now();
    const bool mostrar = co_await CompanyPreferences::getShowCompanyDataOnPdfReports();
    co_return render(mostrar, emitidoEm);
}

// The parameters are taken by value so that the coroutine owns them across its waits, whatever the
// caller does with its own.
QCoro::Task<void> imprimirRelatorioEntregasEpi(QList<EpiEntregaColaboradorSecao> secoes,
                                               CompanyProfile empresa, QString periodo) {
    // periodo is copied, not moved, because the file name below needs it again.
    const EpiEntregasReportPdfBuilder builder(periodo, std::move(secoes), std::move(empresa));
    const QByteArray pdf = co_await builder.build();
    // Whatever page the dialog settles on, the document is the A4 one already built.
    const PdfLayoutCallback layout = [pdf](PdfPageFormat) -> QCoro::Task<QByteArray> { co_return pdf; };
    // Portrait A4 in points, its width equal to the kPageW the blocks were laid out for.
    PdfPageFormat a4;
    a4.width = 595.28;
    a4.height = 841.89;
    co_await PrintService::instance().layoutPdf(EpiEntregasReportPdfBuilder::nomeArquivoSugerido(periodo),
                                                layout, a4);
}

}  // namespace vk
