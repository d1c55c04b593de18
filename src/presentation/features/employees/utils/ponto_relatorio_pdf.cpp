/*
 * Builds the time-control report as a PDF, one section per employee, out of blocks that carry a
 * height and a painter. The detail helpers measure texts and make the basic blocks; the builder
 * combines them into page header, employee box, summary, daily table and closing balance. render()
 * lays the blocks out once to learn which section each page belongs to, then renders them with
 * that knowledge in the header. build() supplies the issue time and the company-data preference,
 * and pontoRelatorioPdfLayout() wraps it as a callback. Measuring and painting must use the same
 * fonts and widths, or texts would not fit their blocks.
 */
#include "presentation/features/employees/utils/ponto_relatorio_pdf.h"

#include "core/product_identity.h"
#include "core/time/clock.h"
#include "utils/coupon_pdf_painting.h"

#include <QPainterPath>

#include <algorithm>
#include <memory>
#include <vector>

namespace vk {

namespace ponto_relatorio_pdf_detail {

namespace pp = coupon_pdf_painting;
namespace pager = pdf_block_pager;
using pager::PdfBlock;

// A4 in points, the unit of the measures below. The side margins leave a kLargura of 547.28.
constexpr double kPaginaW = 595.28;
constexpr double kPaginaH = 841.89;
constexpr double kEsq = 24;
constexpr double kDir = 24;
constexpr double kTopo = 24;
constexpr double kBase = 36;
constexpr double kLargura = kPaginaW - kEsq - kDir;
constexpr double kPad = 8;
constexpr double kCelPad = 3;
// The daily table's fixed columns; "Batidas" takes what they leave.
constexpr double kColData = 72;
constexpr double kColTrab = 36;
constexpr double kColEsp = 36;
constexpr double kColSaldo = 44;
constexpr double kColSituacao = 52;

const QColor kSaldoPos(0x16, 0x65, 0x34);
const QColor kSaldoNeg(0x99, 0x1B, 0x1B);
const QColor kHeaderBg(0xE5, 0xE7, 0xEB);
const QColor kBoxBorder(0x9C, 0xA3, 0xAF);
const QColor kCinzaEscuro(0x37, 0x41, 0x51);
const QColor kCinza(0x6B, 0x72, 0x80);
const QColor kFundoBox(0xF9, 0xFA, 0xFB);
const QColor kFundoSaldo(0xF3, 0xF4, 0xF6);

QFont fonte(double size, bool bold) {
    return pp::reportFont(size, bold);
}

double alturaLinha(double size, bool bold) {
    return pp::lineHeightOf(fonte(size, bold));
}

struct LinhaTexto {
    QString text;
    double size = 9;
    bool bold = false;
    QColor cor = Qt::black;
};

// Measures with the font and wrapping width desenharTextos() paints with, so the height reserved
// matches the height used; a change to one has to be made in the other.
double alturaTextos(const QList<LinhaTexto>& linhas, double largura) {
    double h = 0;
    for (const LinhaTexto& l : linhas) h += pp::wrappedHeightOf(fonte(l.size, l.bold), l.text, largura);
    return h;
}

void desenharTextos(pp::PtPainter& p, const QList<LinhaTexto>& linhas, const QRectF& area,
                    Qt::Alignment align) {
    double y = area.top();
    for (const LinhaTexto& l : linhas) {
        const double h = pp::wrappedHeightOf(fonte(l.size, l.bold), l.text, area.width());
        p.setFont(fonte(l.size, l.bold));
        p.setPen(l.cor);
        p.drawText(QRectF(area.left(), y, area.width(), h), int(align) | Qt::AlignTop | Qt::TextWordWrap,
                   l.text);
        y += h;
    }
}

PdfBlock espaco(double h) {
    return {h, {}, false, {}};
}

PdfBlock divisor(double espessura, double depois) {
    // The line is centred half its thickness below y, so the stroke stays inside the block:
    // divisor(0.5, 10) is 10.5 high with the line at y + 0.25. The painter captures by value
    // because it runs after this function has returned; the other blocks' painters do the same.
    return {espessura + depois,
            [=](pp::PtPainter& p, double y) {
                p.setPen(QPen(Qt::black, espessura));
                p.drawLine(QPointF(kEsq, y + espessura / 2), QPointF(kEsq + kLargura, y + espessura / 2));
            },
            false,
            {}};
}

// A rounded box; with a border only when `borda` is given.
void caixa(pp::PtPainter& p, const QRectF& r, const QColor& fundo, std::optional<QColor> borda) {
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    // Keeps the fill and pen set here from carrying over into whatever is painted next.
    p.save();
    p.setBrush(fundo);
    if (borda)
        p.setPen(QPen(*borda, 0.8));
    else
        p.setPen(Qt::NoPen);
    p.drawPath(path);
    p.restore();
}

// A heading kept with what follows it.
PdfBlock titulo(const QString& texto, double antes) {
    const double h = alturaLinha(10, true);
    // The gap above the text belongs to the block, so antes enters both the height and the
    // painter's y.
    return {antes + h + 4,
            [=](pp::PtPainter& p, double y) {
                p.setFont(fonte(10, true));
                p.setPen(Qt::black);
                p.drawText(QRectF(kEsq, y + antes, kLargura, h), Qt::AlignLeft | Qt::AlignTop, texto);
            },
            true,
            {}};
}

struct Coluna {
    double largura;
    Qt::Alignment align;
};

double alturaCelula(const QFont& f, const QString& texto, double largura) {
    double h = 0;
    // Each line is measured on its own because it can wrap on its own: of two punches in a cell,
    // one that wraps once makes the cell three lines high. The width is reduced by the same
    // padding the painter takes off.
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        h += pp::wrappedHeightOf(f, linha, largura - 2 * kCelPad);
    return h;
}

// One table row: every cell framed, vertically centred, shaded for a header row.
PdfBlock linhaTabela(const QList<Coluna>& colunas, const QStringList& textos, double size, bool header) {
    const QFont f = fonte(size, header);
    double h = 0;
    // The tallest cell sets the height of the whole row. value(i) gives an empty text when textos
    // is shorter than colunas, so a missing cell is still framed.
    for (int i = 0; i < colunas.size(); ++i)
        h = std::max(h, alturaCelula(f, textos.value(i), colunas[i].largura));
    // Has to come before the painter is created, which copies h as it stands then; the frame thus
    // includes the padding that the text rectangle gives up.
    h += 2 * kCelPad;
    return {h,
            [=](pp::PtPainter& p, double y) {
                double x = kEsq;
                for (int i = 0; i < colunas.size(); ++i) {
                    const QRectF cel(x, y, colunas[i].largura, h);
                    if (header) p.fillRect(cel, kHeaderBg);
                    p.setFont(fonte(size, header));
                    p.setPen(Qt::black);
                    p.drawText(cel.adjusted(kCelPad, kCelPad, -kCelPad, -kCelPad),
                               int(colunas[i].align) | Qt::AlignVCenter | Qt::TextWordWrap, textos.value(i));
                    p.setPen(QPen(kBoxBorder, 0.5));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cel);
                    x += colunas[i].largura;
                }
            },
            false,
            {}};
}

QList<Coluna> colunasResumo() {
    QList<Coluna> out;
    for (int i = 0; i < 5; ++i) out.append({kLargura / 5, Qt::AlignHCenter});
    return out;
}

QList<Coluna> colunasDiarias() {
    // The five fixed columns take 240 of the 547.28, which leaves 307.28 here. The table thus
    // spans the full width, and widening a fixed column narrows this one.
    const double batidas = kLargura - kColData - kColTrab - kColEsp - kColSaldo - kColSituacao;
    return {{kColData, Qt::AlignLeft},   {batidas, Qt::AlignLeft},      {kColTrab, Qt::AlignHCenter},
            {kColEsp, Qt::AlignHCenter}, {kColSaldo, Qt::AlignHCenter}, {kColSituacao, Qt::AlignLeft}};
}

PdfBlock rodape(const pager::PageContext& pagina) {
    const QString marca = QStringLiteral("Varkendal") + QStringLiteral(" — ") + product::slogan();
    const QString numero = QStringLiteral("Página %1 de %2").arg(pagina.number).arg(pagina.count);
    const double h = std::max(alturaLinha(7, true), alturaLinha(8, false));
    // The number's measured width plus 2, and a further gap of 8, come off the left text's
    // rectangle so that it ends before the page number begins.
    const double numeroW = pp::advanceOf(fonte(8, false), numero) + 2;
    return {h + 3,
            [=](pp::PtPainter& p, double y) {
                p.setFont(fonte(7, true));
                p.setPen(kCinzaEscuro);
                p.drawText(QRectF(kEsq, y + 3, kLargura - numeroW - 8, h), Qt::AlignLeft | Qt::AlignBottom,
                           marca);
                p.setFont(fonte(8, false));
                p.setPen(Qt::black);
                p.drawText(QRectF(kEsq, y + 3, kLargura, h), Qt::AlignRight | Qt::AlignBottom, numero);
            },
            false,
            {}};
}

// The section's display name: the name unless blank or the CPF text itself.
QString nomeExibicao(const PontoRelatorioColaboradorSecao& s) {
    // A blank name, or one that repeats the CPF, gives back the formatted CPF; blocoColaborador()
    // recognises a section without a name by that equality.
    const QString nome = s.nome.trimmed();
    return nome.isEmpty() || nome == s.cpfFormatado ? s.cpfFormatado : nome;
}

// The builder is held by the task itself, so a caller's callback may go before it ends.
QCoro::Task<QByteArray> construir(std::shared_ptr<const PontoRelatorioPdfBuilder> builder) {
    co_return co_await builder->build();
}

}  // namespace ponto_relatorio_pdf_detail

