/*
 * Checks the sales data source's calls for materials against a fake HTTP server, from reading the
 * catalogue to changing prices, status, stock and pictures, and then the rules of MaterialItem
 * itself. A typical test signs in a fixture, scripts a route, awaits one call and compares both
 * the request sent and the result. Reads give a ReadResult that keeps a failure apart from an
 * empty answer, while a refused write gives a false result and no exception. The confirmation gate
 * is shared by the tests and is reset after each one. The retries of a picture upload run on
 * virtual time, which the test moves by hand.
 */
#include "core/write_confirmation/write_confirmation_gate.h"
#include "domain/entities/material_item.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_materials_detail {

using Query = QList<QPair<QString, QString>>;

// Percent codes are decoded and the order of the parameters is kept, so comparing with a Query
// checks that order too.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// One part of a multipart body: its field name, file name (empty for a plain field), type and data.
struct Part {
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// Cuts the raw bytes at the boundary, so binary data comes through unchanged. Without a boundary
// in the header the list is empty, and a part with no delimiter after it is left out.
QList<Part> partsOf(const RecordedRequest& r) {
    const QByteArray type = r.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0) return {};
    // "boundary=" is 9 characters long. The rest of the header is taken as the value, so the
    // boundary has to be its last parameter.
    QByteArray boundary = type.mid(at + 9);
    // Quotes around the value belong to the header and do not occur in the body, so they are taken
    // off before the delimiter is built.
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    // In the body each boundary is preceded by two dashes that the header does not show.
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by two more dashes closes the body, so no part comes after it.
        if (r.body.mid(pos, 2) == "--") break;
        pos += 2;  // CRLF
        const qsizetype next = r.body.indexOf(delimiter, pos);
        if (next < 0) break;
        const QByteArray chunk = r.body.mid(pos, next - pos - 2);  // without the CRLF before the delimiter
        // The first empty line ends the part's headers; later ones belong to the data. The + 4
        // below skips the two line ends that make it up.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        const QByteArray head = chunk.left(split);
        Part part;
        part.data = chunk.mid(split + 4);
        // This pattern also fits inside filename="...". The right text comes out because the first
        // match is taken and the field name stands before the file name.
        static const QRegularExpression nameRe(QStringLiteral("name=\"([^\"]*)\""));
        static const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
        static const QRegularExpression typeRe(QStringLiteral("(?i)content-type:\\s*([^\\r\\n]+)"));
        const QString h = QString::fromUtf8(head);
        part.name = nameRe.match(h).captured(1);
        part.fileName = fileRe.match(h).captured(1);
        part.contentType = typeRe.match(h).captured(1).trimmed().toUtf8();
        parts.append(part);
        // next is already the start of the following delimiter, which the top of the loop steps
        // over.
        pos = next;
    }
    return parts;
}

// Leaves out parts that have a file name, so a list such as "code=C1" compares the plain fields
// alone and the file is checked separately.
QStringList fieldsOf(const QList<Part>& parts) {
    QStringList out;
    for (const Part& p : parts)
        if (p.fileName.isEmpty()) out << p.name + QLatin1Char('=') + QString::fromUtf8(p.data);
    return out;
}

// Declines every typed-code question and counts them.
// Virtual time that remembers every delay asked of it.
class RecordingClock : public vk::test::FakeClock {
  public:
    // Notes the delay and hands the timer on to FakeClock, so it still fires when advance() gets
    // there. Delays from any user of the clock land in one list, which is why the retry test
    // counts single values and does not compare the whole list.
    TimerId schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override {
        delays.append(delayMs);
        return FakeClock::schedule(delayMs, context, std::move(fn));
    }
    QList<qint64> delays;
};

// Lets a test start a task and look at the result later, without waiting in await: out stays empty
// until the task is done. The shared pointer is a parameter by value, so the coroutine keeps the
// result alive even if the test leaves early.
QCoro::Task<void> collectBool(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) {
    out->emplace(co_await task);
}

