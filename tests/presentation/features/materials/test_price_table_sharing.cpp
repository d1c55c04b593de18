/*
 * Checks how the selected price table leaves the program: as text, as a PDF, on a thermal printer
 * or through the print service. A test sets the settings and the scripted choice, awaits
 * openPriceTableCouponActions(), and then looks at what reached the printer sink, the fake print
 * service, the clipboard or the launcher. The pure document builders are also called directly,
 * with fixed dates where the output depends on one. Settings and company data are kept in
 * process-wide stores, so init() and cleanup() reset them around each test.
 */
#include "core/config/local_app_config_store.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/url_launcher.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "presentation/features/materials/controller/price_table_sharing.h"
#include "support/async.h"
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/escpos_reader.h"
#include "support/fake_print_service.h"
#include "support/pdf_reader.h"
#include "support/printer_sink.h"
#include "support/scripted_share_ui.h"
#include "support/test_registry.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_sharing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vk;

namespace price_table_sharing_test_detail {

// Needed only to construct the controller: the picker selects nothing and the messages are
// dropped.
class SilentScreenPrompts final : public MaterialsScreenPrompts {
  public:
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString, QList<CounterpartyOption>,
                                                              QSet<QString>) override {
        co_return std::nullopt;
    }
    void showMessage(const QString&) override {}
};

// Stays on the same answers until a test changes them, so one choice can serve several runs of the
// share action. An empty optional stands for a dialog that gave no answer.
class ScriptedSharePrompts final : public PriceTableSharePrompts {
  public:
    std::optional<QString> choice;
    std::optional<QString> textAction;
    QStringList messages;
    // Copies: QCoro moves from a member given to co_return.
    QCoro::Task<std::optional<QString>> askShareChoice() override {
        const std::optional<QString> answer = choice;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> askTextAction() override {
        const std::optional<QString> answer = textAction;
        co_return answer;
    }
    void showMessage(const QString& text) override { messages << text; }
};

// Installs itself as the process-wide launcher for as long as it lives, so a test declares it as a
// local before the action and no real browser is opened. Only one may exist at a time, since the
// destructor clears the instance.
class RecordingLauncher final : public UrlLauncher {
  public:
    RecordingLauncher() { UrlLauncher::setInstance(this); }
    ~RecordingLauncher() override { UrlLauncher::setInstance(nullptr); }
    bool openUrl(const QUrl& url) override {
        opened << url;
        return false;  // no browser here: the text must be on the clipboard anyway
    }
    QList<QUrl> opened;
};

// The sale price is the same 9999 for each material and appears in no expected text, so an output
// that used it in place of the purchase price would not match.
QJsonObject row(const QString& id, const QString& code, const QString& name, double purchase) {
    return QJsonObject{{"id", id}, {"code", code}, {"name", name}, {"price", purchase}, {"salePrice", 9999}};
}

// Row number n costs 1.5 times n, so each price identifies its row: the 120th is 180,00.
QList<price_table_documents::Row> manyRows(int count) {
    QList<price_table_documents::Row> rows;
    for (int i = 0; i < count; ++i) rows.append({QStringLiteral("Material %1").arg(i + 1), 1.5 * (i + 1)});
    return rows;
}

}  // namespace price_table_sharing_test_detail

class PriceTableSharingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<price_table_sharing_test_detail::SilentScreenPrompts> m_screenPrompts;
    std::unique_ptr<price_table_sharing_test_detail::ScriptedSharePrompts> m_prompts;
    std::unique_ptr<MaterialsController> m_screen;
    // Child of m_screen, so it is deleted with it and is valid only after open().
    PriceTableSharing* m_sharing = nullptr;
    std::unique_ptr<test::PrinterSink> m_printer;

    // The file is written first and the stores are reset afterwards, so that their next read finds
    // the new settings and not values kept from before.
    void configure(const QByteArray& settings) {
        test::writeFile(m_fx->home.file(QStringLiteral(".varkendal/config.json")), settings);
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
    }

    // Settings that matter to a test are written with configure() beforehand. The start is awaited
    // before the selection because the tables are loaded by it.
    void open(const QString& table = QString()) {
        m_screen = std::make_unique<MaterialsController>(*m_fx->dataSource, *m_screenPrompts,
                                                         MaterialsController::Services{});
        m_sharing = new PriceTableSharing(*m_screen, *m_prompts, m_screen.get());
        test::await(m_screen->start());
        if (!table.isEmpty()) m_screen->selectPriceTable(table);
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_screenPrompts = std::make_unique<price_table_sharing_test_detail::SilentScreenPrompts>();
        m_prompts = std::make_unique<price_table_sharing_test_detail::ScriptedSharePrompts>();
        m_printer = std::make_unique<test::PrinterSink>();
        CompanyPreferences::resetForTests();
        // Points the company data at the fake server, whose profile answer is "not found", so no
        // company details come from it.
        vk::test::pointCompanyPreferencesAt(m_fx->server.baseUrl());
        m_fx->server.onJson("GET", "/company/profile", 200, R"({"found":false})");
        configure("{}");
        using price_table_sharing_test_detail::row;
        const QJsonArray catalogue{row("1", "FER", "Ferro", 1.2), row("2", "COB", "Cobre", 1234.5),
                                   row("3", "ALU", "Alumínio", 6)};
        m_fx->server.onJson("GET", "/api/materials", 200,
                            QJsonDocument(catalogue).toJson(QJsonDocument::Compact));
        // Only Ferro has a price of its own in this table: 0.95 against 1.2 in the catalogue. The
        // others show their catalogue price.
        m_fx->server.onJson("GET", "/api/price-tables", 200,
                            R"({"tables":[{"nome":"Sucata A","id":4}],)"
                            R"("materialTables":{"Sucata A":[{"materialId":"1","purchasePrice":0.95}]}})");
    }
    void cleanup() {
        // Goes before the fixture because the controller refers to the fixture's data source.
        m_screen.reset();
        // Reset and pointed at an empty address while the server still exists, so that the next
        // test does not start with the address of a server that is gone.
        CompanyPreferences::resetForTests();
        vk::test::pointCompanyPreferencesAt(QString());
        CouponPreferences::resetForTests();
        m_printer.reset();
        m_fx.reset();
    }

    // What the search shows, in the server's order, with the selected table's prices.
    void shareTextListsWhatTheSearchShows() {
        open(QStringLiteral("Sucata A"));
        // Alumínio has no "r" and drops out. Ferro stays before Cobre, which is the server's order
        // and not the order by name.
        m_screen->applyFilter(QStringLiteral("r"));  // Ferro, Cobre
        const QDateTime now(QDate(2026, 3, 5), QTime(10, 0));
        // Ferro shows the table's 0,95, and Cobre, which the table does not list, the catalogue's
        // 1.234,50. The month in the heading comes from the date passed in.
        QCOMPARE(m_sharing->buildPriceTableShareText(now),
                 QStringLiteral("Tabela de preços\nTabela de preços Sucata A - março/2026\n\n"
                                "Ferro\nR$ 0,95\n\nCobre\nR$ 1.234,50\n\n"));
        // A search without a match does not give an empty text: the materials are listed again,
        // Alumínio among them. With "Padrão" selected the heading carries no table name.
        m_screen->applyFilter(QStringLiteral("nada disso"));
        m_screen->selectPriceTable(QStringLiteral("Padrão"));
        const QString all = m_sharing->buildPriceTableShareText(now);
        QVERIFY(all.startsWith(QStringLiteral("Tabela de preços\nTabela de preços - março/2026\n\n")));
        QVERIFY(all.contains(QStringLiteral("Alumínio\nR$ 6,00\n")));
    }

    void couponDataHeaderLines_data() {
        QTest::addColumn<QStringList>("header");
        // The first header line becomes the company name and the rest stay as further lines. With
        // no header the program's name is used, so the receipt is never without one.
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("further");
        QTest::newRow("none") << QStringList() << "Varkendal Desktop" << QStringList();
        QTest::newRow("one") << QStringList{"Sucata Boa"} << "Sucata Boa" << QStringList();
        QTest::newRow("three") << QStringList{"Sucata Boa", "Rua A, 1", "CNPJ 1"} << "Sucata Boa"
                               << QStringList{"Rua A, 1", "CNPJ 1"};
    }
    void couponDataHeaderLines() {
        QFETCH(QStringList, header);
        QFETCH(QString, company);
        QFETCH(QStringList, further);
        const QDateTime now(QDate(2026, 3, 5), QTime(10, 7, 9));
        const CouponData data = price_table_documents::couponData({{"Cobre", 1234.5}}, header, {}, now);
        QCOMPARE(data.companyName, company);
        QCOMPARE(data.headerLines, further);
        // The order number is the moment itself written as digits: 2026-03-05 10:07:09 gives
        // 20260305100709.
        QCOMPARE(data.orderNumber, QStringLiteral("20260305100709"));
        QCOMPARE(data.transactionLabel, QStringLiteral("tabela de preços"));
        QCOMPARE(data.itemCount, 1);
        // Each material is a line with a quantity of one, so the unit price and the total are the
        // same.
        QCOMPARE(data.lines.first().quantityLabel, QStringLiteral("1 UN"));
        QCOMPARE(data.lines.first().unitPriceLabel, QStringLiteral("R$:1.234,50"));
        QCOMPARE(data.lines.first().totalLabel, QStringLiteral("R$:1.234,50"));
        QVERIFY(data.pixIncludeOrderTxidInQr);
    }

    // Over several pages the heading stands once, at the top of the first.
    void pdfHeadingOnce() {
        const QByteArray bytes = price_table_documents::pdf(QStringLiteral("Tabela de preços - março/2026"),
                                                            price_table_sharing_test_detail::manyRows(120));
        QVERIFY(test::pdfPageCount(bytes) > 1);
        // A4 in points, rounded to whole numbers.
        QCOMPARE(test::pdfPageSize(bytes).toSize(), QSize(595, 842));
        const QString text = test::pdfText(bytes);
        // Counted over the whole document, which has more than one page: a heading repeated on
        // each page would raise the number.
        QCOMPARE(text.count(QStringLiteral("Tabela de preços")), 2);
        QVERIFY(text.indexOf(QStringLiteral("Tabela de preços")) <
                text.indexOf(QStringLiteral("Material 1")));
        QVERIFY(text.contains(QStringLiteral("R$ 180,00")));
        QVERIFY(text.contains(QStringLiteral("Material 120")));
    }

    // "Imprimir" at 80 mm: the receipt reaches the network printer with its lines.
    void printGoesToTheThermalPrinter() {
        // The port is known only once the sink is listening, so it is filled into the settings
        // here, before open().
        configure(QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                                 R"("coupon_preferred_format":"mm80"})")
                      .arg(m_printer->port())
                      .toUtf8());
        open(QStringLiteral("Sucata A"));
        m_prompts->choice = QStringLiteral("print");
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(m_prompts->messages, QStringList{QStringLiteral("Tabela enviada para impressão.")});
        // The sender closing the connection marks the end of the receipt. Reading earlier could
        // miss its last lines.
        QVERIFY(m_printer->waitForClosedBySender(1));
        const test::EscPosDocument doc = test::readEscPos(m_printer->received());
        const QString all = doc.texts().join(QLatin1Char('\n'));
        // The receipt has the heading in capitals and without the cedilla, unlike the text and the
        // PDF.
        QVERIFY2(all.contains(QStringLiteral("TABELA DE PRECOS")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("R$:0,95")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("R$:1.234,50")), qPrintable(all));
        QVERIFY(doc.indexOfText(QStringLiteral("Ferro")) < doc.indexOfText(QStringLiteral("Cobre")));
    }

    // The format asks for the thermal printer but no host is set, so the action reports the
    // failure in a message.
    void printWithoutAPrinterFails() {
        configure(R"({"coupon_preferred_format":"mm80"})");
        open();
        m_prompts->choice = QStringLiteral("print");
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(m_prompts->messages,
                 QStringList{QStringLiteral("Nao foi possivel imprimir a tabela no momento.")});
    }

    // The settings are the "{}" from init(), so no thermal format is chosen and the receipt goes
    // out as a PDF job. The fake service is not passed to anything: it has to be alive while the
    // action runs.
    void printA4GoesToThePrintService() {
        test::FakePrintService printing;
        open();
        m_prompts->choice = QStringLiteral("print");
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(m_prompts->messages, QStringList{QStringLiteral("Tabela enviada para impressão.")});
        QCOMPARE(printing.jobs.size(), 1);
        const QString text = test::pdfText(printing.jobs.first().pdf);
        QVERIFY2(text.contains(QStringLiteral("Alumínio")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Comprovante de tabela de preços")), qPrintable(text));
    }

    void pdfIsSharedUnderItsName() {
        test::FakePrintService printing;
        open();
        m_prompts->choice = QStringLiteral("pdf");
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(printing.shares.size(), 1);
        // The name ends in the current year and month, so in March 2026 it would be
        // tabela_precos_202603.pdf.
        QCOMPARE(printing.shares.first().fileName,
                 QStringLiteral("tabela_precos_") + QDate::currentDate().toString(QStringLiteral("yyyyMM")) +
                     QStringLiteral(".pdf"));
        // The choice is still "pdf", so the same action runs again and only the sharing fails. The
        // single message at the end also shows that the successful share said nothing.
        printing.failShare = true;
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(printing.shares.size(), 1);
        // Told with the folder the PDF could not go to.
        QCOMPARE(m_prompts->messages, QStringList{QString::fromUtf8(test::FakePrintService::kShareFailure)});
    }

    // "Somente texto": copied, or put on the clipboard and opened in the messaging web page.
    void textIsCopiedOrShared() {
        test::ScriptedShareUi share;
        price_table_sharing_test_detail::RecordingLauncher launcher;
        open();
        m_prompts->choice = QStringLiteral("text");
        m_prompts->textAction = QStringLiteral("copy");
        test::await(m_sharing->openPriceTableCouponActions());
        const QString text = m_sharing->buildPriceTableShareText();
        QCOMPARE(share.clipboard, text);
        QCOMPARE(m_prompts->messages,
                 QStringList{QStringLiteral("Texto copiado para a área de transferência.")});
        QVERIFY(launcher.opened.isEmpty());

        // Emptied so that the next check proves that sharing fills the clipboard itself and does
        // not just find the copied text there.
        share.clipboard.clear();
        m_prompts->textAction = QStringLiteral("share");
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(share.clipboard, text);
        QCOMPARE(launcher.opened, QList<QUrl>{whatsAppSendUrl(text)});
        QCOMPARE(launcher.opened.first().path(), QStringLiteral("/send"));
        // Decoding the query must give the text back unchanged, with its line breaks and accents.
        QCOMPARE(QUrlQuery(launcher.opened.first()).queryItemValue("text", QUrl::FullyDecoded), text);
    }

    // The empty catalogue is set before open(), which loads it. The action then ends in a message
    // even though a choice is ready.
    void nothingToShare() {
        m_fx->server.onJson("GET", "/api/materials", 200, "[]");
        open();
        m_prompts->choice = QStringLiteral("text");
        test::await(m_sharing->openPriceTableCouponActions());
        QCOMPARE(m_prompts->messages,
                 QStringList{QStringLiteral("Nenhum material disponível para gerar cupom.")});
    }
};

// As the class is defined in a .cpp file, its moc output is included after it.
VK_TEST_CLASS(PriceTableSharingTest)
#include "test_price_table_sharing.moc"