namespace prp_d = ponto_relatorio_pdf_detail;

PontoRelatorioPdfBuilder::PontoRelatorioPdfBuilder(QString periodoRotulo,
                                                   QList<PontoRelatorioColaboradorSecao> secoes,
                                                   CompanyProfile empresa)
    : m_periodoRotulo(std::move(periodoRotulo)), m_secoes(std::move(secoes)), m_empresa(std::move(empresa)) {}

QString PontoRelatorioPdfBuilder::nomeEmpresa(const CompanyProfile& empresa) {
    // Trade name first, then corporate name, then a fixed text, so the result is never empty.
    const QString fantasia = empresa.tradeName.trimmed();
    if (!fantasia.isEmpty()) return fantasia;
    const QString razao = empresa.corporateName.trimmed();
    return razao.isEmpty() ? QStringLiteral("Varkendal") : razao;
}

QString PontoRelatorioPdfBuilder::contatoEmpresa(const CompanyProfile& e) {
    QStringList partes;
    // Blank fields are left out before joining, so the separator stands only between two values. A
    // company without contacts gives an empty text, for which the header adds no line.
    if (!e.phone.trimmed().isEmpty()) partes << QStringLiteral("Tel. ") + e.phone.trimmed();
    if (!e.mobile.trimmed().isEmpty()) partes << QStringLiteral("Cel. ") + e.mobile.trimmed();
    if (!e.email.trimmed().isEmpty()) partes << e.email.trimmed();
    return partes.join(QStringLiteral(" · "));
}

