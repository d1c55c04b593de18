/*
 * Checks the records behind a digital term: item and payload JSON for the purchase and load flows,
 * the defaults of a new session, and the shrinking of photos before upload. Most JSON is compared
 * as exact bytes, so key order, the paired snake_case and camelCase keys and number forms like
 * 12.0 all count. Two tests are table-driven, and QTest fills their rows from the matching _data
 * slots first. compressImageForUpload takes its encoder as a callback, which lets one test script
 * the answers, while imagemBytesParaSigvel is also given a real picture.
 */
#include "core/json/json.h"
#include "domain/entities/termo_digital_item.h"
#include "services/termo_digital/termo_digital_session.h"
#include "support/test_registry.h"
#include "utils/image_upload_compress.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace vk;

namespace termo_digital_records_test_detail {

// Gives the serialized form the tests compare, so a moved key fails just as a wrong value does.
QByteArray texto(const JsonObject& o) {
    return o.toBytes();
}

// A noisy photo that stays large as JPEG.
QByteArray fotoRuidosa(int lado) {
    QImage img(lado, lado, QImage::Format_RGB32);
    // The fixed seed draws the same noise on every run, so the file size does not vary between
    // runs. Noise compresses badly, which is what pushes the PNG over the upload limit.
    QRandomGenerator rng(7);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            img.setPixel(
                x, y,
                qRgb((x / 4 + rng.bounded(24)) % 256, (y / 4 + rng.bounded(24)) % 256, rng.bounded(24)));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out;
}

// The base item has no packaging and no photos; tests add what they need. Its 12.0 at 38.5 makes
// the 462.0 used as totalPedido in purchasePayloadJson.
TermoDigitalItem item() {
    TermoDigitalItem i;
    i.nome = QStringLiteral("Cobre mel");
    i.quantidade = 12.0;
    i.unidade = QStringLiteral("kg");
    i.valorUnitario = 38.5;
    return i;
}

}  // namespace termo_digital_records_test_detail

namespace tdr_d = termo_digital_records_test_detail;

class TermoDigitalRecordsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void itemJson_data() {
        QTest::addColumn<QString>("embalagem");
        // A negative count means embalagemQtd is left unset, which differs from the row that sets
        // it to zero.
        QTest::addColumn<double>("qtd");
        QTest::addColumn<bool>("fotos");
        QTest::addColumn<bool>("incluir");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain")
            << "" << -1.0 << false << true
            << QByteArray(
                   R"({"nome":"Cobre mel","quantidade":12.0,"unidade":"kg","valor_unitario":38.5,"valorUnitario":38.5,"temImagens":false,"imagens":[]})");
        // The name is trimmed to "Bag" and written under both spellings, while a count of zero is
        // left out like one that was never set.
        QTest::newRow("packaging, zero count")
            << "  Bag " << 0.0 << false << true
            << QByteArray(
                   R"({"nome":"Cobre mel","quantidade":12.0,"unidade":"kg","valor_unitario":38.5,"valorUnitario":38.5,"embalagem_nome":"Bag","embalagemNome":"Bag","temImagens":false,"imagens":[]})");
        QTest::newRow("packaging and count, photos")
            << "Bag" << 3.0 << true << true
            << QByteArray(
                   R"({"nome":"Cobre mel","quantidade":12.0,"unidade":"kg","valor_unitario":38.5,"valorUnitario":38.5,"embalagem_nome":"Bag","embalagemNome":"Bag","embalagem_qtd":3.0,"embalagemQtd":3.0,"temImagens":true,"imagens":[{"tipo":"foto","data_url":"data:image/jpeg;base64,AA==","dataUrl":"data:image/jpeg;base64,AA=="}]})");
        // Without the photos the imagens key is gone altogether, not an empty list, yet temImagens
        // still says true.
        QTest::newRow("photos left out")
            << "" << -1.0 << true << false
            << QByteArray(
                   R"({"nome":"Cobre mel","quantidade":12.0,"unidade":"kg","valor_unitario":38.5,"valorUnitario":38.5,"temImagens":true})");
    }
    // Runs once per row of itemJson_data; the names given to QFETCH must match the column names
    // there.
    void itemJson() {
        QFETCH(QString, embalagem);
        QFETCH(double, qtd);
        QFETCH(bool, fotos);
        QFETCH(bool, incluir);
        QFETCH(QByteArray, json);
        TermoDigitalItem i = tdr_d::item();
        i.embalagemNome = embalagem;
        if (qtd >= 0) i.embalagemQtd = qtd;
        if (fotos)
            i.imagens = {TermoDigitalItemImagem{QStringLiteral("foto"),
                                                QStringLiteral("data:image/jpeg;base64,AA==")}};
        QCOMPARE(i.temImagens(), fotos);
        QCOMPARE(tdr_d::texto(i.toJson(incluir)), json);
    }

    // tipoFluxo is never set, so "compra" in the result is its default. A purchase has no
    // imagensExtras key and no load packaging keys, and a missing order time is written as null.
    void purchasePayloadJson() {
        TermoDigitalPayload p;
        p.orderNumber = QStringLiteral("1234");
        p.textoLegal = QStringLiteral("Declaro…");
        p.itens = {tdr_d::item()};
        p.nomeQuemTrouxe = QStringLiteral("José");
        p.documentoQuemTrouxe = QStringLiteral("-");
        p.nomeEmpresa = QStringLiteral("Empresa");
        p.totalPedido = 462.0;
        QVERIFY(!p.isCargaSaida());
        QCOMPARE(
            tdr_d::texto(p.toJson()),
            QByteArray(
                R"({"orderNumber":"1234","textoLegal":"Declaro…","itens":[{"nome":"Cobre mel","quantidade":12.0,"unidade":"kg","valor_unitario":38.5,"valorUnitario":38.5,"temImagens":false,"imagens":[]}],"nomeQuemTrouxe":"José","documentoQuemTrouxe":"-","nomeBeneficiario":"","documentoBeneficiario":"","chavePix":"","nomeEmpresa":"Empresa","totalPedido":462.0,"dataHoraPedido":null,"tipoFluxo":"compra","tipo_fluxo":"compra","placa":"","motoristaNome":"","motorista_nome":"","motoristaDocumento":"","motorista_documento":"","destinatarioNome":"","destinatario_nome":"","responsavelMarcacao":"","responsavel_marcacao":""})"));
        QCOMPARE(
            tdr_d::texto(p.toSigvelApiExtras()),
            QByteArray(
                R"({"tipo_fluxo":"compra","tipoFluxo":"compra","placa":"","motorista_nome":"","motoristaNome":"","motorista_documento":"","motoristaDocumento":"","destinatario_nome":"","destinatarioNome":"","responsavel_marcacao":"","responsavelMarcacao":"","data_hora_carga":null,"dataHoraCarga":null})"));
    }

    void loadPayloadJson() {
        TermoDigitalPayload p;
        p.orderNumber = QStringLiteral("GC-31");
        // The flow is recognised despite the capitals and the outer spaces.
        p.tipoFluxo = QStringLiteral(" Carga_Saida ");
        p.imagensExtras = {TermoDigitalItemImagem{QStringLiteral("foto_carga"),
                                                  QStringLiteral("data:image/jpeg;base64,AA==")}};
        p.placa = QStringLiteral("ABC1D23");
        p.dataHoraPedido = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5, 120));
        p.embalagemCargaNome = QStringLiteral("  Fardo ");
        // Zero counts as no count, so the key is missing from the first JSON; 4.0 further down
        // makes it appear.
        p.embalagemCargaQtd = 0.0;
        QVERIFY(p.isCargaSaida());
        const JsonObject j = p.toJson();
        // Position matters as well as presence: orderNumber and textoLegal take 0 and 1, and the
        // extra photos come right after the items.
        QCOMPARE(j.keys().at(2), QStringLiteral("itens"));
        QCOMPARE(j.keys().at(3), QStringLiteral("imagensExtras"));
        QCOMPARE(j.text("dataHoraPedido"), QStringLiteral("2024-05-10T14:30:05.120"));
        QCOMPARE(j.text("embalagem_carga_nome"), QStringLiteral("Fardo"));
        QVERIFY(!j.contains("embalagem_carga_qtd"));
        p.embalagemCargaQtd = 4.0;
        const JsonObject extras = p.toSigvelApiExtras();
        // The first 11 keys are the ones a purchase has too: placa once and five others in two
        // spellings. The two date keys follow, and packaging comes last.
        QCOMPARE(extras.keys().mid(11), (QStringList{"data_hora_carga", "dataHoraCarga",
                                                     "embalagem_carga_nome", "embalagem_carga_qtd"}));
        QCOMPARE(extras.text("dataHoraCarga"), QStringLiteral("2024-05-10T14:30:05.120"));
        QCOMPARE(extras.number("embalagem_carga_qtd"), 4.0);
    }

    // A new session waits for the client with nothing confirmed. A login of spaces falls back to
    // "operador", and any other is trimmed.
    void sessionDefaults() {
        TermoDigitalSession s;
        QCOMPARE(s.fase, TermoDigitalFase::aguardandoCliente);
        QVERIFY(!s.dadosConfirmados);
        QCOMPARE(termoDigitalFaseTexto(TermoDigitalFase::selfieCapturada),
                 QStringLiteral("TermoDigitalFase.selfieCapturada"));
        QCOMPARE(TermoDigitalSession::loginOuPadrao(QStringLiteral("  ")), QStringLiteral("operador"));
        QCOMPARE(TermoDigitalSession::loginOuPadrao(QStringLiteral(" ana ")), QStringLiteral("ana"));
    }

    // The attempts a compressor is asked for, and what comes back.
    void compressionAttempts_data() {
        QTest::addColumn<int>("inputSize");
        QTest::addColumn<int>("answerSize");  // -1: the compressor fails; 0: it answers nothing
        // Each attempt is written as size/quality, in the order asked.
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<int>("outputSize");
        QTest::newRow("at the limit: untouched") << 204800 << 100 << "" << 204800;
        // The limit of 204800 bytes is inclusive, so a single byte more starts the compressor. Its
        // first answer fits and ends the search.
        QTest::newRow("one byte more: compressed") << 204801 << 100 << "1280/60" << 100;
        QTest::newRow("compressor fails at once") << 300000 << -1 << "1280/60" << 300000;
        // From the fourth try on the size shrinks to about 85 percent each time: 1280, 1088, 925,
        // 786. Quality steps down 60, 50, 40, 30 and then stays at 28. The result can still be
        // above the limit, as 250000 is here.
        QTest::newRow("always too big: six tries, last kept")
            << 300000 << 250000 << "1280/60 1280/50 1280/40 1088/30 925/28 786/28" << 250000;
        // An empty answer does not stop the search as a failure does; all six tries run before the
        // input is returned.
        QTest::newRow("empty answers: input kept")
            << 300000 << 0 << "1280/60 1280/50 1280/40 1088/30 925/28 786/28" << 300000;
        QTest::newRow("empty input") << 0 << 100 << "" << 0;
    }
    void compressionAttempts() {
        QFETCH(int, inputSize);
        QFETCH(int, answerSize);
        QFETCH(QString, attempts);
        QFETCH(int, outputSize);
        QStringList asked;
        // These bytes are no image, which works because the scripted callback never decodes them.
        const QByteArray input(inputSize, 'x');
        const QByteArray out = compressImageForUpload(
            input, [&](const QByteArray&, int size, int quality) -> std::optional<QByteArray> {
                asked << QStringLiteral("%1/%2").arg(size).arg(quality);
                // nullopt reports a failure, while an answerSize of 0 returns a present but empty
                // array; the two lead to different attempts.
                if (answerSize < 0) return std::nullopt;
                return QByteArray(answerSize, 'y');
            });
        QCOMPARE(asked.join(QLatin1Char(' ')), attempts);
        QCOMPARE(out.size(), outputSize);
    }

    void photoForTheTabletIsShrunkIntoADataUrl() {
        QVERIFY(!imagemBytesParaSigvel(QByteArray(), QStringLiteral("foto")));
        const QByteArray big = tdr_d::fotoRuidosa(900);
        // Makes sure the picture really needs shrinking; otherwise the size check on the result
        // would prove nothing.
        QVERIFY(big.size() > kImageUploadLimitBytes);
        const std::optional<TermoDigitalItemImagem> img =
            imagemBytesParaSigvel(big, QStringLiteral("foto_carga"));
        QVERIFY(img);
        QCOMPARE(img->tipo, QStringLiteral("foto_carga"));
        QVERIFY(img->dataUrl.startsWith(QLatin1String("data:image/jpeg;base64,")));
        // Skips the 23-character header to get at the file, which must fit the limit and start
        // with FF D8, the JPEG start marker.
        const QByteArray jpeg = QByteArray::fromBase64(img->dataUrl.mid(23).toLatin1());
        QVERIFY(jpeg.size() <= kImageUploadLimitBytes);
        QVERIFY(jpeg.startsWith("\xff\xd8"));
        // Small bytes go as they are, whatever they are.
        const std::optional<TermoDigitalItemImagem> small =
            imagemBytesParaSigvel("abc", QStringLiteral("foto"));
        QVERIFY(small);
        QCOMPARE(small->dataUrl, QStringLiteral("data:image/jpeg;base64,YWJj"));
    }
};

// Registration and the moc include stay below the class, as both need its full definition.
VK_TEST_CLASS(TermoDigitalRecordsTest)
#include "test_termo_digital_records.moc"
