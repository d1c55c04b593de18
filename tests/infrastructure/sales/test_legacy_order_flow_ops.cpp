/*
 * Checks how the flow of an order (sale, purchase or partner) is worked out, first from a legacy
 * SQLite file named banco_dados.db and, when there is none, from the server's order. The tests put
 * that file in a temporary folder and make it, or a folder below it, the working folder, because
 * the lookup starts there. A file that was found settles the matter: even if it can't be read or
 * doesn't know the order, the server is not asked. The data source keeps the path it found, so the
 * order of calls within a test matters.
 */
#include "core/db/database.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/message_threads.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vk;

namespace {

// Works inside a folder of its own for the test's length (the lookup looks in the working
// folder and its parent), with the previous working folder restored afterwards.
class WorkingFolder {
  public:
    // m_previous is filled in the initializer list, before the folder changes. mkpath comes first
    // because setCurrent fails on a folder that does not exist.
    explicit WorkingFolder(const QString& path) : m_previous(QDir::currentPath()) {
        QDir().mkpath(path);
        QDir::setCurrent(path);
    }
    // The working folder belongs to the whole process, so a changed one would steer the lookups of
    // later tests. The tests declare this object after the fixture or home, so it is destroyed
    // first and leaves the folder before they go.
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

  private:
    QString m_previous;
};

// Creates the file if needed, but not its folder, so a WorkingFolder has to be made first. The
// database object ends with this function, before a test reads the file's bytes. Statements run in
// list order, tables before their rows.
void makeLegacyDatabase(const QString& path, const QStringList& statements) {
    db::Database database = db::Database::open(path, db::OpenMode::readWriteCreate);
    for (const QString& sql : statements) database.execute(sql);
}

// Gives an empty optional a visible text, so a table column can expect it and a failed comparison
// can show it.
QString flowText(const std::optional<QString>& flow) {
    return flow.value_or(QStringLiteral("<none>"));
}

// Lists plain files by name, so a journal or other side file left beside the database would show
// up.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class LegacyOrderFlowOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void flowFromTheLegacyFile_data() {
        QTest::addColumn<QStringList>("schema");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("flow");
        // 100 stands in compras alone, 200 in vendas alone, 300 in both and 999 in neither, which
        // gives the four possible outcomes.
        const QStringList both{
            "CREATE TABLE compras (id INTEGER PRIMARY KEY, numero_pedido TEXT, valor REAL)",
            "CREATE TABLE vendas (id INTEGER PRIMARY KEY, numero_pedido TEXT, valor REAL)",
            "INSERT INTO compras (numero_pedido) VALUES ('100'), ('300')",
            "INSERT INTO vendas (numero_pedido) VALUES ('200'), ('300')",
        };
        QTest::newRow("in both tables") << both << "300"
                                        << "partner";
        QTest::newRow("purchases only") << both << "100"
                                        << "purchase";
        QTest::newRow("sales only") << both << "200"
                                    << "sale";
        QTest::newRow("in neither") << both << "999"
                                    << "<none>";
        // The whole text is looked up as one order number and matches nothing. Pasted into the SQL
        // it would make the condition true for all rows of both tables, and the answer would be
        // partner.
        QTest::newRow("quotes stay a value") << both << "100' OR '1'='1"
                                             << "<none>";
        QTest::newRow("searched by id_pedido")
            << QStringList{"CREATE TABLE compras (id_pedido TEXT, valor REAL)",
                           "INSERT INTO compras VALUES ('55', 1)"}
            << "55"
            << "purchase";
        // One column is picked per table; they are not tried in turn. pedido exists, so it is
        // searched and holds 56, and the 55 in id_pedido is not looked at.
        QTest::newRow("pedido comes before id_pedido")
            << QStringList{"CREATE TABLE compras (id_pedido TEXT, pedido TEXT)",
                           "INSERT INTO compras VALUES ('55', '56')"}
            << "55"
            << "<none>";
        QTest::newRow("numero") << QStringList{"CREATE TABLE vendas (numero TEXT)",
                                               "INSERT INTO vendas VALUES ('7')"}
                                << "7"
                                << "sale";
        // The order number is passed as text and still has to match the integer 1234.
        QTest::newRow("integer column") << QStringList{"CREATE TABLE compras (numero_pedido INTEGER)",
                                                       "INSERT INTO compras VALUES (1234)"}
                                        << "1234"
                                        << "purchase";
        // A missing table counts as one without the order, not as an error.
        QTest::newRow("missing sales table, purchases decide")
            << QStringList{"CREATE TABLE compras (pedido TEXT)", "INSERT INTO compras VALUES ('8')"} << "8"
            << "purchase";
        // compras does hold an 8, but in valor, which is no order column. The table is passed over
        // and vendas decides.
        QTest::newRow("purchases without an order column")
            << QStringList{"CREATE TABLE compras (valor REAL)", "CREATE TABLE vendas (pedido TEXT)",
                           "INSERT INTO compras VALUES (8)", "INSERT INTO vendas VALUES ('8')"}
            << "8"
            << "sale";
        // Even a file with neither table counts as found: the answer is none and the checks below
        // still want no request to the server.
        QTest::newRow("no tables") << QStringList{"CREATE TABLE outra (x TEXT)"} << "1"
                                   << "<none>";
    }
    void flowFromTheLegacyFile() {
        QFETCH(QStringList, schema);
        QFETCH(QString, order);
        QFETCH(QString, flow);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString folder = fx.home.file("pdv/app");
        // Makes the folder as well as entering it, so the database below has a place to go.
        WorkingFolder cwd(folder);
        const QString file = folder + "/banco_dados.db";
        makeLegacyDatabase(file, schema);
        // Contents and time are taken after the set-up and before the lookup, so a difference
        // later can only come from the lookup.
        const QByteArray before = vk::test::readFile(file);
        const QDateTime modified = QFileInfo(file).lastModified();

        QCOMPARE(flowText(vk::test::await(fx.dataSource->detectOrderFlow(order))), flow);
        // The path is remembered as an absolute one in all rows, those without a match included.
        QCOMPARE(fx.dataSource->cachedLegacyDatabasePath().value_or(QString()),
                 QFileInfo(file).absoluteFilePath());
        QVERIFY(fx.server.requests.isEmpty());
        // Read only: the file is as it was and nothing was created beside it.
        QCOMPARE(vk::test::readFile(file), before);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QCOMPARE(folderEntries(folder), QStringList{"banco_dados.db"});
    }

    void fileInTheParentFolderIsFound() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString parent = fx.home.file("pdv");
        // The working folder is pdv/bin and the file goes into pdv, so a candidate in the parent
        // folder has to find it. Creating pdv/bin also creates pdv.
        WorkingFolder cwd(parent + "/bin");
        makeLegacyDatabase(parent + "/banco_dados.db",
                           {"CREATE TABLE vendas (numero_pedido TEXT)", "INSERT INTO vendas VALUES ('41')"});
        QCOMPARE(flowText(vk::test::await(fx.dataSource->detectOrderFlow("41"))), QStringLiteral("sale"));
        // What is remembered is the full path of the file, not the relative candidate that led to
        // it, so it stays valid when the working folder changes.
        QCOMPARE(fx.dataSource->cachedLegacyDatabasePath().value_or(QString()),
                 QFileInfo(parent + "/banco_dados.db").absoluteFilePath());
    }

    void unreadableFileAnswersNothingAndAsksNoServer() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString folder = fx.home.file("pdv/app");
        WorkingFolder cwd(folder);
        const QByteArray garbage("este arquivo não é um banco de dados SQLite, apenas texto qualquer.");
        vk::test::writeFile(folder + "/banco_dados.db", garbage);
        // ignoreMessage covers messages still to come, so both are announced before the lookup,
        // and the test fails if one is not logged. Reading the columns fails once for compras and
        // once for vendas.
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression("^SalesLocalDataSource: não foi possível recuperar colunas de compras: "));
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression("^SalesLocalDataSource: não foi possível recuperar colunas de vendas: "));
        // Without columns neither table can be searched. The caller gets none and no exception.
        QCOMPARE(flowText(vk::test::await(fx.dataSource->detectOrderFlow("1"))), QStringLiteral("<none>"));
        QVERIFY(fx.server.requests.isEmpty());
        QCOMPARE(vk::test::readFile(folder + "/banco_dados.db"), garbage);
    }

    void foundPathIsKeptAndNeverRecreated() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString folder = fx.home.file("pdv/app");
        WorkingFolder cwd(folder);
        const QString file = folder + "/banco_dados.db";
        makeLegacyDatabase(file, {"CREATE TABLE compras (pedido TEXT)", "INSERT INTO compras VALUES ('9')"});
        // This first lookup fills the remembered path that the second one relies on.
        QCOMPARE(flowText(vk::test::await(fx.dataSource->detectOrderFlow("9"))), QStringLiteral("purchase"));

        // The remembered path is used without looking again: the open fails, nothing is made.
        QVERIFY(QFile::remove(file));
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^SalesLocalDataSource: detectOrderFlow local falhou: "));
        // The failed open stays inside detectOrderFlow. The caller gets none, and although the
        // file is gone the server is not asked in its place.
        QCOMPARE(flowText(vk::test::await(fx.dataSource->detectOrderFlow("9"))), QStringLiteral("<none>"));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void nothingFoundIsNotRemembered() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString folder = fx.home.file("pdv/app");
        WorkingFolder cwd(folder);
        // This holds as long as no candidate place, the application's own folder among them, has a
        // banco_dados.db.
        QVERIFY(!fx.dataSource->resolveDatabasePath());
        QVERIFY(!fx.dataSource->cachedLegacyDatabasePath());
        makeLegacyDatabase(folder + "/banco_dados.db", {"CREATE TABLE compras (pedido TEXT)"});
        // The search without result left nothing behind, so the next call looks again and finds
        // the file that has appeared since.
        QVERIFY(fx.dataSource->resolveDatabasePath());
    }

    void candidatePlacesInOrder() {
        vk::test::TempHome home;
        WorkingFolder cwd(home.file("pdv/app"));
        const QString sep = QDir::separator();
        const QStringList candidates = SalesLegacyOrderFlowOps::legacyDatabaseCandidates();
        const QString here = QDir::toNativeSeparators(QDir::currentPath()) + sep + "banco_dados.db";
        // The place in the list is checked for these first three only; the others below just have
        // to be present.
        QCOMPARE(candidates.mid(0, 3), (QStringList{"banco_dados.db", "." + sep + "banco_dados.db",
                                                    ".." + sep + "banco_dados.db"}));
        QVERIFY(candidates.contains("../banco_dados.db"));
        QVERIFY(candidates.contains(here));
        QVERIFY(candidates.contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + sep +
                                    "banco_dados.db"));
        // A set drops repeats, so equal sizes mean that no candidate is listed twice. Where the
        // separator is "/", the third entry and "../banco_dados.db" are the same text and must
        // appear once.
        QCOMPARE(candidates.size(), QSet<QString>(candidates.begin(), candidates.end()).size());
    }

    // The legacy tables are read on a worker thread: the UI thread only waits for the answer.
    void legacyFileIsReadOffTheUiThread() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const QString folder = fx.home.file("pdv/app");
        WorkingFolder cwd(folder);
        // A file that is no database makes the lookup log a line per table, and those lines tell
        // which thread did the reading.
        vk::test::writeFile(folder + "/banco_dados.db", QByteArray("texto qualquer, não um banco de dados"));
        // The collector has to exist before the lookup starts, or a fast worker could log before
        // anyone listens.
        vk::test::MessageThreads lines(
            QStringLiteral("SalesLocalDataSource: não foi possível recuperar colunas"));
        // Whether the task is still running here depends on how fast the worker is; the threads
        // the lines were logged from are what shows the file was read off the UI thread.
        QCoro::Task<std::optional<QString>> lookup = fx.dataSource->detectOrderFlow("1");
        QCOMPARE(flowText(vk::test::await(std::move(lookup))), QStringLiteral("<none>"));
        const QList<QThread*> threads = lines.threads();
        // One line for compras and one for vendas. The count also keeps the loop below from
        // passing on an empty list.
        QCOMPARE(threads.size(), 2);
        for (QThread* thread : threads) QVERIFY(thread != QThread::currentThread());
        QVERIFY(fx.server.requests.isEmpty());
    }

    // Without a legacy file anywhere, the server's order tells the flow.
    void serverOrderWithoutALegacyFile_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("flow");
        QTest::newRow("sale") << 200 << QByteArray(R"({"numero_pedido":"77","tipo":"venda","items":[]})")
                              << "sale";
        // The flow is also read from the key type, and capitals do not matter for the English
        // word.
        QTest::newRow("purchase") << 200 << QByteArray(R"({"numero_pedido":"77","type":"PURCHASE"})")
                                  << "purchase";
        // With neither tipo nor type, the line prices decide.
        QTest::newRow("partner by its lines")
            << 200
            << QByteArray(R"({"numero_pedido":"77","items":[{"purchaseUnitPrice":2,"saleUnitPrice":3}]})")
            << "partner";
        // The Portuguese word has to be written in small letters: compra would be a purchase,
        // Compra is not recognised.
        QTest::newRow("Compra is neither")
            << 200 << QByteArray(R"({"numero_pedido":"77","tipo":"Compra"})") << "<none>";
        // An order the server does not know gives none and no exception.
        QTest::newRow("order not found")
            << 404 << QByteArray(R"({"error":"pedido_nao_encontrado"})") << "<none>";
    }
    void serverOrderWithoutALegacyFile() {
        QFETCH(int, status);
        QFETCH(QByteArray, order);
        QFETCH(QString, flow);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        WorkingFolder cwd(fx.home.file("pdv/app"));
        // Stated first because a legacy file in any candidate place would answer instead of the
        // server, and the route below would not be reached.
        QVERIFY(!fx.dataSource->resolveDatabasePath());
        fx.server.onJson("GET", "/api/orders/77", status, order);
        QCOMPARE(flowText(vk::test::await(fx.dataSource->detectOrderFlow("77"))), flow);
        // Asks for at least one request and not for an exact number.
        QVERIFY(!fx.server.requestsTo("GET", "/api/orders/77").isEmpty());
        // An answer from the server leaves the remembered path empty, so a legacy file can still
        // be found later.
        QVERIFY(!fx.dataSource->cachedLegacyDatabasePath());
    }

    void flowFromAServerOrder_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("flow");
        // These orders carry the type inside a header object, unlike the flat answers in the table
        // above.
        QTest::newRow("SALE after lower-casing") << QByteArray(R"({"header":{"type":"SALE"}})") << "sale";
        QTest::newRow("venda as written") << QByteArray(R"({"header":{"type":"venda"}})") << "sale";
        QTest::newRow("Purchase") << QByteArray(R"({"header":{"type":"Purchase"}})") << "purchase";
        QTest::newRow("compra as written") << QByteArray(R"({"header":{"type":"compra"}})") << "purchase";
        QTest::newRow("Compra is neither")
            << QByteArray(R"({"header":{"type":"Compra"},"items":[{"preco":1}]})") << "<none>";
        QTest::newRow("partner") << QByteArray(R"({"header":{"type":"PARTNER"}})") << "partner";
        QTest::newRow("socio") << QByteArray(R"({"header":{"type":"socio"}})") << "partner";
        // Words are looked for within the type, so this text fits both rules; the one for sale is
        // tried first.
        QTest::newRow("first rule wins") << QByteArray(R"({"header":{"type":"compra venda"}})") << "sale";
        // The presence of the key decides, so null is enough. The 1 before it is no object and is
        // skipped.
        QTest::newRow("items with a sale price, whatever its value")
            << QByteArray(R"({"header":{},"items":[1,{"saleUnitPrice":null}]})") << "partner";
        // A header that is plain text counts as one without a type, and the lines still get their
        // say. One of the two price keys is enough.
        QTest::newRow("items with a purchase price, header not an object")
            << QByteArray(R"({"header":"x","items":[{"purchaseUnitPrice":2}]})") << "partner";
        // The key is there, but lines are read from a list only.
        QTest::newRow("items not a list")
            << QByteArray(R"({"header":{},"items":{"saleUnitPrice":1}})") << "<none>";
        QTest::newRow("nothing to tell") << QByteArray(R"({})") << "<none>";
    }
    void flowFromAServerOrder() {
        QFETCH(QByteArray, order);
        QFETCH(QString, flow);
        // The rule is a static function of the parsed order, so no fixture, server or working
        // folder is needed.
        QCOMPARE(flowText(SalesLegacyOrderFlowOps::flowFromServerOrder(JsonObject(parseJson(order)))), flow);
    }
};

VK_TEST_CLASS(LegacyOrderFlowOpsTest)
#include "test_legacy_order_flow_ops.moc"
