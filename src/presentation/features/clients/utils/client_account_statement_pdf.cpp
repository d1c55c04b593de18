/*
 * Turns a client's account movements into a paginated A4 PDF. Each piece of a page is first a
 * block that knows its height and paints itself later at a given y. render gathers the blocks,
 * assigns them to pages and paints once the page count is known, since the footer prints it. The
 * financial summary comes from all the movements, the movement table from the filtered ones.
 * Measuring and painting must use the same font and width, or blocks would overlap.
 */
#include "presentation/features/clients/utils/client_account_statement_pdf.h"

#include "core/formatting/br_format.h"
#include "presentation/features/clients/utils/client_statement_rules.h"
#include "utils/coupon_pdf_painting.h"

#include <cmath>
#include <vector>

namespace vk {

namespace client_account_statement_pdf_detail {

namespace pp = coupon_pdf_painting;

// A4 in points. The side margins leave 595.28 - 22 - 22 = 551.28 points of content width, which
// the tables below share out among their columns.
constexpr double kPageW = 595.28;
constexpr double kPageH = 841.89;
constexpr double kLeft = 22;
constexpr double kRight = 22;
constexpr double kTop = 24;
constexpr double kBottom = 32;
constexpr double kContentW = kPageW - kLeft - kRight;
const QColor kBand(235, 235, 235);
const QColor kRule(200, 200, 200);

QFont font(double size, bool bold) {
    return pp::reportFont(size, bold);
}

double lineH(double size, bool bold = false) {
    return pp::lineHeightOf(font(size, bold));
}

// A piece of the body that is never split over two pages.
struct Block {
    // The space render reserves, including any gap below the content. paint receives the top y of
    // that space and has to stay inside it, because the next block starts right after it.
    double height = 0;
    std::function<void(pp::PtPainter&, double y)> paint;
};

struct Cell {
    QString text;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
};

// spaceAfter enlarges the reserved height but not the text rectangle. The closure copies its
// values, as it runs after this call has returned.
Block textBlock(const QString& text, double size, bool bold, double spaceAfter = 0) {
    const double h = pp::wrappedHeightOf(font(size, bold), text, kContentW);
    return {h + spaceAfter, [=](pp::PtPainter& p, double y) {
                p.setFont(font(size, bold));
                p.setPen(Qt::black);
                p.drawText(QRectF(kLeft, y, kContentW, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                           text);
            }};
}

Block spacer(double h) {
    return {h, [](pp::PtPainter&, double) {}};
}

// The tallest cell sets the row's height. Each cell is wrapped at its column width less 6, for 3
// points of padding on either side, and 6 more points pad the row vertically: a tallest cell of 18
// points gives a row of 24. widths needs an entry for each cell, since both loops index it by the
// cell's position.
Block tableRow(const QList<double>& widths, const QList<Cell>& cells, double size, bool band, bool ruled) {
    double h = 0;
    for (int i = 0; i < cells.size(); ++i)
        h = std::max(h, pp::wrappedHeightOf(font(size, cells[i].bold), cells[i].text, widths[i] - 6));
    h += 6;
    return {h, [=](pp::PtPainter& p, double y) {
                // The band goes down first, or it would cover the text.
                if (band) p.fillRect(QRectF(kLeft, y, kContentW, h), kBand);
                double x = kLeft;
                for (int i = 0; i < cells.size(); ++i) {
                    p.setFont(font(size, cells[i].bold));
                    p.setPen(Qt::black);
                    p.drawText(QRectF(x + 3, y + 3, widths[i] - 6, h - 6),
                               static_cast<int>(cells[i].align) | Qt::AlignTop | Qt::TextWordWrap,
                               cells[i].text);
                    x += widths[i];
                }
                if (ruled) {
                    p.setPen(QPen(kRule, 0.4));
                    p.drawLine(QPointF(kLeft, y + h), QPointF(kLeft + kContentW, y + h));
                }
            }};
}

// The list of lines is walked twice, here to add up the height and in the closure to draw, so both
// passes have to advance by the same step.
Block summaryBox(const ResumoFinanceiroExtrato& r) {
    struct Line {
        QString label, value;
        double size;
        bool bold;
        bool bullet;
    };
    const QList<Line> lines{
        {QStringLiteral("RESUMO FINANCEIRO"), {}, 12, true, false},
        {QStringLiteral("VALORES"), {}, 9, true, false},
        {QStringLiteral("Adiantamentos concedidos:"), fmt::money(r.adiantamentosConcedidos), 9, false, true},
        {QStringLiteral("Permutas realizadas:"), fmt::money(r.permutasRealizadas), 9, false, true},
        {QStringLiteral("Total já pago:"), fmt::money(r.totalJaPago), 9, false, true},
        {QStringLiteral("Saldo devedor:"), fmt::money(r.saldoDevedor), 9, true, true},
        {QStringLiteral("QUANTIDADES"), {}, 9, true, false},
        {QStringLiteral("Adiantamentos:"), QString::number(r.quantidadeAdiantamentos), 9, false, true},
        {QStringLiteral("Permutas:"), QString::number(r.quantidadePermutas), 9, false, true},
    };
    double inner = 0;
    for (const auto& l : lines) inner += lineH(l.size, l.bold) + 3;
    // The extra 20 points are 10 above the first line and 10 below the last.
    const double h = inner + 20;
    return {h, [=](pp::PtPainter& p, double y) {
                const QRectF box(kLeft, y, kContentW, h);
                p.fillRect(box, QColor(248, 248, 248));
                p.setPen(QPen(kRule, 0.7));
                p.drawLine(box.topLeft(), box.topRight());
                p.drawLine(box.topRight(), box.bottomRight());
                p.drawLine(box.bottomRight(), box.bottomLeft());
                p.drawLine(box.bottomLeft(), box.topLeft());
                double ly = y + 10;
                const double x = kLeft + 10;
                const double w = kContentW - 20;
                for (const auto& l : lines) {
                    const double lh = lineH(l.size, l.bold);
                    p.setFont(font(l.size, l.bold));
                    p.setPen(Qt::black);
                    const QString label = l.bullet ? QStringLiteral("• ") + l.label : l.label;
                    p.drawText(QRectF(x, ly, w, lh), Qt::AlignLeft | Qt::AlignTop, label);
                    if (!l.value.isEmpty())
                        p.drawText(QRectF(x, ly, w, lh), Qt::AlignRight | Qt::AlignTop, l.value);
                    ly += lh + 3;
                }
            }};
}

// The word of a cycle's row: an advance is an "adiantamento", as the table's title names it (the
// client reads this sheet; a loan is another thing); the other kinds as the screens word them.
QString cycleWord(const QString& tipo) {
    if (tipo.trimmed().toUpper() == QLatin1String("ADIANTAMENTO")) return QStringLiteral("adiantamento");
    return clientCreditOperationLabel(tipo);
}

}  // namespace client_account_statement_pdf_detail

ResumoFinanceiroExtrato ClientAccountStatementPdf::calcularResumoFinanceiro(
    const QList<ClientAccountEntry>& all, double balance) {
    ResumoFinanceiroExtrato r;
    // Granted amounts come from each cycle's original amount, paid amounts from what was abated in
    // it. An advance of 500 with 200 abated and an exchange of 100 fully abated give 500 granted,
    // 100 exchanged and 300 paid. A cycle of a kind not named here adds nothing.
    for (const auto& c : buildClientCreditCycleViews(all)) {
        const QString t = c.tipo.toUpper();
        if (t == QLatin1String("ADIANTAMENTO") || t == QLatin1String("UTILIZACAO_CREDITO")) {
            ++r.quantidadeAdiantamentos;
            r.adiantamentosConcedidos += c.originalAmount;
            r.totalJaPago += c.abatedAmount;
        } else if (t == QLatin1String("PERMUTA")) {
            ++r.quantidadePermutas;
            r.permutasRealizadas += c.originalAmount;
            r.totalJaPago += c.abatedAmount;
        } else if (t == QLatin1String("AJUSTE_NEGATIVO")) {
            // What was paid against a negative adjustment counts as paid, but the adjustment is
            // neither granted credit nor a counted operation.
            r.totalJaPago += c.abatedAmount;
        }
    }
    // A debt is a negative balance and is reported as a positive amount: -150 gives 150. A credit
    // balance, or a debt within the tolerance, gives 0.
    r.saldoDevedor = balance < -kClientCreditTolerance ? std::abs(balance) : 0.0;
    return r;
}

QString ClientAccountStatementPdf::tipoMovimentoPdfLabel(const QString& tipo) {
    return ClientStatementRules::contaCorrenteTipoPdfLabel(tipo);
}

QString ClientAccountStatementPdf::observacaoPdf(const ClientAccountEntry& e,
                                                 const QList<ClientAccountEntry>& all) {
    QString text = formatClientAccountObservacao(e);
    if (const std::optional<QString> abatimento = ClientStatementRules::abatimentoPedidoLabel(e, all)) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += *abatimento;
    }
    text = text.trimmed();
    if (text.isEmpty()) return QStringLiteral("-");
    // Runs after the abatement label was appended, so spaced dashes in either text become line
    // breaks: "A — B" prints as two lines.
    return text.replace(QStringLiteral(" — "), QStringLiteral("\n"));
}

QByteArray ClientAccountStatementPdf::render(const ClientAccountStatementPdfInput& in,
                                             const QList<PdfCompanyHeaderLine>& company) {
    namespace d = client_account_statement_pdf_detail;
    namespace pp = coupon_pdf_painting;
    using d::Block;
    using d::Cell;

    // The header, the same on every page.
    QList<Block> header;
    for (const auto& line : company) header.append(d::textBlock(line.text, line.sizePt, line.bold));
    if (!company.isEmpty()) header.append(d::spacer(8));
    header.append(d::textBlock(QStringLiteral("Extrato do cliente"), 14, true));
    header.append(d::textBlock(QStringLiteral("Cliente: ") + in.clientName, 10, false));
    header.append(d::textBlock(QStringLiteral("Saldo atual: ") + fmt::money(in.balance), 10, false));
    header.append(d::textBlock(QStringLiteral("Filtro: ") + in.filterDescription, 9, false));
    header.append(d::textBlock(QStringLiteral("Emitido em: ") + fmt::dateTime(in.issuedAt), 8, false));
    // The rule sits 8 points down, and the rest of the 14.6 keeps the body 6.6 points away from
    // it.
    header.append({14.6, [](pp::PtPainter& p, double y) {
                       p.setPen(QPen(Qt::black, 0.6));
                       p.drawLine(QPointF(d::kLeft, y + 8), QPointF(d::kLeft + d::kContentW, y + 8));
                   }});
    double headerH = 0;
    for (const auto& b : header) headerH += b.height;
    // Rule thickness, gap and the taller of the two footer texts. The painting code below uses the
    // same 0.4 + 4 as 4.4, so the two have to change together.
    const double footerH = 0.4 + 4 + std::max(d::lineH(7), d::lineH(8));

    // The body.
    QList<Block> body;
    body.append(d::summaryBox(calcularResumoFinanceiro(in.allMovements, in.balance)));
    body.append(d::spacer(14));
    if (!in.cycles.isEmpty()) {
        body.append(
            d::textBlock(QStringLiteral("Resumo das operacoes (permuta / adiantamento)"), 11, true, 4));
        // The 0 holds the place of the duration column, which takes what the others leave: they
        // add up to 376, so it gets 551.28 - 376 = 175.28 points.
        const QList<double> fixed{62, 50, 50, 0, 58, 58, 58, 40};
        double used = 0;
        for (double w : fixed) used += w;
        QList<double> widths = fixed;
        widths[3] = d::kContentW - used;
        const auto right = Qt::AlignRight;
        body.append(d::tableRow(widths,
                                {{"Tipo", true},
                                 {"Inicio", true},
                                 {"Quitacao", true},
                                 {"Tempo", true},
                                 {"Valor", true, right},
                                 {"Compensado", true, right},
                                 {"Saldo lanc.", true, right},
                                 {"Status", true}},
                                7, true, false));
        for (const auto& c : in.cycles) {
            body.append(d::tableRow(widths,
                                    {{d::cycleWord(c.tipo)},
                                     {fmt::date(c.openedAt.date())},
                                     {c.settledAt ? fmt::date(c.settledAt->date()) : QStringLiteral("-")},
                                     {clientCreditCycleTempoLabel(c, in.issuedAt)},
                                     {fmt::money(c.originalAmount), false, right},
                                     {fmt::money(c.abatedAmount), false, right},
                                     {fmt::money(c.remainingAmount), false, right},
                                     {c.isOpen ? QStringLiteral("Aberto") : QStringLiteral("Quitado")}},
                                    7, false, true));
        }
        body.append(d::spacer(14));
    }
    body.append(
        d::textBlock(QStringLiteral("Movimentos filtrados (%1)").arg(in.movements.size()), 11, true, 4));
    if (in.movements.isEmpty()) {
        body.append(d::textBlock(QStringLiteral("Nenhum movimento no filtro atual."), 9, false));
    } else {
        // The four fixed columns take 202 points, and the remaining 349.28 are split 1.15 to 2.6
        // between the kind and the observation, about 107.11 and 242.17. The two shares must add
        // up to the divisor 3.75 for the table to fill the content width.
        const double flex = d::kContentW - 52 - 58 - 58 - 34;
        const QList<double> widths{52, flex * 1.15 / 3.75, 58, 58, 34, flex * 2.6 / 3.75};
        const auto right = Qt::AlignRight;
        body.append(d::tableRow(widths,
                                {{"Data", true},
                                 {"Tipo", true},
                                 {"Valor", true, right},
                                 {"Saldo apos", true, right},
                                 {"Ped.", true},
                                 {"Observacao", true}},
                                7, true, true));
        for (const auto& e : in.movements) {
            const auto date = clientMovementDate(e);
            // The observation is built against all the movements rather than the filtered ones, so
            // the filter does not change what the abatement is worked out from.
            body.append(d::tableRow(
                widths,
                {{date ? date->toString(QStringLiteral("dd/MM/yyyy\nHH:mm")) : QStringLiteral("-")},
                 {tipoMovimentoPdfLabel(e.tipoMovimento)},
                 {fmt::money(e.valor), false, right},
                 {e.saldoApos ? fmt::money(*e.saldoApos) : QStringLiteral("-"), false, right},
                 {e.pedidoId ? QString::number(*e.pedidoId) : QStringLiteral("-")},
                 {observacaoPdf(e, in.allMovements)}},
                7, false, true));
        }
    }

    // Pages: a block that does not fit starts the next page.
    const double bodyTop = d::kTop + headerH;
    const double bodyBottom = d::kPageH - d::kBottom - footerH;
    std::vector<std::vector<std::pair<int, double>>> pages(1);
    double y = bodyTop;
    for (int i = 0; i < body.size(); ++i) {
        // A block is placed on a page that is still empty whatever its height; without the second
        // test, one taller than the body area would leave a blank page before it.
        if (y + body[i].height > bodyBottom && y > bodyTop) {
            pages.emplace_back();
            y = bodyTop;
        }
        pages.back().emplace_back(i, y);
        y += body[i].height;
    }

    pp::PdfCanvas canvas(d::kPageW, d::kPageH, QStringLiteral("Extrato - ") + in.clientName);
    pp::PtPainter& p = canvas.painter();
    const int count = static_cast<int>(pages.size());
    for (int n = 0; n < count; ++n) {
        if (n > 0) canvas.newPage();
        double hy = d::kTop;
        for (const auto& b : header) {
            b.paint(p, hy);
            hy += b.height;
        }
        for (const auto& [index, at] : pages[n]) body[index].paint(p, at);
        // The same value as bodyBottom, so the body may come down as far as the footer's rule.
        const double fy = d::kPageH - d::kBottom - footerH;
        p.setPen(QPen(Qt::black, 0.4));
        p.drawLine(QPointF(d::kLeft, fy), QPointF(d::kLeft + d::kContentW, fy));
        const double ty = fy + 4.4;
        const double th = std::max(d::lineH(7), d::lineH(8));
        p.setFont(d::font(7, false));
        p.setPen(Qt::black);
        // Both footer texts share one rectangle and are centred vertically, which lines up the 7
        // point text with the 8 point page number.
        p.drawText(QRectF(d::kLeft, ty, d::kContentW, th), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Varkendal - Extrato financeiro do cliente"));
        p.setFont(d::font(8, false));
        p.drawText(QRectF(d::kLeft, ty, d::kContentW, th), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Pagina %1 de %2").arg(n + 1).arg(count));
    }
    return canvas.finish();
}

// The input is taken by value so that the coroutine owns it while it waits for the profile; a
// reference could be left dangling by then.
QCoro::Task<QByteArray> buildClientAccountStatementPdf(ClientAccountStatementPdfInput input) {
    const std::optional<CompanyProfile> profile = co_await PdfReportCompanyHeader::profileSeHabilitado();
    const QList<PdfCompanyHeaderLine> company = PdfReportCompanyHeader::bloco(profile);
    co_return ClientAccountStatementPdf::render(input, company);
}

std::function<QCoro::Task<QByteArray>()> clientAccountStatementPdfLayout(
    ClientAccountStatementPdfInput input) {
    // The closure is no coroutine itself: each call copies the captured input into the coroutine's
    // parameter, so the callback can be called again, or destroyed while a task is still running.
    return [input]() { return buildClientAccountStatementPdf(input); };
}

}  // namespace vk
