#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/ui/confirm_action_dialog.h"
#include "domain/errors/read_result.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/written_pdf.h"
#include "utils/escpos_receipt_fixtures.h"
#include "utils/receipt_test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_shared_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::shownDialogTitled;

// A report of two A4 pages, with text and lines as a real one has.
QByteArray report() {
    return test::writtenPdf({QStringLiteral("Relatório de estoque — página 1"),
                             QStringLiteral("Relatório de estoque — página 2")},
                            40);
}

QCoro::Task<QByteArray> laidOut(QByteArray bytes) {
    co_return bytes;
}

template <class D>
D* shownTop() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The preview of the options given, as its openers open it, once its pages are laid out.
Opened pdfPreview(QWidget* host, PdfPreviewScreen::Options options) {
    spawn(host, showPdfPreviewScreen(host, std::move(options)), [] {});
    Opened o;
    (void)test::waitFor([&o] { return (o.dialog = shownTop<PdfPreviewScreen>()); });
    auto* preview = qobject_cast<PdfPreviewScreen*>(o.dialog.data());
    if (!preview) return o;
    (void)test::waitFor([preview] { return preview->view()->isReady(); });
    o.wayOut = preview->closeButton();
    // Its way out only closes it, as Escape does.
    o.escapeRejects = true;
    return o;
}

Opened couponPreview(QWidget* host, CouponReceiptPreviewScreen::Options options) {
    auto* preview = new CouponReceiptPreviewScreen(std::move(options), host->window());
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->open();
    Opened o;
    o.dialog = preview;
    o.wayOut = preview->backButton();
    o.escapeRejects = true;
    return o;
}

using Opener = std::function<Opened(QWidget*)>;

