/*
 * Checks the payment proofs of the cash desk, from the chosen file to its upload as an order
 * attachment. The small tables cover the method keys, the summary sentence and the file chooser.
 * The upload tests run against a fake server: the code first reads the receivable's details to
 * learn the part numbers, then posts each proof with the number of its part. What could not be
 * sent comes back in the outcome, so that the caller can offer it again.
 */
#include "presentation/features/caixa/utils/caixa_recebimento_comprovante.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/temp_home.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/order_comprovante_picker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vk;

namespace test_caixa_recebimento_comprovante_detail {

// The file name is made from the method, "dinheiro" giving "dinheiro.pdf". The part index counts
// from 0 within one confirmation and is not the server's part number.
CaixaPendingComprovante proof(const QString& metodo, const QByteArray& bytes, int partIndex) {
    return CaixaPendingComprovante{metodo, bytes, metodo + QStringLiteral(".pdf"),
                                   QStringLiteral("application/pdf"), partIndex};
}

// A receivable listing `count` parts numbered from 11.
QByteArray details(int count) {
    // For a count of 2 this builds {"paymentId":90,"partes":[{"parte":11},{"parte":12}]}. Starting
    // at 11 keeps part numbers from being mistaken for indexes.
    QByteArray parts;
    for (int i = 0; i < count; ++i)
        parts += (i ? "," : "") + QByteArray(R"({"parte":)") + QByteArray::number(11 + i) + "}";
    return R"({"paymentId":90,"partes":[)" + parts + "]}";
}

// Gives the first part of that name. The marker for a missing field keeps it apart from one that
// was sent empty.
QString field(const QList<test::ReceivedPart>& parts, const QString& name) {
    for (const test::ReceivedPart& part : parts)
        if (part.name == name) return QString::fromUtf8(part.data);
    return QStringLiteral("<none>");
}

}  // namespace test_caixa_recebimento_comprovante_detail

class CaixaRecebimentoComprovanteTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void storageKeys_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("key");
        // Blanks and capitals are ignored in the method name.
        QTest::newRow("pix") << " PIX "
                             << "pix";
        QTest::newRow("dinheiro") << "dinheiro"
                                  << "dinheiro";
        QTest::newRow("cash") << "cash"
                              << "dinheiro";
        // A longer label is reduced to one key: accent, capitals and the words after "Cartão" make
        // no difference.
        QTest::newRow("card") << "Cartão de débito"
                              << "cartao";
        QTest::newRow("cheque") << "cheque"
                                << "cheque";
        QTest::newRow("permuta") << "permuta"
                                 << "permuta";
        QTest::newRow("client credit") << "credito_cliente"
                                       << "credito_cliente";
        // The current account and client credit share one key, as do TED and transferencia below.
        QTest::newRow("current account") << "conta_corrente"
                                         << "credito_cliente";
        QTest::newRow("TED") << "TED"
                             << "transferencia";
        QTest::newRow("transferencia") << "transferencia"
                                       << "transferencia";
    }
    void storageKeys() {
        QFETCH(QString, method);
        // QTEST compares with the value of the named column in the current row, so the key needs
        // no QFETCH.
        QTEST(CaixaRecebimentoComprovante::paymentMethodStorageKey(method), "key");
    }

    void summaryText_data() {
        QTest::addColumn<QByteArray>("summary");  // the receivable's "summary" list as sent
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QByteArray("[]") << "Nenhum pagamento registrado.";
        // Entries with a count of zero are left out, and a list with nothing else reads the same
        // as an empty one.
        QTest::newRow("count zero only")
            << QByteArray(R"([{"count":0,"method":"PIX"}])") << "Nenhum pagamento registrado.";
        QTest::newRow("two with a zero")
            << QByteArray(R"([{"count":1,"method":"PIX"},{"count":2,"method":"Dinheiro"},)"
                          R"({"count":0,"method":"Cheque"}])")
            << "1 pagamento com PIX e 2 pagamentos com Dinheiro";
        // A count sent as the text "3" is accepted, and an entry without a method is called
        // "Outro". Commas join the entries except for the last, which gets "e".
        QTest::newRow("three and no method")
            << QByteArray(R"([{"count":1,"method":"PIX"},{"count":"3","method":"Cartão"},{"count":1}])")
            << "1 pagamento com PIX, 3 pagamentos com Cartão e 1 pagamento com Outro";
        // The real 2.0 counts as 2; a count that is not a number drops its entry, so PIX does not
        // appear.
        QTest::newRow("null method, count as a real")
            << QByteArray(R"([{"count":2.0,"method":null},{"count":"x","method":"PIX"}])")
            << "2 pagamentos com Outro";
    }
    void summaryText() {
        QFETCH(QByteArray, summary);
        // The list is wrapped in an object and parsed, so the entries have the same form as in a
        // server answer.
        const QList<JsonObject> entries =
            JsonObject::parse(QByteArray(R"({"summary":)") + summary + '}').list("summary");
        QTEST(CaixaRecebimentoComprovante::formatSummary(entries), "text");
    }

    // An empty type means that no file is expected to come back.
    void pickedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fromDisk");
        QTest::addColumn<QString>("type");
        QTest::newRow("pdf") << "recibo.pdf" << QByteArray("%PDF-1.4") << false << "application/pdf";
        QTest::newRow("png") << "scan.png" << QByteArray("\x89PNG", 4) << false << "image/png";
        QTest::newRow("upper-case jpg") << "foto.JPG" << QByteArray("jpeg") << false << "image/jpeg";
        // Without an extension the type can only come from the content, which starts with the PDF
        // mark.
        QTest::newRow("no extension read from disk")
            << "recibo" << QByteArray("%PDF-1.7") << true << "application/pdf";
        QTest::newRow("empty file on disk") << "vazio.pdf" << QByteArray() << true << "";
    }
    void pickedFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fromDisk);
        QFETCH(QString, type);
        QTemporaryDir dir;
        test::FakeFilePicker picker;
        // The chooser can answer with a path, which leaves the reading to the code under test, or
        // with the bytes already there and an empty path. Both must give the same result.
        if (fromDisk) {
            const QString path = dir.filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            picker.answers << test::FakeFilePicker::onDisk(name, path);
        } else {
            picker.answers << PickedFile{name, QString(), bytes};
        }
        const auto picked = test::await(pickComprovante(nullptr, &picker));
        // The list has a single entry: the chooser was opened once, with just these four
        // extensions.
        QCOMPARE(picker.askedExtensions, (QList<QStringList>{{"pdf", "jpg", "jpeg", "png"}}));
        QCOMPARE(bool(picked), !type.isEmpty());
        if (picked) QCOMPARE(*picked, (ComprovantePickResult{bytes, name, type}));
        // A cancelled chooser gives nothing.
        QVERIFY(!test::await(pickComprovante(nullptr, &picker)));
    }

    void uploadsGoToTheServersPartNumbers() {
        using namespace test_caixa_recebimento_comprovante_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        // Three parts were there before; this confirmation sent two.
        fx.server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, details(5));
        fx.server.onJson("POST", "/api/orders/777/attachments", 201, R"({"name":"x"})");
        // The order id has blanks around it, yet the request must reach the path with the plain
        // 777.
        const auto outcome = test::await(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
            *fx.dataSource, *fx.dataSource, QStringLiteral(" 777 "), 90, 2,
            {proof(QStringLiteral("dinheiro"), "%PDF-b", 1)}));
        QCOMPARE(outcome, CaixaComprovanteUploadOutcome{});
        const auto uploads = fx.server.requestsTo("POST", "/api/orders/777/attachments");
        QCOMPARE(uploads.size(), 1);
        const auto parts = test::multipartParts(uploads.first());
        // The type field is "pix" even for a cash proof; the real method travels in its own field.
        QCOMPARE(field(parts, "tipo"), QStringLiteral("pix"));
        QCOMPARE(field(parts, "parte"), QStringLiteral("15"));
        QCOMPARE(field(parts, "metodo"), QStringLiteral("dinheiro"));
        QCOMPARE(field(parts, "file"), QStringLiteral("%PDF-b"));
        // The check of the file's content above has already shown that this part exists, so the
        // iterator can be dereferenced.
        const auto file =
            std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.name == "file"; });
        QCOMPARE(file->fileName, QStringLiteral("dinheiro.pdf"));
        QCOMPARE(file->contentType, QByteArray("application/pdf"));
    }

    void failuresAreHandedBack() {
        using namespace test_caixa_recebimento_comprovante_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, details(2));
        int uploadsSeen = 0;
        // Only the first upload fails. The counter is captured by reference, so it also tells
        // later steps whether anything more was sent.
        fx.server.on("POST", "/api/orders/777/attachments", [&uploadsSeen](const test::RecordedRequest&) {
            return test::FakeResponse::json(++uploadsSeen == 1 ? 500 : 201, "{}");
        });
        const QList<CaixaPendingComprovante> pending{proof("pix", "a", 0), proof("cheque", "b", 1)};
        auto outcome = test::await(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
            *fx.dataSource, *fx.dataSource, QStringLiteral("777"), 90, 2, pending));
        QCOMPARE(outcome.notUploaded, QList<int>{0});  // the second was still tried
        QCOMPARE(uploadsSeen, 2);

        // Fewer parts listed than were sent: nothing goes up, both are reported.
        outcome = test::await(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
            *fx.dataSource, *fx.dataSource, QStringLiteral("777"), 90, 3, pending));
        // With three parts sent and two listed, the parts of this confirmation cannot be told
        // apart, and a guess could attach a proof to the wrong one.
        QCOMPARE(outcome.notUploaded, (QList<int>{0, 1}));
        // The count has not moved since the first call, so no upload was tried.
        QCOMPARE(uploadsSeen, 2);

        // The details cannot be read.
        fx.server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 404, "{}");
        // Besides both indexes, the outcome carries an error text here, which tells a failed read
        // from a failed upload.
        outcome = test::await(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
            *fx.dataSource, *fx.dataSource, QStringLiteral("777"), 91, 2, pending));
        QCOMPARE(outcome.notUploaded, (QList<int>{0, 1}));
        QVERIFY(outcome.detailsError && !outcome.detailsError->isEmpty());

        // Nothing pending: no request at all.
        const int before = static_cast<int>(fx.server.requests.size());
        // The count is taken just before the call and covers all requests, so reading the details
        // would show up as well.
        outcome = test::await(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
            *fx.dataSource, *fx.dataSource, QStringLiteral("777"), 90, 2, {}));
        QCOMPARE(outcome, CaixaComprovanteUploadOutcome{});
        QCOMPARE(static_cast<int>(fx.server.requests.size()), before);
    }
};

VK_TEST_CLASS(CaixaRecebimentoComprovanteTest)
#include "test_caixa_recebimento_comprovante.moc"
