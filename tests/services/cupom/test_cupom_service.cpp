/*
 * Runs the receipt service from purchase records to paper, screen dialog or clipboard, with fakes
 * standing at each way out. The tests first fix the small decisions (printer names, receipt data,
 * format) and then send whole requests through printing and sharing. Settings reach the service
 * through the config text given to the test environment, so each test starts the environment with
 * the settings it needs before calling the service. The way a receipt took is proved twice: by
 * what the sink, spooler or print service received, and by the log lines the service wrote.
 */
#include "../../utils/receipt_test_env.h"
#include "services/cupom/coupon_builder.h"
#include "services/cupom/cupom_service.h"
#include "support/closed_address.h"
#include "support/escpos_reader.h"
#include "support/fake_print_service.h"
#include "support/fake_raw_spooler.h"
#include "support/log_capture.h"
#include "support/pdf_reader.h"
#include "support/printer_sink.h"
#include "support/qr_reader.h"
#include "support/scripted_share_ui.h"
#include "support/test_registry.h"
#include "utils/coupon_escpos_io.h"
#include "utils/coupon_sharing.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <memory>

namespace test_cupom_service_detail {

using ScriptedShareUi = vk::test::ScriptedShareUi;

// The purchase an operation hands over as its order records.
const QByteArray kHeader = R"({"type":"compra","orderNumber":"4471","timestamp":"2026-03-05T14:30:00",
    "total":612.5,"fornecedor":"José da Silva","chave_pix":"12345678909","tipo_chave_pix":"CPF",
    "nome_pix":"José da Silva","authenticationCode":"AB12"})";
// The lines add up to the header's total: 10 x 45 = 450 and 25 x 6.5 = 162.5, together 612.5. Keep
// them in step when changing either, and keep two items, since the expected log lines say items=2.
const QByteArray kItems = R"([{"material":"Cobre misto","quantidade":10,"valor":45,"total":450},
    {"material":"Alumínio latinha","quantidade":25,"valor":6.5,"total":162.5}])";

// Without a format the service has to choose one from the saved setting or its default; with one,
// the request's own format wins.
vk::CupomRequest purchaseRequest(std::optional<vk::CouponFormat> format) {
    vk::CupomRequest r;
    r.orderNumber = QStringLiteral("4471");
    r.header = vk::test::recordMap(kHeader);
    r.items = vk::test::recordMaps(kItems);
    r.format = format;
    r.documentType = vk::CupomDocumentoTipo::compra;
    return r;
}

QByteArray config(const QString& host, int port, const QString& printerId, const QString& extra = QString()) {
    QStringList entries;
    if (!host.isEmpty()) entries << QStringLiteral("\"coupon_escpos_host\":\"%1\"").arg(host);
    if (port > 0) entries << QStringLiteral("\"coupon_escpos_port\":\"%1\"").arg(port);
    if (!printerId.isEmpty()) entries << QStringLiteral("\"coupon_preferred_printer\":\"%1\"").arg(printerId);
    if (!extra.isEmpty()) entries << extra;
    return QStringLiteral("{%1}").arg(entries.join(QLatin1Char(','))).toUtf8();
}

// Every debug line written while it lives, kept in order.
class LogCapture {
  public:
    // The instance is set before the handler is installed, so the first message already finds its
    // list. Captures must not overlap: a second one would take over the shared pointer and clear
    // it when it ends.
    LogCapture() {
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        // Qt gets its former handler back before the pointer is cleared, so later messages go to
        // the usual output.
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    // The receipt service's own lines.
    QStringList serviceLines() const {
        QStringList out;
        // Filtering by prefix leaves out lines such as the stack that follows a network failure;
        // tests that need it look in the full list.
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("CupomService."))) out << line;
        return out;
    }
    QStringList lines;

  private:
    // Qt takes a plain function as its message handler, which carries no object, so the living
    // capture is reached through this static pointer.
    static LogCapture*& instance() {
        static LogCapture* current = nullptr;
        return current;
    }
    // Messages are stored whatever their level and are not passed on to the former handler, so
    // they stay out of the test output while the capture lives.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (vk::test::isQtOwnLine(context)) return;
        if (instance()) instance()->lines << message;
    }
    QtMessageHandler m_previous = nullptr;
};