QString PontoRelatorioPdfBuilder::enderecoEmpresa(const CompanyProfile& e) {
    QStringList partes;
    const QString rua = e.street.trimmed();
    const QString numero = e.number.trimmed();
    // A number without its street says nothing.
    if (!rua.isEmpty()) partes << (numero.isEmpty() ? rua : rua + QStringLiteral(", ") + numero);
    if (!e.district.trimmed().isEmpty()) partes << e.district.trimmed();
    // City and state are joined first so that they form a single part, as in "Centro · Recife -
    // PE"; either may also stand alone.
    QStringList cidade;
    if (!e.city.trimmed().isEmpty()) cidade << e.city.trimmed();
    if (!e.state.trimmed().isEmpty()) cidade << e.state.trimmed();
    if (!cidade.isEmpty()) partes << cidade.join(QStringLiteral(" - "));
    if (!e.cep.trimmed().isEmpty()) partes << QStringLiteral("CEP ") + e.cep.trimmed();
    return partes.join(QStringLiteral(" · "));
}

QColor PontoRelatorioPdfBuilder::corSaldo(const QString& saldo) {
    // The first character of the formatted balance decides: "+01:30" and "-00:15" get their
    // colours, while a text without a sign stays black.
    if (saldo.startsWith(QLatin1Char('+'))) return prp_d::kSaldoPos;
    if (saldo.startsWith(QLatin1Char('-'))) return prp_d::kSaldoNeg;
    return Qt::black;
}

