/*
 * Turns a signed term into PDF bytes plus two SHA-256 values, one for the evidence and one for the
 * finished file. The entry coroutine reads the clock, moves the session into a worker thread and
 * awaits the result. There the photos are decoded first, then a JSON record of the term is hashed,
 * and only then are pages laid out, because that hash is printed in the body, the footer and the
 * photo sheets. The body is a list of blocks, each a measured height and a paint function that the
 * pager runs later; the photos follow as landscape pages.
 */
#include "services/termo_digital/termo_digital_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "utils/coupon_pdf_painting.h"
#include "utils/pdf_block_pager.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace termo_digital_pdf_detail {

namespace pp = coupon_pdf_painting;
namespace bp = pdf_block_pager;

// A4 in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89. The
// photo sheets use the same two numbers swapped.
constexpr double kPortraitW = 595.28;
constexpr double kPortraitH = 841.89;
// Painters add this as their own x offset, and the page setup uses it too, so both must change
// together. It leaves 595.28 - 72 = 523.28 points for text.
constexpr double kMargin = 36;
constexpr double kSheetMargin = 20;

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A grey from 0 (black) to 1 (white).
QColor cinza(double level) {
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level));
}

// An absent value becomes JSON null while an empty string stays "", so the two cases give
// different evidence hashes.
Json textoOuNulo(const std::optional<QString>& s) {
    if (!s) return nullptr;
    return toStd(*s);
}

// An invalid moment counts as absent, so it is recorded as null.
Json isoOuNulo(const std::optional<QDateTime>& moment) {
    if (!moment || !moment->isValid()) return nullptr;
    return toStd(termoIsoDateTime(*moment));
}

// For display only: blank text shows as a dash, and other text is returned untrimmed.
QString ouTraco(const std::optional<QString>& s) {
    return s && !s->trimmed().isEmpty() ? *s : QStringLiteral("-");
}

QString ouTraco(const QString& s) {
    return s.trimmed().isEmpty() ? QStringLiteral("-") : s;
}

// A column of paragraphs in the term pages' width.
class TermoBlocos {
  public:
    explicit TermoBlocos(double width) : m_width(width) {}

    // Measures the paragraph now and paints it later, so both must use the same font and width.
    // The paint function holds copies of all it needs, as it runs after this builder is gone.
    void linha(const QString& texto, double size = 10, bool bold = false, QColor cor = Qt::black) {
        const QFont font = pp::sansFont(size, bold);
        const double w = m_width;
        const double h = pp::wrappedHeightOf(font, texto, w);
        m_blocos.append(bp::PdfBlock{h, [font, texto, w, h, cor](pp::PtPainter& p, double y) {
                                         p.setFont(font);
                                         p.setPen(cor);
                                         // One point more than the measured height leaves slack
                                         // for rounding in the last line.
                                         p.drawText(QRectF(kMargin, y, w, h + 1),
                                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
                                     }});
    }
    // A heading that never ends a page alone.
    void titulo(const QString& texto, double size = 10) {
        // linha appends exactly one block, so the last block is the heading itself.
        linha(texto, size, true);
        m_blocos.last().keepWithNext = true;
    }
    // An empty paint function: the block takes up height and draws nothing.
    void espaco(double h) { m_blocos.append(bp::PdfBlock{h, {}}); }
    void bloco(bp::PdfBlock b) { m_blocos.append(std::move(b)); }

    // The legal text in a bordered box, one block per line so a long text runs over pages.
    void caixaDeTexto(const QString& texto) {
        const QFont font = pp::sansFont(11, false);
        // Ten points of padding on each side, matching the kMargin + 10 where the text is drawn.
        const double inner = m_width - 20;
        QStringList linhas;
        // Splitting at the line breaks first keeps blank lines as empty rows. An empty text still
        // yields one row, so the box is drawn.
        for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
            if (paragrafo.trimmed().isEmpty()) {
                linhas << QString();
                continue;
            }
            // The limit of 100000 lines is there so that the text is wrapped but in practice not
            // cut; the wrapped lines come back joined by line breaks.
            linhas << pp::fitToLines(font, paragrafo, inner, 100000).split(QLatin1Char('\n'));
        }
        if (linhas.isEmpty()) linhas << QString();
        const double lh = pp::lineHeightOf(font);
        // A local copy, so that the paint function below captures the number and not a pointer to
        // this builder.
        const double w = m_width;
        // The first row adds 10 points and the top edge, the last adds 10 points and the bottom
        // edge. With a line height of 13, three rows measure 23, 13 and 23 points; a single row
        // gets both and measures 33.
        for (int i = 0; i < linhas.size(); ++i) {
            const bool primeira = i == 0;
            const bool ultima = i == linhas.size() - 1;
            const double topo = primeira ? 10 : 0;
            const double base = ultima ? 10 : 0;
            const QString l = linhas[i];
            m_blocos.append(bp::PdfBlock{topo + lh + base, [=](pp::PtPainter& p, double y) {
                                             const double h = topo + lh + base;
                                             p.setPen(QPen(cinza(0.46), 1));
                                             // Each row draws its own piece of both side borders;
                                             // stacked without gaps, the pieces form continuous
                                             // lines. A box split between pages therefore stays
                                             // open at the break.
                                             p.drawLine(QPointF(kMargin, y), QPointF(kMargin, y + h));
                                             p.drawLine(QPointF(kMargin + w, y), QPointF(kMargin + w, y + h));
                                             if (primeira)
                                                 p.drawLine(QPointF(kMargin, y), QPointF(kMargin + w, y));
                                             if (ultima)
                                                 p.drawLine(QPointF(kMargin, y + h),
                                                            QPointF(kMargin + w, y + h));
                                             // The return comes after the borders, so a blank line
                                             // leaves no gap in the box.
                                             if (l.isEmpty()) return;
                                             p.setFont(font);
                                             p.setPen(Qt::black);
                                             p.drawText(QRectF(kMargin + 10, y + topo, inner, lh + 1),
                                                        Qt::AlignLeft | Qt::AlignTop, l);
                                         }});
        }
    }

