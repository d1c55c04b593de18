/*
 * Drives the coupon printer settings page through its real widgets and checks what it shows, what
 * it stores and what it sends. A run starts with a temporary home, a fake API server, in-memory
 * secure storage, a fake print service and a fake file picker. A test then seeds preferences,
 * printers, picked files or server replies and only afterwards opens the page, since the page
 * loads them while opening. Clicks and keys go to the widgets, and results are read from the
 * controller's state, the snack bar, the preference stores and the recorded requests. To prove
 * that a setting survives, the page is closed, pending writes are drained, the stores are reset
 * and the page is opened again.
 */
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/ui/snack_bar.h"
#include "platform/secure_storage.h"
#include "presentation/features/settings/controller/coupon_printer_settings_controller.h"
#include "presentation/features/settings/view/coupon_printer_settings_screen.h"
#include "presentation/features/settings/widgets/coupon_header_card.h"
#include "presentation/features/settings/widgets/footer_template_input_dialog.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/company_server.h"
#include "support/fake_api_server.h"
#include "support/fake_file_picker.h"
#include "support/fake_print_service.h"
#include "support/screen_checks.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_escpos_io.h"
#include "utils/coupon_header_picture.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::RecordedRequest;

namespace coupon_printer_screen_test_detail {

// Served to every test as the reply to the company profile request. The legal name in it is what
// the header preview and the sample coupon are compared with, so changing it here breaks those
// checks.
const QByteArray kProfile =
    R"({"found": true, "profile": {"razao_social": "Reciclagem Boa Vista Ltda", "nome_fantasia": "Boa Vista",)"
    R"( "cnpj": "12345678000195", "rua": "Rua das Palmeiras", "numero": "120", "bairro": "Centro",)"
    R"( "cidade": "Londrina", "uf": "PR", "cep": "86010000", "telefone": "4333334444"}})";

// Only the privilege differs between the accounts used here. The tests expect "Admin" and "Master"
// to reach the server with company data, and "Gerente" and "balanceiro" to be held back.
UserAccount account(const char* privilege) {
    UserAccount a;
    a.id = 7;
    a.usuarioLogin = QStringLiteral("ana");
    a.privilegio = QString::fromUtf8(privilege);
    return a;
}

// Encodes a one-colour picture entirely in memory. The buffer writes straight into the returned
// array and must be open before the image is saved to it.
QByteArray png(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// What a switch of the page shows, read from the page's state.
bool switchValue(const QString& name, const CouponPrinterSettingsState& s) {
    // The QR switch has no boolean of its own: it is worked out from the layout's authentication
    // display, so it cannot sit in the table of member pointers below.
    if (name == QLatin1String("showQr")) return s.showsQr();
    static const QHash<QString, bool CouponPrinterSettingsState::*> members = {
        {QStringLiteral("pixAmount"), &CouponPrinterSettingsState::pixIncludeAmount},
        {QStringLiteral("pixTxid"), &CouponPrinterSettingsState::pixIncludeOrderTxid},
        {QStringLiteral("restricted"), &CouponPrinterSettingsState::restrictedEssentials},
        {QStringLiteral("authQrOnly"), &CouponPrinterSettingsState::authQrOnly},
        {QStringLiteral("pixAfterCut"), &CouponPrinterSettingsState::pixAfterFooterCut},
        {QStringLiteral("printTermo"), &CouponPrinterSettingsState::printTermo},
        {QStringLiteral("taraPurchase"), &CouponPrinterSettingsState::taraOnPurchase},
        {QStringLiteral("taraSale"), &CouponPrinterSettingsState::taraOnSale},
        {QStringLiteral("saldoDevedor"), &CouponPrinterSettingsState::saldoDevedorAposAbatimento},
    };
    // A name without an entry yields a null member pointer, which must not be dereferenced. A new
    // switch row in the control test therefore needs its entry in this table as well.
    return s.*(members.value(name));
}

// A click on the indicator end of a check box or radio choice, where the hand presses it.
void press(QAbstractButton* button) {
    // On a null button the check records the failure and leaves this helper only. The calling test
    // runs on and stops at its next failing check.
    QVERIFY(button);
    // A check box stretched by its layout reacts only around its indicator and text, so a click in
    // the middle of the widget could land on empty space. Eight pixels from the left edge hits the
    // indicator whatever the label's length.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

}  // namespace coupon_printer_screen_test_detail

// Qt Test calls init and cleanup around each data row, not just around each test, so no row sees
// settings, requests or dialogs left by another one.
class CouponPrinterSettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::FakeApiServer> m_server;
    std::unique_ptr<InMemorySecureStorage> m_storage;
    std::unique_ptr<test::FakePrintService> m_printService;
    std::unique_ptr<test::FakeFilePicker> m_picker;
    // Rebuilt by each open and dropped by reopen, so pointers to its widgets must be fetched again
    // after a reopen.
    std::unique_ptr<CouponPrinterSettingsScreen> m_screen;
    // The controller gets this through a callback instead of a copy, so it asks for the account as
    // it is at that moment. Tests that need another privilege still set it before opening the
    // page.
    AccessControl::Account m_user;

    // The stores are static and outlive a page. Resetting them makes the next read come from what
    // was written, so a value that was only held in memory does not pass for a saved one.
    static void restart() {
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }
    void open() {
        // The old page goes first, so two pages never exist side by side over the same static
        // stores.
        m_screen.reset();
        auto* controller = new CouponPrinterSettingsController([this] { return m_user; });
        m_screen = std::make_unique<CouponPrinterSettingsScreen>(controller, nullptr, [] {});
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // Tests copy the state or press a control straight after opening. Without this wait they
        // would work on a page that is still loading.
        QVERIFY(test::waitFor([this] { return !m_screen->isShowingLoading(); }));
    }
    // Closes the page and starts the process anew, then opens the page again.
    void reopen() {
        // The order matters: the page must be gone so that it starts no more writes, and the
        // running writes must have ended before the stores are reset. Otherwise the new page could
        // load a value older than the last click.
        m_screen.reset();
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        restart();
        open();
    }
    // Returns the live state, which changes under the reference as the controller works. A test
    // that compares before with after has to take a copy.
    const CouponPrinterSettingsState& state() const { return m_screen->controller().state(); }
    QString snack() const { return test::snackText(m_screen.get()); }
    // Gives the recorded requests for one method and path, so a test can count them, read their
    // bodies or prove that none was sent.
    QList<RecordedRequest> requests(const char* method, const char* path) const {
        return m_server->requestsTo(QString::fromLatin1(method), QString::fromLatin1(path));
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_server = std::make_unique<test::FakeApiServer>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        // The storage is installed before the session token is saved below, and the fake picker
        // before a page can open a file dialog.
        SecureStorage::setInstance(m_storage.get());
        m_printService = std::make_unique<test::FakePrintService>();
        m_picker = std::make_unique<test::FakeFilePicker>();
        FilePicker::setInstance(m_picker.get());
        // The server must already exist here, because its base URL is known only then.
        vk::test::pointCompanyPreferencesAt(m_server->baseUrl());
        // Clears what the stores may hold from before this run, ahead of the first values saved
        // into the new home.
        restart();
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok")));
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        // The two replies that opening the page relies on. Tests that save or delete company data
        // register their own PUT or DELETE reply on top.
        m_server->onJson(QStringLiteral("GET"), QStringLiteral("/company/profile"), 200,
                         coupon_printer_screen_test_detail::kProfile);
        // By default the company has no logo online, so a logo preview seen in a test comes from
        // the file that the test picked.
        m_server->onJson(QStringLiteral("GET"), QStringLiteral("/company/logo"), 200, R"({"found": false})");
        m_user = coupon_printer_screen_test_detail::account("Admin");
    }
    void cleanup() {
        // A test that fails half way can leave a dialog open. Dialogs are closed while the page
        // behind them still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        m_screen.reset();
        // Runs the event loop briefly, so that events queued while the page closed are handled
        // before the pending writes are counted.
        QTest::qWait(20);
        // Writes still under way need the temporary home, the storage and the server, so they have
        // to finish before any of these is torn down.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        restart();
        vk::test::pointCompanyPreferencesAt(QString());
        // The installed pointer is cleared before its object is destroyed, here and for the secure
        // storage below, so that no static pointer is left dangling in between.
        FilePicker::setInstance(nullptr);
        m_picker.reset();
        m_printService.reset();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_server.reset();
        m_home.reset();
    }

    // Each control writes its own setting, which the next start reads back.
    void eachControlIsStoredAndReadBack_data() {
        // The text picks the branch in the test. Six values have a branch of their own; the other
        // ten are names of switches and share the last branch, which looks up both the check box
        // and its state by that name.
        QTest::addColumn<QString>("control");
        QTest::newRow("format") << "format";
        QTest::newRow("template") << "template";
        QTest::newRow("item display") << "itemDisplay";
        QTest::newRow("qr switch") << "showQr";
        QTest::newRow("pix amount") << "pixAmount";
        QTest::newRow("pix txid") << "pixTxid";
        QTest::newRow("restricted") << "restricted";
        QTest::newRow("auth qr only") << "authQrOnly";
        QTest::newRow("pix after cut") << "pixAfterCut";
        QTest::newRow("print term") << "printTermo";
        QTest::newRow("tara purchase") << "taraPurchase";
        QTest::newRow("tara sale") << "taraSale";
        QTest::newRow("saldo devedor") << "saldoDevedor";
        QTest::newRow("header field") << "headerField";
        QTest::newRow("alignment") << "alignment";
        QTest::newRow("italic") << "italic";
    }
    // Each branch presses one control and leaves a predicate that tells whether the state carries
    // the new value. The same predicate is then asked three times: on the live state, on the copy
    // from before the press and on the state after a restart.
    void eachControlIsStoredAndReadBack() {
        namespace d = coupon_printer_screen_test_detail;
        QFETCH(QString, control);
        open();
        // A copy, because the reference that state() returns would show the new value after the
        // press.
        const CouponPrinterSettingsState before = state();
        std::function<bool(const CouponPrinterSettingsState&)> changed;
        if (control == QLatin1String("format")) {
            d::press(m_screen->formatChoice(CouponFormat::mm58));
            changed = [](const CouponPrinterSettingsState& s) { return s.format == CouponFormat::mm58; };
        } else if (control == QLatin1String("template")) {
            // Templates are kept per format, so the choice is made for 80 mm and read back for 80
            // mm.
            d::press(m_screen->templateChoice(CouponFormat::mm80, CouponTemplateVariant::compact));
            changed = [](const CouponPrinterSettingsState& s) {
                return s.templateFor(CouponFormat::mm80) == CouponTemplateVariant::compact;
            };
        } else if (control == QLatin1String("itemDisplay")) {
            d::press(m_screen->itemDisplayChoice(CouponItemDisplayMode::groupedByMaterial));
            changed = [](const CouponPrinterSettingsState& s) {
                return s.itemDisplayMode() == CouponItemDisplayMode::groupedByMaterial;
            };
        } else if (control == QLatin1String("headerField")) {
            QCheckBox* box = m_screen->headerCard()->fieldBox(CompanyHeaderField::phone);
            // The press toggles the box. It has to start unchecked for the phone to be added to
            // the header fields and not taken out.
            QVERIFY(!box->isChecked());
            d::press(box);
            changed = [](const CouponPrinterSettingsState& s) {
                return s.headerFields.contains(CompanyHeaderField::phone);
            };
        } else if (control == QLatin1String("alignment")) {
            test::click(m_screen->headerCard()->alignmentSegment(CompanyHeaderAlignment::right));
            changed = [](const CouponPrinterSettingsState& s) {
                return s.style.alignment == CompanyHeaderAlignment::right;
            };
        } else if (control == QLatin1String("italic")) {
            d::press(m_screen->headerCard()->italicSwitch());
            changed = [](const CouponPrinterSettingsState& s) { return s.style.detailsItalic; };
        } else {
            QCheckBox* box = m_screen->switchNamed(control);
            QVERIFY2(box, qPrintable(control));
            const bool was = d::switchValue(control, before);
            // Ties the widget to the state before the press. A box showing the opposite of its
            // setting would otherwise still pass the toggle check.
            QCOMPARE(box->isChecked(), was);
            d::press(box);
            // Captures by value, because the predicate runs after this branch and its local
            // variables have ended.
            changed = [control, was](const CouponPrinterSettingsState& s) {
                return d::switchValue(control, s) != was;
            };
        }
        QVERIFY(test::waitFor([&] { return changed(state()); }));
        // Guards against an empty proof: if the default already were the new value, the predicate
        // would hold without the press having done anything.
        QVERIFY(!changed(before));
        reopen();
        // Evaluated on a new page over reset stores, so it passes only when the press reached the
        // stored settings.
        QVERIFY2(changed(state()), qPrintable(control));
    }

    // A configuration file that cannot be written is never reported as saved.
    void aRefusedWriteSaysSo() {
        // The folder written by init is removed and an ordinary file takes its name, so creating
        // the folder again and writing inside it both fail on any platform, without touching
        // permissions.
        const QString folder = m_home->file(QStringLiteral(".varkendal"));
        QDir(folder).removeRecursively();
        {
            // A file where the settings folder should be: no write can reach "config.json".
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        // Drops the settings held in memory, so the page starts from the blocked folder.
        restart();
        open();
        coupon_printer_screen_test_detail::press(m_screen->switchNamed(QStringLiteral("taraSale")));
        QTRY_COMPARE(snack(), QStringLiteral("Não foi possível salvar a configuração."));
        // The second save fails with the same text. Without dismissing the first message, the next
        // comparison would match it at once and prove nothing.
        SnackBar::current(m_screen.get())->dismiss();
        QVERIFY(snack().isEmpty());
        test::click(m_screen->saveEscPosButton());
        QTRY_COMPARE(snack(), QStringLiteral("Não foi possível salvar a configuração."));
        // Store first: the item list stays as it was.
        coupon_printer_screen_test_detail::press(
            m_screen->itemDisplayChoice(CouponItemDisplayMode::groupedByMaterial));
        // The item display is "traditional" before the press too, so an immediate comparison would
        // pass. The pause gives the refused write time to come back first.
        QTest::qWait(50);
        QTRY_COMPARE(state().itemDisplayMode(), CouponItemDisplayMode::traditional);
    }

    // A port is used only if it is a number in the valid range once blanks are trimmed. Text, 0,
    // nothing, or 70000, which lies above the highest port 65535, all become 9100, while " 9101 "
    // is kept as 9101.
    void theThermalPortFallsBackTo9100_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("letters") << "abc"
                                 << "9100";
        QTest::newRow("zero") << "0"
                              << "9100";
        QTest::newRow("too high") << "70000"
                                  << "9100";
        QTest::newRow("empty") << ""
                               << "9100";
        QTest::newRow("blanks around") << " 9101 "
                                       << "9101";
    }
    void theThermalPortFallsBackTo9100() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        open();
        test::replaceText(m_screen->hostField(), QStringLiteral(" 192.168.0.120 "));
        // Sets the text without key presses, so letters and blanks reach the save step even if the
        // field would not take them from the keyboard.
        m_screen->portField()->setText(typed);
        test::click(m_screen->saveEscPosButton());
        QTRY_COMPARE(snack(), QStringLiteral("Configuracao da impressora termica salva."));
        // Saving also corrects the field, so the user sees the port that is really stored: after
        // "70000" it reads 9100.
        QCOMPARE(m_screen->portField()->text(), stored);
        reopen();
        // The host was typed with blanks on both sides and must come back without them, since they
        // are no part of the address.
        QCOMPARE(await(CouponPreferences::getEscPosHost()), QStringLiteral("192.168.0.120"));
        QCOMPARE(QString::number(await(CouponPreferences::getEscPosPort())), stored);
        QCOMPARE(m_screen->portField()->text(), stored);
    }