QList<pdf_block_pager::PdfBlock> PontoRelatorioPdfBuilder::cabecalhoEmpresa(const CompanyProfile& empresa,
                                                                            bool mostrarEmpresa,
                                                                            const QString& periodoRotulo,
                                                                            const QDateTime& emitidoEm,
                                                                            int secao, int totalSecoes) {
    namespace d = prp_d;
    QList<d::LinhaTexto> esquerda;
    // Without company data the left column stays empty and the right one alone sets the header's
    // height.
    if (mostrarEmpresa) {
        esquerda.append({nomeEmpresa(empresa), 13, true});
        const QString razao = empresa.corporateName.trimmed();
        const QString fantasia = empresa.tradeName.trimmed();
        // The corporate name gets a line of its own only when a different trade name already heads
        // the column; otherwise nomeEmpresa() has shown it.
        if (!razao.isEmpty() && !fantasia.isEmpty() && razao != fantasia) esquerda.append({razao, 9, false});
        if (!empresa.cnpj.trimmed().isEmpty())
            esquerda.append({QStringLiteral("CNPJ: ") + empresa.cnpj.trimmed(), 9, false});
        const QString endereco = enderecoEmpresa(empresa);
        if (!endereco.isEmpty()) esquerda.append({endereco, 8, false});
        const QString contato = contatoEmpresa(empresa);
        if (!contato.isEmpty()) esquerda.append({contato, 8, false});
    }
    QList<d::LinhaTexto> direita{
        {QStringLiteral("Relatorio de Ponto"), 13, true},
        {QStringLiteral("Periodo: ") + periodoRotulo, 9, false},
        {QStringLiteral("Emitido em ") + emitidoEm.toString(QStringLiteral("dd/MM/yyyy HH:mm")), 8, false}};
    // The total is the same for all pages, so this line stands on each of them or on none, and it
    // does not make the header's height vary.
    if (totalSecoes > 1)
        direita.append({QStringLiteral("Colaborador %1 de %2").arg(secao).arg(totalSecoes), 8, false});
    double direitaW = 0;
    // The right column is as wide as its longest text plus 2, but at most half the width, 273.64.
    // A longest text of 150 gives 152 and leaves 547.28 - 152 - 12 = 383.28 for the left column.
    // Past the limit the text wraps, and alturaTextos() counts the added lines.
    for (const d::LinhaTexto& l : direita)
        direitaW = std::max(direitaW, coupon_pdf_painting::advanceOf(d::fonte(l.size, l.bold), l.text) + 2);
    direitaW = std::min(direitaW, d::kLargura * 0.5);
    const double esquerdaW = d::kLargura - direitaW - 12;
    const double h = std::max(d::alturaTextos(esquerda, esquerdaW), d::alturaTextos(direita, direitaW));
    pdf_block_pager::PdfBlock linha{
        h + 6,
        [=](coupon_pdf_painting::PtPainter& p, double y) {
            d::desenharTextos(p, esquerda, QRectF(d::kEsq, y, esquerdaW, h), Qt::AlignLeft);
            d::desenharTextos(p, direita, QRectF(d::kEsq + d::kLargura - direitaW, y, direitaW, h),
                              Qt::AlignRight);
        },
        false,
        {}};
    return {linha, d::divisor(0.5, 10)};
}

pdf_block_pager::PdfBlock PontoRelatorioPdfBuilder::blocoColaborador(
    const PontoRelatorioColaboradorSecao& secao) {
    namespace d = prp_d;
    const QString nome = d::nomeExibicao(secao);
    // Without a name the CPF line takes the heading's place below, in bold 12 instead of plain 9.
    const bool comNome = nome != secao.cpfFormatado;
    QList<d::LinhaTexto> linhas{{QStringLiteral("Dados do colaborador"), 9, true, d::kCinzaEscuro}};
    if (comNome) linhas.append({nome, 12, true});
    const QString cpf = QStringLiteral("CPF/PIS: ") + secao.cpfFormatado;
    linhas.append(comNome ? d::LinhaTexto{cpf, 9, false} : d::LinhaTexto{cpf, 12, true});
    if (secao.codigo)
        linhas.append({QStringLiteral("Cod. funcionario: ") + QString::number(*secao.codigo), 9, false});
    // The texts are measured at the width inside the padding, 531.28, which is also the width they
    // are painted in.
    const double interna = d::kLargura - 2 * d::kPad;
    const double h = d::alturaTextos(linhas, interna) + 2 * d::kPad;
    pdf_block_pager::PdfBlock bloco{
        h,
        [=](coupon_pdf_painting::PtPainter& p, double y) {
            d::caixa(p, QRectF(d::kEsq, y, d::kLargura, h), d::kFundoBox, d::kBoxBorder);
            d::desenharTextos(p, linhas, QRectF(d::kEsq + d::kPad, y + d::kPad, interna, h - 2 * d::kPad),
                              Qt::AlignLeft);
        },
        false,
        {}};
    return bloco;
}