// Six entries, four of which become materials: the plain text is no object, and the entry with a
// blank code and an empty name is dropped. The others mix key names, such as code and codigo, and
// ways of writing numbers.
const QByteArray kCatalogue = R"([
  {"materialId": 7, "code": " C1 ", "name": "Cobre mel", "unit": "KG", "price": "12,50", "salePrice": 15,
   "averageCost": "1.234,5", "quantity": 10.5, "status": null, "situacao": "Desativado", "category": "Metais > Cobre",
   "imageUrl": "/img/c1.jpg", "imageContentUrl": "/api/materials/image/content?id=7"},
  "not an object",
  {"code": "  ", "name": ""},
  {"codigo": "A9", "unidade_medida": "UN", "preco": 3, "status": "INACTIVE", "imagem_url": "data:image/png;base64,AA"},
  {"id": "x1", "material": "Latinha", "status": "bloqueado", "valor_medio": 2.25, "quantidade": "1.500"},
  {"name": "Ferro", "status": "  ATIVO "}
])";

}  // namespace test_materials_detail

class MaterialsOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QTest calls this after each test function and each data row, so a resolver installed by one
    // test does not decide the confirmations of the next.
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    // --- Reading the catalogue ---

    void catalogueQuery_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("onlyActive");
        QTest::addColumn<QString>("search");
        QTest::addColumn<test_materials_detail::Query>("query");
        QTest::newRow("defaults") << 250 << false << QString()
                                  << test_materials_detail::Query{{"limit", "250"}};
        // The search text loses its outer blanks, and onlyActive goes out as status=ativo.
        QTest::newRow("active, searched")
            << 25 << true << "  cob "
            << test_materials_detail::Query{{"limit", "25"}, {"status", "ativo"}, {"search", "cob"}};
        QTest::newRow("blank search not sent")
            << 2000 << false << "   " << test_materials_detail::Query{{"limit", "2000"}};
    }
    void catalogueQuery() {
        QFETCH(int, limit);
        QFETCH(bool, onlyActive);
        QFETCH(QString, search);
        QFETCH(test_materials_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", 200, "[]");
        MaterialListQuery q;
        q.limit = limit;
        q.onlyActive = onlyActive;
        q.search = search;
        QVERIFY(vk::test::await(fx.dataSource->fetchMaterialsResult(q)));
        const auto sent = fx.server.requestsTo("GET", "/api/materials");
        // One request, so even a limit of 2000 is asked for in one go.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(test_materials_detail::queryOf(sent.first()), query);
    }

    void catalogueReading() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", 200, test_materials_detail::kCatalogue);
        const ReadResult<QList<MaterialItem>> read = vk::test::await(fx.dataSource->fetchMaterialsResult());
        QVERIFY(read);
        const QList<MaterialItem>& items = read.value();
        QCOMPARE(items.size(), 4);

        const QString base = fx.server.baseUrl();
        // The expected record is built whole and compared in one step, which also catches a field
        // that was filled without being expected.
        MaterialItem first;
        first.id = QStringLiteral("7");
        first.code = QStringLiteral("C1");
        first.name = QStringLiteral("Cobre mel");
        first.unit = QStringLiteral("KG");
        first.status = QStringLiteral("Inativo");  // "status" null, so "situacao" decides
        first.category = QStringLiteral("Metais > Cobre");
        // A path without a host is completed with the server's address; the data: address further
        // down is kept as it is.
        first.imageUrl = base + QStringLiteral("/img/c1.jpg");
        // No session token in a kept record: it is added when the picture is fetched.
        first.imageContentUrl = base + QStringLiteral("/api/materials/image/content?id=7");
        first.purchasePrice = 12.5;
        first.salePrice = 15;
        // In "1.234,5" the dot separates thousands and the comma the decimals, giving 1234.5.
        first.averageCost = 1234.5;
        first.quantity = 10.5;
        QCOMPARE(items.at(0), first);

        QCOMPARE(items.at(1).code, QStringLiteral("A9"));
        QCOMPARE(items.at(1).name, QString());  // a code without a name is kept
        QCOMPARE(items.at(1).unit, QStringLiteral("UN"));
        QCOMPARE(items.at(1).purchasePrice, 3.0);
        // A price missing from the entry reads as 0.
        QCOMPARE(items.at(1).salePrice, 0.0);
        // The English INACTIVE is understood as well and is stored as the Portuguese word.
        QCOMPARE(items.at(1).status, QStringLiteral("Inativo"));
        QCOMPARE(items.at(1).imageUrl, QStringLiteral("data:image/png;base64,AA"));

        QCOMPARE(items.at(2).id, QStringLiteral("x1"));
        QCOMPARE(items.at(2).name, QStringLiteral("Latinha"));
        QCOMPARE(items.at(2).status, QStringLiteral("Ativo"));  // any other status reads active
        QCOMPARE(items.at(2).averageCost, 2.25);
        // The text "1.500" has three digits after its dot and is read as thousands, so it gives
        // 1500. The 2.25 above was a JSON number and is taken as it stands.
        QCOMPARE(items.at(2).quantity, 1500.0);

        QCOMPARE(items.at(3).name, QStringLiteral("Ferro"));
        // The entry says "  ATIVO "; blanks and capitals do not matter, and the stored word has
        // one fixed spelling.
        QCOMPARE(items.at(3).status, QStringLiteral("Ativo"));
        QCOMPARE(items.at(3).imageUrl, QString());
    }

    void onlyActiveDropsInactive() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", 200, test_materials_detail::kCatalogue);
        MaterialListQuery q;
        // The fake server ignores the status parameter and sends the full list, so the inactive
        // entries have to be dropped after reading. C1 and A9 go, while Latinha stays because its
        // "bloqueado" reads as active.
        q.onlyActive = true;
        const QList<MaterialItem> items = vk::test::await(fx.dataSource->fetchMaterialsResult(q)).value();
        QStringList names;
        for (const MaterialItem& m : items) names << m.name;
        QCOMPARE(names, (QStringList{"Latinha", "Ferro"}));
    }

    // An answer that is not the list, and a server that could not be asked, are failures with
    // the status (0 without an answer), never an empty catalogue.
    void catalogueOddAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object instead of list") << 200 << QByteArray(R"({"data":[{"name":"x"}]})");
        QTest::newRow("no content") << 204 << QByteArray();
        // This list would be read under 200; here the status alone turns it down.
        QTest::newRow("other success") << 201 << QByteArray(R"([{"name":"x"}])");
        QTest::newRow("server error") << 500 << QByteArray(R"([{"name":"x"}])");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    }
    void catalogueOddAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", status, body);
        const ReadResult<QList<MaterialItem>> read = vk::test::await(fx.dataSource->fetchMaterialsResult());
        QVERIFY(!read);
        // The failure keeps the status the server gave, so a page that is not JSON fails with 200.
        // The code tells what was answered, not whether the body could be used.
        QCOMPARE(read.failure().statusCode, status);
        QCOMPARE(read.error(), QStringLiteral("Não foi possível consultar os materiais. Tente novamente."));
    }

    void connectionFailureIsAFailure() {
        const quint16 port = test::closedLoopbackPort();
        DataSourceFixture fx;
        fx.signIn();
        // The fixture signs in, but the call goes through a second data source whose address has
        // no server behind it.
        SalesLocalDataSource down(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const ReadResult<QList<MaterialItem>> read = vk::test::await(down.fetchMaterialsResult());
        QVERIFY(!read);
        QCOMPARE(read.failure().statusCode, 0);
    }

    // --- Creating and saving ---

    void createSendsJson() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/materials/create", 201, R"({"id":9})");
        MaterialInput m;
        // The name is sent with its blanks, as the body below shows; creating does not trim it.
        m.name = QStringLiteral(" Cobre ");
        m.code = QStringLiteral("C1");
        m.unit = QStringLiteral("KG");
        m.purchasePrice = 12;
        m.salePrice = 15.5;
        m.quantity = 0;
        m.category = QStringLiteral("Metais > Cobre");
        m.status = QStringLiteral("Ativo");
        QVERIFY(vk::test::await(fx.dataSource->createMaterial(m)));
        const auto sent = fx.server.requestsTo("POST", "/api/materials/create");
        QCOMPARE(sent.size(), 1);
        // Each value goes out under a Portuguese and an English key, except status, which goes
        // once. Whole numbers are written with a decimal, 12 as 12.0, and a quantity of 0 is sent,
        // not left out.
        QCOMPARE(
            sent.first().body,
            QByteArray(R"({"material":" Cobre ","codigo_material":"C1","unidade_medida":"KG","preco":12.0,)"
                       R"("preco_venda":15.5,"quantidade":0.0,"categoria":"Metais > Cobre","status":"Ativo",)"
                       R"("name":" Cobre ","code":"C1","unit":"KG","price":12.0,"salePrice":15.5,)"
                       R"("quantity":0.0,"category":"Metais > Cobre"})"));
    }

    void createWithImageSendsForm() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/materials/create", 200, "{}");
        MaterialInput m;
        m.name = QStringLiteral("Cobre");
        m.code = QStringLiteral("C1");
        m.purchasePrice = 12;
        m.salePrice = 15.5;
        // Having picture bytes turns the request from JSON into a multipart form.
        m.imageBytes = QByteArray("\xff\xd8jpeg-bytes");
        QVERIFY(vk::test::await(fx.dataSource->createMaterial(m)));
        const auto parts =
            test_materials_detail::partsOf(fx.server.requestsTo("POST", "/api/materials/create").first());
        // The form has the same fields in the same order as the JSON. Values that were not set are
        // still sent, as empty text or as 0.0.
        QCOMPARE(
            test_materials_detail::fieldsOf(parts),
            (QStringList{"material=Cobre", "codigo_material=C1", "unidade_medida=", "preco=12.0",
                         "preco_venda=15.5", "quantidade=0.0", "categoria=", "status=", "name=Cobre",
                         "code=C1", "unit=", "price=12.0", "salePrice=15.5", "quantity=0.0", "category="}));
        // The picture comes after all plain fields. Its file name and type are supplied by the
        // call, since the input here names neither.
        QCOMPARE(parts.last().name, QStringLiteral("file"));
        QCOMPARE(parts.last().fileName, QStringLiteral("material.jpg"));
        QCOMPARE(parts.last().contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts.last().data, m.imageBytes);
    }

    void createRefused() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/materials/create", 409, R"({"error":"Código já existe"})");
        MaterialInput m;
        m.name = QStringLiteral("Cobre");
        // The refusal comes back as a false result; an exception from await would fail the test.
        QVERIFY(!vk::test::await(fx.dataSource->createMaterial(m)));
    }

    // --- Prices, status, deletion, stock ---

    void priceKeyAndBody_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rawPath");
        // The key in the path is the first of code, id and name that is not blank, with its outer
        // blanks removed.
        QTest::newRow("code first") << " C1 "
                                    << "7"
                                    << "Cobre"
                                    << "/api/materials/C1/price";
        QTest::newRow("then id") << "  "
                                 << " 7 "
                                 << "Cobre"
                                 << "/api/materials/7/price";
        // The space becomes %20 and the slash %2F, so the name stays one segment of the path.
        QTest::newRow("name only, encoded") << ""
                                            << ""
                                            << "Cobre mel/2"
                                            << "/api/materials/Cobre%20mel%2F2/price";
    }
    void priceKeyAndBody() {
        QFETCH(QString, code);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, rawPath);
        DataSourceFixture fx;
        fx.signIn();
        // This context would decline if asked, so a price change that goes through did not ask it.
        // The resolver holds its own copy of the pointer, and the test keeps one to read the
        // count.
        auto context = std::make_shared<vk::test::ScriptedConfirmation>(false);
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        fx.server.on("PUT", "/api/materials/*",
                     [](const RecordedRequest&) { return FakeResponse::json(200, "{}"); });
        // The sale price comes before the purchase price here, while the body names the purchase
        // price first. Both are numbers, so swapping them would still compile.
        QVERIFY(vk::test::await(fx.dataSource->updateMaterialPrice(code, id, name, 15.5, 12.0)));
        QCOMPARE(fx.server.requests.size(), 1);
        const RecordedRequest& sent = fx.server.requests.first();
        QCOMPARE(sent.method, QStringLiteral("PUT"));
        QCOMPARE(sent.rawPath, rawPath);
        QCOMPARE(sent.body,
                 QByteArray(R"({"purchasePrice":12.0,"salePrice":15.5,"preco":12.0,"preco_venda":15.5})"));
        QVERIFY(sent.header("Content-Type").startsWith("application/json"));
        QCOMPARE(context->asked, 0);  // price changes skip the typed code
    }

    void priceWithOnePrice() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/materials/C1/price", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->updateMaterialPrice("C1", "", "", std::nullopt, 9.0)));
        // The missing sale price is left out under both of its names and is not sent as 0 or null.
        QCOMPARE(fx.server.requests.first().body, QByteArray(R"({"purchasePrice":9.0,"preco":9.0})"));
    }

    void priceNotSent_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withPrice");
        // Each row lacks one of the two things a change needs: a key for the path, or at least one
        // price.
        QTest::newRow("no key") << "  " << true;
        QTest::newRow("no price") << "C1" << false;
    }
    void priceNotSent() {
        QFETCH(QString, code);
        QFETCH(bool, withPrice);
        DataSourceFixture fx;
        fx.signIn();
        const std::optional<double> price = withPrice ? std::optional<double>(1.0) : std::nullopt;
        // id and name are blank, so code is the only possible key. The refusal is decided before a
        // request is made.
        QVERIFY(!vk::test::await(fx.dataSource->updateMaterialPrice(code, " ", " ", price, std::nullopt)));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void priceRefused() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/materials/C1/price", 500, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->updateMaterialPrice("C1", "", "", 1.0, std::nullopt)));
    }

    void statusBody_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        // Code, id and name are trimmed, and the id goes out as text under material_id.
        QTest::newRow("all") << " C1 "
                             << " 7 "
                             << " Cobre "
                             << QByteArray(
                                    R"({"status":"Inativo","code":"C1","material_id":"7","name":"Cobre"})");
        // A value that is blank after trimming loses its key and is not sent empty.
        QTest::newRow("blanks left out") << "C1"
                                         << "  "
                                         << "" << QByteArray(R"({"status":"Inativo","code":"C1"})");
    }
    void statusBody() {
        QFETCH(QString, code);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/materials/status", 200, "{}");
        QVERIFY(
            vk::test::await(fx.dataSource->updateMaterialStatus(code, id, name, QStringLiteral("Inativo"))));
        QCOMPARE(fx.server.requestsTo("PUT", "/api/materials/status").first().body, body);
    }

    void statusRefused() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/materials/status", 404, "{}");
        // A material the server does not know is a false result as well, not an exception.
        QVERIFY(!vk::test::await(fx.dataSource->updateMaterialStatus("C1", "", "", "Ativo")));
    }

    void deleteSendsConfirmation() {
        DataSourceFixture fx;
        fx.signIn();
        // An empty 204 counts as done for a deletion, though the catalogue read treats the same
        // status as a failure.
        fx.server.on("DELETE", "/api/materials/*",
                     [](const RecordedRequest&) { return FakeResponse::json(204, {}); });
        QVERIFY(vk::test::await(
            fx.dataSource->deleteMaterial(QStringLiteral("C 1/../x"), QStringLiteral("C 1/../x"))));
        QCOMPARE(fx.server.requests.size(), 1);
        const RecordedRequest& sent = fx.server.requests.first();
        // The code is encoded for the path, so its slashes and dots stay inside one segment, while
        // the confirmation in the body keeps the text as typed. The motivo is added by the call.
        QCOMPARE(sent.rawPath, QStringLiteral("/api/materials/C%201%2F..%2Fx"));
        QCOMPARE(sent.body, QByteArray(R"({"confirmation":"C 1/../x","motivo":"confirmado_por_codigo"})"));
    }

    void deleteDeclinedOrRefused() {
        DataSourceFixture fx;
        fx.signIn();
        // In this first half the deletion reaches the server and is refused there.
        fx.server.onJson("DELETE", "/api/materials/C1", 500, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->deleteMaterial("C1", "C1")));
        QCOMPARE(fx.server.requests.size(), 1);

        auto context = std::make_shared<vk::test::ScriptedConfirmation>(false);
        // Installed after the first deletion, so that one was not affected by it. The request
        // count of 1 checked at the end is that earlier request.
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        QVERIFY(!vk::test::await(fx.dataSource->deleteMaterial("C1", "C1")));
        QCOMPARE(context->asked, 1);
        QCOMPARE(fx.server.requests.size(), 1);  // a declined code never reaches the server
    }

    void quantityBody() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/materials/C1/quantity", 200, "{}");
        // The first five arguments are all texts, in the order action, code, password, reason,
        // user, so a mix-up would compile and show only in the body. The quantity goes out under
        // two keys.
        QVERIFY(vk::test::await(fx.dataSource->updateMaterialQuantity(
            "adjust", "C1", "s3cr3t", "Ajuste manual: definir estoque", "maria", 42.5)));
        QCOMPARE(fx.server.requests.first().body,
                 QByteArray(R"({"quantity":42.5,"quantidade":42.5,"usuario":"maria","senha":"s3cr3t",)"
                            R"("motivo":"Ajuste manual: definir estoque","acao":"adjust"})"));
        fx.server.onJson("PUT", "/api/materials/C2/quantity", 403, "{}");
        // A quantity of 0 is passed here with the action "zero"; the 403 makes the result false.
        QVERIFY(!vk::test::await(fx.dataSource->updateMaterialQuantity("zero", "C2", "x", "r", "u", 0)));
    }

    // --- Picture upload ---

    void imageFormFields() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/materials/image", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->updateMaterialImage(
            "PNGDATA", " C1 ", "c1.png", QStringLiteral(" 7 "), "Cobre", "image/png")));
        const auto parts =
            test_materials_detail::partsOf(fx.server.requestsTo("POST", "/api/materials/image").first());
        // The id and the code keep their outer blanks in this form, unlike in the price and status
        // calls, which trim them.
        QCOMPARE(test_materials_detail::fieldsOf(parts),
                 (QStringList{"material_id= 7 ", "code= C1 ", "material=Cobre"}));
        QCOMPARE(parts.last().name, QStringLiteral("file"));
        QCOMPARE(parts.last().fileName, QStringLiteral("c1.png"));
        QCOMPARE(parts.last().contentType, QByteArray("image/png"));
        QCOMPARE(parts.last().data, QByteArray("PNGDATA"));

        // Forgets the first upload, so requests.first() below is the second one. The route goes on
        // answering.
        fx.server.clear();
        QVERIFY(vk::test::await(
            fx.dataSource->updateMaterialImage("PNGDATA", "C1", "c1.png", std::nullopt, "  ", "image/png")));
        // An id that is nullopt and a name of blanks leave their fields out altogether.
        QCOMPARE(test_materials_detail::fieldsOf(test_materials_detail::partsOf(fx.server.requests.first())),
                 (QStringList{"code=C1"}));
    }

    void imageRetries_data() {
        QTest::addColumn<QList<int>>("statuses");
        // attempts is one more than the number of waits in each row, since a wait stands between
        // two tries: 503, 503, 200 makes three tries with waits of 350 and 700 ms.
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QList<qint64>>("waits");
        QTest::newRow("503 twice then 200")
            << QList<int>{503, 503, 200} << 3 << true << QList<qint64>{350, 700};
        // The third failure ends it, without another wait after it.
        QTest::newRow("500 three times")
            << QList<int>{500, 500, 500} << 3 << false << QList<qint64>{350, 700};
        QTest::newRow("400 is not retried") << QList<int>{400} << 1 << false << QList<qint64>{};
        // The 502 is tried again, but the 413 that follows ends the upload at once, although a
        // third try was still left.
        QTest::newRow("502 then 413") << QList<int>{502, 413} << 2 << false << QList<qint64>{350};
    }
    void imageRetries() {
        QFETCH(QList<int>, statuses);
        QFETCH(int, attempts);
        QFETCH(bool, expected);
        QFETCH(QList<qint64>, waits);
        // Declared before the fixture, so the virtual time is in place before the data source is
        // made and is destroyed after it.
        test_materials_detail::RecordingClock clock;
        DataSourceFixture fx;
        fx.signIn();
        int calls = 0;
        fx.server.on("POST", "/api/materials/image", [&](const RecordedRequest&) {
            // Past the end of the list the last status is repeated, so one try too many shows as a
            // wrong count and not as an index out of range.
            const int status = statuses.at(qMin<qsizetype>(calls, statuses.size() - 1));
            ++calls;
            return FakeResponse::json(status, "{}");
        });
        auto out = std::make_shared<std::optional<bool>>();
        // The task is started and kept, not awaited, because the test has to move the clock while
        // the upload is still running.
        auto task = test_materials_detail::collectBool(
            fx.dataSource->updateMaterialImage("JPEG", "C1", "c1.jpg", std::nullopt, "Cobre", "image/jpeg"),
            out);
        for (int i = 0; i < waits.size(); ++i) {
            // The answer arrives over a real connection, so the event loop has to run until the
            // wait has been asked for. Moving the clock earlier would pass the time before the
            // timer exists.
            QTRY_COMPARE(clock.delays.count(waits.at(i)), 1);
            QCOMPARE(calls, i + 1);
            // A wait of 350 is moved as 349 and then 1, with the number of calls checked in
            // between.
            clock.advance(waits.at(i) - 1);
            QCOMPARE(calls, i + 1);  // not a millisecond early
            clock.advance(1);
        }
        // After the last wait the final answer still has to come in, so the result is waited for
        // in real time.
        QTRY_VERIFY(out->has_value());
        QCOMPARE(**out, expected);
        QCOMPARE(calls, attempts);
        // A wait that the row does not list must not have been asked for: after a single 400 both
        // counts are 0. Other delays on the clock are ignored.
        for (qint64 wait : {350, 700})
            QCOMPARE(clock.delays.count(wait), qsizetype(waits.contains(wait) ? 1 : 0));
    }

    // --- Price of a material in a table ---

    void tablePrice_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // -2 stands for a lookup that failed, and 0 and above are prices.
        QTest::addColumn<double>("expected");  // -1: nothing
        // The price is a text with a decimal comma and reads as 12.5; salePrice wins over price.
        QTest::newRow("sale price") << "sale"
                                    << "Ouro" << 200 << QByteArray(R"({"salePrice":"12,5","price":3})")
                                    << 12.5;
        // A null counts as a missing key, so price is used.
        QTest::newRow("sale falls to price")
            << "sale"
            << "" << 200 << QByteArray(R"({"salePrice":null,"price":3})") << 3.0;
        // A sale price of 0 sends the search on to baseSalePrice. It does not fall back to price,
        // so the result is 7.5 and not 9.
        QTest::newRow("sale zero uses base")
            << "sale"
            << "" << 200 << QByteArray(R"({"salePrice":0,"price":9,"baseSalePrice":7.5})") << 7.5;
        // An object without price keys gives a price of 0, which is different from the list below,
        // where there is no price.
        QTest::newRow("sale without keys is zero") << "sale"
                                                   << "" << 200 << QByteArray("{}") << 0.0;
        QTest::newRow("purchase") << "purchase"
                                  << "" << 200 << QByteArray(R"({"purchasePrice":4.25,"salePrice":9})")
                                  << 4.25;
        // Without purchasePrice the text "0" in price is read; as it is zero, basePrice follows,
        // and "1.500" means 1500.
        QTest::newRow("purchase base")
            << "purchase"
            << "" << 200 << QByteArray(R"({"price":"0","basePrice":"1.500"})") << 1500.0;
        QTest::newRow("list") << "sale"
                              << "" << 200 << QByteArray("[]") << -1.0;
        // The price in the body is ignored: a 404 is a successful lookup that found no price.
        QTest::newRow("not found") << "sale"
                                   << "" << 404 << QByteArray(R"({"price":1})") << -1.0;
        // A lookup that could not be made is no price and no "none": a line must not be priced
        // from it.
        QTest::newRow("server error") << "sale"
                                      << "" << 500 << QByteArray(R"({"price":1})") << -2.0;
        QTest::newRow("proxy error") << "purchase"
                                     << "Sucata A" << 503 << QByteArray("<html></html>") << -2.0;
    }
    void tablePrice() {
        QFETCH(QString, type);
        QFETCH(QString, table);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(double, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/price-tables/resolve", status, body);
        const ReadResult<std::optional<double>> result =
            vk::test::await(fx.dataSource->fetchMaterialPriceFromDb(" 7 ", type, table));
        // The markers are taken apart here: -2 has to be a failure, -1 a success without a value,
        // and the rest a success with that price. Comparing doubles exactly works because the
        // markers come unchanged from the table.
        QCOMPARE(result.ok(), expected > -2.0);
        if (expected == -2.0)
            QCOMPARE(result.error(),
                     QStringLiteral("Não foi possível consultar o preço do material. Tente novamente."));
        else if (expected < 0)
            QVERIFY(!result.value().has_value());
        else
            QCOMPARE(result.value(), std::optional<double>(expected));
        // The id is trimmed, and an empty table name is asked for as "Padrão". This is checked for
        // the failing rows too.
        const test_materials_detail::Query query{
            {"material_id", "7"},
            {"table", table.isEmpty() ? QStringLiteral("Padrão") : table},
            {"price_type", type}};
        QCOMPARE(
            test_materials_detail::queryOf(fx.server.requestsTo("GET", "/api/price-tables/resolve").first()),
            query);
    }

    void tablePriceWithoutIdSendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        QVERIFY(
            !vk::test::await(fx.dataSource->fetchMaterialPriceFromDb("  ", "sale", "")).value().has_value());
        QVERIFY(fx.server.requests.isEmpty());
    }

    // --- The entity ---

    void previewImageUrl_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // The picture address is added to the content address as the value of v, fully encoded:
        // "/img/a b.jpg" becomes %2Fimg%2Fa%20b.jpg. It is joined with "&" because the address
        // already has a query, and the outer blanks are gone.
        QTest::newRow("content with query") << "/img/a b.jpg"
                                            << " https://s.test/c?id=1 "
                                            << "https://s.test/c?id=1&v=%2Fimg%2Fa%20b.jpg";
        // Without a query in the content address, v is joined with "?".
        QTest::newRow("content without query") << "/img/a.jpg"
                                               << "https://s.test/c"
                                               << "https://s.test/c?v=%2Fimg%2Fa.jpg";
        QTest::newRow("no content") << " https://s.test/a.jpg "
                                    << ""
                                    << "https://s.test/a.jpg";
        // The content address alone is not enough: without a picture address there is no preview.
        QTest::newRow("only content") << "  "
                                      << "https://s.test/c"
                                      << "";
    }
    void previewImageUrl() {
        QFETCH(QString, image);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        MaterialItem m;
        m.imageUrl = image;
        m.imageContentUrl = content;
        QCOMPARE(m.previewImageUrl(), expected);
        // hasImage() has to agree with the preview address, so callers may test either one.
        QCOMPARE(m.hasImage(), !expected.isEmpty());
    }

    void entityRules() {
        MaterialItem m;
        m.code = QStringLiteral("12");
        m.name = QStringLiteral("Cobre");
        QCOMPARE(m.displayLabel(), QStringLiteral("12 - Cobre"));
        QVERIFY(m.isActive());  // empty status
        // The check ignores capitals and outer blanks, and takes ATIVADO as well as Ativo.
        m.status = QStringLiteral(" ATIVADO ");
        QVERIFY(m.isActive());
        m.status = QStringLiteral("Inativo");
        QVERIFY(!m.isActive());
        m.code.clear();
        // Without a code the label is the name alone, with no leading dash.
        QCOMPARE(m.displayLabel(), QStringLiteral("Cobre"));

        MaterialItem mel;
        mel.name = QStringLiteral("Cobre mel");
        mel.code = QStringLiteral("A120");
        // A part of the name is enough, whatever its capitals, and below a part of the code: "12"
        // lies inside A120. An empty search fits everything.
        QVERIFY(mel.matches(QStringLiteral("cob")));
        QVERIFY(mel.matches(QStringLiteral("12")));
        QVERIFY(mel.matches(QString()));
        QVERIFY(!mel.matches(QStringLiteral("ferro")));

        MaterialItem other = mel;
        // Equal records need equal hashes, or a QHash or QSet would not find them. Different
        // records may share a hash, so after the change below only the inequality is checked.
        QCOMPARE(qHash(other), qHash(mel));
        // One changed field is enough to make records differ, so the average cost takes part in
        // the comparison.
        other.averageCost = 0.5;
        QVERIFY(other != mel);
    }
};

VK_TEST_CLASS(MaterialsOpsTest)
#include "test_materials_ops.moc"
