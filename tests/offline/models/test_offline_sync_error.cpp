/*
 * Checks how a failed offline sync is turned into a kind, a Portuguese message and hints, and
 * which choices are then offered. Each row of the largest table names a source and a text;
 * failureFor builds the matching exception and OfflineSyncErrorInfo::fromException classifies it.
 * Other slots cover the payee exception that brings its own terms, texts read back from storage,
 * and the ordered labels of the choices. Messages are compared exactly, accents included, so a
 * change of wording in the classifier has to be made here too. The slots share no state, so their
 * order does not matter.
 */
#include "core/http/http_error.h"
#include "domain/errors/api_error.h"
#include "offline/models/offline_sync_error.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace offline_sync_error_test {

// How the failure of a row reached the classifier.
enum Source { plain = 0, timeoutError, connectionError, http500Text, http409Body, http400, api503 };

// Sets just the status and the body; the remaining response fields keep their defaults, so the
// classifier gets no other evidence from the answer.
http::HttpResponse answer(int status, const QByteArray& body) {
    http::HttpResponse r;
    r.statusCode = status;
    r.body = body;
    return r;
}

// Wraps the failure in an exception_ptr without throwing it. The source comes as an int because
// the table column is an int, and the message becomes the text of whichever exception is built.
std::exception_ptr failureFor(int source, const QString& message) {
    using http::HttpError;
    using http::HttpErrorKind;
    switch (source) {
        case timeoutError:
            return std::make_exception_ptr(HttpError(HttpErrorKind::receiveTimeout, {}, message));
        case connectionError:
            return std::make_exception_ptr(HttpError(HttpErrorKind::connectionError, {}, message));
        case http500Text:
            // The empty body leaves the status and the client's own text as the evidence for this
            // failure.
            return std::make_exception_ptr(
                HttpError(HttpErrorKind::badResponse, {}, message, answer(500, QByteArray())));
        case http409Body:
            // The body has its own error text, different from the message given to the exception,
            // so a row can have a client text and a server text at the same time.
            return std::make_exception_ptr(
                HttpError(HttpErrorKind::badResponse, {}, message,
                          answer(409, "{\"error\": \"Pedido já foi processada\"}")));
        case http400:
            return std::make_exception_ptr(
                HttpError(HttpErrorKind::badResponse, {}, message, answer(400, QByteArray())));
        case api503:
            return std::make_exception_ptr(ApiError(message, 503));
        default:
            // Covers plain and any value without a case. toStdString encodes as UTF-8, so accented
            // words such as "inválido" match only if what() is decoded as UTF-8 again.
            return std::make_exception_ptr(std::runtime_error(message.toStdString()));
    }
}

QString longText(int length) {
    return QString(length, QLatin1Char('x'));
}

}  // namespace offline_sync_error_test

using namespace offline_sync_error_test;
using SyncKind = OfflineSyncErrorKind;
using SyncChoice = OfflineSyncResolution;