QList<pdf_block_pager::PdfBlock> PontoRelatorioPdfBuilder::conteudoColaborador(
    const PontoRelatorioColaboradorSecao& secao) {
    namespace d = prp_d;
    QList<pdf_block_pager::PdfBlock> out;
    pdf_block_pager::PdfBlock box = blocoColaborador(secao);
    // Starts the employee on a new page; render() depends on this when it gives each page a single
    // section.
    box.pageBreakBefore = true;
    out.append(box);

    out.append(d::titulo(QStringLiteral("Resumo do periodo"), 10));
    const QList<d::Coluna> resumo = d::colunasResumo();
    pdf_block_pager::PdfBlock resumoHeader = d::linhaTabela(
        resumo,
        {QStringLiteral("Horas trab."), QStringLiteral("Horas esp."), QStringLiteral("Saldo periodo"),
         QStringLiteral("Extra"), QStringLiteral("Falta/desconto")},
        8, true);
    // The title already holds on to this row, so keeping the row with its values ties title,
    // headings and figures together.
    resumoHeader.keepWithNext = true;
    out.append(resumoHeader);
    const PontoApuracaoPeriodo& a = secao.apuracao;
    out.append(d::linhaTabela(resumo,
                              {a.horasTrabalhadasFmt(), a.horasEsperadasFmt(), a.saldoLiquidoFmt(),
                               a.minutosExtraFmt(), a.descontoHorasFmt()},
                              9, false));

    out.append(d::titulo(QStringLiteral("Registros diarios"), 10));
    const QList<d::Coluna> diarias = d::colunasDiarias();
    const QStringList titulos{
        QStringLiteral("Data"),      QStringLiteral("Batidas (horario · tipo · desvio)"),
        QStringLiteral("Trab."),     QStringLiteral("Esp."),
        QStringLiteral("Saldo dia"), QStringLiteral("Situacao")};
    // The day rows share this one block as their repeatOnBreak, for a table that runs over a page.
    // The first header is a separate copy, so its keepWithNext does not reach the repeated one.
    auto repetido = std::make_shared<pdf_block_pager::PdfBlock>(d::linhaTabela(diarias, titulos, 7, true));
    pdf_block_pager::PdfBlock header = *repetido;
    header.keepWithNext = true;
    out.append(header);
    // The punches of a day become lines of one cell, joined by the line break at which
    // alturaCelula() splits; a day without punches shows "-".
    for (const PontoRelatorioDiaLinha& l : secao.linhas) {
        pdf_block_pager::PdfBlock row =
            d::linhaTabela(diarias,
                           {l.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" (") +
                                l.diaSemanaAbrev + QLatin1Char(')'),
                            l.batidas.isEmpty() ? QStringLiteral("-") : l.batidas.join(QLatin1Char('\n')),
                            l.horasTrabalhadas, l.horasPrevistas, l.saldo, l.situacao},
                           7, false);
        row.repeatOnBreak = repetido;
        out.append(row);
    }

    const QString saldo = a.saldoLiquidoFmt();
    const QColor cor = corSaldo(saldo);
    const double saldoH = std::max(d::alturaLinha(12, true), d::alturaLinha(10, true)) + 2 * d::kPad;
    constexpr double kAntes = 10;
    // A page never opens with the closing box alone: the last day goes with it.
    out.last().keepWithNext = true;
    // Kept with the note that follows, so the last day, this box and the note hold together. With
    // no days listed, the flag set just above falls on the table's header row. The gap kAntes is
    // part of the height, and the box itself starts below it.
    out.append({kAntes + saldoH,
                [=](coupon_pdf_painting::PtPainter& p, double y) {
                    const QRectF r(d::kEsq, y + kAntes, d::kLargura, saldoH);
                    d::caixa(p, r, d::kFundoSaldo, std::nullopt);
                    const QRectF dentro = r.adjusted(d::kPad, d::kPad, -d::kPad, -d::kPad);
                    p.setFont(d::fonte(10, true));
                    p.setPen(Qt::black);
                    p.drawText(dentro, Qt::AlignLeft | Qt::AlignVCenter,
                               QStringLiteral("Saldo final do periodo"));
                    p.setFont(d::fonte(12, true));
                    p.setPen(cor);
                    p.drawText(dentro, Qt::AlignRight | Qt::AlignVCenter, saldo);
                },
                true,
                {}});
    const QString nota = QStringLiteral("Somente batidas ativas (invalidadas nao entram na apuracao).");
    const double notaH = d::alturaLinha(7, false);
    out.append({6 + notaH,
                [=](coupon_pdf_painting::PtPainter& p, double y) {
                    p.setFont(d::fonte(7, false));
                    p.setPen(d::kCinza);
                    p.drawText(QRectF(d::kEsq, y + 6, d::kLargura, notaH), Qt::AlignLeft | Qt::AlignTop,
                               nota);
                },
                false,
                {}});
    return out;
}

