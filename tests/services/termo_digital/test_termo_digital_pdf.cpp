/*
 * Tests the digital term from both ends: its evidence JSON against a fixed text, and the finished
 * PDF by reading back its text, page count, rendered pages and QR code. Photos come first, since
 * coletarFotosEvidencia turns a payload into the list that evidenciaCanonica takes along with the
 * session and a time. The PDF tests await gerarTermoDigitalPdf before they look at the bytes and
 * digests it returns. Helpers draw the pictures in memory and build one full purchase session,
 * which those tests then alter to reach their cases.
 */
#include "services/termo_digital/termo_digital_pdf.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/qr_reader.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTest>

using namespace vk;
using vk::test::await;

namespace termo_digital_pdf_test_detail {

// Encodes a picture of one colour in memory, so no test needs an image file on disk. The header
// before the base64 text is 23 characters long, and other code here cuts it off with mid(23); a
// longer or shorter header means changing those calls too.
QString dataUrlDe(const QColor& cor, const char* formato = "JPEG") {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Gives the bare file bytes instead of a data URL, because assinaturaPng holds binary data.
QByteArray png(const QColor& cor) {
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Builds a purchase with two items and fotosPorItem photos on each, so compra(4) carries 8 photos
// and compra(0) none. purchaseTermReadBack looks for many of these literals in printed form, so
// change the two together.
TermoDigitalSession compra(int fotosPorItem) {
    TermoDigitalSession s;
    s.vincularPedido = true;
    s.usuarioLogin = QStringLiteral("ana");
    TermoDigitalPayload& p = s.payload;
    p.orderNumber = QStringLiteral("5521");
    p.textoLegal =
        QStringLiteral("Declaro que sou o legítimo proprietário — “origem lícita”.\nSegundo parágrafo.");
    p.nomeQuemTrouxe = QStringLiteral("João da Silva");
    p.documentoQuemTrouxe = QStringLiteral("123.456.789-09");
    p.nomeBeneficiario = QStringLiteral("Maria");
    p.chavePix = QStringLiteral("maria@pix.com");
    p.nomeEmpresa = QStringLiteral("Reciclagem Sul");
    p.totalPedido = 1234.5;
    p.dataHoraPedido = QDateTime(QDate(2024, 5, 10), QTime(9, 15, 0));
    // This item has a unit and a price and prints as "10 kg - R$ 38,50 / kg". The next one sets
    // neither but has packaging, and comes out as "10,50 kg [emb: Bag x 2]".
    TermoDigitalItem a;
    a.nome = QStringLiteral("Cobre mel");
    a.quantidade = 10;
    a.unidade = QStringLiteral("kg");
    a.valorUnitario = 38.5;
    TermoDigitalItem b;
    b.nome = QStringLiteral("Alumínio");
    b.quantidade = 10.5;
    b.embalagemNome = QStringLiteral("Bag");
    b.embalagemQtd = 2;
    // At i = 0 the first item's photo has an empty kind, and its caption still reads "Cobre mel #1
    // (foto)".
    for (int i = 0; i < fotosPorItem; ++i) {
        a.imagens.append(
            {i == 0 ? QString() : QStringLiteral("foto_material"), dataUrlDe(QColor(200, 30 + i, 30))});
        b.imagens.append({QStringLiteral("foto"), dataUrlDe(QColor(30, 30 + i, 200))});
    }
    p.itens = {a, b};
    s.assinaturaPng = png(Qt::darkBlue);
    // The selfie is kept as raw JPEG, so the 23-character header has to go before the base64 is
    // decoded.
    s.selfieJpeg = QByteArray::fromBase64(dataUrlDe(Qt::gray).mid(23).toLatin1());
    s.clientIp = QStringLiteral("10.0.0.7");
    s.deviceId = QStringLiteral("tab-1");
    s.userAgent = QStringLiteral("Sigvel/2.1 Android");
    s.latitude = -25.4284;
    s.longitude = -49.2733;
    // The 5 milliseconds do not reach the printed term, which shows 09:20:01.
    s.assinadoEm = QDateTime(QDate(2024, 5, 10), QTime(9, 20, 1, 5));
    s.selfieEm = QDateTime(QDate(2024, 5, 10), QTime(9, 20, 30));
    s.aceitoEm = QDateTime(QDate(2024, 5, 10), QTime(9, 21, 0));
    return s;
}

}  // namespace termo_digital_pdf_test_detail

namespace tdpt_d = termo_digital_pdf_test_detail;

// QTest runs each private slot as a test of its own. The class has no fields, so the slots share
// no state and can run in any order.
class TermoDigitalPdfTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Fixes the JSON character for character, including key order and number form: a quantity of
    // 10 is written 10.0. Optional values that are not set, such as the longitude here, become
    // null, while empty payload texts stay empty strings.
    void evidenceJsonAgainstItsGoldenText() {
        TermoDigitalSession s;
        s.payload.orderNumber = QStringLiteral("77");
        s.payload.tipoFluxo = QStringLiteral("compra");
        s.payload.textoLegal = QStringLiteral("Eu, José \"Zé\", declaro.\n\tFim");
        TermoDigitalItem i;
        i.nome = QStringLiteral("Ferro");
        i.quantidade = 10;
        i.unidade = QStringLiteral("kg");
        i.valorUnitario = 0.7;
        // Three entries give one photo. The first decodes to the bytes 0, 1 and 2; the blank one
        // and the one made of @ signs yield no data and are left out.
        i.imagens = {{QStringLiteral(""), QStringLiteral("data:image/jpeg;base64,AAEC")},
                     {QStringLiteral("x"), QStringLiteral("   ")},
                     {QStringLiteral("y"), QStringLiteral("@@@")}};
        s.payload.itens = {i};
        s.payload.nomeQuemTrouxe = QStringLiteral("José");
        s.payload.documentoQuemTrouxe = QStringLiteral("-");
        s.latitude = -25.5;
        s.usuarioLogin = QStringLiteral("operador");
        // The signature is hashed as it stands, so these three bytes give the well-known SHA-256
        // test value that starts with ba7816bf.
        s.assinaturaPng = QByteArray("abc");
        // The session has no acceptance time, so aceito_em takes this moment and reads
        // 2024-01-02T03:04:05.006. Handing the time in keeps the result independent of the clock.
        const QDateTime agora(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
        const QList<FotoEvidencia> fotos = termo_digital_pdf::coletarFotosEvidencia(s.payload);
        QCOMPARE(fotos.size(), 1);
        QCOMPARE(fotos[0].legenda, QStringLiteral("Ferro #1 (foto)"));
        // Photos enter the JSON only as digests and captions taken from fotos; the item itself
        // just says temImagens.
        const QByteArray json = termo_digital_pdf::evidenciaCanonica(s, fotos, agora);
        const QByteArray golden = QByteArray(
            "{\"pedido\":\"77\",\"tipo_fluxo\":\"compra\",\"texto\":\"Eu, José \\\"Zé\\\", "
            "declaro.\\n\\tFim\","
            "\"itens\":[{\"nome\":\"Ferro\",\"quantidade\":10.0,\"unidade\":\"kg\",\"valor_unitario\":0.7,\""
            "valorUnitario\":0.7,\"temImagens\":true}],\"fotos_sha256\":[\"ae4b3280e56e2faf83f414a6"
            "e3dabe9d5fbe18976544c05fed121accb85b53fc\"],\"fotos_labels\":[\"Ferro #1 (foto)\"],\"q"
            "uem_trouxe\":\"José\",\"documento\":\"-\",\"beneficiario\":\"\",\"documento_beneficiario\":\"\""
            ",\"chave_pix\":\"\",\"placa\":\"\",\"motorista\":\"\",\"destinatario\":\"\",\"ip\":null,"
            "\"dispositi"
            "vo\":null,\"user_agent\":null,\"lat\":-25.5,\"lng\":null,\"assinado_em\":null,\"selfie_em\""
            ":null,\"assinatura_sha\":\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61"
            "f20015ad\",\"selfie_sha\":null,\"operador\":\"operador\",\"aceito_em\":\"2024-01-02T03:04:"
            "05.006\"}");
        QCOMPARE(QString::fromUtf8(json), QString::fromUtf8(golden));
        // Equal input must give equal bytes, so nothing random or read from the clock may enter
        // the JSON.
        QCOMPARE(termo_digital_pdf::evidenciaCanonica(s, fotos, agora), json);
    }

    // Extra photos come before those of the items, and numbering starts again for each item: Carga
    // #1, Cobre #1 and #2, then Latão #1.
    void photosAreCollectedInDocumentOrder() {
        TermoDigitalPayload p;
        // A blank kind becomes foto_carga among the extras but foto on an item. The second extra
        // has no data and does not appear in the list.
        p.imagensExtras = {{QStringLiteral(" "), tdpt_d::dataUrlDe(Qt::red)},
                           {QStringLiteral("x"), QString()}};
        TermoDigitalItem a;
        a.nome = QStringLiteral("Cobre “mel”");
        a.imagens = {{QString(), tdpt_d::dataUrlDe(Qt::green)},
                     {QStringLiteral("foto_material"), tdpt_d::dataUrlDe(Qt::blue)}};
        TermoDigitalItem b;
        b.nome = QStringLiteral("Latão");
        // Without the "base64," marker the text is decoded whole.
        b.imagens = {{QStringLiteral("foto"), tdpt_d::dataUrlDe(Qt::yellow).mid(23)}};
        p.itens = {a, b};
        QStringList legendas;
        for (const FotoEvidencia& f : termo_digital_pdf::coletarFotosEvidencia(p)) {
            legendas << f.legenda;
            // A SHA-256 is 32 bytes, so 64 characters means the digest is held as hex text.
            QCOMPARE(f.sha256.size(), 64);
        }
        QCOMPARE(legendas,
                 (QStringList{"Carga #1 (foto_carga)", "Cobre \"mel\" #1 (foto)",
                              "Cobre \"mel\" #2 (foto_material)", QString::fromUtf8("Latão #1 (foto)")}));
    }

    // Typographic signs turn into plain ones, and the text may grow: an ellipsis becomes three
    // dots and § becomes "par.". Accented letters do reach the PDF, as João and Alumínio show in
    // the purchase test.
    void safeText() {
        QCOMPARE(termo_digital_pdf::textoPdfSeguro(QString::fromUtf8("• a — b – c… “d” ‘e’ 1º 2ª §")),
                 QStringLiteral("- a - b - c... \"d\" 'e' 1o 2a par."));
        // Whole quantities print without decimals, others with two after a comma, and a dot
        // separates the thousands.
        QCOMPARE(termo_digital_pdf::quantidadeTexto(10), QStringLiteral("10"));
        QCOMPARE(termo_digital_pdf::quantidadeTexto(10.5), QStringLiteral("10,50"));
        QCOMPARE(termo_digital_pdf::quantidadeTexto(1500), QStringLiteral("1.500"));
    }

    // A purchase term with seven photos: the term pages, then two landscape sheets.
    void purchaseTermReadBack() {
        // A sheet takes up to 6 photos, so 7 is the smallest count that needs a second sheet.
        TermoDigitalSession s = tdpt_d::compra(4);
        s.payload.itens[1].imagens.removeLast();  // 4 + 3 = 7 photos
        // The address goes in with a space at each end, and the QR code must hold it without them.
        const TermoDigitalPdfResult r = await(gerarTermoDigitalPdf(
            s, QStringLiteral("AB12CD"), QStringLiteral(" https://valida.example.com.br/t/AB12CD ")));
        // This digest covers the finished file and can be recomputed from it. The term pages print
        // the other one, sha256Evidencia.
        QCOMPARE(r.sha256Pdf, QString::fromLatin1(
                                  QCryptographicHash::hash(r.pdfBytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(r.sha256Evidencia.size(), 64);
        const int pages = test::pdfPageCount(r.pdfBytes);
        // Two photo sheets and at least one term page. How many term pages there are depends on
        // the layout, so the count is derived as pages - 2 rather than fixed.
        QVERIFY(pages >= 3);
        // A form feed parts the pages, so text[i] belongs to page i and the photo sheets start at
        // text[termPages].
        const QStringList text = test::pdfText(r.pdfBytes).split(QLatin1Char('\f'));
        const int termPages = pages - 2;
        for (int i = 0; i < termPages; ++i) {
            QVERIFY2(text[i].contains(QStringLiteral("SHA-256 evidencia: ") + r.sha256Evidencia),
                     qPrintable(text[i]));
            // The total includes the photo sheets: with 2 term pages the first footer reads
            // "pagina 1/4".
            QVERIFY(text[i].contains(QStringLiteral("pagina %1/%2").arg(i + 1).arg(pages)));
        }
        const QString termo = text.mid(0, termPages).join(QLatin1Char('\n'));
        // Both sides go through simplified(), which folds line breaks and repeated spaces, so a
        // phrase wrapped by the layout still matches. A failure reports the phrase that was not
        // found.
        for (const char* linha : {"TERMO DE RESPONSABILIDADE PESSOAL",
                                  "Pedido: 5521",
                                  "Data/hora do pedido: 10/05/2024 09:15:00",
                                  "Quem trouxe: João da Silva",
                                  "Documento (quem trouxe): 123.456.789-09",
                                  "Beneficiario / recebedor PIX: Maria",
                                  "Chave PIX: maria@pix.com",
                                  "Valor do pedido: R$ 1.234,50",
                                  "- Cobre mel: 10 kg - R$ 38,50 / kg",
                                  "- Alumínio: 10,50 kg [emb: Bag x 2]",
                                  "proprietário - \"origem lícita\"",
                                  "Segundo parágrafo.",
                                  "IP do dispositivo: 10.0.0.7",
                                  "Geolocalizacao: -25.428400, -49.273300",
                                  "Assinado em: 10/05/2024 09:20:01",
                                  "Aceito pelo operador: ana em 10/05/2024 09:21:00",
                                  "Fotos de evidencia: 7",
                                  "Validacao publica do documento",
                                  "valida.example.com.br",
                                  "Codigo: AB12CD"})
            QVERIFY2(termo.simplified().contains(QString::fromUtf8(linha).simplified()), linha);
        // Sheets follow the collection order: four Cobre mel photos and two of Alumínio fill the
        // first, which leaves Alumínio #3 for the second.
        QVERIFY(text[termPages].contains(QStringLiteral("(folha 1/2, ate 6 por folha, grade 2x3)")));
        QVERIFY(text[termPages + 1].contains(QStringLiteral("(folha 2/2, ate 6 por folha, grade 2x3)")));
        QVERIFY(text[termPages].contains(QStringLiteral("Cobre mel #1 (foto)")));
        QVERIFY(text[termPages + 1].contains(QString::fromUtf8("Alumínio #3 (foto)")));
        // The sheets are landscape; the QR decodes to the reserved address.
        const QList<QImage> imgs = test::pdfPages(r.pdfBytes, 150);
        QVERIFY(imgs[termPages].width() > imgs[termPages].height());
        QVERIFY(imgs[0].width() < imgs[0].height());
        // Comparing the whole list demands exactly one QR code over all term pages, not just one
        // that can be read.
        QStringList qrs;
        for (int i = 0; i < termPages; ++i) qrs << test::decodeAllQr(imgs[i]);
        QCOMPARE(qrs, QStringList{"https://valida.example.com.br/t/AB12CD"});
        // The pages to look at, when the run is asked for pictures.
        if (const QString dir = qEnvironmentVariable("VK_SCREENSHOT_DIR");
            !dir.isEmpty() && QDir().mkpath(dir)) {
            imgs[0].save(QDir(dir).filePath(QStringLiteral("termo_pagina1.png")));
            // With a single term page this is the same picture as termo_pagina1.png.
            imgs[termPages - 1].save(QDir(dir).filePath(QStringLiteral("termo_pagina_final.png")));
            imgs[termPages].save(QDir(dir).filePath(QStringLiteral("termo_folha1.png")));
        }
    }

    // A blank address must leave out the validation section, the code and the QR, and a term
    // without photos must not mention them. The absence checks mean something only while their
    // strings match the labels that purchaseTermReadBack finds.
    void loadTermWithoutValidationOrPhotos() {
        TermoDigitalSession s = tdpt_d::compra(0);
        // Letter case and outer spaces do not matter here: this value still selects the load
        // title.
        s.payload.tipoFluxo = QStringLiteral(" CARGA_SAIDA ");
        s.payload.orderNumber = QStringLiteral("GC-31");
        s.payload.placa = QStringLiteral("ABC1D23");
        s.payload.motoristaNome = QStringLiteral("Pedro");
        s.payload.nomeBeneficiario.clear();
        s.payload.chavePix.clear();
        // Latitude alone does not count as a position, so the term prints its text for a missing
        // location.
        s.longitude.reset();
        s.aceitoEm.reset();
        const TermoDigitalPdfResult r =
            await(gerarTermoDigitalPdf(s, QStringLiteral("X1"), QStringLiteral("  ")));
        const QString text = test::pdfText(r.pdfBytes).simplified();
        QVERIFY(text.contains(QStringLiteral("TERMO DE CONFIRMACAO DE CARGA")));
        QVERIFY(text.contains(QStringLiteral("Operacao: GC-31")));
        QVERIFY(text.contains(QStringLiteral("Placa: ABC1D23")));
        QVERIFY(text.contains(QStringLiteral("Geolocalizacao: Nao informada / nao autorizada")));
        QVERIFY(!text.contains(QStringLiteral("Validacao publica")));
        QVERIFY(!text.contains(QStringLiteral("Codigo: X1")));
        QVERIFY(!text.contains(QStringLiteral("Fotos de evidencia")));
        const int pages = test::pdfPageCount(r.pdfBytes);
        // arg() fills both marks, so for 2 pages this looks for "pagina 2/2". That footer exists
        // because the last page is a term page when no photo sheet follows.
        QVERIFY(text.contains(QStringLiteral("pagina %1/%1").arg(pages)));
        QVERIFY(test::decodeAllQr(test::pdfPages(r.pdfBytes, 150).first()).isEmpty());
    }
};

// Q_OBJECT in a .cpp file needs the generated moc source included here, after the full class
// definition.
VK_TEST_CLASS(TermoDigitalPdfTest)
#include "test_termo_digital_pdf.moc"
