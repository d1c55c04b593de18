/*
 * Turns a load operation record into ticket data, then hands it to the weigher printer or draws it
 * as a one-page PDF. cargaCupomDadosFromOperacao reads the JSON and adds up the totals; both
 * outputs take the finished weight total and do not add it again. The printer path reports any
 * exception as false, so the caller can go on to the PDF. The PDF is drawn from top to bottom with
 * one running y position, so the order of the drawing calls is the order on paper.
 */
#include "utils/carga_cupom_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "utils/coupon_pdf_painting.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace carga_cupom_pdf_detail {

// PDF points, 72 to the inch: 80 mm x 72 / 25.4 = 226.77. By the same conversion the page is 400
// mm tall and the margin 4 mm.
constexpr double kLargura80mm = 226.77;
constexpr double kAltura = 1133.86;
constexpr double kMargem = 11.34;

}  // namespace carga_cupom_pdf_detail

// "entrada" is looked for first, so a title holding both words is an entry. The exit is found with
// or without its accent; any other title, such as " Retorno ", comes back as "Retorno".
QString CargaCupomDados::tituloDocumento() const {
    const QString t = titulo.trimmed();
    const QString lower = t.toLower();
    if (lower.contains(QLatin1String("entrada"))) return QStringLiteral("Entrada de carga");
    if (lower.contains(QLatin1String("saida")) || lower.contains(QStringLiteral("saída")))
        return QStringLiteral("Saída de carga");
    return t.isEmpty() ? QStringLiteral("Carga") : t;
}

namespace carga_cupom_pdf_detail {

// A weight or a count of a load line: a number, or a text with a decimal comma or point;
// nothing when absent or unreadable.
std::optional<double> numeroDaLinha(const JsonObject& linha, JsonObject::Keys keys) {
    for (const char* key : keys) {
        // The first key present decides, even when its value does not read: with "peso_kg" holding
        // "-", "peso" is not consulted.
        if (!linha.contains(key)) continue;
        const QVariant v = linha.variant(key);
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            // A text without a digit means no number here and does not reach the parser.
            if (!t.contains(QRegularExpression(QStringLiteral("\\d")))) return std::nullopt;
            return json::parseDoubleText(t);
        }
        return json::readNumberVariant(v);
    }
    return std::nullopt;
}

// A cancelled or discarded line is printed with its mark and counts in no total.
QString marcaForaDosTotais(const JsonObject& linha) {
    // Upper-cased, so "cancelada" matches as well. An empty result tells the caller that the line
    // counts in the totals.
    const QString s = linha.text("status").toUpper();
    if (s == QLatin1String("CANCELADA")) return QStringLiteral("Cancelada");
    if (s == QLatin1String("DESCARTADA")) return QStringLiteral("Descartada");
    return {};
}

}  // namespace carga_cupom_pdf_detail

CargaCupomDados cargaCupomDadosFromOperacao(const JsonObject& operacao) {
    namespace d = carga_cupom_pdf_detail;
    CargaCupomDados out;
    // A missing direction counts as an exit, and so does any value other than ENTRADA.
    const QString sentido = operacao.text("sentido", QStringLiteral("SAIDA")).toUpper();
    out.titulo = sentido == QLatin1String("ENTRADA") ? QStringLiteral("Entrada de carga")
                                                     : QStringLiteral("Saída de carga");
    out.codigoOperacao = operacao.text("codigo_operacao");
    out.placa = operacao.text("placa");
    out.responsavelMarcacao = operacao.text("responsavel_marcacao_nome");
    out.clienteNome = operacao.text("cliente_nome");
    out.motoristaNome = operacao.text("motorista_nome");
    std::optional<QDateTime> quando;
    // The first of these keys present decides the time. If its text does not read, the later keys
    // are not tried and the current time is used below.
    for (const char* key : {"finalizado_em", "saida_em", "created_at"}) {
        if (!operacao.contains(key)) continue;
        quando = parseApiDateTime(operacao.variant(key).toString());
        break;
    }
    out.dataHora = quando && quando->isValid() ? quando->toLocalTime() : Clock::instance().now();
    // Without a real list the record itself becomes the only line, which is how a single load line
    // gets its own ticket.
    const QList<JsonObject> linhas = operacao.variant("_carga_linhas").typeId() == QMetaType::QVariantList
                                         ? operacao.list("_carga_linhas")
                                         : QList<JsonObject>{operacao};
    for (const JsonObject& l : linhas) {
        BalanceiroCargaCupomLinha linha;
        const QVariant pesado = l.variant("pesado");
        // Only a JSON boolean true counts as weighed. Otherwise the weight stays unset and the PDF
        // prints "sem peso".
        linha.pesado = pesado.typeId() == QMetaType::Bool && pesado.toBool();
        if (linha.pesado) linha.pesoKg = d::numeroDaLinha(l, {"peso_kg", "peso"});
        const double qtd = d::numeroDaLinha(l, {"embalagem_qtd"}).value_or(0.0);
        // Zero, a negative or an unreadable quantity leaves the field unset, so it cannot alter
        // the total.
        if (qtd > 0) linha.embalagemQtd = qtd;
        const QString embalagem = l.text("embalagem_nome");
        if (!embalagem.isEmpty()) linha.embalagemNome = embalagem;
        // The default name serves only when the key is absent; a name that is present is taken as
        // it reads.
        linha.material = l.contains("material_nome") ? l.text("material_nome") : QStringLiteral("Material");
        const QString marca = d::marcaForaDosTotais(l);
        // The mark goes into the material name and the line skips the sums but is still appended.
        // With 100 kg active and 50 kg cancelled, both lines are printed and the total is 100 kg.
        if (!marca.isEmpty()) {
            linha.material += QStringLiteral(" (") + marca + QStringLiteral(")");
        } else {
            if (linha.embalagemQtd) out.totalEmbalagens += *linha.embalagemQtd;
            if (linha.pesado && linha.pesoKg) out.pesoTotalKg += *linha.pesoKg;
        }
        out.linhas.append(linha);
    }
    return out;
}

