/*
 * Tests the fiscal export end to end against a fake HTTP server, a fake clock and temporary
 * folders. Small helpers build orders and JSON, start the export as a coroutine, and collect its
 * result, error text and progress in one record that the test reads once the coroutine has ended.
 * Some tests check the service's static helpers directly; the others run a whole export, then read
 * the folder tree and the zip back from disk. The server's handlers and the clock have to be set
 * up before the export starts, because folder names and answers depend on them.
 */
#include "core/async/spawn.h"
#include "core/io/pending_io.h"
#include "core/io/private_files.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"
#include "services/fiscal_export/marked_orders_pdf.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/file_modes.h"
#include "support/pdf_reader.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <zip.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using namespace vk;

namespace fiscal_termos_export_test_detail {

// Lets JSON be written in C++ literals without escapes: {'a':1} becomes {"a":1}. Each apostrophe
// is replaced, so the text can't hold one as data.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

JsonObject obj(const char* text) {
    return JsonObject::parse(js(text));
}

// Fills just the four fields these tests use and leaves the rest at their defaults. Passing
// nullopt for the time makes an undated order.
OrderSummary order(const QString& number, const QString& name, double total, std::optional<QDateTime> when) {
    OrderSummary o;
    o.orderNumber = number;
    o.clientName = name;
    o.total = total;
    o.timestamp = when;
    return o;
}

// A file that can't be opened gives a marker with its path instead of an empty string, so a failed
// comparison shows which file was absent.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(f.readAll());
}

// The names of a zip's entries, in its order.
QStringList zipEntries(const QString& path, QMap<QString, QByteArray>* contents = nullptr) {
    // An archive that can't be opened gives an empty list, so the caller's check for an entry
    // fails. Without a contents map only the names are read.
    QStringList out;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) return out;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, i, 0));
        out << name;
        // Names ending in a slash are folder entries, which have no bytes to read.
        if (contents && !name.endsWith(QLatin1Char('/'))) {
            zip_stat_t st;
            zip_stat_index(archive, i, 0, &st);
            // st.size is the uncompressed length, so the buffer is sized for the entry's content
            // as it was before packing.
            QByteArray bytes(static_cast<int>(st.size), Qt::Uninitialized);
            zip_file_t* file = zip_fopen_index(archive, i, 0);
            if (file) {
                zip_fread(file, bytes.data(), st.size);
                zip_fclose(file);
            }
            contents->insert(name, bytes);
        }
    }
    // libzip owns the names it returned and frees them here. They were already copied into
    // QStrings in the loop.
    zip_close(archive);
    return out;
}

// Runs one export on the fake clock until it ends.
struct Run {
    // Stays empty when the export throws, so a test can tell a failure from a result without
    // looking at the error text.
    std::optional<FiscalTermosExportResult> result;
    // The exception's message; empty after a successful export.
    QString error;
    QList<QPair<QString, double>> progress;
    // Set last on both the success and the failure path, so whoever sees it true can read the
    // other fields.
    bool done = false;
};

// Starts the export and drives it until run.done is set. QVERIFY returns from this helper only,
// not from the test that called it, so callers still check run.error or run.result themselves.
void exportOn(FiscalTermosExportService& service, QList<OrderSummary> orders, test::FakeClock& clock,
              Run& run) {
    // The lambda captures nothing and takes pointers and the list as parameters. Parameters are
    // moved into the coroutine frame, while captures would stay in the closure object, which dies
    // with this function.
    auto task = [](FiscalTermosExportService* s, QList<OrderSummary> list, Run* r) -> QCoro::Task<void> {
        try {
            auto progress = [r](const QString& status, double fraction) {
                r->progress.append({status, fraction});
            };
            r->result = co_await s->exportarComprasComTermos(progress, std::move(list));
        } catch (const std::exception& e) {
            // what() is read as UTF-8 because the messages compared later hold accented Portuguese
            // text.
            r->error = QString::fromUtf8(e.what());
        }
        r->done = true;
    };
    vk::spawn(task(&service, std::move(orders), &run));
    QVERIFY(test::waitPaced([&] { return run.done; }, clock));
}

