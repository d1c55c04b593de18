/*
 * Drives two settings pages as a user would, then prints a purchase receipt and inspects the bytes
 * that reach a printer sink. A fake server holds the profile and logo in memory and hands back
 * what it was last sent, so data typed or picked on a page travels to the server, back through the
 * preferences, into the receipt and onto the paper. Between saving and printing, the in-memory
 * preferences are reset, so the receipt cannot lean on what the pages left behind. The steps build
 * on each other and have to run in the order written: profile, coupon settings, reset, print.
 */
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "platform/secure_storage.h"
#include "presentation/features/settings/controller/company_profile_settings_controller.h"
#include "presentation/features/settings/controller/coupon_printer_settings_controller.h"
#include "presentation/features/settings/view/company_profile_settings_screen.h"
#include "presentation/features/settings/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/widgets/coupon_header_card.h"
#include "services/cupom/cupom_service.h"
#include "support/async.h"
#include "support/company_server.h"
#include "support/escpos_reader.h"
#include "support/fake_file_picker.h"
#include "support/fake_print_service.h"
#include "support/printer_sink.h"
#include "support/public_geo_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace receipt_settings_to_printer_detail {

// The company before the administrator fills in its address.
const QByteArray kFirstProfile =
    R"({"razao_social": "Reciclagem Boa Vista Ltda", "nome_fantasia": "Boa Vista", "cnpj": "12345678000195",)"
    R"( "rua": "", "numero": null, "bairro": "", "cidade": "", "uf": "", "cep": ""})";

// Street, district, city and state come from this answer. It has no house number, so the test has
// to type that itself.
const QByteArray kCepAnswer = R"({"cep":"80010-000","logradouro":"Rua XV de Novembro","bairro":"Centro",)"
                              R"("localidade":"Curitiba","uf":"PR","complemento":""})";

// The purchase as the trading desk hands it over: copper weighed twice, iron once.
const QByteArray kHeader = R"({"type":"compra","orderNumber":"5120","timestamp":"2026-03-05T14:30:00",
    "total":1085,"fornecedor":"Ferro Velho Silva","authenticationCode":"QX71"})";
// Copper appears in two rows that are not next to each other, so a grouped receipt has to gather
// them by material: 10 and 12.2 under one "Cobre" heading.
const QByteArray kItems = R"([{"material":"Cobre","quantidade":10,"valor":45,"total":450},
    {"material":"Ferro","quantidade":100,"valor":0.85,"total":85},
    {"material":"Cobre","quantidade":12.2,"valor":45,"total":549}])";

QByteArray logoPicture() {
    // A wide dark mark: it fills the middle band of the logo box once fitted.
    QImage image(200, 100, QImage::Format_RGB32);
    // Grey level 20 lies far below the 128 threshold used later to call a dot black, so scaling
    // the mark does not blur its inside into white.
    image.fill(QColor(20, 20, 20));
    QByteArray out;
    // The buffer writes straight into out, and PNG is lossless, so the decoded picture has the
    // same flat colour.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

UserAccount administrator() {
    UserAccount a;
    a.id = 1;
    a.usuarioLogin = QStringLiteral("dona.rita");
    a.privilegio = QStringLiteral("Admin");
    return a;
}

// Clicks 8 pixels from the left edge at half height, not at the centre that QTest takes by
// default. A failed QVERIFY leaves just this helper; the caller goes on to its own next check.
void press(QAbstractButton* button) {
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Share of dots that differ between what the printer received and the picture expected.
double mismatch(const QImage& printed, const QImage& expected) {
    // A size that cannot match counts as fully different, which fails the caller's limit. Extra
    // width in the print is accepted, because raster rows are padded to whole bytes; those padding
    // columns are not compared.
    if (printed.height() != expected.height() || printed.width() < expected.width()) return 1.0;
    qint64 differ = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            // Both pictures are cut to black or white at the same threshold, so grey edge pixels
            // in the expected picture are judged as dots, as on paper.
            const bool black = qGray(printed.pixel(x, y)) < 128;
            const bool shouldBe = qGray(expected.pixel(x, y)) < 128;
            differ += black != shouldBe ? 1 : 0;
        }
    return static_cast<double>(differ) / (static_cast<double>(expected.width()) * expected.height());
}

}  // namespace receipt_settings_to_printer_detail

