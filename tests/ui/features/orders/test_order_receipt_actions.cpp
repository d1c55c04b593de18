/*
 * Presses the order details screen's receipt buttons and checks what reaches printing, preview and
 * sharing. init() prepares the fake server, the printer sink and the config file; a test then sets
 * its flags and calls open(), which builds the screen with callbacks that record their requests in
 * members. After a click, the test compares those records, the server's request log and the snack
 * bar text. Flags belong before open(), since m_recording decides which callbacks are installed
 * while the top bar is built. cleanup() removes the screen before the fixture it was built from.
 */
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/orders/view/order_receipt_top_bar.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/coupon_receipt_preview_widget.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "services/cupom/coupon_builder.h"
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/printer_sink.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/pix_txid.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QApplication>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace test_order_receipt_actions_detail {

// A purchase (7001) whose payment endpoint knows a newer code than the order, with four
// attachments: two pictures, a PDF and a picture whose bytes the server cannot give.
void installOrder(test::FakeApiServer& server, const QString& type = QStringLiteral("compra")) {
    // The type is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes.
    server.onJson("GET", "/api/orders/7001", 200,
                  (QStringLiteral(R"({"orderNumber":"7001","clientName":"José Ferro","type":")") + type +
                   QStringLiteral(R"(","total":50,"usuario":"joao","authenticationCode":"OLD1",
                      "timestamp":"2026-03-06T15:30:00"})"))
                      .toUtf8());
    server.onJson("GET", "/api/orders/7001/details", 200,
                  R"([{"id":1,"material":"Alumínio lata","quantity":12.5,"unitPrice":4,"total":50}])");
    server.onJson("GET", "/api/orders/7001/payment", 200, R"({"codigo_autenticacao":"PC77"})");
    // Each name tests one rule of the share filter: an upper-case extension, a file that is no
    // picture, blanks around a name, a picture that cannot be read and an empty name. Of the five
    // entries, sharing is expected to keep foto.JPG and x.webp.
    server.onJson("GET", "/api/orders/7001/attachments", 200,
                  R"({"attachments":[{"name":"foto.JPG","url":""},{"name":"nota.pdf"},
                                     {"name":" x.webp "},{"name":"quebrada.png"},{"name":""}]})");
    // The body repeats the requested name, so a test can tell from the bytes which attachment was
    // fetched. The content type is deliberately general: the image/jpeg and image/webp expected
    // later cannot have come from this response.
    server.on("GET", "/api/orders/7001/attachments/content", [](const test::RecordedRequest& r) {
        const QString name = r.query.queryItemValue(QStringLiteral("name"));
        if (name == QLatin1String("quebrada.png")) return test::FakeResponse{404, "{}", "application/json"};
        return test::FakeResponse{200, QString(QStringLiteral("bytes of ") + name).toUtf8(),
                                  "application/octet-stream"};
    });
}

}  // namespace test_order_receipt_actions_detail

