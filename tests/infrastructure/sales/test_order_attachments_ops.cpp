/*
 * Runs a sales data source's order calls against a fake server and checks both the requests that
 * leave and the results that come back. A test builds its own DataSourceFixture, signs in, scripts
 * answers by method and path, awaits the call and then looks at fx.server.requests. Where the flow
 * must be stopped midway, the task is started and held instead of awaited. The deletion log tests
 * also move the process's current directory to the fixture's home, since the log is expected at
 * data/order_deletions.json below it, and move it back at the end.
 */
#include "core/async/disk_writer.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/file_size_limit.h"
#include "support/outcome.h"
#include "support/running_task.h"
#include "support/sales_data_source_access.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file, so a comparison with
// real content fails instead of crashing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder first, because QFile::open makes files but not folders. The function
// has to return void: QVERIFY expands to a bare return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Counts the answers that passed through a client's steps; added last.
struct AnswerCounter : http::Interceptor {
    // Finishes without awaiting anything and leaves the answer untouched, so counting does not
    // change what the caller gets.
    QCoro::Task<void> onResponse(http::HttpResponse&, http::HttpClient&) override {
        ++seen;
        co_return;
    }
    int seen = 0;
};

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name and QFETCH reads its columns by name.
class OrderAttachmentsOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void uploadParts_data() {
        QTest::addColumn<int>("status");
        // The rows spell out std::optional<int>(2) because Qt Test checks that a value's type is
        // exactly the column's type.
        QTest::addColumn<std::optional<int>>("parte");
        QTest::addColumn<QString>("metodo");
        // Serves two checks: whether an answer comes back, and whether the exact "parte" and
        // "metodo" parts appear in the body.
        QTest::addColumn<bool>("result");
        QTest::newRow("201 with part and method") << 201 << std::optional<int>(2) << " pix " << true;
        // The server's body is the same as in the 201 row, so it is the status alone that turns
        // the answer into nothing.
        QTest::newRow("200 yields nothing, part 0 and blank method")
            << 200 << std::optional<int>(0) << " " << false;
    }
    void uploadParts() {
        QFETCH(int, status);
        QFETCH(std::optional<int>, parte);
        QFETCH(QString, metodo);
        QFETCH(bool, result);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/7/attachments", status, R"({"name": "a.jpg"})");
        const auto answer = vk::test::await(fx.dataSource->uploadOrderAttachment(
            QByteArray("JPEGDATA"), "a.jpg", "image/jpeg", "7", "pix", parte, metodo));
        QCOMPARE(answer.has_value(), result);
        if (answer) QCOMPARE(answer->text("name"), QStringLiteral("a.jpg"));
        // The request is examined in both rows, since it is sent whatever the status of the answer
        // turns out to be.
        const RecordedRequest sent = fx.server.requestsTo("POST", "/api/orders/7/attachments").first();
        const QByteArray body = sent.body;
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data"));
        // In multipart data an empty line ends a part's headers and a line break ends its value.
        // Matching both ends pins the whole value: the method given as " pix " must arrive as
        // "pix", without its blanks.
        QVERIFY(body.contains("name=\"tipo\"\r\n\r\npix\r\n"));
        QCOMPARE(body.contains("name=\"parte\"\r\n\r\n2\r\n"), result);
        QCOMPARE(body.contains("name=\"metodo\"\r\n\r\npix\r\n"), result);
        QVERIFY(body.contains("name=\"file\"; filename=\"a.jpg\""));
        QVERIFY(body.contains("Content-Type: image/jpeg"));
        QVERIFY(body.contains("JPEGDATA"));
        // Both names were found above, so neither indexOf is -1 and this compares real positions:
        // the text field goes ahead of the file.
        QVERIFY(body.indexOf("name=\"tipo\"") < body.indexOf("name=\"file\""));
    }

    void contentTypeSentInItsNormalForm_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QByteArray>("sent");
        // The line break in the expected bytes shows that nothing follows the type. Here the outer
        // blanks go and the letters become lower case.
        QTest::newRow("upper case") << " IMAGE/JPEG " << QByteArray("Content-Type: image/jpeg\r\n");
        // The parameter's name is lowered as well and a blank is put after the semicolon:
        // ";Charset=utf-8" becomes "; charset=utf-8".
        QTest::newRow("parameters") << "text/plain;Charset=utf-8"
                                    << QByteArray("Content-Type: text/plain; charset=utf-8\r\n");
        QTest::newRow("wildcard subtype") << "image/*" << QByteArray("Content-Type: image/*\r\n");
    }
    void contentTypeSentInItsNormalForm() {
        QFETCH(QString, given);
        QFETCH(QByteArray, sent);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/7/attachments", 201, R"({"name": "a.jpg"})");
        QVERIFY(vk::test::await(fx.dataSource->uploadOrderAttachment("x", "a.jpg", given, "7", "pix")));
        const QByteArray body = fx.server.requestsTo("POST", "/api/orders/7/attachments").first().body;
        // On failure the whole body is printed, which shows the header that was really sent.
        QVERIFY2(body.contains(sent), body.constData());
    }

    void badContentTypeSendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        QVERIFY(!vk::test::await(fx.dataSource->uploadOrderAttachment("x", "a", "not a type", "7", "pix")));
        // The type is refused before anything goes out. The check covers every recorded request,
        // so it also relies on signIn leaving none behind.
        QVERIFY(fx.server.requests.isEmpty());
    }

    void listAndDelete() {
        DataSourceFixture fx;
        fx.signIn();
        // The bare string "x" is not an object and is dropped, so three entries give a list of
        // two. The entry without a url is kept.
        fx.server.onJson("GET", "/api/orders/7/attachments", 200,
                         R"({"attachments": ["x", {"name": "a", "url": "/files/a"}, {"name": "b"}]})");
        fx.server.onJson("DELETE", "/api/orders/7/attachments", 204, "");
        const QList<JsonObject> listed = vk::test::await(fx.dataSource->fetchOrderAttachments("7")).value();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.first().keys(), (QStringList{"name", "url"}));
        QCOMPARE(listed.last().text("name"), QStringLiteral("b"));
        // The result tests false after a successful 204, so a true value here would not mean
        // success.
        QVERIFY(!vk::test::await(fx.dataSource->deleteOrderAttachment("a b", "7")));
        // The name travels in the query, and decoding it fully shows that the blank in "a b"
        // survived the encoding.
        QCOMPARE(fx.server.requests.last().query.queryItemValue("name", QUrl::FullyDecoded),
                 QStringLiteral("a b"));
    }

    void bytesFallBackToPublicAddress() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/7/attachments/content", 404, "{}");
        fx.server.on("GET", "/files/a.jpg", [](const RecordedRequest&) {
            FakeResponse r{200, "IMG"};
            r.contentType = "image/jpeg";
            return r;
        });
        // With no public address a 404 gives a result that is present but holds no bytes, which
        // differs from a failure. The request count proves that no second address was tried.
        const auto none = vk::test::await(fx.dataSource->fetchOrderAttachmentImageBytes("a", QString(), "7"));
        QVERIFY(none && !none.value());
        QCOMPARE(fx.server.requests.size(), 1);
        // The content address still answers 404, so these bytes can only have come from the public
        // address.
        const auto bytes =
            vk::test::await(fx.dataSource->fetchOrderAttachmentImageBytes("a", "/files/a.jpg", "7"));
        QCOMPARE(bytes.value().value_or(QByteArray()), QByteArray("IMG"));
    }

    // The list or a file the server could not give is a failure, never "no attachments" or "no
    // file"; an order the server keeps none for (404) has none. The public address is still tried
    // when the server could not give the file, and is a failure too only when it is one.
    void readsThatFailAreFailures_data() {
        // The text columns hold results as describeResult words them: "failed:0" is a failure
        // without an HTTP status, "list:0" an empty list, "null" a success without a file. An
        // empty last column skips the read with a public copy.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fileWithPublicCopy");
        QTest::newRow("500") << 500 << "failed:500"
                             << "failed:500"
                             << "value";
        QTest::newRow("503") << 503 << "failed:503"
                             << "failed:503"
                             << "value";
        // (The public copy after a silent server is left to the rows above: the fake clock's jump
        // past the server's wait would time the next request out as well.)
        QTest::newRow("time-out") << vk::test::kTimeOut << "failed:0"
                                  << "failed:0"
                                  << "";
        QTest::newRow("not found") << 404 << "list:0"
                                   << "null"
                                   << "value";
    }
    void readsThatFailAreFailures() {
        QFETCH(int, status);
        QFETCH(QString, list);
        QFETCH(QString, file);
        QFETCH(QString, fileWithPublicCopy);
        vk::test::FakeClock clock;
        DataSourceFixture fx;
        fx.signIn();
        // One pattern answers for both the list and the content address below it.
        fx.server.on("GET", "/api/orders/7/attachments*",
                     [status](const RecordedRequest&) { return vk::test::failingAnswer(status); });
        fx.server.on("GET", "/files/a.jpg", [](const RecordedRequest&) {
            return FakeResponse{200, "IMG", "image/jpeg"};
        });
        // Only the server's own answers are the silent ones.
        const auto silent = [&] {
            // Counts requests to the attachment addresses only. A request for the public copy gets
            // a real answer, so it must not make the loop below move the clock.
            int n = 0;
            for (const RecordedRequest& r : fx.server.requests)
                if (r.path.startsWith(QLatin1String("/api/orders/7/attachments"))) ++n;
            return n;
        };
        // A silent answer is given up once the clock passes the longest of these reads' waits.
        const auto run = [&](auto task) {
            // Taken before the task starts, so that a request sent during the start already counts
            // as new.
            int seen = silent();
            auto running = vk::test::startTask(std::move(task));
            // Each pass waits for the end or for a new silent request, then moves the clock if the
            // row is a time-out. For the 404 row the count goes from 0 to 1, the clock stays put
            // and the next pass waits for the end.
            while (!running->done) {
                if (!QTest::qWaitFor(
                        [&] { return running->done || (silent() > seen && PendingIo::unsent() == 0); },
                        10000))
                    break;
                seen = silent();
                if (!running->done && status == vk::test::kTimeOut) clock.advance(45001);
            }
            // No row expects "unfinished", so a task that stalls for ten seconds fails the
            // comparison instead of hanging the run.
            return running->done ? vk::test::describeResult(*running->result) : QStringLiteral("unfinished");
        };
        QCOMPARE(run(fx.dataSource->fetchOrderAttachments("7")), list);
        QCOMPARE(run(fx.dataSource->fetchOrderAttachmentImageBytes("a", QString(), "7")), file);
        if (!fileWithPublicCopy.isEmpty())
            QCOMPARE(run(fx.dataSource->fetchOrderAttachmentImageBytes("a", "/files/a.jpg", "7")),
                     fileWithPublicCopy);
    }

    void deletionResults_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        // The server's own "mensagem" is passed on as it stands; the next row, with an empty body,
        // falls back to a fixed text.
        QTest::newRow("refused with mensagem")
            << 409 << QByteArray(R"({"mensagem": "Pedido pago"})") << false << "Pedido pago";
        QTest::newRow("refused without text")
            << 500 << QByteArray() << false << "Falha de comunicacao ao excluir pedido.";
        QTest::newRow("deleted") << 200 << QByteArray("{}") << true << "";
    }
    void deletionResults() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("DELETE", "/api/orders/7", status, answer);
        const OrderDeletionResult r =
            vk::test::await(fx.dataSource->deleteOrderCascade("7", "7", "", "ana", true, std::nullopt));
        QCOMPARE(r.ok, ok);
        // A missing message and an empty one count as the same here, which is what the "deleted"
        // row relies on.
        QCOMPARE(r.message.value_or(QString()), message);
        // Compared byte for byte, so the order of the members matters too. The confirmation goes
        // out under two names, and empty values are sent rather than left out.
        QCOMPARE(
            fx.server.requests.first().body,
            QByteArray(
                R"({"confirmation":"7","confirmacao":"7","usuario":"ana","senha":"","motivo":"","proceedWithInsufficientStock":true})"));
    }

    void deletionLog_data() {
        QTest::addColumn<QByteArray>("existing");  // "-" for no file
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("missing folder") << QByteArray("-") << 1 << false;
        QTest::newRow("appended") << QByteArray(R"([{"orderNumber":"1"}])") << 2 << false;
        // Text that does not parse is set aside and a new list begins, hence one record. The next
        // row is valid JSON but not an array, and is treated the same way.
        QTest::newRow("damaged") << QByteArray("[{oops") << 1 << true;
        QTest::newRow("object") << QByteArray(R"({"a":1})") << 1 << true;
    }
    void deletionLog() {
        QFETCH(QByteArray, existing);
        QFETCH(int, records);
        QFETCH(bool, keptAside);
        DataSourceFixture fx;
        fx.signIn();
        const QString previous = QDir::currentPath();
        // The current directory belongs to the whole process, so the previous one is remembered
        // and put back for the tests that follow.
        QDir::setCurrent(fx.home.path());
        const QString log = QDir(fx.home.path()).filePath("data/order_deletions.json");
        if (existing != "-") writeFile(log, existing);
        fx.server.onJson("DELETE", "/api/orders/9", 200, "{}");
        // The members are deliberately out of alphabetical order, so a log that sorted them would
        // fail the comparison of the dumped text.
        const JsonObject snapshot =
            JsonObject::parse(R"({"total":10,"header":{"tipo":"compra","id":9},"items":[]})");
        const OrderDeletionResult r =
            vk::test::await(fx.dataSource->deleteOrderCascade("9", "9", "motivo", "ana", false, snapshot));
        QVERIFY(r.ok);
        const Json list = parseJson(readFile(log));
        QVERIFY(list.is_array());
        QCOMPARE(int(list.size()), records);
        const Json& last = list.back();
        QCOMPARE(last["orderNumber"].get<std::string>(), "9");
        QCOMPARE(last["data"]["total"].get<int>(), 10);
        // The order as the server gave it, member for member.
        QCOMPARE(dumpJson(last["data"]),
                 QByteArray(R"({"total":10,"header":{"tipo":"compra","id":9},"items":[]})"));
        // The name ends in a part that varies, hence the pattern. The copy set aside must hold the
        // damaged bytes unchanged.
        const QStringList aside = QDir(QFileInfo(log).path()).entryList({"order_deletions.json.damaged-*"});
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) QCOMPARE(readFile(QFileInfo(log).path() + "/" + aside.first()), existing);
        QDir::setCurrent(previous);
    }

    // The log is read and rewritten on the disk writer's thread: while that thread is busy the
    // UI thread goes on, and the deletion completes once the record is on disk.
    void deletionLogIsWrittenOffTheUiThread() {
        DataSourceFixture fx;
        fx.signIn();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fx.home.path());
        const QString log = QDir(fx.home.path()).filePath("data/order_deletions.json");
        writeFile(log, R"([{"orderNumber":"1"}])");
        fx.server.onJson("DELETE", "/api/orders/9", 200, "{}");
        auto answers = std::make_shared<AnswerCounter>();
        vk::SalesDataSourceTestAccess::client(*fx.dataSource).addInterceptor(answers);

        // "busy" tells the test that the job has started, and "release" lets the job end. Both
        // start at zero, so each acquire waits for the other side.
        QSemaphore release;
        QSemaphore busy;
        const auto hold = [&release, &busy] {
            busy.release();
            release.acquire();
        };
        QFuture<void> held = QtConcurrent::run(&diskWriterPool(), hold);
        // Without this wait the deletion could queue its log job before the holding job runs, and
        // the disk thread would not be blocked.
        busy.acquire();
        // The task is kept rather than awaited: a QCoro task starts running at once, and awaiting
        // it here would never end while the disk thread is held.
        QCoro::Task<OrderDeletionResult> deletion = fx.dataSource->deleteOrderCascade(
            "9", "9", "motivo", "ana", false, JsonObject::parse(R"({"total":10})"));
        // Once the answer has passed the last step of the client, the deletion has gone as far as
        // it can without the disk.
        QTRY_VERIFY(answers->seen > 0);
        QVERIFY(!deletion.isReady());
        QCOMPARE(readFile(log), QByteArray(R"([{"orderNumber":"1"}])"));

        // Has to come before the await, because the deletion cannot finish until the held job
        // gives the thread back.
        release.release();
        QVERIFY(vk::test::await(std::move(deletion)).ok);
        const Json list = parseJson(readFile(log));
        QVERIFY(list.is_array());
        QCOMPARE(int(list.size()), 2);
        QCOMPARE(list.back()["orderNumber"].get<std::string>(), "9");
        // The holding job refers to the two local semaphores, so it must be over before they go
        // out of scope.
        held.waitForFinished();
        QDir::setCurrent(previous);
    }

    // A disk that fills while the log is rewritten: the deletion itself stands, and the log
    // keeps every earlier record byte for byte.
    void fullDiskKeepsPreviousDeletionLog() {
        DataSourceFixture fx;
        fx.signIn();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fx.home.path());
        const QString log = QDir(fx.home.path()).filePath("data/order_deletions.json");
        const QByteArray existing = R"([{"orderNumber":"1","data":{"total":5}}])";
        writeFile(log, existing);
        fx.server.onJson("DELETE", "/api/orders/9", 200, "{}");
        // The 400 letters make the new log far longer than the limit: the existing one is 40
        // bytes, so the rewrite is certain to hit it.
        const JsonObject snapshot =
            JsonObject::parse(R"({"total":10,"itens":")" + QByteArray(400, 'i') + R"("})");
        OrderDeletionResult r;
        {
            // The inner block ends the limit before the checks run, so it covers the deletion and
            // its log write only.
            const vk::test::FileSizeLimit limit(existing.size());
            r = vk::test::await(
                fx.dataSource->deleteOrderCascade("9", "9", "motivo", "ana", false, snapshot));
        }
        QVERIFY(r.ok);
        QCOMPARE(readFile(log), existing);
        // Hidden files are listed too, so a leftover temporary file would show up. The single
        // entry also rules out a copy set aside as damaged.
        QCOMPARE(QDir(QFileInfo(log).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("order_deletions.json")});
        QDir::setCurrent(previous);
    }

    // Leaving out the snapshot argument means there is nothing to record: the deletion succeeds
    // and no log file is created.
    void noSnapshotNoLog() {
        DataSourceFixture fx;
        fx.signIn();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fx.home.path());
        fx.server.onJson("DELETE", "/api/orders/9", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->deleteOrderCascade("9", "9", "", "sistema")).ok);
        QVERIFY(!QFile::exists(QDir(fx.home.path()).filePath("data/order_deletions.json")));
        QDir::setCurrent(previous);
    }
};

// The .moc file included after this holds the meta-object code for the class. It is needed because
// the Q_OBJECT class is defined in a source file, and it must come after the definition.
VK_TEST_CLASS(OrderAttachmentsOpsTest)
#include "test_order_attachments_ops.moc"