// From the settings to the paper: an administrator fills in the company's address from its CEP,
// gives the receipt a logo and a centred header, chooses 58 mm with the grouped item list, and
// the next purchase's receipt on the network printer carries all of it.
class ReceiptSettingsToPrinterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PublicGeoServices> m_services;
    // Also registered as a raw pointer with SecureStorage, so the registration has to be cleared
    // before this object is destroyed. The same holds for m_picker and FilePicker.
    std::unique_ptr<InMemorySecureStorage> m_storage;
    std::unique_ptr<test::FakePrintService> m_printService;
    std::unique_ptr<test::FakeFilePicker> m_picker;
    std::unique_ptr<test::PrinterSink> m_printer;
    // The last profile body received by PUT, kept as raw JSON text.
    QByteArray m_serverProfile;
    // Empty means that no logo has been uploaded, and the server then answers found: false.
    QByteArray m_serverLogoBase64;

    test::FakeApiServer& server() { return m_services->server; }
    // Stands in for closing and reopening the program. It leaves m_storage and the server's
    // profile and logo alone, so saved data can be read again afterwards.
    static void restart() {
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

    // The company server keeps what it is sent and answers it back.
    void serveCompany() {
        m_serverProfile = receipt_settings_to_printer_detail::kFirstProfile;
        server().on(
            QStringLiteral("GET"), QStringLiteral("/company/profile"), [this](const RecordedRequest&) {
                // The stored body is pasted in unparsed as the value of "profile", so it must
                // itself be valid JSON. The handler reads the member at request time, so a GET
                // after a PUT returns the new profile.
                return FakeResponse::guessed(200, "{\"found\": true, \"profile\": " + m_serverProfile + "}");
            });
        server().on(QStringLiteral("PUT"), QStringLiteral("/company/profile"),
                    [this](const RecordedRequest& r) {
                        m_serverProfile = r.body;
                        return FakeResponse::guessed(200, "{}");
                    });
        server().on(QStringLiteral("GET"), QStringLiteral("/company/logo"), [this](const RecordedRequest&) {
            if (m_serverLogoBase64.isEmpty()) return FakeResponse::guessed(200, R"({"found": false})");
            return FakeResponse::guessed(
                200, "{\"found\": true, \"image_base64\": \"" + m_serverLogoBase64 + "\"}");
        });
        server().on(QStringLiteral("PUT"), QStringLiteral("/company/logo"), [this](const RecordedRequest& r) {
            const Json body = parseJson(r.body);
            // A body without image_base64 stores an empty string, which the GET handler above
            // reports as no logo.
            m_serverLogoBase64 = QByteArray::fromStdString(body.value("image_base64", std::string()));
            return FakeResponse::guessed(200, "{}");
        });
        // The path has the CEP as eight digits without the hyphen, the same form the test types.
        server().onJson(QStringLiteral("GET"), QStringLiteral("/cep/ws/80010000/json/"), 200,
                        receipt_settings_to_printer_detail::kCepAnswer);
    }

  private Q_SLOTS:
    void init() {
        // Comes first because the base URL and the handlers set up below need its server.
        m_services = std::make_unique<test::PublicGeoServices>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        m_printService = std::make_unique<test::FakePrintService>();
        m_picker = std::make_unique<test::FakeFilePicker>();
        FilePicker::setInstance(m_picker.get());
        m_printer = std::make_unique<test::PrinterSink>();
        vk::test::pointCompanyPreferencesAt(server().baseUrl());
        restart();
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok")));
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        serveCompany();
        // The header starts aligned to the left, so that centring it is a change.
        CouponCompanyStyle left;
        left.alignment = CompanyHeaderAlignment::left;
        await(CompanyPreferences::saveCouponStyle(left));
    }
    void cleanup() {
        // Dialogs left open by a failed test are rejected, and the short wait lets the event loop
        // handle their closing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        QTest::qWait(20);
        // Pending work may still use the server, the storage or the picker, so it has to drain
        // before these are taken away below.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        restart();
        vk::test::pointCompanyPreferencesAt(QString());
        FilePicker::setInstance(nullptr);
        m_printer.reset();
        m_picker.reset();
        m_printService.reset();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_services.reset();
    }

    void theNextPurchasePrintsWithTheNewHeaderLogoAndLayout() {
        namespace d = receipt_settings_to_printer_detail;
        const AccessControl::Account admin = d::administrator();

        // "Dados da empresa": the address from the CEP, the number typed, saved.
        {
            // The page lives in its own block, so it is destroyed before the coupon page is built.
            CompanyProfileSettingsScreen page(new CompanyProfileSettingsController([admin] { return admin; }),
                                              nullptr, [] {});
            page.resize(1366, 768);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // Typing waits for the load to end, so that a late profile cannot replace the typed
            // text.
            QVERIFY(test::waitFor([&] { return !page.isShowingLoading(); }));
            test::replaceText(page.field(QStringLiteral("cep")), QStringLiteral("80010000"));
            test::click(page.cepButton());
            // The lookup is answered through the event loop, so the field is polled. Saving before
            // it is filled would send an empty street.
            QTRY_COMPARE(page.field(QStringLiteral("street"))->text(), QStringLiteral("Rua XV de Novembro"));
            test::replaceText(page.field(QStringLiteral("number")), QStringLiteral("55"));
            test::click(page.saveButton());
            QTRY_COMPARE(test::snackText(&page), QStringLiteral("Dados da empresa salvos com sucesso."));
        }
        // The city was never typed. Finding it in the saved body shows that the lookup filled more
        // than the street and that saving sent it.
        QVERIFY(m_serverProfile.contains("Curitiba"));

        // "Cupom e Impressora": the network printer, the logo, the centred header, 58 mm grouped.
        m_picker->answers << PickedFile{QStringLiteral("logo.png"), QString(), d::logoPicture()};
        {
            CouponPrinterSettingsScreen page(new CouponPrinterSettingsController([admin] { return admin; }),
                                             nullptr, [] {});
            page.resize(1366, 768);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QVERIFY(test::waitFor([&] { return !page.isShowingLoading(); }));
            // A reference, so that the polling checks below see the state change.
            const CouponPrinterSettingsState& s = page.controller().state();
            // The header card already shows the address the profile page saved.
            QVERIFY(page.headerCard()
                        ->preview()
                        ->detailLines()
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("Rua XV de Novembro")));

            test::replaceText(page.hostField(), QStringLiteral("127.0.0.1"));
            // The port is read from the running sink, so no fixed number has to be free on the
            // machine.
            test::replaceText(page.portField(), QString::number(m_printer->port()));
            test::click(page.saveEscPosButton());
            QTRY_COMPARE(test::snackText(&page), QStringLiteral("Configuracao da impressora termica salva."));

            test::click(page.headerCard()->pickLogoButton());
            QTRY_VERIFY(!m_serverLogoBase64.isEmpty());
            // The upload reaching the server is not the end of it: the page still has to handle
            // the reply. The next click waits for that.
            QTRY_VERIFY(!s.logoBusy);
            test::click(page.headerCard()->alignmentSegment(CompanyHeaderAlignment::center));
            // Because init() saved left alignment, this cannot pass on the starting value.
            QTRY_COMPARE(CompanyPreferences::cachedStyle().alignment, CompanyHeaderAlignment::center);

            d::press(page.formatChoice(CouponFormat::mm58));
            QTRY_COMPARE(s.format, CouponFormat::mm58);
            d::press(page.itemDisplayChoice(CouponItemDisplayMode::groupedByMaterial));
            QTRY_COMPARE(s.itemDisplayMode(), CouponItemDisplayMode::groupedByMaterial);
            // The saves must finish before the page goes away and restart() drops the in-memory
            // state, or the receipt could be made from older settings.
            QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        }

        // The next start of the program, and its next purchase.
        restart();
        await(CompanyPreferences::getProfile());
        await(CompanyPreferences::getHeaderFields());
        await(CompanyPreferences::getCouponStyle());
        await(CompanyPreferences::getLogoBytes());
        CupomRequest request;
        request.orderNumber = QStringLiteral("5120");
        request.header = json::toVariantMap(parseJson(d::kHeader));
        // The three rows are passed on ungrouped; merging the copper is left to the receipt code
        // under test.
        for (const Json& item : parseJson(d::kItems)) request.items << json::toVariantMap(item);
        request.documentType = CupomDocumentoTipo::compra;

        // Resolves the receipt without printing it, so a lost setting shows up here, apart from
        // faults in the printed bytes. The result also feeds the expected header picture below.
        const CupomResolved resolved = await(CupomService().preparar(request));
        QCOMPARE(resolved.format, CouponFormat::mm58);
        QCOMPARE(resolved.layout.itemDisplayMode, CouponItemDisplayMode::groupedByMaterial);
        QCOMPARE(resolved.data.companyStyle.alignment, CompanyHeaderAlignment::center);
        // The receipt shows razao_social, not nome_fantasia. The name was not edited, so this also
        // shows that saving the address kept the other profile fields.
        QCOMPARE(resolved.data.companyName, QStringLiteral("Reciclagem Boa Vista Ltda"));
        const QString header = resolved.data.headerLines.join(QLatin1Char('\n'));
        // Joins the looked-up street with the typed number.
        QVERIFY2(header.contains(QStringLiteral("Rua XV de Novembro, 55")), qPrintable(header));
        QVERIFY2(header.contains(QStringLiteral("Curitiba")), qPrintable(header));

        await(CupomService().imprimir(request));
        // The received bytes are complete once the sender has closed the connection; reading
        // earlier could cut the document short.
        QVERIFY(test::waitFor([&] { return m_printer->closedBySender() >= 1; }));
        const test::EscPosDocument doc = test::readEscPos(m_printer->received());
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join(QLatin1Char('\n'))));

        // The header: one picture across the 58-mm paper, the company's logo and lines in it.
        QVERIFY(!doc.rasters().isEmpty());
        const test::EscPosRaster printedHeader = doc.rasters().first();
        // Raster rows are whole bytes of eight dots, so the paper width is rounded up to a
        // multiple of 8: 380 would give 387 / 8 = 48 bytes, or 384 dots, while 384 stays 384.
        QCOMPARE(printedHeader.widthDots(), (coupon_escpos::paperWidthDots(CouponFormat::mm58) + 7) / 8 * 8);
        // Takes the logo from the server's copy, so a match ties the paper to what was uploaded.
        const QByteArray logo = QByteArray::fromBase64(m_serverLogoBase64);
        const std::optional<QImage> expected =
            coupon_escpos::companyHeaderImage(resolved.data, CouponFormat::mm58, logo);
        QVERIFY(expected);
        const double differ = d::mismatch(printedHeader.image(), *expected);
        // Fewer than one dot in 200 may differ. For a 384 by 200 picture that means under 384 of
        // 76800 dots.
        QVERIFY2(differ < 0.005, qPrintable(QString::number(differ)));
        // The uploaded mark is in the logo box: dark in its middle band, white above it.
        const QImage dots = printedHeader.image();
        // The logo box is taken as the last 144 rows. The 2:1 mark fitted to 144 dots wide is 72
        // high and, centred, covers rows 36 to 107, so row 72 is dark and row 10 is paper. The
        // comparison above could still pass if the shared drawing code left the logo out of both
        // pictures; these two dots would catch that.
        const int boxTop = dots.height() - 144;
        QVERIFY(qGray(dots.pixel(72, boxTop + 72)) < 128);
        QVERIFY(qGray(dots.pixel(72, boxTop + 10)) >= 128);

        // The layout: 58-mm lines, copper once with its two weighings.
        const QStringList texts = doc.texts();
        const QString all = texts.join(QLatin1Char('\n'));
        // 32 characters is the limit for a text line on this paper.
        for (const QString& line : texts) QVERIFY2(line.size() <= 32, qPrintable(line));
        int copperLines = 0;
        // An ungrouped list would give two lines starting with "Cobre", one for each weighing.
        for (const QString& line : texts) copperLines += line.startsWith(QStringLiteral("Cobre")) ? 1 : 0;
        QVERIFY2(copperLines == 1, qPrintable(all));
        // Grouping must not swallow the weighings: 10 and 12.2 both have to appear, with two
        // decimals and a decimal comma.
        QVERIFY2(all.contains(QStringLiteral("10,00")) && all.contains(QStringLiteral("12,20")),
                 qPrintable(all));
        QVERIFY(doc.cuts() >= 1);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp, and it must
// come after the class.
VK_TEST_CLASS(ReceiptSettingsToPrinterTest)
#include "test_receipt_settings_to_printer.moc"