    // Saving without a host is a valid choice, not an input error: it reports success and leaves
    // no network printer. The address stored first shows that an old value is really removed.
    void anEmptyIpClearsTheNetworkPrinter() {
        await(CouponPreferences::setEscPosConfig(QStringLiteral("10.0.0.5"), 9100));
        open();
        QCOMPARE(m_screen->hostField()->text(), QStringLiteral("10.0.0.5"));
        m_screen->hostField()->clear();
        test::click(m_screen->saveEscPosButton());
        QTRY_COMPARE(snack(), QStringLiteral("Configuracao da impressora termica salva."));
        reopen();
        QVERIFY(await(CouponPreferences::getEscPosHost()).isEmpty());
    }

    // The display value holds two independent choices, QR and code, and the switch flips the QR
    // alone. So "QR and code" pairs with "code only", and "QR only" pairs with "none"; the four
    // rows cover both pairs in both directions.
    void theQrSwitchKeepsWhetherTheCodePrints_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("off from qr and code")
            << int(CouponAuthDisplay::qrAndCode) << int(CouponAuthDisplay::codeOnly);
        QTest::newRow("off from qr only") << int(CouponAuthDisplay::qrOnly) << int(CouponAuthDisplay::none);
        QTest::newRow("on from code only")
            << int(CouponAuthDisplay::codeOnly) << int(CouponAuthDisplay::qrAndCode);
        QTest::newRow("on from none") << int(CouponAuthDisplay::none) << int(CouponAuthDisplay::qrOnly);
    }
    void theQrSwitchKeepsWhetherTheCodePrints() {
        QFETCH(int, from);
        QFETCH(int, to);
        // The layout belongs to a format. Making 80 mm the default ensures that the switch on the
        // page acts on the layout seeded here.
        await(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm80));
        const CouponLayoutSettings layout = CouponLayoutSettings::defaultsFor(CouponFormat::mm80)
                                                .copyWith(static_cast<CouponAuthDisplay>(from));
        await(CouponPreferences::setLayoutSettings(CouponFormat::mm80, layout));
        open();
        coupon_printer_screen_test_detail::press(m_screen->switchNamed(QStringLiteral("showQr")));
        QTRY_COMPARE(int(state().layouts.value(CouponFormat::mm80).authDisplay), to);
        reopen();
        QCOMPARE(int(await(CouponPreferences::getLayoutSettings(CouponFormat::mm80)).authDisplay), to);
    }

    // The default text is stored as empty, which keeps "uses the default" apart from a text of the
    // user's own. The blanks and the line break around it show that trimming comes before the
    // comparison.
    void theTermEqualToTheDefaultIsStoredEmpty() {
        open();
        coupon_printer_screen_test_detail::press(m_screen->switchNamed(QStringLiteral("printTermo")));
        // The term's field and buttons become visible only once the term is switched on, and they
        // must be visible to be clicked.
        QTRY_VERIFY(m_screen->termOptions()->isVisible());
        m_screen->termField()->setPlainText(QStringLiteral("  ") +
                                            CouponPrinterSettingsController::defaultTermText() +
                                            QStringLiteral("\n "));
        test::click(m_screen->saveTermButton());
        QTRY_COMPARE(snack(), QStringLiteral("Texto do termo de responsabilidade salvo."));
        QVERIFY(await(CouponPreferences::getTermoResponsabilidadeTexto()).isEmpty());
        // A text of its own is kept; "Restaurar padrao" alone stores nothing.
        m_screen->termField()->setPlainText(QStringLiteral("Declaro a origem lícita."));
        test::click(m_screen->saveTermButton());
        QTRY_COMPARE(await(CouponPreferences::getTermoResponsabilidadeTexto()),
                     QStringLiteral("Declaro a origem lícita."));
        // Restoring only fills the field; saving is a separate step. That is why the page shows
        // the user's own text again after the reopen below.
        test::click(m_screen->restoreTermButton());
        QCOMPARE(m_screen->termField()->toPlainText(), CouponPrinterSettingsController::defaultTermText());
        reopen();
        QCOMPARE(m_screen->termField()->toPlainText(), QStringLiteral("Declaro a origem lícita."));
    }

    // Covers the list from service to stored choice: the entries and their labels, the open popup,
    // and what moving the selection by keyboard stores.
    void thePrinterListFromThePrintService() {
        m_printService->list = {PrinterInfo{QStringLiteral("ipp://balcao"), QStringLiteral("Térmica Balcão")},
                                PrinterInfo{QStringLiteral("ipp://escritorio"), QString()}};
        open();
        QComboBox* box = m_screen->printerBox();
        QVERIFY(box->isVisible());
        QVERIFY(!m_screen->noPrintersText()->isVisible());
        // Two printers from the service plus the leading entry that asks each time.
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(0), QStringLiteral("Perguntar sempre"));
        QCOMPARE(box->itemText(1), QStringLiteral("Térmica Balcão"));
        // A printer without a name is listed under its address.
        QCOMPARE(box->itemText(2), QStringLiteral("ipp://escritorio"));
        // The open list shows every printer whole, not two rows and a half, in the program's look.
        test::ScopedAppLook look;
        test::applyLook(QStringLiteral("light"));
        box->showPopup();
        QAbstractItemView* popup = box->view();
        QTRY_VERIFY(popup->isVisible());
        test::grabToPng(popup->window(), QStringLiteral("coupon_printer_popup"));
        for (int row = 0; row < box->count(); ++row) {
            // The rectangle is in viewport coordinates, so a negative top or a bottom past the
            // viewport means that the row is cut off or needs scrolling.
            const QRect rect = popup->visualRect(box->model()->index(row, 0));
            QVERIFY2(rect.top() >= 0 && rect.bottom() <= popup->viewport()->rect().bottom(),
                     qPrintable(box->itemText(row)));
        }
        box->hidePopup();
        box->setFocus();
        // One step down from the first entry selects the first printer. What is stored is the
        // printer's address, not the name shown in the list.
        test::pressKey(box, Qt::Key_Down);
        QTRY_COMPARE(await(CouponPreferences::getDefaultPrinterId()),
                     std::optional<QString>(QStringLiteral("ipp://balcao")));
        test::pressKey(box, Qt::Key_Up);
        // Back on the first entry the preference holds no value at all, which is how "ask each
        // time" is stored.
        QTRY_VERIFY(!await(CouponPreferences::getDefaultPrinterId()));
    }

    // Goes from an empty list to a filled one and then to a failing refresh on the same page. The
    // box and the hint text exclude each other: without printers only the text shows.
    void noPrintersOrAFailingList() {
        open();
        QVERIFY(m_screen->noPrintersText()->isVisible());
        QVERIFY(!m_screen->printerBox()->isVisible());
        // The page does not follow the service by itself, so the new printer appears only after
        // the refresh button is pressed.
        m_printService->list = {PrinterInfo{QStringLiteral("ipp://balcao"), QStringLiteral("Balcão")}};
        test::click(m_screen->refreshPrintersButton());
        QTRY_VERIFY(m_screen->printerBox()->isVisible());
        m_printService->failListing = true;
        test::click(m_screen->refreshPrintersButton());
        QTRY_COMPARE(snack(), QStringLiteral("Não foi possível listar impressoras disponíveis."));
        // The list keeps what it had and the button comes back.
        QCOMPARE(m_screen->printerBox()->count(), 2);
        QTRY_VERIFY(m_screen->refreshPrintersButton()->isEnabled());
    }

    // The third column is the exact message and the fourth the number of PUT requests. With no
    // right to change company data nothing is sent, so the 200 in that row is never used. A server
    // error still counts one request, as the save is not repeated.
    void theFooterMessageLocallyAndOnline_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("puts");
        QTest::newRow("both") << "Admin" << 200 << "Mensagem do cupom salva (neste aparelho e online)." << 1;
        QTest::newRow("server refuses")
            << "Master" << 500 << "Mensagem salva neste aparelho. Nao foi possivel enviar online." << 1;
        QTest::newRow("no right") << "balanceiro" << 200
                                  << "Mensagem salva neste aparelho. Apenas usuários Master/Admin podem "
                                     "alterar os dados da empresa."
                                  << 0;
    }
    void theFooterMessageLocallyAndOnline() {
        QFETCH(QString, privilege);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, puts);
        // The temporary byte array lives until the end of this statement, and the helper copies
        // the text into a string before returning, so passing its raw pointer is fine.
        m_user = coupon_printer_screen_test_detail::account(privilege.toUtf8().constData());
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/coupon-footer-message"), status,
                         "{}");
        open();
        m_screen->footerField()->setPlainText(QStringLiteral("  Volte sempre!  "));
        test::click(m_screen->saveFooterButton());
        QTRY_COMPARE(snack(), message);
        QCOMPARE(requests("PUT", "/company/coupon-footer-message").size(), puts);
        // The body can be read only when a request was sent; taking the first of an empty list is
        // not allowed.
        if (puts) {
            const Json body = parseJson(requests("PUT", "/company/coupon-footer-message").first().body);
            QCOMPARE(QString::fromStdString(body.value("cupom_mensagem_rodape", std::string())),
                     QStringLiteral("Volte sempre!"));
        }
        // Kept on this computer, trimmed, whatever the server said.
        QCOMPARE(await(CouponPreferences::getCustomFooterMessage()), QStringLiteral("Volte sempre!"));
    }

    // "Mensagens prontas": the dialog refuses what gives no message and saves what it builds.
    void aReadyMadeFooterIsSavedAtOnce() {
        // A ready-made footer goes the same way as a typed one, to the server and to this
        // computer, so it needs the PUT reply too.
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/coupon-footer-message"), 200, "{}");
        open();
        test::click(m_screen->footerTemplateButton(2));
        FooterTemplateInputDialog* dialog = nullptr;
        // The dialog opens some time after the click. The lambda stores the pointer as soon as it
        // finds one, and a null result keeps the wait going.
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openDialog<FooterTemplateInputDialog>()) != nullptr; }));
        // Leading "@" signs are dropped before the name is used. A lone "@" therefore leaves
        // nothing, which gives the error and keeps the dialog open.
        test::typeText(dialog->field(), QStringLiteral("@"));
        test::click(dialog->confirmButton());
        QCOMPARE(dialog->errorText(), QStringLiteral("Informe o usuario da pagina no Instagram."));
        QVERIFY(dialog->isVisible());
        // Both signs are removed and the message template supplies one, so "@@boavista" ends as
        // "@boavista". Return confirms just as the button does.
        test::replaceText(dialog->field(), QStringLiteral("@@boavista"));
        test::pressKey(dialog->field(), Qt::Key_Return);
        QTRY_COMPARE(snack(), QStringLiteral("Mensagem do cupom salva (neste aparelho e online)."));
        QCOMPARE(m_screen->footerField()->toPlainText(), QStringLiteral("Siga-nos no Instagram @boavista"));
        QCOMPARE(await(CouponPreferences::getCustomFooterMessage()),
                 QStringLiteral("Siga-nos no Instagram @boavista"));
    }

    // Follows one picked file through fitting, upload and display. The server, the card and the
    // receipt must all get the same fitted bytes, not the bytes that were picked.
    void theLogoIsFittedSentAndShown() {
        const QByteArray wide = coupon_printer_screen_test_detail::png(300, 150, Qt::red);
        // The picker hands over the bytes themselves with an empty path; the huge-file test covers
        // a file that exists on disk.
        m_picker->answers << PickedFile{QStringLiteral("logo.png"), QString(), wide};
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/logo"), 200, "{}");
        open();
        CouponHeaderCard* card = m_screen->headerCard();
        QVERIFY(card->showLogoSwitch()->isChecked());
        test::click(card->pickLogoButton());
        QTRY_COMPARE(requests("PUT", "/company/logo").size(), 1);
        // The server records the request before the page has handled the reply, so the state is
        // read only after the busy flag has fallen.
        QTRY_VERIFY(!state().logoBusy);
        QCOMPARE(m_picker->askedExtensions.first().contains(QStringLiteral("png")), true);
        const Json body = parseJson(requests("PUT", "/company/logo").first().body);
        const QByteArray sent =
            QByteArray::fromBase64(QByteArray::fromStdString(body.value("image_base64", std::string())));
        QImage image;
        QVERIFY(image.loadFromData(sent, "PNG"));
        // A 300 by 150 picture scaled to fit a 144 by 144 square becomes 144 by 72, which leaves
        // 72 rows to fill. Centred, it covers rows 36 to 107, so row 10 is white filling and row
        // 72 is red.
        QCOMPARE(image.size(), QSize(144, 144));
        QCOMPARE(QColor(image.pixel(72, 10)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(72, 72)).red(), 255);
        QCOMPARE(QColor(image.pixel(72, 72)).green(), 0);
        QCOMPARE(state().logoPreview, std::optional<QByteArray>(sent));
        QVERIFY(state().style.showLogo);
        // The logo is held as bytes, and the style names no local file.
        QVERIFY(!state().style.logoPath);
        QCOMPARE(m_screen->controller().headerReceipt().logoBytes, std::optional<QByteArray>(sent));
    }

    void theLogoNeedsTheCompanyRight() {
        m_user = coupon_printer_screen_test_detail::account("Gerente");
        // An answer is queued although none should be asked for. If the right were checked after
        // the file dialog, the picture would be taken and the checks below would notice.
        m_picker->answers << PickedFile{QStringLiteral("logo.png"), QString(),
                                        coupon_printer_screen_test_detail::png(50, 50, Qt::blue)};
        open();
        test::click(m_screen->headerCard()->pickLogoButton());
        QTRY_COMPARE(snack(),
                     QStringLiteral("Apenas usuários Master/Admin podem alterar os dados da empresa."));
        test::click(m_screen->headerCard()->defaultLogoButton());
        // The refusal comes before any effect: no file dialog, no upload, and no removal for the
        // default logo button either.
        QVERIFY(m_picker->askedExtensions.isEmpty());
        QVERIFY(requests("PUT", "/company/logo").isEmpty());
        QVERIFY(requests("DELETE", "/company/logo").isEmpty());
    }

    // The picture is a valid one, so the failure can come only from the server's 500.
    void aFailedUploadChangesNothing() {
        m_picker->answers << PickedFile{QStringLiteral("logo.png"), QString(),
                                        coupon_printer_screen_test_detail::png(50, 50, Qt::blue)};
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/logo"), 500, "{}");
        open();
        // Copied before the click, so that the comparison at the end covers the whole style and
        // not just the logo.
        const CouponCompanyStyle style = state().style;
        test::click(m_screen->headerCard()->pickLogoButton());
        QTRY_COMPARE(snack(), QStringLiteral("Nao foi possivel salvar a logo online."));
        QTRY_VERIFY(!state().logoBusy);
        QCOMPARE(state().style, style);
    }

    void aHugeLogoFileIsRefusedUnread() {
        const QString path = m_home->file(QStringLiteral("huge.png"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Gives the file its size without writing any content. One byte above the limit is the
            // smallest file that must be refused.
            QVERIFY(file.resize(CouponPrinterSettingsController::kMaxLogoFileBytes + 1));
        }
        // The picker answers with a path and no bytes, so the size can be judged from the file on
        // disk before it is loaded.
        m_picker->answers << test::FakeFilePicker::onDisk(QStringLiteral("huge.png"), path);
        open();
        test::click(m_screen->headerCard()->pickLogoButton());
        QTRY_COMPARE(snack(), QStringLiteral("A imagem selecionada é grande demais (máximo de 10 MB)."));
        QVERIFY(requests("PUT", "/company/logo").isEmpty());
    }

    void usarLogoPadraoClearsTheCustomLogo() {
        // The server refuses the removal on purpose: the message must report it, while the local
        // style is cleared anyway.
        m_server->onJson(QStringLiteral("DELETE"), QStringLiteral("/company/logo"), 500, "{}");
        CouponCompanyStyle hidden;
        hidden.showLogo = false;
        // The stored path stands for a custom logo chosen earlier. The file need not exist, since
        // only the path's removal is checked.
        hidden.logoPath = QStringLiteral("/tmp/antiga.png");
        await(CompanyPreferences::saveCouponStyle(hidden));
        open();
        QVERIFY(!m_screen->headerCard()->logoOptions()->isVisible());
        // The logo buttons are hidden while the logo is switched off, so the switch has to be
        // turned on before the default button can be clicked.
        coupon_printer_screen_test_detail::press(m_screen->headerCard()->showLogoSwitch());
        QTRY_VERIFY(m_screen->headerCard()->logoOptions()->isVisible());
        test::click(m_screen->headerCard()->defaultLogoButton());
        QTRY_COMPARE(snack(), QStringLiteral("Não foi possível remover a logo personalizada."));
        QTRY_VERIFY(!state().logoBusy);
        // Removed locally all the same: the default logo shows.
        QVERIFY(state().style.showLogo);
        QVERIFY(!state().style.logoPath);
        QCOMPARE(requests("DELETE", "/company/logo").size(), 1);
    }

    // The sliders show the clamped sizes and store a keyboard step at once.
    void theSizeControlsShowTheClampedSizes() {
        CouponCompanyStyle style;
        // Both sizes lie outside what the page offers: 40 is shown as the upper limit 30, and 6 as
        // the lower limit 8.
        style.nameFontSize = 40;
        style.detailsFontSize = 6;
        style.showLogo = false;
        await(CompanyPreferences::saveCouponStyle(style));
        open();
        CouponHeaderCard* card = m_screen->headerCard();
        QCOMPARE(card->nameSizeValue()->text(), QStringLiteral("30 pt"));
        QCOMPARE(card->detailSizeValue()->text(), QStringLiteral("8 pt"));
        QCOMPARE(card->preview()->nameLine(), QStringLiteral("Reciclagem Boa Vista Ltda"));
        QVERIFY(!card->preview()->detailLines().isEmpty());
        card->nameSizeSlider()->setFocus();
        test::pressKey(card->nameSizeSlider(), Qt::Key_Left);
        // One step left gives 29, so the slider really stood at 30. Counting from the stored 40
        // would have given 39.
        QTRY_COMPARE(CompanyPreferences::cachedStyle().nameFontSize, 29.0);
    }

    // On a roll the preview is the dots the printer prints: the top of the whole receipt the
    // encoder sends, drawn by the same renderer, pixel for pixel, at the roll's width.
    void theRollPreviewIsThePrintedHeader_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("showLogo");
        QTest::newRow("80 mm with the logo") << int(CouponFormat::mm80) << true;
        QTest::newRow("58 mm with the logo") << int(CouponFormat::mm58) << true;
        QTest::newRow("80 mm without the logo") << int(CouponFormat::mm80) << false;
    }
    // Encodes the whole receipt, draws the encoded bytes back into dots and compares the top of
    // that picture with the preview. A change to the encoder or to the preview that the other does
    // not follow shows up as a different pixel.
    void theRollPreviewIsThePrintedHeader() {
        namespace d = coupon_printer_screen_test_detail;
        QFETCH(int, format);
        QFETCH(bool, showLogo);
        const auto f = static_cast<CouponFormat>(format);
        CouponCompanyStyle style;
        style.showLogo = showLogo;
        await(CompanyPreferences::saveCouponStyle(style));
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/logo"), 200, "{}");
        m_picker->answers << PickedFile{QStringLiteral("logo.png"), QString(), d::png(60, 60, Qt::black)};
        open();
        CouponHeaderCard* card = m_screen->headerCard();
        // The logo reaches the preview only through the upload, hence the PUT reply above. It has
        // to be finished before the picture is taken; in the row without a logo the queued file is
        // simply never asked for.
        if (showLogo) {
            test::click(card->pickLogoButton());
            QTRY_VERIFY(!state().logoBusy);
            QVERIFY(state().logoPreview.has_value());
        }
        d::press(m_screen->formatChoice(f));
        QTRY_COMPARE(state().format, f);
        // The card follows the state in a step of its own, so waiting for the state alone could
        // still read the picture of the previous format.
        QTRY_COMPARE(card->preview()->format(), f);

        const QImage shown = card->preview()->picture();
        QCOMPARE(shown.width(), f == CouponFormat::mm58 ? 384 : 576);
        const CouponData receipt = m_screen->controller().headerReceipt();
        const QImage printed = coupon_escpos::renderEscPosDots(await(buildEscPosCouponBytes(receipt, f)), f);
        // The crop below must lie inside the printed picture, because copying beyond an image's
        // edge fills the rest with blank pixels. Being taller also shows that the receipt goes on
        // below its header.
        QVERIFY(printed.height() > shown.height());
        QCOMPARE(printed.copy(0, 0, printed.width(), shown.height()), shown);
        // With the logo the header is the one picture the encoder makes (146 dots for up to six
        // texts, then its line feed); the logo's black square stands at its bottom left.
        if (showLogo) {
            QCOMPARE(shown.height(), 146 + 30);
            QCOMPARE(shown.pixelColor(20, 120), QColor(Qt::black));
        }

        // And the card shows that picture as it is, a pixel a dot, on white paper.
        card->preview()->resize(card->preview()->width(), card->preview()->height());
        const QRect paper = card->preview()->paperRect();
        // Equal sizes mean that nothing is scaled, which the pixel comparison below depends on.
        QCOMPARE(paper.size(), shown.size());
        // Comparing two images also compares their pixel formats, so the grab is converted first.
        const QImage grabbed = card->preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(grabbed.copy(paper), shown);
        test::grabToPng(card->preview(),
                        QStringLiteral("coupon_header_preview_%1_%2").arg(format).arg(showLogo));
    }

    // On A4 the preview is the A4 document's header row: the name's size and the upper-case
    // detail lines change it as they change the page.
    void theA4PreviewFollowsThePagesHeader() {
        CouponCompanyStyle style;
        style.showLogo = false;
        await(CompanyPreferences::saveCouponStyle(style));
        await(CouponPreferences::setDefaultPrintFormat(CouponFormat::a4));
        open();
        CouponHeaderCard* card = m_screen->headerCard();
        QTRY_COMPARE(card->preview()->format(), CouponFormat::a4);
        const QImage before = card->preview()->picture();
        // The state may hold no layout for the current format; the defaults for A4 are then the
        // ones to compare with.
        const CouponLayoutSettings layout =
            state().currentLayout().value_or(CouponLayoutSettings::defaultsFor(CouponFormat::a4));
        QCOMPARE(before,
                 couponHeaderPicture(m_screen->controller().headerReceipt(), CouponFormat::a4, layout));
        // The page is wider than the card's room at 1366: the picture shows scaled down whole.
        QVERIFY(card->preview()->paperRect().width() <= card->preview()->width() - 32);
        // Checks that width and height shrink by the same factor. If, for instance, a 1000 by 201
        // picture is shown 500 by 100, the left side is 100 * 1000 / 500 / 4 = 50 and the right
        // side 201 / 4 = 50. Dividing by 4 hides small rounding differences.
        QCOMPARE(
            card->preview()->paperRect().height() * before.width() / card->preview()->paperRect().width() / 4,
            before.height() / 4);

        coupon_printer_screen_test_detail::press(card->uppercaseSwitch());
        QTRY_VERIFY(CompanyPreferences::cachedStyle().detailsUppercase);
        // The stored style can change before the preview is redrawn. Waiting for a new picture
        // ensures that the copy taken next really shows the upper-case lines.
        QTRY_VERIFY(card->preview()->picture() != before);
        const QImage upper = card->preview()->picture();
        card->nameSizeSlider()->setFocus();
        for (int i = 0; i < 6; ++i) test::pressKey(card->nameSizeSlider(), Qt::Key_Right);
        // Six steps of one point up from the default of 20 give 26.
        QTRY_COMPARE(CompanyPreferences::cachedStyle().nameFontSize, 26.0);
        QTRY_VERIFY(card->preview()->picture() != upper);
        test::grabToPng(card->preview(), QStringLiteral("coupon_header_preview_a4"));
    }

    // The sample opens in a roll format: 58 mm stays as it is, while A4 opens at 80 mm. Grouping
    // is tried in the first row only.
    void theSamplePreviewOpensInTheChosenFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("58 grouped") << int(CouponFormat::mm58) << int(CouponFormat::mm58) << true;
        QTest::newRow("a4 opens at 80") << int(CouponFormat::a4) << int(CouponFormat::mm80) << false;
    }
    void theSamplePreviewOpensInTheChosenFormat() {
        QFETCH(int, format);
        QFETCH(int, shown);
        QFETCH(bool, grouped);
        await(CouponPreferences::setDefaultPrintFormat(static_cast<CouponFormat>(format)));
        open();
        if (grouped) {
            coupon_printer_screen_test_detail::press(
                m_screen->itemDisplayChoice(CouponItemDisplayMode::groupedByMaterial));
            // The display mode changes only after it has been stored, so opening the sample
            // earlier could still build it ungrouped.
            QTRY_COMPARE(state().itemDisplayMode(), CouponItemDisplayMode::groupedByMaterial);
        }
        test::click(m_screen->previewTile());
        CouponReceiptPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (preview = test::openDialog<CouponReceiptPreviewScreen>()) != nullptr; }));
        QCOMPARE(int(preview->state().format), shown);
        QCOMPARE(preview->title(), QStringLiteral("Pré-visualização do cupom"));
        QTest::qWait(100);
        test::grabToPng(preview, QStringLiteral("coupon_sample_preview_%1").arg(format));
        QVERIFY(preview->samplePixButton());
        const CouponData sample = m_screen->controller().buildSampleCoupon(QString());
        // Grouping by material adds four lines to the five items, giving 9, but these extra lines
        // do not count as items: the item count stays 5.
        QCOMPARE(sample.lines.size(), grouped ? 9 : 5);
        QCOMPARE(sample.itemCount, 5);
        QCOMPARE(sample.companyName, QStringLiteral("Reciclagem Boa Vista Ltda"));
        preview->done(QDialog::Rejected);
    }

    // The cards use the page's width: two columns on a wide page, one on a narrow one, and the
    // Tab key walks them in the order they are read.
    void theCardsFillThePageInReadingOrder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1366 wide") << 1366 << 2;
        QTest::newRow("1024 wide") << 1024 << 1;
    }
    void theCardsFillThePageInReadingOrder() {
        QFETCH(int, width);
        QFETCH(int, columns);
        open();
        // The page always opens at 1366, so the narrow row also checks that the cards rearrange
        // when the window shrinks.
        m_screen->resize(width, 768);
        m_screen->activateWindow();
        // Keyboard focus belongs to the active window, and the Tab order check further down
        // depends on it.
        QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
        auto* scroll = m_screen->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Positions are read next, so layout requests left by the resize must be carried out
        // first.
        test::settleLayouts(m_screen.get());
        QList<QWidget*> cards;
        // Spacers in the layout have no widget and are skipped, so the list holds the cards alone,
        // in layout order.
        for (int i = 0; i < scroll->widget()->layout()->count(); ++i)
            if (QWidget* card = scroll->widget()->layout()->itemAt(i)->widget()) cards << card;
        QCOMPARE(cards.size(), 8);
        QVERIFY(cards.contains(m_screen->headerCard()));
        // Two a row on the wide page; the company header with its preview a pixel a dot and the
        // printer card without a partner before it take a row of their own.
        const QList<QList<QWidget*>> rows =
            columns == 1 ? [&] {
                QList<QList<QWidget*>> single;
                for (QWidget* card : cards) single.append({card});
                return single;
            }()
                         : QList<QList<QWidget*>>{{cards[0], cards[1]}, {cards[2]}, {cards[3]},
                                                  {cards[4], cards[5]}, {cards[6], cards[7]}};
        // The helper returns one text for each misplaced card, so an empty list passes and a
        // failure names all of them at once.
        const QStringList misplaced = test::cardRowFaults(rows);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QLatin1Char('\n'))));
        const QStringList order = test::tabOrderFaults(cards);
        QVERIFY2(order.isEmpty(), qPrintable(order.join(QLatin1Char('\n'))));
    }

    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void looks() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        // Applied before the page is opened, so that the widgets are created and first drawn in
        // the look under test.
        test::applyLook(look);
        // With one printer in the list the pictures show the printer box and not the text for an
        // empty list.
        m_printService->list = {
            PrinterInfo{QStringLiteral("ipp://balcao"), QStringLiteral("Térmica Balcão")}};
        open();
        test::grabToPng(m_screen.get(), QStringLiteral("coupon_printer_top_") + look);
        // The page as the hands see it further down, at 1366 x 768.
        auto* scroll = m_screen->findChild<QScrollArea*>();
        QVERIFY(scroll);
        const std::pair<QWidget*, const char*> stops[] = {
            {m_screen->headerCard()->fieldBox(CompanyHeaderField::cnpj), "a"},
            {m_screen->headerCard()->pickLogoButton(), "b"},
            {m_screen->footerField(), "c"},
            {m_screen->previewTile(), "d"}};
        for (const auto& [target, name] : stops) {
            // Keeps up to 300 pixels above and below the target in view, so each picture shows the
            // control among its neighbours and not at the very edge.
            scroll->ensureWidgetVisible(target, 0, 300);
            QTest::qWait(30);
            test::grabToPng(m_screen.get(),
                            QStringLiteral("coupon_printer_%1_").arg(QLatin1String(name)) + look);
        }
        test::grabToPng(m_screen->headerCard(), QStringLiteral("coupon_printer_header_card_") + look);
        test::grabToPng(m_screen->headerCard()->preview(),
                        QStringLiteral("coupon_printer_header_preview_") + look);
        // Cut texts are looked for at the ordinary window size, before the page is enlarged below,
        // because extra room could hide them.
        const QStringList cut = test::cutLabels(m_screen.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // Tall enough for the whole page, so every text is drawn when its contrast is read.
        m_screen->resize(1366, 5200);
        QTest::qWait(50);
        test::grabToPng(m_screen.get(), QStringLiteral("coupon_printer_full_") + look);
        const QStringList faint = test::lowContrastTexts(m_screen.get());
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }
};

// A class with Q_OBJECT that is defined in a source file needs its generated moc code included in
// the same file, after the class definition; without the line below the program does not link.
VK_TEST_CLASS(CouponPrinterSettingsScreenTest)
#include "test_coupon_printer_settings_screen.moc"