// The order details' receipt buttons against the fake company server.
class OrderReceiptActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Its port is written into the config file, so it must exist before configure() runs.
    std::unique_ptr<test::PrinterSink> m_printer;
    // Built from the data source in m_fx, so it is declared after the fixture and is destroyed
    // before it.
    std::unique_ptr<OrdersDetailsScreen> m_screen;
    QList<CupomRequest> m_printed;
    QList<CupomRequest> m_prepared;
    // One entry per share call: the request together with the attachments handed over with it.
    QList<QPair<CupomRequest, QList<CouponWhatsAppAttachment>>> m_shared;
    QStringList m_previews;
    // Read through a callback at the moment of the question, not copied when the screen is built.
    bool m_restricted = false;
    bool m_failPrint = false;
    // When false, open() leaves print, prepare and share unset, and the real receipt service does
    // the work.
    bool m_recording = true;
    UserAccount m_user;

    // Writes the config and makes the preference stores start afresh. The closing brace is added
    // after extra, so a non-empty extra must begin with a comma, as in ,"key":"value".
    void configure(const QByteArray& extra = {}) {
        const QByteArray config =
            QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                           R"("coupon_preferred_format":"mm80","coupon_pix_qr_include_amount":"true")")
                .arg(m_printer->port())
                .toUtf8() +
            extra + "}";
        test::writeFile(m_fx->home.file(QStringLiteral(".varkendal/config.json")), config);
        // The resets follow the write, so whatever the stores load from here on comes from the new
        // file.
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

    // Builds and shows the screen for order 7001 and waits until its header is there. Server
    // routes, m_user and m_recording have to be ready before the call.
    OrdersDetailsScreen& open() {
        OrdersDetailsScreen::Services services;
        // The callback keeps this copy, so a change to m_user after open() does not reach the
        // screen.
        const UserAccount user = m_user;
        services.controller.currentUser = [user] { return std::optional<UserAccount>(user); };
        services.extensions.topBarActions = [this](OrdersDetailsScreen& page) {
            OrderReceiptActions::Services s;
            s.restricted = [this] { return m_restricted; };
            if (m_recording) {
                // The request is taken by value, so the coroutine owns it whatever the caller does
                // with its own copy.
                s.print = [this](CupomRequest r) -> QCoro::Task<void> {
                    // Recorded before the possible throw, so a failed print still counts as an
                    // attempt.
                    m_printed.append(r);
                    if (m_failPrint) throw std::runtime_error("impressora fora do ar");
                    co_return;
                };
                s.prepare = [this](CupomRequest r) -> QCoro::Task<CupomResolved> {
                    m_prepared.append(r);
                    CupomResolved out;
                    // Real coupon data is built from the request, which gives the preview
                    // something to draw. A missing header becomes an empty map instead of an
                    // exception.
                    out.data = buildCouponDataFromHeaderItems(r.header.value_or(QVariantMap()), r.items,
                                                              r.orderNumber);
                    // A request without a format resolves to A4; the preview names mm80 itself and
                    // so does not take this fallback.
                    out.format = r.format.value_or(CouponFormat::a4);
                    co_return out;
                };
                s.share = [this](QObject*, CupomRequest r,
                                 QList<CouponWhatsAppAttachment> a) -> QCoro::Task<void> {
                    m_shared.append({r, a});
                    co_return;
                };
            }
            return orderReceiptTopBarActions(page, std::move(s));
        };
        m_screen = std::make_unique<OrdersDetailsScreen>(*m_fx->dataSource, QStringLiteral("7001"), services);
        m_screen->resize(1366, 768);
        // The results of the two waits below are dropped, so a timeout shows up only in the test's
        // own checks. The second wait also asks for a header, because a finished load alone would
        // not prove that the order arrived.
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor([this] {
            return !m_screen->controller().state().loading &&
                   m_screen->controller().state().header.has_value();
        });
        return *m_screen;
    }

    // Looks the button up by object name and gives null when there is none.
    QToolButton* button(const char* name) const {
        return m_screen->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // Gives an empty string when no bar is shown or the last one was dismissed, so tests can poll
    // it until the expected text appears.
    QString snack() const {
        SnackBar* bar = SnackBar::current(m_screen.get());
        return bar && !bar->isDismissed() ? bar->text() : QString();
    }

  private Q_SLOTS:
    // The order matters: the server must run before its address is used, and the printer before
    // configure() asks for its port.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_printer = std::make_unique<test::PrinterSink>();
        test_order_receipt_actions_detail::installOrder(m_fx->server);
        PixTxidCache::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        // Done after the CompanyPreferences reset, so that the reset cannot undo it.
        vk::test::pointCompanyPreferencesAt(m_fx->server.baseUrl());
        configure();
        m_user = UserAccount{};
        m_user.id = 8;
        m_user.usuarioLogin = QStringLiteral("joao");
        m_user.nomeCompleto = QStringLiteral("João Silva");
        m_printed.clear();
        m_prepared.clear();
        m_shared.clear();
        m_restricted = false;
        m_failPrint = false;
        m_recording = true;
    }
    void cleanup() {
        // Preview screens are searched for among the top-level windows, so one left behind by a
        // failed test could be taken for the next test's own. The loop runs over a returned list,
        // which deleting a widget does not change.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CouponReceiptPreviewScreen*>(w)) delete w;
        m_screen.reset();
        PermissionService::resetForTests();
        PixTxidCache::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        m_printer.reset();
        m_fx.reset();
    }

    // Print: the order read again, the payment endpoint's code, both spellings of the PIX QR
    // settings, the operator; the restricted flag only in restricted mode for types with a C.
    void printWritesTheHeaderKeys_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("flag");
        QTest::newRow("purchase") << "compra" << false << false;
        QTest::newRow("restricted purchase") << "compra" << true << true;
        QTest::newRow("restricted C") << "C" << true << true;
        // The C may stand anywhere in the type: "sociedade" has it in the middle, while "venda"
        // has none and expects no flag even in restricted mode.
        QTest::newRow("restricted partner") << "sociedade" << true << true;
        QTest::newRow("restricted cv") << "cv" << true << true;
        QTest::newRow("restricted sale") << "venda" << true << false;
    }
    void printWritesTheHeaderKeys() {
        QFETCH(QString, type);
        QFETCH(bool, restricted);
        QFETCH(bool, flag);
        // Installs the routes again over those from init(), so that the order carries this row's
        // type; it has to happen before open() reads the order.
        test_order_receipt_actions_detail::installOrder(m_fx->server, type);
        m_restricted = restricted;
        open();
        QToolButton* print = button("ordersDetailsPrintCoupon");
        QVERIFY(print && print->isEnabled());
        // Opening the screen has already read the order, so the count is taken just before the
        // click and only a further read passes.
        const int reads = m_fx->server.requestsTo("GET", "/api/orders/7001").size();
        test::click(print);
        QVERIFY(test::waitFor([&] { return m_printed.size() == 1; }));
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders/7001").size() > reads);  // read again
        const CupomRequest& r = m_printed.first();
        QCOMPARE(r.orderNumber, QStringLiteral("7001"));
        // The request names no paper format; that choice is left to whoever handles the print.
        QCOMPARE(r.format, std::optional<CouponFormat>());
        QCOMPARE(r.documentType, std::optional<CupomDocumentoTipo>(CupomDocumentoTipo::pedido));
        // Print passes on the header and items, not finished coupon data.
        QVERIFY(!r.data);
        QCOMPARE(r.items.size(), 1);
        const QVariantMap h = r.header.value();
        QCOMPARE(h.value("authenticationCode").toString(), QStringLiteral("PC77"));
        // The config file holds the text "true", but the header must carry a real boolean under
        // both spellings.
        QCOMPARE(h.value("pix_include_amount_in_qr"), QVariant(true));
        QCOMPARE(h.value("pixIncludeAmountInQr"), QVariant(true));
        // The config written by configure() does not mention the txid setting, so this expects
        // true without it being set there.
        QCOMPARE(h.value("pix_include_order_txid_in_qr"), QVariant(true));
        QCOMPARE(h.value("pixIncludeOrderTxidInQr"), QVariant(true));
        for (const char* key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"})
            QCOMPARE(h.value(key).toString(), m_user.displayName());
        // For rows expecting false, a missing key passes as well, since an invalid QVariant
        // converts to false.
        for (const char* key : {"modo_restrito", "modoRestrito", "restrictedPurchase"})
            QCOMPARE(h.value(key).toBool(), flag);
        QVERIFY(test::waitFor([&] { return snack() == QStringLiteral("Cupom enviado para impressão."); }));
    }

    // The exception's own text, "impressora fora do ar", is not what the user sees: the fixed
    // message is expected in its place.
    void printFailureSaysSo() {
        m_failPrint = true;
        open();
        test::click(button("ordersDetailsPrintCoupon"));
        QVERIFY(test::waitFor([&] { return snack() == QStringLiteral("Falha ao imprimir o cupom."); }));
    }

    // The real receipt service: the receipt reaches the network printer on 127.0.0.1.
    void printReachesTheNetworkPrinter() {
        // Must come before open(), which then installs no recording callbacks.
        m_recording = false;
        open();
        test::click(button("ordersDetailsPrintCoupon"));
        QVERIFY(m_printer->waitForReceived(64));
        QVERIFY(test::waitFor([&] { return snack() == QStringLiteral("Cupom enviado para impressão."); }));
        // The wait above only proves that data came in, so the order number is looked for after
        // the success message.
        QVERIFY(m_printer->received().contains("7001"));
    }

    // Preview: the prepared 80 mm receipt in the preview screen, without any QR code, first on
    // 80 mm with 58 mm, 80 mm and A4 offered.
    void previewShowsTheStripWithoutQrCodes() {
        open();
        QToolButton* preview = button("ordersDetailsPreviewCoupon");
        QVERIFY(preview && !preview->isHidden());
        test::click(preview);
        // The test holds no pointer to the preview, so it looks for a visible window of that type
        // among the application's top-level widgets.
        CouponReceiptPreviewScreen* screen = nullptr;
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<CouponReceiptPreviewScreen*>(w); s && s->isVisible()) screen = s;
            return screen != nullptr;
        }));
        QCOMPARE(m_prepared.size(), 1);
        // Unlike print and share, which leave the format empty, the preview asks for 80 mm by
        // name.
        QCOMPARE(m_prepared.first().format, std::optional<CouponFormat>(CouponFormat::mm80));
        QCOMPARE(m_prepared.first().header->value("authenticationCode").toString(), QStringLiteral("PC77"));
        QCOMPARE(screen->title(), QStringLiteral("Pedido 7001"));
        QCOMPARE(screen->formats(),
                 (QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4}));
        QCOMPARE(screen->state().format, CouponFormat::mm80);
        QVERIFY(screen->samplePixButton()->isHidden());
        // The content is filled in after the window shows, and an empty QR list would mean nothing
        // before then.
        QVERIFY(test::waitFor([&] { return screen->thermalView()->content().has_value(); }));
        QVERIFY(screen->thermalView()->qrBlocks().isEmpty());
        test::grabToPng(screen, QStringLiteral("order_details_preview_80"));
        test::click(screen->segment(CouponFormat::a4));
        QVERIFY(test::waitFor([&] { return screen->a4View()->isReady(); }));
        // A ready document need not be painted yet, so the test grabs the viewport until it finds
        // ink. It samples every second pixel in both directions and accepts a gray value below
        // 100, which a blank white page cannot give.
        QVERIFY(test::waitFor([&] {
            const QImage shot = screen->a4View()->pagesView()->viewport()->grab().toImage();
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (qGray(shot.pixel(x, y)) < 100) return true;
            return false;
        }));
        test::grabToPng(screen, QStringLiteral("order_details_preview_a4"));
        // Closing may hide the screen or delete it. The QPointer turns null on deletion, so both
        // outcomes can be checked without touching a dead object.
        const QPointer<CouponReceiptPreviewScreen> guard(screen);
        test::click(screen->backButton());
        QVERIFY(test::waitFor([&] { return !guard || !guard->isVisible(); }));
    }

    // Share: no refresh, pictures only (by name) with their types; a picture the server cannot
    // give is left out.
    void shareSendsOnlyThePictures() {
        open();
        // Attachments are sent only with this option on; the next test covers the state the screen
        // opens in.
        m_screen->controller().setEnviarImagens(true);
        const int reads = m_fx->server.requestsTo("GET", "/api/orders/7001").size();
        test::click(button("ordersDetailsShareCoupon"));
        QVERIFY(test::waitFor([&] { return m_shared.size() == 1; }));
        // The count must stay the same: sharing uses the order already loaded, yet still carries
        // PC77 and not the order's own OLD1.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/orders/7001").size(), reads);
        const auto& [request, attachments] = m_shared.first();
        QCOMPARE(request.header->value("authenticationCode").toString(), QStringLiteral("PC77"));
        QCOMPARE(request.format, std::optional<CouponFormat>());
        // Five entries are listed; the PDF, the picture answered with 404 and the empty name drop
        // out, which leaves two in their listed order.
        QCOMPARE(attachments.size(), 2);
        QCOMPARE(attachments[0].name, QStringLiteral("foto.JPG"));
        QCOMPARE(attachments[0].mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(attachments[0].bytes, QByteArray("bytes of foto.JPG"));
        // The server lists this name with a blank on each side; the shared name is trimmed.
        QCOMPARE(attachments[1].name, QStringLiteral("x.webp"));
        QCOMPARE(attachments[1].mimeType, QStringLiteral("image/webp"));
    }

    void shareWithoutTheFlagReadsNoAttachment() {
        open();
        test::click(button("ordersDetailsShareCoupon"));
        QVERIFY(test::waitFor([&] { return m_shared.size() == 1; }));
        QVERIFY(m_shared.first().second.isEmpty());
        // Not even the list of attachments may be requested when pictures are off.
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders/7001/attachments").isEmpty());
    }

    void shareRefusedForARestrictedPurchase() {
        m_restricted = true;
        open();
        QToolButton* share = button("ordersDetailsShareCoupon");
        // The button may be hidden by the restricted view; the action refuses on its own too.
        QMetaObject::invokeMethod(share, "click");
        QVERIFY(test::waitFor([&] {
            return snack() == QStringLiteral("Compartilhamento indisponivel no modo restrito de compra.");
        }));
        QVERIFY(m_shared.isEmpty());
    }

    // The expected type is given for refused names too: imageMimeType() falls back to image/jpeg,
    // so its answer does not tell whether a file may be shared.
    void mimeTypes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("mime");
        QTest::newRow("png") << "A.PNG" << true << "image/png";
        QTest::newRow("jpeg") << "a.jpeg" << true << "image/jpeg";
        QTest::newRow("webp") << "a.WebP" << true << "image/webp";
        QTest::newRow("pdf") << "a.pdf" << false << "image/jpeg";
        // Without a dot, "jpg" is a bare name and not an extension; in the next row only the last
        // extension counts, so "a.png.exe" is refused.
        QTest::newRow("no extension") << "jpg" << false << "image/jpeg";
        QTest::newRow("double") << "a.png.exe" << false << "image/jpeg";
    }
    void mimeTypes() {
        QFETCH(QString, name);
        QFETCH(bool, shared);
        QFETCH(QString, mime);
        QCOMPARE(OrderReceiptActions::isShareableImageName(name), shared);
        QCOMPARE(OrderReceiptActions::imageMimeType(name), mime);
    }

    // Closed while printing: no message, nothing touched afterwards.
    void closedMidPrintShowsNothing() {
        open();
        // Replaced only after open(), so the screen loads normally and it is the read made by
        // printing that hangs.
        m_fx->server.on("GET", "/api/orders/7001/payment", [](const test::RecordedRequest&) {
            test::FakeResponse held = test::FakeResponse::json(200, R"({"codigo_autenticacao":"PC77"})");
            held.held = true;
            return held;
        });
        test::click(button("ordersDetailsPrintCoupon"));
        // A held answer proves that printing is waiting on the server, so the screen is destroyed
        // in the middle of the action and not before it.
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() >= 1; }));
        m_screen.reset();
        // Nothing visible marks the end of this case, so the loop below gives the late answer a
        // fixed number of event rounds to arrive. Code that resumed on the destroyed screen would
        // then print or crash.
        m_fx->server.releaseHeld(0);
        // The answer arrives for a screen that is gone: nothing printed, nothing shown.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QVERIFY(m_printed.isEmpty());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file.
VK_TEST_CLASS(OrderReceiptActionsTest)
#include "test_order_receipt_actions.moc"