QByteArray PontoRelatorioPdfBuilder::render(bool mostrarEmpresa, const QDateTime& emitidoEm) const {
    namespace d = prp_d;
    namespace pager = pdf_block_pager;
    pager::PageSetup setup;
    setup.width = d::kPaginaW;
    setup.height = d::kPaginaH;
    setup.marginLeft = d::kEsq;
    setup.marginTop = d::kTopo;
    setup.marginRight = d::kDir;
    setup.marginBottom = d::kBase;
    setup.title = QStringLiteral("Relatorio de Ponto");

    QList<pager::PdfBlock> body;
    QList<int> primeiroBloco;
    for (const PontoRelatorioColaboradorSecao& s : m_secoes) {
        // The index of the section's first block, noted before its blocks are added.
        // conteudoColaborador() adds its fixed blocks even without days, so the index names an
        // existing block.
        primeiroBloco.append(int(body.size()));
        body += conteudoColaborador(s);
    }
    const int total = int(m_secoes.size());
    // Which section each page belongs to: the header is as tall on every page, so the pages
    // are laid out once with any section's header and the count line is then filled in.
    auto secaoDaPagina = std::make_shared<std::vector<int>>();
    const CompanyProfile empresa = m_empresa;
    const QString periodo = m_periodoRotulo;
    const pager::PageBlocks header = [=](const pager::PageContext& page) {
        // During layOut() the vector is still empty and each page takes section 1; during render()
        // the same function finds it filled. page.number starts at 1, the vector at 0.
        const int i = page.number - 1;
        const int secao = i < int(secaoDaPagina->size()) ? (*secaoDaPagina)[i] : 1;
        return cabecalhoEmpresa(empresa, mostrarEmpresa, periodo, emitidoEm, secao, total);
    };
    const pager::PageBlocks footer = [](const pager::PageContext& page) {
        return QList<pager::PdfBlock>{d::espaco(6), d::divisor(0.4, 0), d::rodape(page)};
    };
    const pager::Layout layout = pager::layOut(setup, header, footer, body);
    // Fills the vector the header function shares, so it has to happen between layOut() and
    // render().
    secaoDaPagina->assign(layout.pageCount, 1);
    for (int s = 0; s < total; ++s) {
        const int desde = layout.placements[primeiroBloco[s]].page;
        // Each section writes its number from its first page to the end, and later sections
        // overwrite it: with starts at pages 0, 2 and 3 of 5, the pages end up as 1, 1, 2, 3, 3.
        for (int pg = desde; pg < layout.pageCount; ++pg) (*secaoDaPagina)[pg] = s + 1;
    }
    // Receives the blocks and not the layout above, so the page table holds only while both calls
    // get the same setup, body, footer and header height.
    return pager::render(setup, header, footer, body);
}

QCoro::Task<QByteArray> PontoRelatorioPdfBuilder::build() const {
    // Read once, before waiting for the preference, so that all pages carry the same moment.
    const QDateTime emitidoEm = Clock::instance().now();
    const bool mostrar = co_await CompanyPreferences::getShowCompanyDataOnPdfReports();
    co_return render(mostrar, emitidoEm);
}

PdfLayoutCallback pontoRelatorioPdfLayout(QList<PontoRelatorioColaboradorSecao> secoes,
                                          CompanyProfile empresa, QString periodoRotulo) {
    // The callback keeps a share of the builder and can run more than once. Each run goes through
    // build() again, reading clock and preference anew, while sections, company and period stay as
    // given.
    auto builder = std::make_shared<PontoRelatorioPdfBuilder>(std::move(periodoRotulo), std::move(secoes),
                                                              std::move(empresa));
    // The report is A4 whatever page the preview offers.
    return [builder](PdfPageFormat) { return prp_d::construir(builder); };
}

}  // namespace vk