// The program's shared pages and dialogs (the code reader, the receipt and PDF previews, the
// picker's failed list and the waiting box), each opened over the host window as their
// openers open them.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Ler QR Code"),
         [](QWidget* host) {
             spawn(host, AppQrScannerPage::scan(host), [](std::optional<QString>) {});
             Opened o;
             (void)test::waitFor([&o] { return (o.dialog = shownTop<AppQrScannerPage>()); });
             if (auto* page = qobject_cast<AppQrScannerPage*>(o.dialog.data())) {
                 o.primary = page->confirmButton();
                 o.wayOut = buttonTitled(page, QStringLiteral("Voltar"));
             }
             // "Voltar" only leaves the page, as Escape does.
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Informar codigo"),
         [](QWidget* host) {
             spawn(host, AppQrScannerPage::askManualCode(host), [](std::optional<QString>) {});
             return test::waitForDialog(QStringLiteral("Informar código"), QStringLiteral("Confirmar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Comprovante"),
         [](QWidget* host) {
             spawn(host,
                   openCouponPreview(host, test::escPosPurchase(), CouponFormat::mm80,
                                     QStringLiteral("Comprovante - Pedido 1024")),
                   [] {});
             Opened o;
             (void)test::waitFor([&o] { return (o.dialog = shownTop<CouponReceiptPreviewScreen>()); });
             if (auto* preview = qobject_cast<CouponReceiptPreviewScreen*>(o.dialog.data()))
                 o.wayOut = preview->backButton();
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Pre-visualizacao do cupom"),
         [](QWidget* host) {
             CouponReceiptPreviewScreen::Options options;
             options.data = test::escPosPurchase();
             options.initialFormat = CouponFormat::mm80;
             options.title = QStringLiteral("Pré-visualização do cupom");
             options.showPixTools = true;
             return couponPreview(host, std::move(options));
         }},
        {QStringLiteral("Comprovante A4"),
         [](QWidget* host) {
             CouponReceiptPreviewScreen::Options options;
             options.data = test::escPosPurchase();
             options.initialFormat = CouponFormat::a4;
             options.title = QStringLiteral("Comprovante - Pedido 1024");
             return couponPreview(host, std::move(options));
         }},
        {QStringLiteral("PDF documento"),
         [](QWidget* host) {
             PdfPreviewScreen::Options options;
             options.title = QStringLiteral("Relatório de estoque — Reciclagem São João");
             options.build = [](PdfPageFormat) { return laidOut(report()); };
             return pdfPreview(host, std::move(options));
         }},
        {QStringLiteral("PDF cupom"),
         [](QWidget* host) {
             PdfPreviewScreen::Options options;
             options.title = QStringLiteral("Comprovante - Pedido 1024");
             options.data = test::escPosPurchase();
             options.initialFormat = CouponFormat::mm80;
             options.showFormatSelector = true;
             options.showTemplateSelector = true;
             return pdfPreview(host, std::move(options));
         }},
        {QStringLiteral("PDF 80 mm"),
         [](QWidget* host) {
             PdfPreviewScreen::Options options;
             options.title = QStringLiteral("Cupom CARGA-0042");
             options.build = [](PdfPageFormat) { return laidOut(report()); };
             options.initialFormat = CouponFormat::mm80;
             return pdfPreview(host, std::move(options));
         }},
        {QStringLiteral("Lista nao lida"),
         [](QWidget* host) {
             SelectionDialogOptions<QString> options;
             options.reloadItemsResult = []() -> QCoro::Task<ReadResult<QList<QString>>> {
                 co_return ReadResult<QList<QString>>(QList<QString>{QStringLiteral("Cobre mel")});
             };
             auto failed = []() -> QCoro::Task<ReadResult<QList<QString>>> {
                 co_return ReadResult<QList<QString>>::failed(
                     loadFailedMessage(QStringLiteral("os materiais")));
             };
             spawn(host,
                   showSelectionDialog<QString>(host, failed(), QStringLiteral("Selecionar material"),
                                                std::move(options)),
                   [](std::optional<QString>) {});
             Opened o;
             (void)test::waitFor(
                 [&o] { return (o.dialog = shownDialogTitled(QStringLiteral("Selecionar material"))); });
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Aguarde"),
         [](QWidget* host) {
             Opened o;
             (void)openSelectionLoadingDialog(host);
             // Found as the picker's waiting box, by its own name: the house busy notice.
             o.dialog = qobject_cast<BusyNotice*>(test::shownDialogNamed(QStringLiteral("selectionLoading")));
             // Nothing to press: the list's arrival closes it, Escape leaves it up.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Fechar aplicativo"),
         [](QWidget* host) {
             // The window's close asks through the house question with the shell's own words;
             // opening it from a whole signed-in shell would add nothing to its keys or layout.
             spawn(host,
                   showConfirmActionDialog(host, QStringLiteral("Fechar aplicativo"),
                                           QStringLiteral("Deseja realmente fechar o aplicativo?"),
                                           QStringLiteral("Sim"), QStringLiteral("Não"), true),
                   [](bool) {});
             Opened o =
                 test::waitForDialog(QStringLiteral("Fechar aplicativo"), QString(), QStringLiteral("Não"));
             // A question that closes the program is not answered by Enter.
             o.enterTakesNothing = true;
             return o;
         }},
    };
    return all;
}

// A receipt's preview with both menus, and one of them popped up under its button, as the button
// pops it.
QMenu* receiptMenu(QWidget* host, bool format) {
    PdfPreviewScreen::Options options;
    options.title = QStringLiteral("Comprovante - Pedido 1024");
    options.data = test::escPosPurchase();
    options.initialFormat = CouponFormat::mm80;
    options.showFormatSelector = true;
    options.showTemplateSelector = true;
    const Opened o = pdfPreview(host, std::move(options));
    auto* preview = qobject_cast<PdfPreviewScreen*>(o.dialog.data());
    if (!preview) return nullptr;
    preview->activateWindow();
    (void)QTest::qWaitForWindowActive(preview);
    QToolButton* button = format ? preview->formatMenuButton() : preview->templateMenuButton();
    QMenu* menu = button->menu();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}

const QList<QPair<QString, std::function<QMenu*(QWidget*)>>>& menus() {
    static const QList<QPair<QString, std::function<QMenu*(QWidget*)>>> all = {
        {QStringLiteral("Formato do cupom"), [](QWidget* host) { return receiptMenu(host, true); }},
        {QStringLiteral("Modelo do cupom"), [](QWidget* host) { return receiptMenu(host, false); }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_shared_dialogs_keys_and_layout_detail

// The program's shared pages and dialogs, opened over a window of a 1366 x 768 screen at 100,
// 150 and 200 %, in both looks: each fits the screen, no control cut or under another, no label
// cut, every control named, every Tab stop shows its ring in reading order, Enter presses its
// primary action and Escape answers it as its way out.
class SharedDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
    }
    void cleanup() {
        test::closeVisibleDialogs();
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        m_env.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_shared_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_shared_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(name, open, look, scale, d::knownFaults(name));
    }

    void everyMenuPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_shared_dialogs_keys_and_layout_detail::menus()));
    }
    void everyMenuPassesTheChecks() {
        namespace d = test_shared_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::menus().at(index);
        test::verifyMenuRow(name, open, look, scale, d::knownFaults(name));
    }
};

VK_TEST_CLASS(SharedDialogsKeysAndLayoutTest)
#include "test_shared_dialogs_keys_and_layout.moc"