    double width() const { return m_width; }
    // A reference into this builder; blocosDoTermo returns the list by value, so its blocks
    // outlive the local builder.
    const QList<bp::PdfBlock>& blocos() const { return m_blocos; }

  private:
    double m_width;
    // In reading order. A block's height has to cover what its paint function draws, or it would
    // run into the next one.
    QList<bp::PdfBlock> m_blocos;
};

// The signature and the selfie side by side, each under its heading.
bp::PdfBlock assinaturaESelfie(double width, const std::optional<QByteArray>& assinatura,
                               const std::optional<QByteArray>& selfie) {
    const QFont font = pp::sansFont(10, true);
    const double cabecalho = pp::lineHeightOf(font) + 6;
    // Bytes that do not decode give a null image, which is then treated like a missing one.
    const QImage imgAssinatura = assinatura ? QImage::fromData(*assinatura) : QImage();
    const QImage imgSelfie = selfie ? QImage::fromData(*selfie) : QImage();
    // One image is enough to reserve the 120 point strip; with neither, only the two headings take
    // up height.
    const bool algumaImagem = !imgAssinatura.isNull() || !imgSelfie.isNull();
    const double h = cabecalho + (algumaImagem ? 120 : 0);
    // Two thirds for the signature and one third for the selfie, after a gap of 16. At a width of
    // 523.28 that is 338.19 and 169.09.
    const double esquerda = (width - 16) * 2.0 / 3.0;
    const double direita = (width - 16) / 3.0;
    return bp::PdfBlock{
        h, [=](pp::PtPainter& p, double y) {
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRectF(kMargin, y, esquerda, cabecalho), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Assinatura manuscrita digital"));
            const double x2 = kMargin + esquerda + 16;
            p.drawText(QRectF(x2, y, direita, cabecalho), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Selfie de confirmacao"));
            const auto desenhar = [&](const QImage& img, double x, double w) {
                if (img.isNull()) return;
                // Fits the image into w x 120 with its proportions kept, enlarging small ones,
                // then centres it vertically. A 600 x 200 signature in 338.19 x 120 becomes 338.19
                // x 112.73 and starts 3.64 points below the top of the strip.
                const QSizeF s = QSizeF(img.size()).scaled(QSizeF(w, 120), Qt::KeepAspectRatio);
                p.drawImage(QRectF(x, y + cabecalho + (120 - s.height()) / 2, s.width(), s.height()), img);
            };
            desenhar(imgAssinatura, kMargin, esquerda);
            desenhar(imgSelfie, x2, direita);
        }};
}

// The QR that opens the public validation page, with its explanation.
bp::PdfBlock blocoValidacao(double width, const QString& url, const QString& codigo) {
    // An address without a host part, such as a bare word, falls back to a generic phrase so the
    // sentence still reads well.
    const QString host =
        QUrl(url).host().isEmpty() ? QStringLiteral("o site de validacao") : QUrl(url).host();
    const QString frase = QStringLiteral("Escaneie o QR Code para validar este termo em ") + host +
                          QStringLiteral(". O codigo nao contem CPF, valor nem hash.");
    // What remains beside the 92 point QR and its gap of 14: 523.28 - 106 = 417.28.
    const double colW = width - 92 - 14;
    const QFont f9 = pp::sansFont(9, false);
    const QFont f8 = pp::sansFont(8, false);
    const double hFrase = pp::wrappedHeightOf(f9, frase, colW);
    const double hUrl = pp::wrappedHeightOf(f8, url, colW);
    const QString codigoLinha = codigo.isEmpty() ? QString() : QStringLiteral("Codigo: ") + codigo;
    const double hCodigo = codigoLinha.isEmpty() ? 0 : pp::wrappedHeightOf(f8, codigoLinha, colW);
    // At least the height of the QR, so that short text does not let the next block overlap it.
    const double h = std::max(92.0, hFrase + 6 + hUrl + hCodigo);
    return bp::PdfBlock{h, [=](pp::PtPainter& p, double y) {
                            pp::drawQr(p, QRectF(kMargin, y, 92, 92), url);
                            const double x = kMargin + 92 + 14;
                            p.setPen(Qt::black);
                            p.setFont(f9);
                            p.drawText(QRectF(x, y, colW, hFrase + 1),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, frase);
                            p.setFont(f8);
                            // An address has few or no spaces to wrap at, so it may break at any
                            // character.
                            p.drawText(QRectF(x, y + hFrase + 6, colW, hUrl + 1),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, url);
                            if (!codigoLinha.isEmpty())
                                p.drawText(QRectF(x, y + hFrase + 6 + hUrl, colW, hCodigo + 1),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, codigoLinha);
                        }};
}

QString dinheiro(double v) {
    return fmt::money(v);
}

QList<bp::PdfBlock> blocosDoTermo(const TermoDigitalSession& s, const QList<FotoEvidencia>& fotos,
                                  const QString& hashEvidencia, const QString& codigo, const QString& url,
                                  const QDateTime& aceito) {
    namespace t = termo_digital_pdf;
    // Both flows share one layout: carga changes labels and the block of people, while materials,
    // legal text, images and metadata are built the same way.
    const TermoDigitalPayload& pl = s.payload;
    const bool carga = pl.isCargaSaida();
    TermoBlocos b(kPortraitW - 2 * kMargin);
    b.linha(carga ? QStringLiteral("TERMO DE CONFIRMACAO DE CARGA — SAIDA")
                  : QStringLiteral("TERMO DE RESPONSABILIDADE PESSOAL"),
            16, true);
    b.espaco(4);
    b.linha(carga ? QStringLiteral("Confirmacao de conteudo, placa e motorista (Sigvel)")
                  : QStringLiteral("Lei Estadual do Parana n. 21.154/2022, art. 3.o, § 2.o"),
            10);
    b.espaco(12);
    b.linha(QStringLiteral("Empresa: ") + pl.nomeEmpresa);
    b.linha((carga ? QStringLiteral("Operacao: ") : QStringLiteral("Pedido: ")) + pl.orderNumber);
    // Guards against an absent moment and an invalid one, either of which would leave a label with
    // no date.
    if (pl.dataHoraPedido && pl.dataHoraPedido->isValid())
        b.linha((carga ? QStringLiteral("Data/hora da carga: ") : QStringLiteral("Data/hora do pedido: ")) +
                t::dataHoraTexto(*pl.dataHoraPedido));
    if (carga) {
        b.linha(QStringLiteral("Placa: ") + pl.placa);
        b.linha(QStringLiteral("Destinatario: ") + t::textoPdfSeguro(pl.destinatarioNome));
        b.linha(QStringLiteral("Motorista: ") + t::textoPdfSeguro(pl.motoristaNome));
        if (!pl.motoristaDocumento.trimmed().isEmpty())
            b.linha(QStringLiteral("Documento (motorista): ") + pl.motoristaDocumento);
        if (!pl.responsavelMarcacao.trimmed().isEmpty())
            b.linha(QStringLiteral("Responsavel: ") + t::textoPdfSeguro(pl.responsavelMarcacao));
    } else {
        b.linha(QStringLiteral("Quem trouxe: ") + t::textoPdfSeguro(pl.nomeQuemTrouxe));
        b.linha(QStringLiteral("Documento (quem trouxe): ") + pl.documentoQuemTrouxe);
    }
    // One filled field is enough to show the whole group. With only a PIX key, the name and the
    // document are printed as dashes.
    if (!pl.nomeBeneficiario.trimmed().isEmpty() || !pl.documentoBeneficiario.trimmed().isEmpty() ||
        !pl.chavePix.trimmed().isEmpty()) {
        b.espaco(6);
        b.linha(QStringLiteral("Beneficiario / recebedor PIX: ") +
                (pl.nomeBeneficiario.trimmed().isEmpty() ? QStringLiteral("-")
                                                         : t::textoPdfSeguro(pl.nomeBeneficiario)));
        b.linha(QStringLiteral("Documento (beneficiario): ") + ouTraco(pl.documentoBeneficiario));
        b.linha(QStringLiteral("Chave PIX: ") + ouTraco(pl.chavePix));
    }
    // Tests for presence, not for value, so a total of zero is still printed.
    if (pl.totalPedido) b.linha(QStringLiteral("Valor do pedido: ") + dinheiro(*pl.totalPedido));

    b.espaco(12);
    b.titulo(QStringLiteral("Materiais declarados"));
    b.espaco(4);
    for (const TermoDigitalItem& item : pl.itens) {
        // The kg default affects the printed line only; the evidence record takes the item through
        // its own toJson.
        const QString unidade = item.unidade.trimmed().isEmpty() ? QStringLiteral("kg") : item.unidade;
        QString l = QStringLiteral("- ") + t::textoPdfSeguro(item.nome) + QStringLiteral(": ") +
                    t::quantidadeTexto(item.quantidade) + QLatin1Char(' ') + unidade;
        // A price of zero or less is left out, so a line without a price ends after its unit.
        if (item.valorUnitario > 0)
            l += QStringLiteral(" - ") + dinheiro(item.valorUnitario) + QStringLiteral(" / ") + unidade;
        // Packaging needs both a name and a positive count; either one alone prints nothing.
        if (!item.embalagemNome.trimmed().isEmpty() && item.embalagemQtd && *item.embalagemQtd > 0)
            l += QStringLiteral(" [emb: ") + t::textoPdfSeguro(item.embalagemNome) + QStringLiteral(" x ") +
                 t::quantidadeTexto(*item.embalagemQtd) + QLatin1Char(']');
        b.linha(l);
    }

    b.espaco(14);
    b.titulo(QStringLiteral("Texto do termo (ciencia inequívoca)"));
    b.espaco(6);
    // Only the printed copy has its characters replaced. evidenciaCanonica hashes the legal text
    // as it was received, so a hash recomputed from the printed wording can differ.
    b.caixaDeTexto(t::textoPdfSeguro(pl.textoLegal));

    b.espaco(14);
    b.bloco(assinaturaESelfie(b.width(), s.assinaturaPng, s.selfieJpeg));

    b.espaco(16);
    b.titulo(QStringLiteral("Metadados de evidencia"));
    b.espaco(4);
    b.linha(QStringLiteral("IP do dispositivo: ") + ouTraco(s.clientIp));
    b.linha(QStringLiteral("Identificador do dispositivo: ") + ouTraco(s.deviceId));
    // Both coordinates must be present. The test is on presence, so 0 counts as a real coordinate.
    b.linha(QStringLiteral("Geolocalizacao: ") +
            (s.latitude && s.longitude ? fmt::pointDecimal(*s.latitude, 6) + QStringLiteral(", ") +
                                             fmt::pointDecimal(*s.longitude, 6)
                                       : QStringLiteral("Nao informada / nao autorizada")));
    b.linha(QStringLiteral("Aplicativo / plataforma: ") + ouTraco(s.userAgent));
    b.linha(QStringLiteral("Assinado em: ") +
            (s.assinadoEm ? t::dataHoraTexto(*s.assinadoEm) : QStringLiteral("-")));
    b.linha(QStringLiteral("Selfie em: ") +
            (s.selfieEm ? t::dataHoraTexto(*s.selfieEm) : QStringLiteral("-")));
    b.linha(QStringLiteral("Aceito pelo operador: ") + s.usuarioLogin + QStringLiteral(" em ") +
            t::dataHoraTexto(aceito));
    if (!fotos.isEmpty()) {
        b.espaco(8);
        b.linha(QStringLiteral("Fotos de evidencia: ") + QString::number(fotos.size()) +
                    QStringLiteral(" (folhas paisagem 2x3 a seguir, SHA-256 por imagem)."),
                9);
    }
    b.espaco(8);
    b.linha(QStringLiteral("SHA-256 da evidencia canonica: ") + hashEvidencia, 9, true);
    b.espaco(4);
    b.linha(QStringLiteral(
                "Documento imutavel apos aceite. Alteracoes exigem novo termo (o anterior e excluido)."),
            9);
    // Without an address the whole section is dropped, and the validation code with it, since the
    // code is printed only here.
    if (!url.isEmpty()) {
        b.espaco(16);
        b.titulo(QStringLiteral("Validacao publica do documento"));
        b.espaco(6);
        b.bloco(blocoValidacao(b.width(), url, codigo));
    }
    return b.blocos();
}

// One landscape sheet: its heading, the evidence hash and a 2x3 grid of photos.
void desenharFolha(pp::PtPainter& p, const QString& pedido, const QString& hash,
                   const QList<FotoEvidencia>& grupo, int k, int n) {
    // The usable area inside the margins, 801.89 by 555.28 points.
    const double w = 841.89 - 2 * kSheetMargin;
    const double h = 595.28 - 2 * kSheetMargin;
    double y = kSheetMargin;
    const QFont f11 = pp::sansFont(11, true);
    const QString titulo = QStringLiteral("Evidencias fotograficas — ") + pedido +
                           QStringLiteral(" (folha ") + QString::number(k) + QLatin1Char('/') +
                           QString::number(n) + QStringLiteral(", ate 6 por folha, grade 2x3)");
    const double ht = pp::wrappedHeightOf(f11, titulo, w);
    p.setFont(f11);
    p.setPen(Qt::black);
    p.drawText(QRectF(kSheetMargin, y, w, ht + 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, titulo);
    // The heading may wrap, so what follows is placed from its measured height instead of a fixed
    // offset.
    y += ht + 4;
    const QFont f8 = pp::sansFont(8, false);
    const double hh = pp::lineHeightOf(f8);
    p.setFont(f8);
    p.setPen(cinza(0.38));
    p.drawText(QRectF(kSheetMargin, y, w, hh + 1), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("SHA-256 evidencia canonica: ") + hash);
    y += hh + 8;
    // The grid takes all that is left down to the bottom margin at 575.28. If the headings end at
    // 50, the rows are 525.28 / 3 = 175.09 points high.
    const double gradeH = kSheetMargin + h - y;
    const double cellW = w / 2;
    const double cellH = gradeH / 3;
    const QFont f7 = pp::sansFont(7, false);
    const QFont f6 = pp::sansFont(6, false);
    const double l7 = pp::lineHeightOf(f7);
    const double l6 = pp::lineHeightOf(f6);
    // The bound of six matches folhasDeFotos; the two must change together with the 2x3 grid.
    for (int i = 0; i < grupo.size() && i < 6; ++i) {
        const FotoEvidencia& foto = grupo[i];
        // Fills row by row: photo 3, counting from 0, goes to column 1 and row 1. Four points off
        // each side leave 8 between neighbouring frames.
        const QRectF cell(kSheetMargin + (i % 2) * cellW + 4, y + (i / 2) * cellH + 4, cellW - 8, cellH - 8);
        p.setPen(QPen(cinza(0.62), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell);
        const QRectF inner = cell.adjusted(4, 4, -4, -4);
        const QString hashTexto = QStringLiteral("SHA-256: ") + foto.sha256;
        // The hash gets at most two lines, so it cannot take the picture's room.
        const double hHash = std::min(2 * l6, pp::wrappedHeightOf(f6, hashTexto, inner.width()));
        // The picture gets what remains after a gap of 3, one caption line and the hash.
        const double imgH = inner.height() - 3 - l7 - hHash;
        const QImage img = QImage::fromData(foto.bytes);
        // A photo that does not decode leaves its area blank, but its caption and hash are still
        // printed, so it stays traceable to the evidence record.
        if (!img.isNull() && imgH > 0)
            pp::drawImageFitted(p, QRectF(inner.left(), inner.top(), inner.width(), imgH), img);
        p.setFont(f7);
        p.setPen(Qt::black);
        // The caption is shortened to a single line, because only one line height was reserved for
        // it above the hash.
        const QString legenda = QFontMetricsF(f7).elidedText(termo_digital_pdf::textoPdfSeguro(foto.legenda),
                                                             Qt::ElideRight, inner.width() * 0.98);
        p.drawText(QRectF(inner.left(), inner.top() + imgH + 3, inner.width(), l7 + 1),
                   Qt::AlignLeft | Qt::AlignTop, legenda);
        p.setFont(f6);
        p.setPen(cinza(0.26));
        p.drawText(QRectF(inner.left(), inner.top() + imgH + 3 + l7, inner.width(), hHash + 1),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, hashTexto);
    }
}

}  // namespace termo_digital_pdf_detail

namespace termo_digital_pdf {

namespace tdp_d = termo_digital_pdf_detail;

// Whole quantities get no decimals and others two: 3 is formatted with 0 places, 2.5 with 2. The
// isfinite test is needed because infinity equals its own floor and would pass as whole.
QString quantidadeTexto(double quantidade) {
    const bool whole = std::isfinite(quantidade) && quantidade == std::floor(quantidade);
    return fmt::number(quantidade, whole ? 0 : 2);
}

// Uses the time zone the moment already carries, without conversion. An invalid moment gives an
// empty text.
QString dataHoraTexto(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<QByteArray> bytesDeDataUrl(const QString& text) {
    return SigvelRemoteClient::decodeDataUrl(text.trimmed());
}

// Replaces typographic marks with plain characters and leaves accented letters alone: "§ 2º"
// becomes "par. 2o". No replacement yields a character that is itself replaced, so a second pass,
// as captions get, changes nothing.
QString textoPdfSeguro(const QString& text) {
    QString s = text;
    s.replace(QChar(0x2022), QLatin1Char('-'));
    s.replace(QChar(0x2014), QLatin1Char('-'));
    s.replace(QChar(0x2013), QLatin1Char('-'));
    s.replace(QChar(0x2026), QStringLiteral("..."));
    s.replace(QChar(0x201C), QLatin1Char('"'));
    s.replace(QChar(0x201D), QLatin1Char('"'));
    s.replace(QChar(0x2018), QLatin1Char('\''));
    s.replace(QChar(0x2019), QLatin1Char('\''));
    s.replace(QChar(0x00BA), QLatin1Char('o'));
    s.replace(QChar(0x00AA), QLatin1Char('a'));
    s.replace(QChar(0x00A7), QStringLiteral("par."));
    return s;
}

// Photos of the load come first, then those of each item in order. This order sets both the hashed
// lists and the places in the grid, so changing it changes the evidence hash.
QList<FotoEvidencia> coletarFotosEvidencia(const TermoDigitalPayload& payload) {
    QList<FotoEvidencia> out;
    const auto aceitar = [&out](const TermoDigitalItemImagem& imagem, const QString& prefixo, int& n,
                                const QString& tipoPadrao) {
        // An image that is missing or does not decode is skipped before the counter moves, so
        // numbers have no gaps: if the second of three fails, the captions are #1 and #2.
        const std::optional<QByteArray> bytes = bytesDeDataUrl(imagem.dataUrl);
        if (!bytes || bytes->isEmpty()) return;
        ++n;
        const QString tipo = imagem.tipo.trimmed().isEmpty() ? tipoPadrao : imagem.tipo.trimmed();
        // The hash covers the decoded image bytes, not the data URL text that carried them.
        out.append(FotoEvidencia{prefixo + QStringLiteral(" #") + QString::number(n) + QStringLiteral(" (") +
                                     tipo + QLatin1Char(')'),
                                 *bytes, tdp_d::sha256Hex(*bytes)});
    };
    // One counter runs through all the load photos, whereas each item below starts again from 0.
    int carga = 0;
    for (const TermoDigitalItemImagem& imagem : payload.imagensExtras)
        aceitar(imagem, QStringLiteral("Carga"), carga, QStringLiteral("foto_carga"));
    for (const TermoDigitalItem& item : payload.itens) {
        int n = 0;
        for (const TermoDigitalItemImagem& imagem : item.imagens)
            aceitar(imagem, textoPdfSeguro(item.nome), n, QStringLiteral("foto"));
    }
    return out;
}

// These bytes are what the evidence hash covers. Renaming a key, changing a value's format or
// dropping a null gives a different hash for the same term, so hashes already issued could no
// longer be reproduced.
QByteArray evidenciaCanonica(const TermoDigitalSession& s, const QList<FotoEvidencia>& fotos,
                             const QDateTime& agora) {
    const TermoDigitalPayload& pl = s.payload;
    Json j = Json::object();
    j["pedido"] = toStd(pl.orderNumber);
    j["tipo_fluxo"] = toStd(pl.tipoFluxo);
    j["texto"] = toStd(pl.textoLegal);
    Json itens = Json::array();
    for (const TermoDigitalItem& item : pl.itens) itens.push_back(item.toJson(false).json());
    j["itens"] = std::move(itens);
    Json shas = Json::array();
    Json labels = Json::array();
    // The two lists run in parallel: entry i of each describes the same photo.
    for (const FotoEvidencia& f : fotos) {
        shas.push_back(toStd(f.sha256));
        labels.push_back(toStd(f.legenda));
    }
    j["fotos_sha256"] = std::move(shas);
    j["fotos_labels"] = std::move(labels);
    j["quem_trouxe"] = toStd(pl.nomeQuemTrouxe);
    j["documento"] = toStd(pl.documentoQuemTrouxe);
    j["beneficiario"] = toStd(pl.nomeBeneficiario);
    j["documento_beneficiario"] = toStd(pl.documentoBeneficiario);
    j["chave_pix"] = toStd(pl.chavePix);
    j["placa"] = toStd(pl.placa);
    j["motorista"] = toStd(pl.motoristaNome);
    j["destinatario"] = toStd(pl.destinatarioNome);
    // Missing metadata is written as null instead of leaving the key out, so the set of keys stays
    // the same for every term.
    j["ip"] = tdp_d::textoOuNulo(s.clientIp);
    j["dispositivo"] = tdp_d::textoOuNulo(s.deviceId);
    j["user_agent"] = tdp_d::textoOuNulo(s.userAgent);
    j["lat"] = s.latitude ? Json(*s.latitude) : Json(nullptr);
    j["lng"] = s.longitude ? Json(*s.longitude) : Json(nullptr);
    j["assinado_em"] = tdp_d::isoOuNulo(s.assinadoEm);
    j["selfie_em"] = tdp_d::isoOuNulo(s.selfieEm);
    // The signature and the selfie enter as hashes of their bytes, which ties them to the record
    // without embedding them.
    j["assinatura_sha"] = s.assinaturaPng ? Json(toStd(tdp_d::sha256Hex(*s.assinaturaPng))) : Json(nullptr);
    j["selfie_sha"] = s.selfieJpeg ? Json(toStd(tdp_d::sha256Hex(*s.selfieJpeg))) : Json(nullptr);
    j["operador"] = toStd(s.usuarioLogin);
    // Falls back to the caller's time when no acceptance is set. In that case the hash depends on
    // the time passed in, and a later run gives another one.
    j["aceito_em"] = toStd(termoIsoDateTime(s.aceitoEm.value_or(agora)));
    return dumpJson(j);
}

QList<QList<FotoEvidencia>> folhasDeFotos(const QList<FotoEvidencia>& fotos) {
    QList<QList<FotoEvidencia>> out;
    // The last sheet takes what is left: 13 photos give sheets of 6, 6 and 1, and no photos give
    // no sheet.
    for (qsizetype i = 0; i < fotos.size(); i += 6) out.append(fotos.mid(i, 6));
    return out;
}

TermoDigitalPdfResult gerar(const TermoDigitalSession& session, const std::optional<QString>& codigoValidacao,
                            const std::optional<QString>& urlValidacao, const QDateTime& agora) {
    namespace bp = pdf_block_pager;
    // Collected once and shared by the hash, the body and the sheets, so all three describe the
    // same photos in the same order.
    const QList<FotoEvidencia> fotos = coletarFotosEvidencia(session.payload);
    const QString hash = tdp_d::sha256Hex(evidenciaCanonica(session, fotos, agora));
    // An absent or blank address becomes empty, which makes blocosDoTermo leave out the validation
    // section.
    const QString url = urlValidacao.value_or(QString()).trimmed();
    const QString codigo = codigoValidacao.value_or(QString()).trimmed();
    // The same fallback, from the same agora, as in evidenciaCanonica, so the printed acceptance
    // time agrees with the hashed one.
    const QDateTime aceito = session.aceitoEm.value_or(agora);

    bp::PageSetup setup;
    setup.width = tdp_d::kPortraitW;
    setup.height = tdp_d::kPortraitH;
    setup.marginLeft = setup.marginRight = setup.marginTop = setup.marginBottom = tdp_d::kMargin;
    setup.title = session.titulo + QStringLiteral(" ") + session.payload.orderNumber;
    const QFont f8 = coupon_pdf_painting::sansFont(8, false);
    // Text height plus the 6 points that separate the footer from the content above it.
    const double rodapeH = coupon_pdf_painting::lineHeightOf(f8) + 6;
    // Built per page, because the page number and the total come from the pager's context.
    const bp::PageBlocks rodape = [hash, f8, rodapeH](const bp::PageContext& ctx) {
        const QString texto = QStringLiteral("SHA-256 evidencia: ") + hash + QStringLiteral("  |  pagina ") +
                              QString::number(ctx.number) + QLatin1Char('/') + QString::number(ctx.count);
        return QList<bp::PdfBlock>{bp::PdfBlock{
            rodapeH, [texto, f8, rodapeH](coupon_pdf_painting::PtPainter& p, double y) {
                p.setFont(f8);
                p.setPen(tdp_d::cinza(0.38));
                p.drawText(QRectF(tdp_d::kMargin, y + 6, tdp_d::kPortraitW - 2 * tdp_d::kMargin, rodapeH),
                           Qt::AlignLeft | Qt::AlignTop, texto);
            }}};
    };
    const QList<QList<FotoEvidencia>> folhas = folhasDeFotos(fotos);
    QList<bp::ExtraPage> extras;
    for (int k = 0; k < folhas.size(); ++k) {
        const QList<FotoEvidencia> grupo = folhas[k];
        const int n = static_cast<int>(folhas.size());
        const QString pedido = session.payload.orderNumber;
        // Captures by value because painting happens in render, after this loop has ended; each
        // sheet keeps its own group and its own k.
        extras.append(bp::ExtraPage{841.89, 595.28, [=](coupon_pdf_painting::PtPainter& p) {
                                        tdp_d::desenharFolha(p, pedido, hash, grupo, k + 1, n);
                                    }});
    }
    TermoDigitalPdfResult r;
    r.pdfBytes = bp::render(setup, {}, rodape,
                            tdp_d::blocosDoTermo(session, fotos, hash, codigo, url, aceito), extras);
    // Computed over the finished file, so it can only be returned: printing it inside the document
    // would change the bytes it describes.
    r.sha256Pdf = tdp_d::sha256Hex(r.pdfBytes);
    r.sha256Evidencia = hash;
    return r;
}

}  // namespace termo_digital_pdf

// The arguments are taken by value because the coroutine may still be suspended after the caller's
// own objects are gone. Any failure reaches the awaiting code as std::runtime_error.
QCoro::Task<TermoDigitalPdfResult> gerarTermoDigitalPdf(TermoDigitalSession session,
                                                        std::optional<QString> codigoValidacao,
                                                        std::optional<QString> urlValidacao) {
    // Read once, before the work moves to another thread, so the hash and the printed pages share
    // one moment.
    const QDateTime agora = Clock::instance().now();
    // Carries either the result or the failure's text back from the worker, so no exception has to
    // cross the future.
    struct Saida {
        TermoDigitalPdfResult resultado;
        QString falha;
        bool falhou = false;
    };
    // The job and its future are named locals: a lambda temporary inside the co_await
    // expression is destroyed twice by this compiler, releasing the session's shared buffers.
    auto job = [session = std::move(session), codigoValidacao, urlValidacao, agora] {
        Saida out;
        try {
            // Runs on a pool thread, so nothing called from here may touch widgets.
            out.resultado = termo_digital_pdf::gerar(session, codigoValidacao, urlValidacao, agora);
        } catch (const std::exception& e) {
            out.falhou = true;
            out.falha = QString::fromUtf8(e.what());
        } catch (...) {
            // Catches what does not derive from std::exception; there is no message to read, so a
            // fixed text is used.
            out.falhou = true;
            out.falha = QStringLiteral("falha ao gerar o PDF do termo");
        }
        return out;
    };
    QFuture<Saida> pronto = QtConcurrent::run(std::move(job));
    // Suspends this coroutine without blocking its thread while the PDF is made.
    const Saida saida = co_await pronto;
    // Only the message survives the crossing; the type of the original exception is lost.
    if (saida.falhou) throw std::runtime_error(saida.falha.toStdString());
    co_return saida.resultado;
}

}  // namespace vk