// The error text inside a logged failure line.
QString errorInside(const QString& line) {
    // Head and tail must match the service's wording to the letter. What lies between them is the
    // error: a line ending in "(timeout). tentando USB se houver." gives "timeout". Other lines
    // give a marker text, which makes the caller's comparison fail instead of passing on an empty
    // string.
    const QString head = QStringLiteral("CupomService.imprimir: rede falhou (");
    const QString tail = QStringLiteral("). tentando USB se houver.");
    if (!line.startsWith(head) || !line.endsWith(tail)) return QStringLiteral("<not a failure line>");
    return line.mid(head.size(), line.size() - head.size() - tail.size());
}

// The address must carry an explicit port: QUrl gives -1 without one, and the cast would turn that
// into 65535.
quint16 closedPrinterPort() {
    return static_cast<quint16>(QUrl(vk::test::closedAddress()).port());
}

}  // namespace test_cupom_service_detail

class CupomServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    // Starts with an empty config, so defaults apply until a test starts the environment again
    // with its own settings. The tenant number 5 is fixed here because it becomes part of the Pix
    // transaction id that the A4 test reads back.
    void init() {
        m_env = std::make_unique<vk::test::ReceiptTestEnv>();
        m_env->start("{}");
        vk::PixTxidCache::setTenantForTests(5);
    }
    void cleanup() {
        vk::PixTxidCache::resetForTests();
        m_env.reset();
    }

    // A host counts as a local printer when it equals the printer's name after trimming and
    // without regard to case. Equality alone is not enough: the rows with an IPv4 address or a
    // dotted host carry the same text on both sides and still expect false, since such a text is a
    // network address.
    void localPrinterHost_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same word") << "EPSON-TM20"
                                   << "epson-tm20" << true;
        QTest::newRow("blanks around") << " termica "
                                       << "Termica" << true;
        QTest::newRow("other word") << "termica"
                                    << "balcao" << false;
        QTest::newRow("ipv4") << "192.168.0.20"
                              << "192.168.0.20" << false;
        QTest::newRow("host with dot") << "printer.local"
                                       << "printer.local" << false;
        // An empty side cannot match, and a name of blanks counts as empty once trimmed.
        QTest::newRow("empty host") << ""
                                    << "termica" << false;
        QTest::newRow("empty name") << "termica"
                                    << " " << false;
    }
    void localPrinterHost() {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QCOMPARE(vk::CupomService::isLocalPrinterHost(host, name), expected);
    }

    void printerName() {
        using P = vk::PrinterInfo;
        // The display name is preferred and trimmed. A blank one falls back to the first field, so
        // " fila " with a name of two blanks gives "fila". No printer, or one with both texts
        // empty, gives no name at all.
        QCOMPARE(vk::CupomService::resolvePrinterName(std::nullopt), std::nullopt);
        QCOMPARE(vk::CupomService::resolvePrinterName(P{QStringLiteral("q"), QStringLiteral(" Termica ")}),
                 std::optional<QString>(QStringLiteral("Termica")));
        QCOMPARE(vk::CupomService::resolvePrinterName(P{QStringLiteral(" fila "), QStringLiteral("  ")}),
                 std::optional<QString>(QStringLiteral("fila")));
        QCOMPARE(vk::CupomService::resolvePrinterName(P{QString(), QString()}), std::nullopt);
    }

    void buildDataFromRecords() {
        using namespace test_cupom_service_detail;
        // The term setting is on for the whole test, so a receipt without the term shows that the
        // operation, not the setting, switched it off.
        m_env->start(R"({"coupon_print_termo_responsabilidade":"true"})");
        const vk::CupomService service;
        vk::CupomRequest request = purchaseRequest(std::nullopt);
        QVariantMap header = *request.header;
        // With the key absent, the request's document type fills in the label: "venda" is expected
        // below.
        header.remove(QStringLiteral("type"));
        request.header = header;
        request.documentType = vk::CupomDocumentoTipo::venda;
        // A copy to compare with afterwards: buildData may complete the type for its own use, but
        // the caller's request and its header must stay as they were.
        const vk::CupomRequest before = request;
        const vk::CouponData sale = vk::test::await(service.buildData(request));
        QCOMPARE(sale.transactionLabel, QStringLiteral("venda"));
        QVERIFY(!sale.printTermoResponsabilidade);
        QCOMPARE(request, before);
        QVERIFY(!request.header->contains(QStringLiteral("type")));

        // A key that is present but null is a different case from a missing one. The document type
        // is still venda, yet it does not fill the gap, and the label becomes the neutral
        // "pedido".
        header.insert(QStringLiteral("type"), QVariant());
        request.header = header;
        const vk::CouponData untyped = vk::test::await(service.buildData(request));
        QCOMPARE(untyped.transactionLabel, QStringLiteral("pedido"));

        const vk::CouponData purchase = vk::test::await(service.buildData(purchaseRequest(std::nullopt)));
        QCOMPARE(purchase.transactionLabel, QStringLiteral("compra"));
        // Same setting as for the sale above, but a purchase does carry the term.
        QVERIFY(purchase.printTermoResponsabilidade);
        QCOMPARE(purchase.lines.size(), 2);

        // A ready receipt: its footer becomes its operation's default, the term is applied.
        vk::CupomRequest ready;
        // A request with ready data has no header or items, so the service has only this data to
        // work from. The old footer and the cleared term are planted to show that both are renewed
        // and not passed through.
        vk::CouponData data = purchase;
        data.footerMessage = QStringLiteral("texto antigo");
        data.printTermoResponsabilidade = false;
        ready.data = data;
        const vk::CouponData refreshed = vk::test::await(service.buildData(ready));
        QCOMPARE(refreshed.footerMessage,
                 std::optional<QString>(vk::buildCouponFooterMessage(QStringLiteral("compra"))));
        QVERIFY(refreshed.printTermoResponsabilidade);
    }

    void formatResolution() {
        using namespace test_cupom_service_detail;
        const vk::CupomService service;
        // No saved format and none in the request: A4 is the default.
        QCOMPARE(vk::test::await(service.preparar(purchaseRequest(std::nullopt))).format,
                 vk::CouponFormat::a4);
        // The service object was made before this setting existed and still answers mm80, so the
        // format is read at each call and not kept from construction.
        m_env->start(R"({"coupon_preferred_format":"mm80"})");
        const vk::CupomResolved saved = vk::test::await(service.preparar(purchaseRequest(std::nullopt)));
        QCOMPARE(saved.format, vk::CouponFormat::mm80);
        QCOMPARE(saved.layout, vk::CouponLayoutSettings::defaultsFor(vk::CouponFormat::mm80));
        // The request's mm58 beats the saved mm80.
        QCOMPARE(vk::test::await(service.preparar(purchaseRequest(vk::CouponFormat::mm58))).format,
                 vk::CouponFormat::mm58);
    }

    // Network target, print name and the printer's own name decide the way (and its line).
    void thermalDispatch_data() {
        // "sink" is a listening network printer, "down" a port where nothing listens, and "name"
        // leaves the host unset so that the saved printer decides.
        QTest::addColumn<QString>("target");  // "sink", "down", "name" or none
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("way");  // "tcp", "spooler", "error"
        QTest::addColumn<QStringList>("lines");
        // The port is known only when the test runs, so %1 stays in the text until then. In the
        // expected lists "F" stands for the failure line, whose error text depends on the system.
        const QString n = QStringLiteral(
            "CupomService.imprimir: mode=ESC_POS_NET format=mm80 host=127.0.0.1 port=%1 items=2");
        QTest::newRow("nothing configured") << "" << false << "error" << QStringList{};
        QTest::newRow("spooler only")
            << "" << true << "spooler"
            << QStringList{
                   "CupomService.imprimir: mode=ESC_POS_USB format=mm80 printer=Termica Balcao items=2"};
        QTest::newRow("network only") << "sink" << false << "tcp" << QStringList{n};
        QTest::newRow("network only, down") << "down" << false << "error" << QStringList{n, "F"};
        // The network comes first when both are configured: one line and no spooler job.
        QTest::newRow("both") << "sink" << true << "tcp" << QStringList{n};
        QTest::newRow("both, network down")
            << "down" << true << "spooler"
            << QStringList{
                   n, "F",
                   "CupomService.imprimir: mode=ESC_POS_USB_RETRY format=mm80 printer=Termica Balcao after "
                   "network failure host=127.0.0.1"};
        // No host setting; the saved id is the one-word name of a print-service printer.
        QTest::newRow("target is the printer's own name")
            << "name" << true << "spooler"
            << QStringList{
                   "CupomService.imprimir: mode=ESC_POS_USB_FALLBACK format=mm80 printer=EPSON-TM20 "
                   "host=EPSON-TM20 items=2"};
    }
    void thermalDispatch() {
        using namespace test_cupom_service_detail;
        QFETCH(QString, target);
        QFETCH(bool, printer);
        QFETCH(QString, way);
        QFETCH(QStringList, lines);
        vk::test::PrinterSink sink;
        vk::test::FakeRawSpooler spooler;
        vk::test::FakePrintService printService;
        printService.list = {
            vk::PrinterInfo{QStringLiteral("fila termica"), QStringLiteral("Termica Balcao")},
            vk::PrinterInfo{QStringLiteral("EPSON-TM20"), QStringLiteral("EPSON-TM20")}};
        // The "name" and empty targets get the sink's port as well, but it is not written to the
        // config because their host is empty. The sink then only serves to show that nobody
        // connected.
        const quint16 port = target == QLatin1String("down") ? closedPrinterPort() : sink.port();
        const bool ownName = target == QLatin1String("name");
        const QString host = target.isEmpty() || ownName ? QString() : QStringLiteral("127.0.0.1");
        // In the ordinary rows the saved value is the queue id while the log and the spooler use
        // the display name. For EPSON-TM20 both are the same word, which is what lets it be taken
        // for a host and then recognised as a local printer.
        const QString printerId = !printer  ? QString()
                                  : ownName ? QStringLiteral("EPSON-TM20")
                                            : QStringLiteral("fila termica");
        const QString printerName = ownName ? QStringLiteral("EPSON-TM20") : QStringLiteral("Termica Balcao");
        m_env->start(config(host, host.isEmpty() ? 0 : port, printerId));

        // Changes this row's fetched copy; lines without the mark stay as they are.
        for (QString& line : lines) line.replace(QStringLiteral("%1"), QString::number(port));
        LogCapture log;
        const vk::CupomService service;
        bool failed = false;
        bool socketError = false;
        QString message;
        // A socket failure sets both flags, another exception only the general one. This keeps
        // apart a network error that reached the caller from the service's own message about
        // missing configuration.
        try {
            vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::mm80)));
        } catch (const vk::EscPosSocketError& e) {
            failed = socketError = true;
            message = QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            failed = true;
            message = QString::fromUtf8(e.what());
        }
        QStringList logged = log.serviceLines();
        // F: the failure line with the socket's error, then the stack as the next line.
        const int f = lines.indexOf(QStringLiteral("F"));
        if (f >= 0) {
            QVERIFY(logged.size() > f);
            // Rebuilds the line from its own error text, so the comparison fails unless the fixed
            // wording around the error is exact.
            QCOMPARE(logged[f], QStringLiteral("CupomService.imprimir: rede falhou (") +
                                    errorInside(logged[f]) + QStringLiteral("). tentando USB se houver."));
            // The stack is looked up in the full log, since it does not carry the service's
            // prefix.
            const int at = log.lines.indexOf(logged[f]);
            QVERIFY(at + 1 < log.lines.size() && !log.lines[at + 1].isEmpty());
            // With no spooler printer to fall back on, the error in the log and the one thrown to
            // the caller must be the same text.
            if (!printer) QCOMPARE(errorInside(logged[f]), message);
            // Replaced by the mark so that the whole list can be compared with the row's
            // expectation at once.
            logged[f] = QStringLiteral("F");
        }
        QCOMPARE(logged, lines);
        QCOMPARE(failed, way == QLatin1String("error"));
        if (target.isEmpty() && !printer)
            QCOMPARE(message, QStringLiteral(
                                  "Configure a impressora termica (IP/porta) ou escolha a impressora USB nas "
                                  "configuracoes."));
        // Without a print name the socket's own error reaches the caller.
        if (target == QLatin1String("down") && !printer) QVERIFY(socketError);
        if (way == QLatin1String("tcp")) {
            // Waits until the sender has closed the connection; reading earlier could see only
            // part of the ticket.
            QVERIFY(sink.waitForClosedBySender(1));
            QVERIFY(vk::test::readEscPos(sink.received()).indexOfText(QStringLiteral("Cobre misto")) >= 0);
        }
        // Checked in each row, so a receipt that went out over the network must not also reach the
        // spooler.
        QCOMPARE(spooler.written().isEmpty(), way != QLatin1String("spooler"));
        if (way == QLatin1String("spooler")) {
            // The spooler is opened by display name, not by the saved queue id.
            QCOMPARE(spooler.calls().first(), QStringLiteral("open ") + printerName);
            QVERIFY(vk::test::readEscPos(spooler.written()).indexOfText(QStringLiteral("Cobre misto")) >= 0);
        }
        // Covers the rows where no network attempt may happen. The "down" rows do not use the
        // sink's port, and the "tcp" rows are expected to connect.
        if (way != QLatin1String("tcp") && target != QLatin1String("down")) QCOMPARE(sink.connections(), 0);
    }

    void a4Ways() {
        using namespace test_cupom_service_detail;
        vk::test::FakePrintService printService;
        const vk::CupomService service;
        LogCapture log;
        // No format and no saved printer: A4 through the dialog. The dialog way also ends in a
        // print job, so both counters go to 1.
        vk::test::await(service.imprimir(purchaseRequest(std::nullopt)));
        QCOMPARE(printService.dialogFormats.size(), 1);
        QCOMPARE(printService.jobs.size(), 1);
        QCOMPARE(printService.jobs[0].jobName, QStringLiteral("cupom-compra-4471-a4"));

        // The saved value here is the printer's name, not its id, and it must still be found. The
        // dialog count stays at 1 while the jobs go to 2, which shows a direct print.
        printService.list = {vk::PrinterInfo{QStringLiteral("ipp://a4"), QStringLiteral("Escritorio")}};
        m_env->start(config(QString(), 0, QStringLiteral("Escritorio")));
        vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::a4)));
        QCOMPARE(printService.dialogFormats.size(), 1);
        QCOMPARE(printService.jobs.size(), 2);
        QCOMPARE(printService.jobs[1].printer->name, QStringLiteral("Escritorio"));

        // A printer list that cannot be read counts as no printer: the dialog.
        printService.failListing = true;
        // The printer is still saved; only the listing fails. The count is taken first so the
        // check speaks of this call alone.
        const int before = printService.dialogFormats.size();
        vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::a4)));
        QCOMPARE(printService.dialogFormats.size(), before + 1);
        printService.failListing = false;

        // A failed A4 print has to reach the caller as an exception. There is no second way to
        // try, unlike the thermal network case.
        printService.failPrint = true;
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::a4))));
        // Four calls, four lines: the line is written even for the print that failed, and the
        // unreadable list shows up as printer=dialog.
        QCOMPARE(log.serviceLines(),
                 (QStringList{"CupomService.imprimir: mode=PDF format=a4 printer=dialog items=2",
                              "CupomService.imprimir: mode=PDF format=a4 printer=Escritorio items=2",
                              "CupomService.imprimir: mode=PDF format=a4 printer=dialog items=2",
                              "CupomService.imprimir: mode=PDF format=a4 printer=Escritorio items=2"}));
    }

    // One purchase request printed every way, then shared as text.
    void onePurchaseEveryWay() {
        using namespace test_cupom_service_detail;
        vk::test::PrinterSink sink;
        vk::test::FakeRawSpooler spooler;
        vk::test::FakePrintService printService;
        printService.list = {
            vk::PrinterInfo{QStringLiteral("fila termica"), QStringLiteral("Termica Balcao")}};
        const vk::CupomService service;
        LogCapture log;

        // A4 through the dialog (the saved printer is not a print-service printer yet).
        m_env->start(config(QStringLiteral("127.0.0.1"), sink.port(), QString()));
        // The request's format decides the way: a network printer is configured, yet the A4
        // receipt still goes to the print service.
        vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::a4)));
        QCOMPARE(printService.jobs.size(), 1);
        const QByteArray pdf = printService.jobs[0].pdf;
        const QString text = vk::test::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Pedido: 4471")));
        QVERIFY(text.contains(QStringLiteral("Cobre misto")));
        QStringList qrs;
        // Codes are gathered from every page, since the Pix code need not be on the first one.
        for (const QImage& page : vk::test::pdfPages(pdf, 200)) qrs << vk::test::decodeAllQr(page);
        bool pix = false;
        // Codes that are not Pix payloads are skipped. Because the loop would also pass with no
        // Pix code at all, the flag is checked after it.
        for (const QString& qr : qrs)
            if (vk::looksLikePixEmvPayload(qr)) {
                pix = true;
                QVERIFY(qr.contains(QStringLiteral("12345678909")));
                // Tenant 5 from init and order 4471 from the request appear together in VK5P4471.
                // Changing either one changes this text.
                QCOMPARE(vk::extractPixEmvTxid(qr), std::optional<QString>(QStringLiteral("VK5P4471")));
            }
        QVERIFY(pix);

        // 80 mm to the network printer.
        vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::mm80)));
        QVERIFY(sink.waitForClosedBySender(1));
        QVERIFY(vk::test::readEscPos(sink.received()).indexOfText(QStringLiteral("Cobre misto")) >= 0);

        // The network printer off, a spooler printer saved: once through the spooler.
        m_env->start(
            config(QStringLiteral("127.0.0.1"), closedPrinterPort(), QStringLiteral("Termica Balcao")));
        // The saved printer is given by display name here, while the dispatch test gives the queue
        // id; both must lead to the same spooler printer.
        vk::test::await(service.imprimir(purchaseRequest(vk::CouponFormat::mm80)));
        QVERIFY(vk::test::readEscPos(spooler.written()).indexOfText(QStringLiteral("Cobre misto")) >= 0);
        const QStringList lines = log.serviceLines();
        // One line for A4, one for the working network printer, then three for the failed one: the
        // attempt, the failure and the retry through the spooler. The second is not compared here,
        // since the dispatch test covers its wording.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0],
                 QStringLiteral("CupomService.imprimir: mode=PDF format=a4 printer=dialog items=2"));
        QVERIFY(lines[2].startsWith(
            QStringLiteral("CupomService.imprimir: mode=ESC_POS_NET format=mm80 host=127.0.0.1")));
        QVERIFY(lines[3].startsWith(QStringLiteral("CupomService.imprimir: rede falhou (")));
        QCOMPARE(lines[4],
                 QStringLiteral("CupomService.imprimir: mode=ESC_POS_USB_RETRY format=mm80 printer=Termica "
                                "Balcao after network failure host=127.0.0.1"));

        // Shared as text: the message is on the clipboard.
        ScriptedShareUi ui;
        // The scripted answer replaces the user's choice in the text dialog.
        ui.textAnswer = QStringLiteral("copy");
        vk::test::await(
            service.compartilharWhatsApp(nullptr, purchaseRequest(std::nullopt), {}, QStringLiteral("text")));
        // The request asked for "text", so the question about the format must be skipped and only
        // the one about the text shown.
        QCOMPARE(ui.formatAsked, 0);
        QCOMPARE(ui.textAsked, 1);
        // The order number opens the message and the material stands between asterisks, which
        // WhatsApp shows as bold.
        QVERIFY(ui.clipboard.startsWith(QString::fromUtf8("\U0001F9FE Pedido: 4471\n")));
        QVERIFY(ui.clipboard.contains(QStringLiteral("*Cobre misto*\n")));
        QCOMPARE(ui.snacks, QStringList{QStringLiteral("Texto copiado para a área de transferência.")});
    }
};

VK_TEST_CLASS(CupomServiceTest)
#include "test_cupom_service.moc"
