/*
 * Runs the fiscal client against a scripted local server and checks both sides of the exchange:
 * what it sends, and what it makes of each kind of answer. A test signs in through the fixture,
 * registers routes, awaits one or more calls, then compares the result with the table or the
 * recorded requests with a fixed list. The plain reads turn failure into an empty or absent value,
 * while the checked reads keep failure apart from an empty answer. Further tests cover the typed
 * confirmation that some writes ask for and what may appear in the log.
 */
#include "core/json/json.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/log_capture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QTest>

#include <iterator>

using namespace vk;

namespace test_fiscal_nfe_detail {

// JSON written with single quotes.
QByteArray js(const char* text) {
    // Each apostrophe is replaced, so the text must not contain one as data.
    return QByteArray(text).replace('\'', '"');
}

// An absent object becomes the text null, which no object serialises to, so one byte column can
// express both outcomes.
QByteArray dump(const std::optional<JsonObject>& value) {
    return value ? value->toBytes() : QByteArrayLiteral("null");
}

// Joins the objects without spaces and in their given order, so the result can be compared byte
// for byte with a literal.
QByteArray dumpList(const QList<JsonObject>& values) {
    QByteArray out = "[";
    for (int i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i].toBytes();
    return out + "]";
}

JsonObject objectOf(const char* text) {
    return JsonObject::parse(js(text));
}

}  // namespace test_fiscal_nfe_detail

namespace tfn = test_fiscal_nfe_detail;

class FiscalNfeDataSourceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The three success tests, each over the answers the shared client lets through.
    void successTests_data() {
        // Picks the call to make: items is a list read, member a save that unwraps one field,
        // object a read that returns the whole body.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // The number, the text and the null between the objects must be skipped without losing the
        // objects around them.
        const QByteArray list = tfn::js("{'items':[{'id':1},3,'x',{'id':2},null]}");
        QTest::newRow("items 200") << "items" << 200 << list << tfn::js("[{'id':1},{'id':2}]");
        // The body is the same as in the row above, but this list read accepts 200 alone, so a 201
        // gives an empty list.
        QTest::newRow("items 201") << "items" << 201 << list << QByteArray("[]");
        QTest::newRow("items 204") << "items" << 204 << QByteArray() << QByteArray("[]");
        QTest::newRow("items missing")
            << "items" << 200 << tfn::js("{'data':[{'id':1}]}") << QByteArray("[]");
        QTest::newRow("items not a list")
            << "items" << 200 << tfn::js("{'items':{'id':1}}") << QByteArray("[]");
        QTest::newRow("items bare array") << "items" << 200 << tfn::js("[{'id':1}]") << QByteArray("[]");
        QTest::newRow("items 500") << "items" << 500 << list << QByteArray("[]");

        const QByteArray item = tfn::js("{'item':{'id':7,'nome':'Venda'}}");
        QTest::newRow("member 200") << "member" << 200 << item << tfn::js("{'id':7,'nome':'Venda'}");
        // The save also takes 201, which a server commonly answers to a creation.
        QTest::newRow("member 201") << "member" << 201 << item << tfn::js("{'id':7,'nome':'Venda'}");
        // A field that is null or not an object gives an absent value even though the request
        // succeeded.
        QTest::newRow("member null") << "member" << 200 << tfn::js("{'item':null}") << QByteArray("null");
        QTest::newRow("member text") << "member" << 200 << tfn::js("{'item':'ok'}") << QByteArray("null");
        QTest::newRow("member array body")
            << "member" << 200 << tfn::js("[{'item':{}}]") << QByteArray("null");
        QTest::newRow("member plain text") << "member" << 200 << QByteArray("ok") << QByteArray("null");
        QTest::newRow("member 422") << "member" << 422 << item << QByteArray("null");

        const QByteArray health = tfn::js("{'ok':true,'port':5052}");
        QTest::newRow("object 200") << "object" << 200 << health << health;
        // The whole-body read accepts this other 2xx status too. A 503 is absent even when its
        // body is a proper object.
        QTest::newRow("object 202") << "object" << 202 << health << health;
        QTest::newRow("object array") << "object" << 200 << tfn::js("[1,2]") << QByteArray("null");
        QTest::newRow("object text") << "object" << 200 << QByteArray("ok") << QByteArray("null");
        QTest::newRow("object 204") << "object" << 204 << QByteArray() << QByteArray("null");
        QTest::newRow("object 503") << "object" << 503 << health << QByteArray("null");
    }
    void successTests() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        // The fixture is built anew for each row, so routes and recorded requests do not leak from
        // one row to the next.
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        QByteArray got;
        if (kind == u"items") {
            // The handlers copy status and body, since they run later, while await is waiting for
            // the answer.
            fx.server.on("GET", "/api/fiscal/naturezas",
                         [=](const auto&) { return vk::test::FakeResponse::guessed(status, body); });
            // listNaturezas has no way to report failure: a 500 and an empty list look the same to
            // its caller. The checked read below exists beside it for callers who must tell them
            // apart.
            got = tfn::dumpList(vk::test::await(fiscal.listNaturezas()));
        } else if (kind == u"member") {
            fx.server.on("POST", "/api/fiscal/naturezas",
                         [=](const auto&) { return vk::test::FakeResponse::guessed(status, body); });
            // No id means a new record, which is why the route above is a POST.
            got =
                tfn::dump(vk::test::await(fiscal.saveNatureza(tfn::objectOf("{'nome':'V'}"), std::nullopt)));
        } else {
            fx.server.on("GET", "/api/fiscal/ms/health",
                         [=](const auto&) { return vk::test::FakeResponse::guessed(status, body); });
            got = tfn::dump(vk::test::await(fiscal.getMsHealth()));
        }
        QCOMPARE(got, expected);
    }

    // The checked list reads: an answer is the list, empty or not; anything else is a failure
    // that names what could not be read, never an empty list.
    void checkedListReads_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");  // the list, or "failed"
        const QByteArray list = tfn::js("{'items':[{'id':1},3,{'id':2}]}");
        // The same seven cases run for each of the three reads, giving 21 rows. The read's name
        // goes into the row name to keep the names distinct.
        for (const char* read : {"naturezas", "documentos", "materiais"}) {
            QTest::addRow("%s 200", read) << read << 200 << list << tfn::js("[{'id':1},{'id':2}]");
            // An empty list is a successful answer here; the rows after it, which the plain read
            // would also turn into an empty list, must fail.
            QTest::addRow("%s empty", read) << read << 200 << tfn::js("{'items':[]}") << QByteArray("[]");
            QTest::addRow("%s 500", read) << read << 500 << list << QByteArray("failed");
            QTest::addRow("%s 204", read) << read << 204 << QByteArray() << QByteArray("failed");
            QTest::addRow("%s no items", read)
                << read << 200 << tfn::js("{'data':[]}") << QByteArray("failed");
            QTest::addRow("%s bare array", read)
                << read << 200 << tfn::js("[{'id':1}]") << QByteArray("failed");
            // Status 0 is not an HTTP status; it tells the test to use an address where no server
            // answers.
            QTest::addRow("%s no server", read) << read << 0 << QByteArray() << QByteArray("failed");
        }
    }
    void checkedListReads() {
        QFETCH(QString, read);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString path = read == u"naturezas"    ? QStringLiteral("/api/fiscal/naturezas")
                             : read == u"documentos" ? QStringLiteral("/api/fiscal/ms/documentos")
                                                     : QStringLiteral("/api/fiscal/materiais");
        // The phrase that names the data in the error message. It has to match the client's
        // wording, since the whole message is compared.
        const QString what = read == u"naturezas"    ? QStringLiteral("os perfis fiscais")
                             : read == u"documentos" ? QStringLiteral("os documentos fiscais")
                                                     : QStringLiteral("os materiais fiscais");
        fx.server.on("GET", path, [=](const auto&) { return vk::test::FakeResponse::guessed(status, body); });
        // No server: an address nothing listens on.
        FiscalNfeDataSource fiscal(status == 0 ? QStringLiteral("http://127.0.0.1:1") : fx.server.baseUrl());
        const ReadResult<QList<JsonObject>> got =
            read == u"naturezas"    ? vk::test::await(fiscal.listNaturezasResult())
            : read == u"documentos" ? vk::test::await(fiscal.listDocumentosResult())
                                    : vk::test::await(fiscal.listMateriaisFiscaisResult());
        // The word failed cannot be mistaken for a list, which starts with a bracket.
        if (expected == "failed") {
            QVERIFY(!got);
            // Compared through the shared message builder, so this pins the name of what failed,
            // not the wording around it.
            QCOMPARE(got.error(), readFailedMessage(what));
        } else {
            // On an unexpected failure the read's own error is printed, which tells more than a
            // false condition would.
            QVERIFY2(got, qPrintable(got.error()));
            QCOMPARE(tfn::dumpList(got.value()), expected);
        }
    }

    // One document as a checked read: an object body is the answer, 404 is the server saying
    // there is no such document, anything else could not be read.
    void checkedDocumentRead_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");  // the body, "none" or "failed"
        const QByteArray doc = tfn::js("{'documento':{'status':'autorizado'}}");
        QTest::newRow("200") << 200 << doc << doc;
        // A 404 counts as a successful read that holds no document, so a caller can say that it
        // does not exist and need not offer another try.
        QTest::newRow("404") << 404 << tfn::js("{'error':'nao existe'}") << QByteArray("none");
        QTest::newRow("500") << 500 << doc << QByteArray("failed");
        QTest::newRow("bare array") << 200 << tfn::js("[1]") << QByteArray("failed");
        QTest::newRow("no server") << 0 << QByteArray() << QByteArray("failed");
    }
    void checkedDocumentRead() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/fiscal/ms/documentos/42",
                     [=](const auto&) { return vk::test::FakeResponse::guessed(status, body); });
        FiscalNfeDataSource fiscal(status == 0 ? QStringLiteral("http://127.0.0.1:1") : fx.server.baseUrl());
        const ReadResult<std::optional<JsonObject>> got = vk::test::await(fiscal.getDocumentoResult(42));
        if (expected == "failed") {
            QVERIFY(!got);
            QCOMPARE(got.error(), readFailedMessage(QStringLiteral("o documento")));
        } else if (expected == "none") {
            QVERIFY2(got, qPrintable(got.error()));
            // Two layers are checked: the read itself succeeded, and the optional inside it is
            // empty.
            QVERIFY(!got.value());
        } else {
            QVERIFY2(got, qPrintable(got.error()));
            QVERIFY(got.value());
            // Parsed values are compared, so spacing in the body does not matter.
            QVERIFY(got.value()->json() == Json::parse(expected.toStdString()));
        }
    }

    void statusAndIssuerNeedExactly200() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // Registering the same route again replaces its answer, which lets one fixture step
        // through several cases. The body is fine here; only the 201 makes the read fail.
        fx.server.onJson("GET", "/api/fiscal/status", 201, R"({"ok":true})");
        QVERIFY(!vk::test::await(fiscal.getStatus()));
        fx.server.onJson("GET", "/api/fiscal/status", 200, R"({"ok":true,"mock":true})");
        QCOMPARE(tfn::dump(vk::test::await(fiscal.getStatus())), QByteArray(R"({"ok":true,"mock":true})"));

        fx.server.onJson("GET", "/api/fiscal/emitente", 200, R"({"emitente":{"cnpj":"123","crt":"3"}})");
        // The outer value is the read result and the inner one the optional; what comes back is
        // the content of emitente, not the object around it.
        QCOMPARE(tfn::dump(vk::test::await(fiscal.getEmitente()).value()),
                 QByteArray(R"({"cnpj":"123","crt":"3"})"));
        // None stored yet is an answer, not a failure.
        fx.server.onJson("GET", "/api/fiscal/emitente", 200, R"({"emitente":null})");
        const ReadResult<std::optional<JsonObject>> none = vk::test::await(fiscal.getEmitente());
        // The read succeeded and its optional is empty. Merging this with the failures below would
        // make an unreachable issuer look like one that was never entered.
        QVERIFY(none && !none.value());
        // An issuer that could not be read is a failure, never a blank one.
        for (const int status : {201, 500}) {
            fx.server.onJson("GET", "/api/fiscal/emitente", status, R"({"emitente":{"cnpj":"1"}})");
            const ReadResult<std::optional<JsonObject>> failed = vk::test::await(fiscal.getEmitente());
            QVERIFY(!failed);
            // The status travels with the failure, so a caller can tell a refusal from another
            // kind of error without reading the message.
            QCOMPARE(failed.failure().statusCode, status);
            QCOMPARE(failed.error(),
                     QStringLiteral("Não foi possível consultar o emitente fiscal. Tente novamente."));
        }
    }

    // The tenant's fiscal tables missing: the issuer read answers the schema-pending map.
    void issuerAnswers503AsSchemaPending_data() {
        // The three bodies differ but the expected answer does not: the status alone decides, and
        // the body of a 503 is not looked at for it.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object body") << QByteArray(R"({"error":"schema"})");
        QTest::newRow("no body") << QByteArray();
        QTest::newRow("plain text") << QByteArray("Service Unavailable");
    }
    void issuerAnswers503AsSchemaPending() {
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fx.server.on("GET", "/api/fiscal/emitente",
                     [=](const auto&) { return vk::test::FakeResponse::guessed(503, body); });
        // Capturing starts just before the call, so lines written during sign-in stay out of it.
        vk::test::LogCapture log;
        const std::optional<JsonObject> answer = vk::test::await(fiscal.getEmitente()).value();
        // None of the bodies holds this map, so it is made by the client. It arrives as a
        // successful read, which is why value() may be taken directly.
        QCOMPARE(tfn::dump(answer), QByteArray(R"({"_error":"schema_pendente"})"));
        QVERIFY(FiscalNfeDataSource::isSchemaPendente(answer));
        // A pending schema is an expected state and must not leave a failure line.
        QVERIFY(!log.contains(QStringLiteral("FiscalNfeDataSource.getEmitente")));
        // The key alone is not enough; its value has to match as well, and an absent answer is not
        // pending either.
        QVERIFY(!FiscalNfeDataSource::isSchemaPendente(tfn::objectOf("{'_error':'outro'}")));
        QVERIFY(!FiscalNfeDataSource::isSchemaPendente(std::nullopt));
    }

    // A refused readiness or issuing request answers its object body as a result.
    void readinessAndIssuingAnswerErrorBodies_data() {
        // For these two calls the status hardly matters: an object body is returned on 200 and on
        // 422 alike, so the reasons for a refusal reach the caller. Text and arrays give an absent
        // value.
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray refusal = tfn::js("{'error':'pedido_sem_itens','pendentes':['ncm']}");
        QTest::newRow("emitir 422 object") << "emitir" << 422 << refusal << refusal;
        QTest::newRow("emitir 500 text") << "emitir" << 500 << QByteArray("boom") << QByteArray("null");
        QTest::newRow("emitir 200") << "emitir" << 200 << tfn::js("{'documento':{'id':5}}")
                                    << tfn::js("{'documento':{'id':5}}");
        // Success does not help a body of the wrong shape: an array is absent here just as plain
        // text is after a 500.
        QTest::newRow("emitir 200 array") << "emitir" << 200 << QByteArray("[]") << QByteArray("null");
        QTest::newRow("prontidao 422 object") << "prontidao" << 422 << refusal << refusal;
        QTest::newRow("prontidao 404 text")
            << "prontidao" << 404 << QByteArray("nao achei") << QByteArray("null");
        QTest::newRow("prontidao 200")
            << "prontidao" << 200 << tfn::js("{'pronto':true}") << tfn::js("{'pronto':true}");
    }
    void readinessAndIssuingAnswerErrorBodies() {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // One handler serves both branches; it copies status and body, so it stays valid while the
        // request runs.
        const auto answer = [=](const auto&) { return vk::test::FakeResponse::guessed(status, body); };
        std::optional<JsonObject> got;
        if (call == u"emitir") {
            fx.server.on("POST", "/api/fiscal/nfe/emitir", answer);
            got = vk::test::await(fiscal.emitirPedido(QStringLiteral(" 77 ")));
            // The order number is sent as text with its spaces kept; the client neither trims it
            // nor turns it into a number.
            QCOMPARE(fx.server.requests.last().body, QByteArray(R"({"numero_pedido":" 77 "})"));
        } else {
            // The star takes the order number at the end of the path, so the route does not depend
            // on it.
            fx.server.on("GET", "/api/fiscal/nfe/prontidao/*", answer);
            got = vk::test::await(fiscal.prontidaoPedido(QStringLiteral("77")));
        }
        QCOMPARE(tfn::dump(got), expected);
    }

    // The number goes into the path, so characters with a meaning in a URL must be encoded. Left
    // raw, a slash would add a segment, a question mark would start a query and a hash would cut
    // off the rest.
    void readinessKeepsTheOrderNumberInOneSegment_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("rawPath");
        QTest::newRow("plain") << "1234"
                               << "/api/fiscal/nfe/prontidao/1234";
        QTest::newRow("blank") << "12 34"
                               << "/api/fiscal/nfe/prontidao/12%2034";
        // Encoding the slashes is enough: the dots stay as they are, but with no slash beside them
        // they no longer form a step up the path.
        QTest::newRow("slash and dots") << "12/../x"
                                        << "/api/fiscal/nfe/prontidao/12%2F..%2Fx";
        QTest::newRow("query mark") << "12?y=1"
                                    << "/api/fiscal/nfe/prontidao/12%3Fy%3D1";
        QTest::newRow("hash") << "12#3"
                              << "/api/fiscal/nfe/prontidao/12%233";
        // The accented letter is two bytes in UTF-8, C3 and A9, and each is encoded on its own.
        QTest::newRow("accent") << "pé"
                                << "/api/fiscal/nfe/prontidao/p%C3%A9";
        // Letters, digits and these four marks are unreserved in URLs and must pass through
        // unchanged.
        QTest::newRow("unreserved") << "a-b_c.d~e"
                                    << "/api/fiscal/nfe/prontidao/a-b_c.d~e";
    }
    void readinessKeepsTheOrderNumberInOneSegment() {
        QFETCH(QString, number);
        QFETCH(QString, rawPath);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/fiscal/nfe/prontidao/*", 200, R"({"pronto":false})");
        QVERIFY(vk::test::await(fiscal.prontidaoPedido(number)));
        QCOMPARE(fx.server.requests.size(), 1);
        // The raw path is compared because the encoding is what is being tested.
        QCOMPARE(fx.server.requests[0].rawPath, rawPath);
    }

    // Every write: its method, path and body, key order included, as the server received it.
    void writesSendTheirBodiesInOrder() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // Answers the typed confirmation with yes and has to stay in scope for all the writes
        // below.
        vk::test::ScopedConfirmation confirm(true);
        // One answer for every method and fiscal path: this test looks at what was sent, not at
        // what the calls return.
        fx.server.onJson("*", "/api/fiscal/*", 200, R"({"ok":true})");

        vk::test::await(fiscal.saveEmitente(tfn::objectOf("{'cnpj':'1','razao_social':'R','crt':1}")));
        // Without an id the profile is created by POST; the next call passes 7 and becomes a PUT
        // to that record.
        vk::test::await(fiscal.saveNatureza(tfn::objectOf("{'nome':'Venda','ativo':true}"), std::nullopt));
        vk::test::await(fiscal.saveNatureza(tfn::objectOf("{'nome':'Venda'}"), 7));
        // The empty text and the null must both arrive as given, since leaving either out would
        // change what the server is told.
        vk::test::await(fiscal.saveMaterialConfig(
            42, tfn::objectOf("{'ncm':'7204','cfop_saida':'','natureza_id':null,'origem':0}")));
        vk::test::await(fiscal.mockEmitir(123, true));
        // Without an order number the key is left out of the body; it is not sent as null.
        vk::test::await(fiscal.mockEmitir(std::nullopt, false));
        vk::test::await(fiscal.registrarCce(9, QStringLiteral("Corrige o endereço")));
        vk::test::await(fiscal.cancelarDocumento(9, QStringLiteral("Erro de digitação")));
        // The given object is wrapped as payload behind two fixed fields that the client adds
        // itself.
        vk::test::await(fiscal.enqueueRequisicao(tfn::objectOf("{'ambiente':2,'serie':1,'itens':[]}")));
        // The spaces around the password belong to it and must survive.
        vk::test::await(fiscal.uploadCertificado(QStringLiteral("QUJD"), QStringLiteral(" s3nha ")));
        vk::test::await(fiscal.saveNumeracao(3, 41));

        struct Expected {
            const char* method;
            const char* path;
            const char* body;
        };
        // The entries follow the order of the calls above, because requests are matched by
        // position; a new call needs its entry at the same place.
        const Expected expected[] = {
            {"PUT", "/api/fiscal/emitente", "{'cnpj':'1','razao_social':'R','crt':1}"},
            {"POST", "/api/fiscal/naturezas", "{'nome':'Venda','ativo':true}"},
            {"PUT", "/api/fiscal/naturezas/7", "{'nome':'Venda'}"},
            {"PUT", "/api/fiscal/materiais/42/config",
             "{'ncm':'7204','cfop_saida':'','natureza_id':null,'origem':0}"},
            {"POST", "/api/fiscal/nfe/mock/emitir", "{'numero_pedido':123,'simular_rejeicao':true}"},
            {"POST", "/api/fiscal/nfe/mock/emitir", "{'simular_rejeicao':false}"},
            {"POST", "/api/fiscal/ms/documentos/9/cce", "{'correcao':'Corrige o endereço'}"},
            {"POST", "/api/fiscal/ms/documentos/9/cancelar", "{'justificativa':'Erro de digitação'}"},
            {"POST", "/api/fiscal/ms/requisicoes",
             "{'tipo_operacao':'emitir_nfe','origem_sistema':'varkendal_erp','payload':{'ambiente':2,'serie':"
             "1,'itens':[]}}"},
            {"POST", "/api/fiscal/ms/certificados", "{'pfx_base64':'QUJD','senha':' s3nha '}"},
            {"POST", "/api/fiscal/ms/numeracao", "{'serie':3,'ultimo_numero':41,'ambiente':2}"},
        };
        // Must come before the loop: it stops the test on a different count, which keeps the index
        // inside the expected array.
        QCOMPARE(fx.server.requests.size(), int(std::size(expected)));
        for (int i = 0; i < fx.server.requests.size(); ++i) {
            const vk::test::RecordedRequest& r = fx.server.requests[i];
            QCOMPARE(r.method, QString::fromLatin1(expected[i].method));
            QCOMPARE(r.path, QString::fromLatin1(expected[i].path));
            // Bodies are compared as bytes, so a changed key order fails even where the JSON would
            // mean the same.
            QCOMPARE(r.body, tfn::js(expected[i].body));
            // No fiscal path is a retried submission.
            QVERIFY(!r.hasHeader("Idempotency-Key"));
            QVERIFY(r.hasHeader("X-Session-Token"));
        }
        // Only the PUTs ask for the typed code; the first confirmation grants the general scope
        // for a while, so the two after it go through without asking.
        QCOMPARE(confirm.context->asked, 1);
    }

    void readsUseTheirPaths() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // A general answer for the reads; the two file routes registered after it take over their
        // own paths. It carries one item, so a list size of 1 shows that the body was really read.
        fx.server.onJson("GET", "/api/fiscal/*", 200, R"({"items":[{"id":1}]})");
        fx.server.on("GET", "/api/fiscal/ms/documentos/42/danfe", [](const auto&) {
            return vk::test::FakeResponse{200, QByteArray("%PDF-1.4 x"), "application/pdf"};
        });
        fx.server.on("GET", "/api/fiscal/ms/documentos/42/xml", [](const auto&) {
            return vk::test::FakeResponse{200, QByteArray(), "application/xml"};
        });
        QCOMPARE(vk::test::await(fiscal.listMateriaisFiscais()).size(), 1);
        QCOMPARE(vk::test::await(fiscal.listMockDocs()).size(), 1);
        QCOMPARE(vk::test::await(fiscal.listDocumentos()).size(), 1);
        QCOMPARE(vk::test::await(fiscal.listRequisicoes()).size(), 1);
        QCOMPARE(vk::test::await(fiscal.listCertificados()).size(), 1);
        QCOMPARE(vk::test::await(fiscal.listNumeracao()).size(), 1);
        // The single reads return the whole body, so this answer with an items field still counts
        // as a document.
        QVERIFY(vk::test::await(fiscal.getDocumento(42)));
        QVERIFY(vk::test::await(fiscal.getRequisicao(8)));
        QCOMPARE(vk::test::await(fiscal.downloadDanfeBytes(42)), std::optional<QByteArray>("%PDF-1.4 x"));
        // An empty answer is the answer; the screen says the file is unavailable.
        QCOMPARE(vk::test::await(fiscal.downloadXmlBytes(42)), std::optional<QByteArray>(QByteArray()));
        // Gathered in one go so that order, number and spelling of the paths are checked by a
        // single comparison.
        const QStringList paths = [&] {
            QStringList out;
            for (const auto& r : fx.server.requests) out << r.path;
            return out;
        }();
        QCOMPARE(paths,
                 QStringList({"/api/fiscal/materiais", "/api/fiscal/nfe/mock", "/api/fiscal/ms/documentos",
                              "/api/fiscal/ms/requisicoes", "/api/fiscal/ms/certificados",
                              "/api/fiscal/ms/numeracao", "/api/fiscal/ms/documentos/42",
                              "/api/fiscal/ms/requisicoes/8", "/api/fiscal/ms/documentos/42/danfe",
                              "/api/fiscal/ms/documentos/42/xml"}));
        // Index 2 is listDocumentos, called without filters; it must not send an empty query
        // parameter.
        QVERIFY(fx.server.requests[2].query.isEmpty());

        // A failed download is absent, which keeps it apart from the empty file accepted above.
        fx.server.onJson("GET", "/api/fiscal/ms/documentos/42/danfe", 500, R"({"message":"x"})");
        QVERIFY(!vk::test::await(fiscal.downloadDanfeBytes(42)));
    }

    // A declined typed code sends nothing, answers null and says it was declined.
    void declinedTypedCodeSendsNothing() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        vk::test::ScopedConfirmation confirm(false);
        // The server would accept each of these writes, so an absent result can only come from the
        // declined confirmation.
        fx.server.onJson("*", "/api/fiscal/*", 200, R"({"emitente":{},"item":{},"config":{}})");
        bool declined = false;
        QVERIFY(!vk::test::await(fiscal.saveEmitente(tfn::objectOf("{'cnpj':'1'}"), &declined)));
        QVERIFY(declined);
        // Reset before each call, so a true left by the previous one cannot pass for this one's
        // answer.
        declined = false;
        QVERIFY(!vk::test::await(fiscal.saveNatureza(tfn::objectOf("{'nome':'A'}"), 3, &declined)));
        QVERIFY(declined);
        declined = false;
        QVERIFY(!vk::test::await(fiscal.saveMaterialConfig(5, tfn::objectOf("{'ncm':''}"), &declined)));
        QVERIFY(declined);
        // The confirmation must come before the request: nothing may have reached the server by
        // the time it is declined.
        QVERIFY(fx.server.requests.isEmpty());
        // A decline grants nothing, so each of the three asks again, unlike the accepted case,
        // where one confirmation covers the later writes.
        QCOMPARE(confirm.context->asked, 3);

        // A new profile is a POST: no code asked, and a refusal by the server is not a decline.
        fx.server.onJson("POST", "/api/fiscal/naturezas", 500, R"({"message":"falhou"})");
        // Starts as true so that the check below proves the call clears it. A caller may therefore
        // pass a flag that is still set from an earlier attempt.
        declined = true;
        QVERIFY(
            !vk::test::await(fiscal.saveNatureza(tfn::objectOf("{'nome':'A'}"), std::nullopt, &declined)));
        QVERIFY(!declined);
        // Still 3, so creating a profile did not ask.
        QCOMPARE(confirm.context->asked, 3);
    }

    // One debug line per failure; none for a 2xx answer of the wrong shape.
    void failuresWriteOneLine() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/fiscal/naturezas", 500, R"({"message":"Tabela ausente"})");
        {
            // The braces end this capture before the next case, so each block sees only its own
            // lines.
            vk::test::LogCapture log;
            QVERIFY(vk::test::await(fiscal.listNaturezas()).isEmpty());
            QStringList lines;
            // Other components may log during the request, so only lines from this client are
            // counted.
            for (const QString& line : log.lines())
                if (line.startsWith(QStringLiteral("FiscalNfeDataSource."))) lines << line;
            // The line names the class and method and then gives the server's own message.
            // Comparing the full list also rules out a second line.
            QCOMPARE(lines, QStringList{QStringLiteral("FiscalNfeDataSource.listNaturezas: Tabela ausente")});
        }
        fx.server.onJson("GET", "/api/fiscal/naturezas", 200, R"({"data":[]})");
        {
            vk::test::LogCapture log;
            QVERIFY(vk::test::await(fiscal.listNaturezas()).isEmpty());
            // The result is the same empty list as after the 500, but the server did answer, so no
            // failure is logged.
            QVERIFY(!log.contains(QStringLiteral("FiscalNfeDataSource.")));
        }
        // The certificate's password never reaches the log, even when the upload fails.
        fx.server.onJson("POST", "/api/fiscal/ms/certificados", 500, R"({"message":"senha invalida"})");
        {
            vk::test::LogCapture log;
            QVERIFY(!vk::test::await(
                fiscal.uploadCertificado(QStringLiteral("QUJD"), QStringLiteral("segredo-42"))));
            // The failure line has to be there first; without it the two checks below would pass
            // simply because nothing was logged.
            QVERIFY(log.contains(QStringLiteral("FiscalNfeDataSource.uploadCertificado: senha invalida")));
            QVERIFY(!log.contains(QStringLiteral("segredo-42")));
            // The certificate content is kept out of the log as well as its password.
            QVERIFY(!log.contains(QStringLiteral("QUJD")));
        }
    }
};

VK_TEST_CLASS(FiscalNfeDataSourceTest)
#include "test_fiscal_nfe_data_source.moc"