QCoro::Task<bool> imprimirCupomCargaComFallback(CargaCupomDados dados) {
    BalanceiroCargaCupom cupom;
    cupom.clienteNome = dados.clienteNome;
    cupom.codigo = dados.codigoOperacao;
    cupom.hora = dados.dataHora;
    cupom.motoristaNome = dados.motoristaNome;
    cupom.linhas = dados.linhas;
    cupom.placa = dados.placa;
    cupom.pesoTotalKg = dados.pesoTotalKg;
    cupom.responsavelNome = dados.responsavelMarcacao;
    cupom.titulo = dados.titulo;
    try {
        // Awaited inside the try, so an exception raised while the ticket is being printed also
        // ends as false.
        co_return co_await imprimirCupomCargaBalanceiroTicket(std::move(cupom));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<QByteArray> buildCargaCupomPdf(CargaCupomDados dados, PdfPageFormat format) {
    namespace d = carga_cupom_pdf_detail;
    namespace p = coupon_pdf_painting;
    // Only the width follows the given format; the height is fixed.
    const double largura = format.width > 0 ? format.width : d::kLargura80mm;
    p::PdfCanvas canvas(largura, d::kAltura, QStringLiteral("Cupom ") + dados.codigoOperacao);
    p::PtPainter& painter = canvas.painter();
    const double w = largura - 2 * d::kMargem;
    double y = d::kMargem;
    // Draws one wrapped paragraph and moves y below it. The height is measured with the same font
    // and width used for drawing; if they differed, the next paragraph could overlap this one.
    auto texto = [&](const QString& t, double size, bool bold, int align = Qt::AlignLeft) {
        const QFont font = p::sansFont(size, bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double h = p::wrappedHeightOf(font, t, w);
        painter.drawText(QRectF(d::kMargem, y, w, h), align | Qt::TextWordWrap, t);
        y += h + 2;
    };
    // Draws a rule across the text width with 3 points above it and 5 below.
    auto regua = [&] {
        y += 3;
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawLine(QPointF(d::kMargem, y), QPointF(d::kMargem + w, y));
        y += 5;
    };
    texto(dados.tituloDocumento().toUpper(), 13, true, Qt::AlignHCenter);
    texto(dados.codigoOperacao.trimmed().toUpper(), 12, true, Qt::AlignHCenter);
    texto(dados.dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 9, false, Qt::AlignHCenter);
    regua();
    const QList<QPair<QString, QString>> campos{
        {QStringLiteral("Cliente: "), dados.clienteNome.trimmed()},
        {QStringLiteral("Caminhão: "), dados.placa.trimmed().toUpper()},
        {QStringLiteral("Motorista: "), dados.motoristaNome.trimmed()},
        {QStringLiteral("Responsável: "), dados.responsavelMarcacao.trimmed()},
    };
    // A field left blank after trimming takes no row, so its label is not printed alone.
    for (const auto& [rotulo, valor] : campos)
        if (!valor.isEmpty()) texto(rotulo + valor, 10, false);
    regua();
    if (dados.linhas.isEmpty()) texto(QStringLiteral("(sem materiais)"), 9, false);
    for (const BalanceiroCargaCupomLinha& linha : dados.linhas) {
        texto(linha.material.trimmed(), 9, true);
        const QString peso = (linha.pesado && linha.pesoKg)
                                 ? fmt::number(*linha.pesoKg, 2) + QStringLiteral(" kg")
                                 : QStringLiteral("sem peso");
        // The weight is measured first and the packaging label gets what remains. On 80 mm paper
        // the text width is 226.77 - 2 x 11.34 = 204.09; a weight 60 points wide leaves 140.09 for
        // the label, with a gap of 4.
        const QFont pesoFont = p::sansFont(10, true);
        const double pesoW = p::advanceOf(pesoFont, peso);
        const double h = p::lineHeightOf(pesoFont);
        painter.setFont(p::sansFont(9, false));
        painter.drawText(QRectF(d::kMargem, y, w - pesoW - 4, h), Qt::AlignLeft | Qt::AlignVCenter,
                         linha.embalagemRotulo());
        painter.setFont(pesoFont);
        painter.drawText(QRectF(d::kMargem, y, w, h), Qt::AlignRight | Qt::AlignVCenter, peso);
        // Moved once for both texts, since the label and the weight share one row.
        y += h + 4;
    }
    regua();
    texto(QStringLiteral("Peso total: ") + fmt::number(dados.pesoTotalKg, 2) + QStringLiteral(" kg"), 10,
          true);
    // The gaps before and after the label leave blank paper for signing above the last rule.
    y += 14;
    texto(QStringLiteral("Assinatura:"), 10, false);
    y += 28;
    regua();
    co_return canvas.finish();
}

PdfLayoutCallback cargaCupomPdfLayout(CargaCupomDados dados) {
    // The callback holds its own copy of the data, because it may run after the caller's is gone
    // and again for another format.
    return [dados](PdfPageFormat format) { return buildCargaCupomPdf(dados, format); };
}

}  // namespace vk