// The same, for a server that may keep an answer back: once such a request has come, the clock
// passes the client's longest wait so the client gives up.
void exportThrough(FiscalTermosExportService& service, QList<OrderSummary> orders, test::FakeClock& clock,
                   Run& run, const std::function<int()>& silentRequests) {
    auto task = [](FiscalTermosExportService* s, QList<OrderSummary> list, Run* r) -> QCoro::Task<void> {
        try {
            auto progress = [r](const QString& status, double fraction) {
                r->progress.append({status, fraction});
            };
            r->result = co_await s->exportarComprasComTermos(progress, std::move(list));
        } catch (const std::exception& e) {
            r->error = QString::fromUtf8(e.what());
        }
        r->done = true;
    };
    vk::spawn(task(&service, std::move(orders), &run));
    // How many silent requests have already been dealt with by a clock jump. Without it the same
    // request would trigger a new jump on every turn.
    int seen = 0;
    // A bound on the turns, so an export that hangs ends in a failed check instead of an endless
    // loop. At 10 ms of real waiting a turn, 8000 turns come to about 80 seconds.
    for (int i = 0; i < 8000 && !run.done; ++i) {
        // Jumps only when a new silent request has been recorded and no request is still unsent.
        // Jumping on the count alone could push time forward while another request is on its way
        // out.
        if (silentRequests() > seen && PendingIo::unsent() == 0) {
            // Takes the current count rather than adding one, so silent requests that arrived
            // together share a single jump.
            seen = silentRequests();
            clock.advance(60001);
            continue;
        }
        // Fake time and the real event loop move together: the clock lets the client's timed steps
        // come due, and qWait lets network events and coroutine resumptions run.
        clock.advance(10);
        QTest::qWait(10);
    }
    QVERIFY(run.done);
}

}  // namespace fiscal_termos_export_test_detail