// Qt Test runs a slot once for each row that the slot of the same name plus _data adds, so the two
// names must stay in step.
class OfflineSyncErrorTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The column names and types must match the QFETCH calls in fromException. Many rows hold
    // words that fit several kinds, and so fix which check of the classifier wins; reordering its
    // checks shows up here.
    void fromException_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("message");
        QTest::addColumn<vk::OfflineSyncErrorKind>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("hints");

        // These three sentences are each expected by two rows, which shows that different routes
        // to the same failure end in the same text.
        const QString timeout =
            QStringLiteral("A conexão demorou demais. Verifique sua internet e tente enviar de novo.");
        const QString offline = QStringLiteral("Nao foi possivel conectar. Verifique sua internet.");
        const QString orderFallback = QStringLiteral(
            "Não foi possível registrar este pedido agora. Verifique fornecedor e materiais ou tente enviar "
            "sem "
            "PIX/conta.");
        // The text names a payment and also a long wait. The time-out has to win, though
        // "pagamento" by itself gives paymentPushFailed further down.
        QTest::addRow("time-out before payment")
            << int(plain) << QStringLiteral("Exception: pagamento took longer than 30s")
            << SyncKind::networkTimeout << timeout << QStringList();
        // The text speaks of a missing connection, yet the receiveTimeout kind decides. The next
        // row has the same text with connectionError and gets networkOffline, so for these two the
        // kind outweighs the words.
        QTest::addRow("client time-out kind")
            << int(timeoutError) << QStringLiteral("Sem conexao com o sistema.") << SyncKind::networkTimeout
            << timeout << QStringList();
        QTest::addRow("client connection kind")
            << int(connectionError) << QStringLiteral("Sem conexao com o sistema.")
            << SyncKind::networkOffline << offline << QStringList();
        // No HTTP error is involved here, so the words of the lookup failure alone must lead to
        // networkOffline.
        QTest::addRow("host lookup words") << int(plain) << QStringLiteral("Failed host lookup: api")
                                           << SyncKind::networkOffline << offline << QStringList();
        // "Erro interno" is replaced by the fallback sentence. The hint goes with a real status of
        // 500: the plain texts below that merely mention 500 do not expect it.
        QTest::addRow("server 500 client text")
            << int(http500Text) << QStringLiteral("Erro interno") << SyncKind::serverError << orderFallback
            << QStringList{QStringLiteral("Se continuar falhando, tente enviar sem PIX/conta ou pule este "
                                          "pedido e avise o suporte com data "
                                          "e valor.")};
        // The 500 fixes the kind while the inactive material picks the message and the hint. The
        // material number 12 does not appear in what is shown.
        QTest::addRow("500 words, material inactive")
            << int(plain) << QStringLiteral("HTTP 500: material inativo 12") << SyncKind::serverError
            << QStringLiteral(
                   "Um material deste pedido está inativo no cadastro online. Ative o material ou remova o "
                   "item antes "
                   "de enviar.")
            << QStringList{
                   QStringLiteral("Ative o material no cadastro online ou remova o item do pedido offline.")};
        // A readable reason after the prefix is kept: "HTTP 500: Estoque fechado" becomes "Estoque
        // fechado".
        QTest::addRow("500 words, prefix stripped")
            << int(plain) << QStringLiteral("HTTP 500: Estoque fechado") << SyncKind::serverError
            << QStringLiteral("Estoque fechado") << QStringList();
        // Lower case and a missing colon still count as a 500. The word "internal" tells the user
        // nothing, so a general sentence is shown, and it differs from the fallback used for the
        // other 500 rows.
        QTest::addRow("500 words, internal")
            << int(plain) << QStringLiteral("http 500 {\"error\":\"internal\"}") << SyncKind::serverError
            << QStringLiteral(
                   "Não foi possível registrar este pedido agora. Verifique se o fornecedor e os materiais "
                   "ainda "
                   "existem no cadastro e tente novamente.")
            << QStringList();
        // With the 9 characters of "http 500 " removed, 230 remain. That is too long to show as a
        // reason, so the fallback sentence takes its place.
        QTest::addRow("500 words, too long") << int(plain) << QStringLiteral("http 500 ") + longText(230)
                                             << SyncKind::serverError << orderFallback << QStringList();
        QTest::addRow("document duplicate")
            << int(plain) << QStringLiteral("Documento já cadastrado") << SyncKind::paymentDocumentDuplicate
            << QStringLiteral("O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.")
            << QStringList();
        // Naming the CPF makes this a missing payment document. The next row, "Documento
        // inválido", lacks that word and stays a validation error whose text is shown unchanged.
        QTest::addRow("document missing by cpf")
            << int(plain) << QStringLiteral("Documento com CPF inválido") << SyncKind::paymentDocumentMissing
            << QStringLiteral(
                   "O cadastro PIX/conta está sem documento valido. Complete o cadastro ou envie o pedido "
                   "sem "
                   "vincular pagamento.")
            << QStringList();
        QTest::addRow("accented invalid is validation")
            << int(plain) << QStringLiteral("Documento inválido") << SyncKind::validation
            << QStringLiteral("Documento inválido") << QStringList();
        // The word "semelhantes" is enough for a suspected duplicate, but a plain text brings no
        // list of look-alikes, so info.similar must still be empty.
        QTest::addRow("similar")
            << int(plain) << QStringLiteral("Identificamos dados semelhantes")
            << SyncKind::paymentSuspectDuplicate
            << QStringLiteral(
                   "Encontramos um cadastro muito parecido no sistema online. Você pode "
                   "continuar criando um cadastro novo (com confirmação), usar o cadastro "
                   "existente ou corrigir os dados.")
            << QStringList();
        // "duplicada" could also be read as an order sent twice. The PIX wording has to be tested
        // first, or the user would be told that the order is already online.
        QTest::addRow("pix key duplicate before order duplicate")
            << int(plain) << QStringLiteral("Chave PIX duplicada") << SyncKind::paymentPushFailed
            << QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online.") << QStringList();
        // The client text is just "Conflito."; the result is a duplicate order with the hint about
        // a conflict, and neither the client text nor the body text is shown literally.
        QTest::addRow("body message from a 409")
            << int(http409Body) << QStringLiteral("Conflito.") << SyncKind::orderDuplicate
            << QStringLiteral(
                   "Este pedido parece já ter sido enviado online. Você pode tentar novamente ou pular este "
                   "pedido.")
            << QStringList{QStringLiteral("O sistema indicou conflito com um pedido ou dado já existente.")};
        QTest::addRow("supplier invalid")
            << int(plain) << QStringLiteral("Fornecedor invalido: client_id ausente.") << SyncKind::validation
            << QStringLiteral("Fornecedor invalido: client_id ausente.")
            << QStringList{
                   QStringLiteral("Selecione novamente o fornecedor no modo offline antes de enviar.")};
        // The text matches both the missing material and the invalid supplier, but one hint is
        // expected. The material hint ends the search, so the supplier hint of the row above must
        // not be added.
        QTest::addRow("material missing ends the hints")
            << int(plain) << QStringLiteral("material_id 9 não encontrado; fornecedor invalid")
            << SyncKind::validation << QStringLiteral("material_id 9 não encontrado; fornecedor invalid")
            << QStringList{QStringLiteral("Cadastre o material no sistema online antes de reenviar.")};
        // "payload " and 222 letters make 230 characters. For validation the expected message is
        // the three dots alone, not the fallback sentence that the overlong 500 text gets.
        QTest::addRow("validation shortened")
            << int(plain) << QStringLiteral("payload ") + longText(222) << SyncKind::validation
            << QStringLiteral("...") << QStringList();
        QTest::addRow("payment words")
            << int(plain) << QStringLiteral("Falha no pagamento") << SyncKind::paymentPushFailed
            << QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online.") << QStringList();
        // Unrecognised plain text is passed on with its outer spaces trimmed, rather than replaced
        // by a general sentence.
        QTest::addRow("unknown plain text kept")
            << int(plain) << QStringLiteral("  Servidor em manutenção  ") << SyncKind::unknown
            << QStringLiteral("Servidor em manutenção") << QStringList();
        // The kind stays unknown, yet the status of 400 supplies both the sentence and the hint,
        // and the client's text is dropped.
        QTest::addRow("unknown client text 400")
            << int(http400) << QStringLiteral("Requisição recusada") << SyncKind::unknown
            << QStringLiteral(
                   "Algum dado do pedido ou do cadastro PIX/conta está inválido. Revise as informacoes ou "
                   "envie sem "
                   "PIX/conta.")
            << QStringList{QStringLiteral("Revise fornecedor, materiais e cadastro PIX/conta deste pedido.")};
        // Unlike the HTTP error with 400, an ApiError keeps its own text. Its code of 503 still
        // adds the same hint as the 500 answer.
        QTest::addRow("api error 503 hints")
            << int(api503) << QStringLiteral("Serviço indisponível") << SyncKind::unknown
            << QStringLiteral("Serviço indisponível")
            << QStringList{QStringLiteral("Se continuar falhando, tente enviar sem PIX/conta ou pule este "
                                          "pedido e avise o suporte com data "
                                          "e valor.")};
    }
    // Runs for each row. The kind is compared first, so a wrong classification is reported before
    // the wrong text that follows from it.
    void fromException() {
        QFETCH(int, source);
        QFETCH(QString, message);
        QFETCH(vk::OfflineSyncErrorKind, kind);
        QFETCH(QString, shown);
        QFETCH(QStringList, hints);
        const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(failureFor(source, message));
        QCOMPARE(info.kind, kind);
        QCOMPARE(info.message, shown);
        QCOMPARE(info.hints, hints);
        QVERIFY(info.similar.isEmpty());
        // existingId is an optional, so this tests that no id is present; a stored 0 would count
        // as present and fail.
        QVERIFY(!info.existingId);
    }

    // This exception already states its kind, message and hint, so fromException has to carry them
    // over instead of classifying the text.
    void payeeExceptionKeepsItsOwnTerms() {
        QVariantMap first{{QStringLiteral("id"), QStringLiteral("77")},
                          {QStringLiteral("nome"), QStringLiteral("ANA")}};
        // The fifth argument is empty, so the expected id has to come from the look-alike row,
        // where the text "77" becomes the number 77.
        const OfflinePagamentoSyncException e(SyncKind::paymentSuspectDuplicate,
                                              QStringLiteral("Digite o código."),
                                              QStringLiteral("  Confira o nome.  "), {first}, std::nullopt,
                                              QStringLiteral("ch-1"), QStringLiteral("4821"));
        // make_exception_ptr copies the object by its declared type. Passing e as its own class,
        // not through a base reference, keeps the extra terms in the copy.
        const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(std::make_exception_ptr(e));
        QCOMPARE(info.kind, SyncKind::paymentSuspectDuplicate);
        QCOMPARE(info.message, QStringLiteral("Digite o código."));
        QCOMPARE(info.hints, QStringList{QStringLiteral("Confira o nome.")});
        QCOMPARE(info.existingId, std::optional<qint64>(77));
        QCOMPARE(info.challengeId, std::optional<QString>(QStringLiteral("ch-1")));
        QCOMPARE(info.challengeCode, std::optional<QString>(QStringLiteral("4821")));

        // Here the fifth argument is 0 and the look-alike's id is not a number. Neither may be
        // taken as an existing id, so the optional stays empty.
        const OfflinePagamentoSyncException badId(
            SyncKind::paymentDocumentMissing, QStringLiteral("x"), std::nullopt,
            {QVariantMap{{QStringLiteral("id"), QStringLiteral("abc")}}}, 0);
        QVERIFY(!OfflineSyncErrorInfo::fromException(std::make_exception_ptr(badId)).existingId);
    }

    // humanizeStored takes an optional text and returns what to show, so these rows have no kind
    // or hints to compare.
    void storedTexts_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // A null QString stands for "nothing stored" and is turned into nullopt below, while the
        // blank row arrives as a present text of spaces. Both must give an empty result.
        QTest::addRow("none") << QString() << QString();
        QTest::addRow("blank") << QStringLiteral("   ") << QString();
        QTest::addRow("plain kept trimmed")
            << QStringLiteral(" Tente mais tarde ") << QStringLiteral("Tente mais tarde");
        // The stored text is the very sentence that fromException shows for a duplicate document.
        // Read back, it is classified again by its words and yields the missing-document sentence,
        // so a stored text need not come back unchanged.
        QTest::addRow("duplicate wording comes back as missing")
            << QStringLiteral("O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.")
            << QStringLiteral(
                   "O cadastro PIX/conta está sem documento valido. Complete o cadastro ou envie o pedido "
                   "sem "
                   "vincular pagamento.");
        // The words "status code of 409" suffice for the duplicate-order sentence, without any
        // HTTP error object.
        QTest::addRow("status words 409")
            << QStringLiteral("status code of 409")
            << QStringLiteral(
                   "Este pedido parece já ter sido enviado online. Você pode tentar "
                   "novamente ou pular este pedido.");
    }
    void storedTexts() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(OfflineSyncErrorInfo::humanizeStored(stored.isNull() ? std::nullopt
                                                                      : std::optional<QString>(stored)),
                 shown);
    }

    // The flag tells payees (true) from orders (false). The lists are compared in order, and each
    // ends with the choice to skip, worded for an order or for a payee record.
    void choices_data() {
        QTest::addColumn<vk::OfflineSyncErrorKind>("kind");
        QTest::addColumn<bool>("pagamento");
        QTest::addColumn<QStringList>("labels");
        QTest::addRow("unknown, orders")
            << SyncKind::unknown << false
            << QStringList{"Tentar novamente", "Enviar sem PIX/conta", "Não enviar este pedido"};
        // The same unknown kind loses "Enviar sem PIX/conta" here, because that choice concerns
        // sending an order without its payment data.
        QTest::addRow("unknown, payees")
            << SyncKind::unknown << true << QStringList{"Tentar novamente", "Não importar este cadastro"};
        QTest::addRow("duplicate order")
            << SyncKind::orderDuplicate << false << QStringList{"Tentar novamente", "Não enviar este pedido"};
        QTest::addRow("suspect, payees")
            << SyncKind::paymentSuspectDuplicate << true
            << QStringList{"Continuar cadastro novo", "Usar cadastro online existente", "Corrigir dados",
                           "Não importar este cadastro"};
        QTest::addRow("document missing, orders")
            << SyncKind::paymentDocumentMissing << false
            << QStringList{"Corrigir dados", "Enviar sem PIX/conta", "Usar cadastro online existente",
                           "Não enviar este pedido"};
        // Retrying unchanged data is not offered for a validation error; skipping is the one
        // choice left.
        QTest::addRow("validation") << SyncKind::validation << false << QStringList{"Não enviar este pedido"};
    }
    void choices() {
        QFETCH(vk::OfflineSyncErrorKind, kind);
        QFETCH(bool, pagamento);
        QFETCH(QStringList, labels);
        QStringList got;
        // The flag goes to both calls, since it affects which choices are listed and also how the
        // skip choice is worded.
        for (const SyncChoice r : OfflineSyncResolutions::choicesFor(kind, pagamento))
            got << OfflineSyncResolutions::label(r, pagamento);
        QCOMPARE(got, labels);
    }
};

// The class is declared in a .cpp file, so the generated moc code has to be included after its
// definition; keep that include below the class.
VK_TEST_CLASS(OfflineSyncErrorTest)
#include "test_offline_sync_error.moc"