namespace ftet = fiscal_termos_export_test_detail;

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields, so each test builds its own server, clock and
// folder, and no test depends on another.
class FiscalTermosExportTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void emptyListFails() {
        test::DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock;
        QTemporaryDir base;
        FiscalTermosExportService service(*fx.dataSource, base.path());
        ftet::Run run;
        ftet::exportOn(service, {}, clock, run);
        QCOMPARE(run.error, QStringLiteral("Nenhum pedido de compra no período."));
        // The empty list has to be refused before any network work, even though the user is signed
        // in.
        QVERIFY(fx.server.requests.isEmpty());
    }

    void namesAreCleanedIntoTheFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "1234"
                               << "1234";
        QTest::newRow("slash and colon") << "12/3:4"
                                         << "12_3_4";
        // A name that is blank after trimming still needs a folder name, so a fixed word takes its
        // place.
        QTest::newRow("blank") << "   "
                               << "item";
        // "." and ".." would mean the current and the parent folder, so their dots are replaced.
        QTest::newRow("dot dot") << ".."
                                 << "__";
        QTest::newRow("dot") << "."
                             << "_";
        // Here only the slash is replaced. Once it is gone, ".._x" is one ordinary folder name and
        // no longer leads upwards, so the dots may stay.
        QTest::newRow("path up") << "../x"
                                 << ".._x";
        // The result depends on the order of steps: the trailing blank goes first, which leaves
        // "12.", and then the final dot becomes an underscore. Windows drops trailing dots and
        // blanks from file names.
        QTest::newRow("trailing dot and blank") << "12. "
                                                << "12_";
        // CON and NUL are device names reserved by Windows, whatever their case. The next row
        // shows that an extension doesn't free them.
        QTest::newRow("device") << "CON"
                                << "_CON";
        QTest::newRow("device with extension") << "nul.pdf"
                                               << "_nul.pdf";
        QTest::newRow("all specials") << "a\\b*c?d\"e<f>g|h"
                                      << "a_b_c_d_e_f_g_h";
    }
    void namesAreCleanedIntoTheFolder() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FiscalTermosExportService::limparNome(name), expected);
    }

    void dayKeysAndOrderWithinADay() {
        const QDateTime t(QDate(2024, 3, 5), QTime(9, 0));
        // The key is year first, so day folders sort by date as plain text. An undated order gets
        // a fixed word as its key.
        QCOMPARE(FiscalTermosExportService::diaDe(ftet::order("1", "A", 1, t)), QStringLiteral("2024-03-05"));
        QCOMPARE(FiscalTermosExportService::diaDe(ftet::order("1", "A", 1, std::nullopt)),
                 QStringLiteral("sem_data"));
        // The input is deliberately out of order: the undated orders come first and the later time
        // stands before the earlier one.
        QList<OrderSummary> day = {ftet::order("99", "A", 1, std::nullopt),
                                   ftet::order("100", "B", 1, std::nullopt),
                                   ftet::order("7", "C", 1, t.addSecs(60)), ftet::order("8", "D", 1, t)};
        FiscalTermosExportService::ordenarDia(day);
        QStringList numbers;
        for (const OrderSummary& o : day) numbers << o.orderNumber;
        // Dated orders come first by time, 8 at 09:00 and 7 at 09:01, then the undated ones. 100
        // stands before 99, as in a text comparison, and against the order they had in the input.
        QCOMPARE(numbers, QStringList({"8", "7", "100", "99"}));
    }

    void itemsCsvAndHtmlSummary() {
        const OrderSummary o = ftet::order("55", "Zé; Sucatas", 10, std::nullopt);
        // An order without items still gets one row with zeros, so its file is not just a header.
        QCOMPARE(FiscalTermosExportService::itensCsv(o, {}),
                 QStringLiteral("pedido;material;quantidade;unitario;subtotal\n55;(sem itens);0;0;0\n"));
        // The two items use different key names and mix numbers with decimal-comma text, since
        // both forms have to be read.
        const QList<JsonObject> items = {
            ftet::obj("{'material':'Cobre; mel','quantity':'12,5','unitPrice':30}"),
            ftet::obj("{'name':'Ferro','quantidade':100,'valor':'0,8','total':0}")};
        // The first subtotal is 12.5 × 30 = 375.00. The second item has a total of 0, which counts
        // as absent, so 100 × 0.8 = 80.00 is used. The semicolon in "Cobre; mel" becomes a comma,
        // because a semicolon would start a new column.
        QCOMPARE(
            FiscalTermosExportService::itensCsv(o, items),
            QStringLiteral("pedido;material;quantidade;unitario;subtotal\n55;Cobre, mel;12,500;30,00;375,00\n"
                           "55;Ferro;100,000;0,80;80,00\n"));
        QCOMPARE(FiscalTermosExportService::htmlItensSummary({}),
                 QStringLiteral("<span class=\"muted\">Sem itens</span>"));
        QList<JsonObject> many;
        for (int i = 0; i < 15; ++i) many << ftet::obj("{'material':'A<b>&','quantity':1,'total':2}");
        const QString html = FiscalTermosExportService::htmlItensSummary(many);
        // Of 15 items 12 are listed. The closing line opens with <li class="muted">, so this count
        // of plain <li> tags doesn't include it; it reports the other 3.
        QCOMPARE(html.count(QStringLiteral("<li>")), 12);
        QVERIFY(html.contains(QStringLiteral("A&lt;b&gt;&amp; · 1,000 · R$ 2,00")));
        QVERIFY(html.contains(QStringLiteral("<li class=\"muted\">… +3 linha(s)</li>")));
        QCOMPARE(FiscalTermosExportService::escapeHtml(QStringLiteral("a&<>\"")),
                 QStringLiteral("a&amp;&lt;&gt;&quot;"));
    }

    void markedPdfReaders() {
        // A total of 0 falls back to quantity times price: 2 × 1.5 = 3.0.
        QCOMPARE(resolveMarkedPdfLineTotal(ftet::obj("{'total':0,'quantity':2,'preco':'1,5'}")), 3.0);
        // A stated line total is enough by itself, with no quantity or price given.
        QCOMPARE(resolveMarkedPdfLineTotal(ftet::obj("{'line_total':'9,5'}")), 9.5);
        // Text that is not a number reads as 0 and raises no error.
        QCOMPARE(resolveMarkedPdfUnitPrice(ftet::obj("{'unit_price':'abc'}")), 0.0);
        // A material made only of blanks counts as absent, so the description is used, with its
        // own blanks trimmed.
        QCOMPARE(resolveMarkedPdfMaterialName(ftet::obj("{'material':'  ','descricao':' Latão '}")),
                 QStringLiteral("Latão"));
    }

    // Two dated days and one undated order: the tree, manifests, indexes, README, summary and a
    // zip that reads back with one term PDF and the substitute order PDFs.
    void exportWritesTheTreeAndTheZip() {
        test::DataSourceFixture fx;
        fx.signIn();
        // This fixed time ends up in the folder name as 20240309_143005 and in the README as
        // 09/03/2024 14:30.
        test::FakeClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 30, 5)));
        QTemporaryDir base;
        const QDateTime d1(QDate(2024, 3, 5), QTime(9, 15));
        const QDateTime d2(QDate(2024, 3, 6), QTime(16, 40));
        // Each order covers a different hazard: a client name with a CSV separator and HTML
        // brackets, an order number with a slash that can't be a folder name, and an order without
        // a date.
        const QList<OrderSummary> orders = {ftet::order("101", "Zé; Sucatas <SA>", 1234.5, d1),
                                            ftet::order("12/A", "Maria", 80, d2),
                                            ftet::order("300", "Sem data", 10, std::nullopt)};
        // The answer is chosen by searching the request body for an order number, and the later
        // match wins. That works because the two orders with lines fall on different days and each
        // day's lines are asked for separately. Order 300 gets an empty object, hence zero lines.
        fx.server.on("POST", "/api/orders/items-batch", [](const test::RecordedRequest& r) {
            QByteArray body = "{}";
            if (r.body.contains("101"))
                body = ftet::js("{'101':[{'material':'Cobre','quantity':10,'unitPrice':30}]}");
            if (r.body.contains("12/A"))
                body = ftet::js("{'12/A':[{'material':'Ferro','quantity':100,'valor':0.8}]}");
            return test::FakeResponse::json(200, body);
        });
        // 101: a term; 12/A: a term listed but no longer stored; 300: no attachments at all.
        fx.server.on("GET", "/api/orders/*", [](const test::RecordedRequest& r) {
            if (r.path.endsWith(QStringLiteral("/attachments/content"))) {
                // Order 12/A lists a term, but its content gives 404. The export has to count it
                // as an order without a term and carry on.
                if (!r.path.startsWith(QStringLiteral("/api/orders/101/")))
                    return test::FakeResponse::json(404, "{}");
                // The body repeats the requested name, so the saved file later proves which
                // attachment was fetched.
                return test::FakeResponse{200, "%PDF-1.4 termo " + r.query.queryItemValue("name").toUtf8(),
                                          "application/pdf"};
            }
            if (r.path.endsWith(QStringLiteral("/attachments"))) {
                // The term comes after a photo and its type is written " TERMO ", so the export
                // has to pass over the photo and ignore case and blanks around the type.
                if (r.path.startsWith(QStringLiteral("/api/orders/101/")))
                    return test::FakeResponse::json(200,
                                                    ftet::js("{'attachments':[{'tipo':'foto','name':'a.jpg'},"
                                                             "{'tipo':' TERMO ','nome':'termo_101'}]}"));
                // The slash in 12/A may show up percent-encoded in the raw path or decoded in the
                // path; either form is accepted.
                if (r.rawPath.contains(QStringLiteral("12%2FA")) || r.path.contains(QStringLiteral("12/A")))
                    return test::FakeResponse::json(
                        200, ftet::js("{'attachments':[{'type':'termo','filename':'TERMO.PDF'}]}"));
                return test::FakeResponse::json(200, R"({"attachments":[]})");
            }
            return test::FakeResponse::json(404, R"({"error":"nao"})");
        });
        FiscalTermosExportService service(*fx.dataSource, base.path());
        ftet::Run run;
        ftet::exportOn(service, orders, clock, run);
        QCOMPARE(run.error, QString());
        QVERIFY(run.result);
        const FiscalTermosExportResult& r = *run.result;
        const QString folder =
            QDir(base.path()).filePath(QStringLiteral("Varkendal_ExportFiscal_20240309_143005"));
        QCOMPARE(r.caminhoPasta, folder);
        QCOMPARE(r.totalPedidos, 3);
        QCOMPARE(r.comTermo, 1);
        // Order 12/A, whose term gives 404, and order 300, which has no attachments.
        QCOMPARE(r.semTermo, 2);
        // The undated group counts as a day, next to the two real dates.
        QCOMPARE(r.dias, 3);

        const QString readme = ftet::readText(folder + QStringLiteral("/README_LEIA-ME.txt"));
        QVERIFY(readme.startsWith(
            QStringLiteral("Export fiscal Varkendal — termos + itens (fase 1)\nGerado em: 09/03/2024 "
                           "14:30\nPedidos de compra no filtro: 3\nDias: 3\n\n")));
        QVERIFY(readme.endsWith(QStringLiteral("Fotos não são incluídas nesta fase.\n")));
        QCOMPARE(ftet::readText(folder + QStringLiteral("/resumo.txt")),
                 QStringLiteral(
                     "Pedidos processados: 3\nCom termo baixado: 1\nSem termo (PDF do pedido gerado): 2\n"
                     "PDFs de pedido gerados: 2\nPastas por dia: 3\nCada pasta de pedido contém itens.csv "
                     "com as linhas do pedido.\n"));
        // In the CSV the client's semicolon turns into a comma while the angle brackets stay. The
        // stored name termo_101 has no extension, and the file gets .pdf.
        QCOMPARE(ftet::readText(folder + QStringLiteral("/2024-03-05/manifesto.csv")),
                 QStringLiteral(
                     "numero_pedido;data_hora;cliente;total;qtd_itens;tem_termo;arquivo_principal;arquivo_"
                     "itens\n101;05/03/2024 09:15;Zé, Sucatas <SA>;1234,50;1;sim;pedidos/101/termo_101.pdf;"
                     "pedidos/101/itens.csv\n"));
        // Index 1 skips the header row. The first column keeps the real number 12/A; only the
        // paths use the cleaned 12_A.
        QCOMPARE(
            ftet::readText(folder + QStringLiteral("/2024-03-06/manifesto.csv")).split('\n').at(1),
            QStringLiteral(
                "12/A;06/03/2024 16:40;Maria;80,00;1;nao;pedidos/12_A/pedido.pdf;pedidos/12_A/itens.csv"));
        // An undated order leaves the date column empty, and having no lines gives a count of 0.
        QCOMPARE(ftet::readText(folder + QStringLiteral("/sem_data/manifesto.csv")).split('\n').at(1),
                 QStringLiteral("300;;Sem data;10,00;0;nao;pedidos/300/pedido.pdf;pedidos/300/itens.csv"));
        const QString html = ftet::readText(folder + QStringLiteral("/2024-03-05/indice.html"));
        QVERIFY(html.contains(QStringLiteral("<html lang=\"pt-BR\">")));
        QVERIFY(html.contains(QStringLiteral("<title>Export fiscal — 2024-03-05</title>")));
        // The HTML index keeps the semicolon that the CSV had to replace, and escapes the angle
        // brackets instead.
        QVERIFY(html.contains(QStringLiteral("<td>Zé; Sucatas &lt;SA&gt;</td>")));
        QVERIFY(html.contains(QStringLiteral("1 pedido(s) de compra")));
        QVERIFY(html.contains(QStringLiteral(">Sim<")));
        QCOMPARE(ftet::readText(folder + QStringLiteral("/2024-03-05/pedidos/101/termo_101.pdf")),
                 QStringLiteral("%PDF-1.4 termo termo_101"));
        // The substitute order PDF reads back with its title and line.
        QFile pdf(folder + QStringLiteral("/2024-03-06/pedidos/12_A/pedido.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString text = test::pdfText(pdf.readAll());
        QVERIFY2(text.contains(QStringLiteral("Pedido 12/A — sem termo digital")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Gerado no export fiscal (substituto do termo ausente)")));
        QVERIFY(text.contains(QStringLiteral("Ferro")));

        // Progress in order, ending with the zip and "Concluído".
        QCOMPARE(run.progress.first().first, QStringLiteral("Carregando itens do dia 2024-03-05..."));
        // The 1/3 counts orders over the whole export, not within the day: 101 is the only order
        // on its date.
        QCOMPARE(run.progress.at(1).first, QStringLiteral("Dia 2024-03-05 · pedido 101 (1/3)"));
        QCOMPARE(run.progress.at(run.progress.size() - 2),
                 qMakePair(QStringLiteral("Compactando pacote..."), 0.98));
        QCOMPARE(run.progress.last(), qMakePair(QStringLiteral("Concluído"), 1.0));

        QVERIFY(r.caminhoZip);
        QCOMPARE(*r.caminhoZip, folder + QStringLiteral(".zip"));
        QMap<QString, QByteArray> contents;
        // Entry names are relative to the export folder, without the folder's own name in front.
        const QStringList entries = ftet::zipEntries(*r.caminhoZip, &contents);
        QVERIFY(entries.contains(QStringLiteral("README_LEIA-ME.txt")));
        QVERIFY(entries.contains(QStringLiteral("2024-03-05/pedidos/101/termo_101.pdf")));
        QVERIFY(entries.contains(QStringLiteral("2024-03-06/pedidos/12_A/pedido.pdf")));
        QVERIFY(entries.contains(QStringLiteral("sem_data/indice.html")));
        // contains() can't show an entry packed twice or an order PDF written for an order that
        // has a term, so the files are also counted.
        int termos = 0;
        int pedidos = 0;
        for (const QString& e : entries) {
            if (e.endsWith(QStringLiteral("termo_101.pdf"))) ++termos;
            if (e.endsWith(QStringLiteral("/pedido.pdf"))) ++pedidos;
        }
        QCOMPARE(termos, 1);
        QCOMPARE(pedidos, 2);
        QCOMPARE(contents.value(QStringLiteral("2024-03-05/pedidos/101/termo_101.pdf")),
                 QByteArray("%PDF-1.4 termo termo_101"));
    }

    // An order whose lines, attachments or stored term could not be read is never packed as an
    // order without lines or without a term: the export stops, names the order, and leaves no
    // package behind.
    // The orders a package could not read are named; past five, the count and the first five, so
    // a package over a year of orders fails with one line.
    void unreadOrdersMessage_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        // Five is the last count that lists every number, and six the first that gives a total
        // with "e outros". 200 shows that the list stays at five names however many orders failed.
        QTest::newRow("one") << 1
                             << "Não foi possível consultar o pedido 1 no servidor. O pacote fiscal não foi "
                                "gerado. Tente novamente.";
        QTest::newRow("five") << 5
                              << "Não foi possível consultar os pedidos 1, 2, 3, 4, 5 no servidor. O pacote "
                                 "fiscal não foi gerado. Tente novamente.";
        QTest::newRow("six")
            << 6
            << "Não foi possível consultar 6 pedidos no servidor (1, 2, 3, 4, 5 e outros). O "
               "pacote fiscal não foi gerado. Tente novamente.";
        QTest::newRow("two hundred") << 200
                                     << "Não foi possível consultar 200 pedidos no servidor (1, 2, 3, 4, 5 e "
                                        "outros). O pacote fiscal não foi gerado. Tente novamente.";
    }
    void unreadOrdersMessage() {
        QFETCH(int, count);
        QStringList numbers;
        // The numbers run from 1 to count, which is why the expected messages name 1 to 5.
        for (int i = 1; i <= count; ++i) numbers << QString::number(i);
        QTEST(FiscalTermosExportService::pedidosNaoLidosMensagem(numbers), "message");
    }

    void anOrderNotReadStopsTheExport_data() {
        QTest::addColumn<QString>("falha");  // "itens", "anexos" or "termo"; empty: the server answers
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("pedido");  // the order named
        // Each kind of read is paired with the order it can fail for. Only 101 lists a term, so a
        // failing term download has to name 101; the other two reads fail for 102.
        const QList<std::pair<QString, QString>> reads{
            {QStringLiteral("itens"), QStringLiteral("102")},
            {QStringLiteral("anexos"), QStringLiteral("102")},
            {QStringLiteral("termo"), QStringLiteral("101")},
        };
        for (const auto& [falha, pedido] : reads)
            for (const int status : {500, 503, test::kTimeOut}) {
                // Three reads times three outcomes give nine rows, named for example "itens 500"
                // or "termo time-out". The bytes are kept in a local so that the pointer passed to
                // newRow is valid during the call.
                const QByteArray name =
                    (falha + QLatin1Char(' ') +
                     (status == test::kTimeOut ? QStringLiteral("time-out") : QString::number(status)))
                        .toUtf8();
                QTest::newRow(name.constData()) << falha << status << pedido;
            }
        // The control row: with the same orders and the same server the export succeeds, so the
        // other rows fail because of the failing read alone.
        QTest::newRow("answered") << QString() << 200 << QString();
    }
    void anOrderNotReadStopsTheExport() {
        QFETCH(QString, falha);
        QFETCH(int, status);
        QFETCH(QString, pedido);
        test::DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 30, 5)));
        QTemporaryDir base;
        const QDateTime d1(QDate(2024, 3, 5), QTime(9, 15));
        const QList<OrderSummary> orders = {ftet::order("101", "Zé Sucatas", 100, d1),
                                            ftet::order("102", "Maria", 80, d1.addSecs(60))};
        const auto failing = [status] { return test::failingAnswer(status); };
        // A batch that fails leaves each order to be read on its own; 102, the last, fails. (A
        // silent batch is left out: the fake server would keep the connection the next read
        // comes on.)
        fx.server.on("POST", "/api/orders/items-batch", [=](const test::RecordedRequest&) {
            // For the time-out rows the batch answers 404 at once and the silence is left to the
            // details request of order 102.
            if (falha == QLatin1String("itens"))
                return test::failingAnswer(status == test::kTimeOut ? 404 : status);
            return test::FakeResponse::json(
                200, ftet::js("{'101':[{'material':'Cobre','quantity':10,'unitPrice':30}],"
                              "'102':[{'material':'Ferro','quantity':100,'valor':0.8}]}"));
        });
        // Order 101's own read succeeds in all rows, so when the batch fails, 102 is the only
        // order left unread.
        fx.server.onJson("GET", "/api/orders/101/details", 200,
                         ftet::js("[{'material':'Cobre','quantity':10,'unitPrice':30}]"));
        fx.server.on("GET", "/api/orders/102/details", [=](const test::RecordedRequest&) {
            if (falha == QLatin1String("itens")) return failing();
            return test::FakeResponse::json(200,
                                            ftet::js("[{'material':'Ferro','quantity':100,'valor':0.8}]"));
        });
        fx.server.on("GET", "/api/orders/101/attachments", [](const test::RecordedRequest&) {
            return test::FakeResponse::json(
                200, ftet::js("{'attachments':[{'tipo':'termo','nome':'termo_101'}]}"));
        });
        fx.server.on("GET", "/api/orders/101/attachments/content", [=](const test::RecordedRequest&) {
            if (falha == QLatin1String("termo")) return failing();
            return test::FakeResponse{200, "%PDF-1.4 termo", "application/pdf"};
        });
        fx.server.on("GET", "/api/orders/102/attachments", [=](const test::RecordedRequest&) {
            if (falha == QLatin1String("anexos")) return failing();
            return test::FakeResponse::json(200, R"({"attachments":[]})");
        });
        // Counts the requests that will get no answer. For status rows it returns 0, so
        // exportThrough keeps its normal pace and makes no jump.
        const auto silent = [&] {
            if (status != test::kTimeOut) return 0;
            int n = 0;
            for (const test::RecordedRequest& r : fx.server.requests) {
                // For lines, the details path is counted and not the batch, since the batch does
                // get an answer even in the time-out rows.
                if ((falha == QLatin1String("itens") && r.path == QLatin1String("/api/orders/102/details")) ||
                    (falha == QLatin1String("anexos") &&
                     r.path == QLatin1String("/api/orders/102/attachments")) ||
                    (falha == QLatin1String("termo") &&
                     r.path == QLatin1String("/api/orders/101/attachments/content")))
                    ++n;
            }
            return n;
        };
        FiscalTermosExportService service(*fx.dataSource, base.path());
        ftet::Run run;
        ftet::exportThrough(service, orders, clock, run, silent);
        const QString folder =
            QDir(base.path()).filePath(QStringLiteral("Varkendal_ExportFiscal_20240309_143005"));
        QStringList statuses;
        for (const auto& [text, fraction] : run.progress) statuses << text;
        if (falha.isEmpty()) {
            QCOMPARE(run.error, QString());
            QVERIFY(run.result);
            QCOMPARE(run.result->comTermo, 1);
            QCOMPARE(run.result->semTermo, 1);
            // The leading newline ties the match to the start of a row, so the order number can't
            // match inside another column.
            QVERIFY(ftet::readText(folder + QStringLiteral("/2024-03-05/pedidos/102/itens.csv"))
                        .contains(QStringLiteral("\n102;Ferro;")));
            QCOMPARE(statuses.last(), QStringLiteral("Concluído"));
            return;
        }
        QVERIFY(!run.result);
        QCOMPARE(run.error, FiscalTermosExportService::pedidosNaoLidosMensagem({pedido}));
        // The line above compares with the function that builds the message. This one repeats the
        // text literally, so a change to that function can't pass unnoticed here.
        QCOMPARE(run.error,
                 QStringLiteral("Não foi possível consultar o pedido ") + pedido +
                     QStringLiteral(" no servidor. O pacote fiscal não foi gerado. Tente novamente."));
        QVERIFY(!statuses.contains(QStringLiteral("Concluído")));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".zip")));
        // Nor the unfinished tree, hidden or not.
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A month's package is written on worker threads: while a file is being written the UI
    // thread serves its events, and no file is written on it. Under the usual umask every folder
    // and file of the package, the zip included, is this user's only, in the program's own
    // export folder (kept across restarts, unlike the shared temporary folder).
    void theTreeIsWrittenOffTheUiThreadAndOwnerOnly() {
        // These three are declared first and so destroyed last, after the service and the server
        // fixture that run inside them.
        test::TempHome home;
        test::WatchedTempFolder tmp;
        test::SharedUmask umask;
        test::DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 30, 5)));
        QList<OrderSummary> orders;
        // Built with apostrophes like the other fixtures; js() turns the finished text into JSON
        // before it is served.
        QByteArray batch = "{";
        // Orders 500 to 529. The day is 1 + i % 28, so it stays within February: i = 27 gives the
        // 28th, and i = 28 and 29 go back to the 1st and 2nd. Minutes run from 8:00 to 8:29.
        for (int i = 0; i < 30; ++i) {
            const QString number = QString::number(500 + i);
            orders << ftet::order(number, QStringLiteral("Fornecedor ") + number, 10 + i,
                                  QDateTime(QDate(2024, 2, 1 + i % 28), QTime(8, i)));
            batch += (i ? "," : "") + QByteArray("'") + number.toUtf8() +
                     "':[{'material':'Cobre','quantity':1,'unitPrice':30}]";
        }
        batch += "}";
        fx.server.onJson("POST", "/api/orders/items-batch", 200, ftet::js(batch.constData()));
        fx.server.on("GET", "/api/orders/*", [](const test::RecordedRequest& r) {
            if (r.path.endsWith(QStringLiteral("/attachments/content")))
                return test::FakeResponse{200, "%PDF-1.4 termo", "application/pdf"};
            // Only order 500 has a term, which gives the 1 with and 29 without a term checked
            // below.
            if (r.path.startsWith(QStringLiteral("/api/orders/500/")))
                return test::FakeResponse::json(200,
                                                ftet::js("{'attachments':[{'tipo':'termo','nome':'t'}]}"));
            return test::FakeResponse::json(200, R"({"attachments":[]})");
        });

        // The first order's PDF waits, on its writer, until the UI thread has served an event
        // queued from there; a write on the UI thread is only counted.
        std::atomic<bool> wroteOnUiThread{false};
        std::atomic<int> written{0};
        std::atomic<bool> served{false};
        std::mutex lock;
        std::condition_variable answer;
        // Receives the path of a file being written and runs on the thread that writes it, which
        // is how the test learns where the writing happens.
        const auto probe = [&](const QString& path) {
            ++written;
            // A probe on the UI thread must not wait: it would block the very event loop that has
            // to serve the queued call. It records the fact and returns.
            if (QThread::currentThread() == qApp->thread()) {
                wroteOnUiThread = true;
                return;
            }
            // Only order PDFs wait, and only until the first event has been served; later files
            // pass straight through.
            if (!path.endsWith(QStringLiteral("/pedido.pdf")) || served) return;
            // The queued connection runs the call only when the UI thread gets back to its event
            // loop. If that thread were stuck waiting for the write, the call would not run.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // served is set under the same mutex the writer waits with. Otherwise the
                    // notification could fall between the writer's test of the flag and its going
                    // to sleep, and be lost.
                    std::lock_guard<std::mutex> held(lock);
                    served = true;
                    answer.notify_all();
                },
                Qt::QueuedConnection);
            // The lock is taken after the call is queued. If the UI thread has answered by then,
            // the predicate is already true and wait_for returns at once.
            std::unique_lock<std::mutex> held(lock);
            // Only a safety net for a broken build: the UI thread answers long before.
            answer.wait_for(held, std::chrono::minutes(1), [&] { return served.load(); });
        };
        // Without a base folder the service uses its own export folder, which the checks below
        // read through privateFolder.
        FiscalTermosExportService service(*fx.dataSource, std::nullopt, probe);
        ftet::Run run;
        ftet::exportOn(service, orders, clock, run);
        QCOMPARE(run.error, QString());
        QVERIFY(run.result);
        // Shows that the probe did wait on a writer thread and was answered; without this check,
        // the one below would also pass if the probe had not run at all.
        QVERIFY(served);
        QVERIFY(!wroteOnUiThread);
        QCOMPARE(run.result->comTermo, 1);
        QCOMPARE(run.result->semTermo, 29);
        // Each order has at least an itens.csv and one PDF, so 30 orders make 60 files. Manifests
        // and indexes come on top, hence the lower bound.
        QVERIFY(written >= 30 * 2);
        const QString exports = io::privateFolder(io::PrivateArea::exports);
        QCOMPARE(run.result->caminhoPasta,
                 QDir(exports).filePath(QStringLiteral("Varkendal_ExportFiscal_20240309_143005")));
        QVERIFY(run.result->caminhoZip);
        QVERIFY(QFileInfo::exists(*run.result->caminhoZip));
        QCOMPARE(test::notOwnerOnly(exports), QStringList());
        QVERIFY2(tmp.entries().isEmpty(), qPrintable(tmp.entries().join(QLatin1Char(' '))));
        // Nothing unfinished stays beside the package.
        QCOMPARE(QDir(exports).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("Varkendal_ExportFiscal_20240309_143005"),
                              QStringLiteral("Varkendal_ExportFiscal_20240309_143005.zip")}));
    }

    void anUnwritableFolderFails() {
        test::DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock;
        QTemporaryDir base;
        // An ordinary file stands where the base folder should be, so no folder can be created
        // under it. Unlike permission bits, this also stops a test run as root.
        const QString blocked = QDir(base.path()).filePath(QStringLiteral("arquivo"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FiscalTermosExportService service(*fx.dataSource, blocked);
        ftet::Run run;
        ftet::exportOn(service, {ftet::order("1", "A", 1, std::nullopt)}, clock, run);
        QVERIFY(!run.result);
        // Only the start of the message is compared; on a mismatch the full text is printed.
        QVERIFY2(run.error.startsWith(QStringLiteral("Não foi possível criar a pasta")),
                 qPrintable(run.error));
    }
};

// The .moc include below has to follow the class: a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled into the same unit, where the class is visible.
VK_TEST_CLASS(FiscalTermosExportTest)
#include "test_fiscal_termos_export.moc"
