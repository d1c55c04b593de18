/*
 * Runs the receipt step after a payment as one coroutine: the question dialog first, then the
 * order read, the content build and a request that the cupom service prints or prepares for the
 * preview. A missing order number or a declined question ends it before anything is read. From the
 * order read on, the work sits in one try block, so a failure there takes the busy notice down, is
 * logged and is shown as a snack. A second, smaller coroutine turns a prepared receipt into PDF
 * bytes for its roll width.
 */
#include "presentation/features/caixa/view/caixa_payment_receipt_offer.h"
#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/order_read_ops.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "services/cupom/cupom_service.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace caixa_payment_receipt_offer_detail {

void log(const QString& message) {
    qDebug().noquote() << QStringLiteral("[caixa] ") + message;
}

// "Preparando cupom...": held over the window while the receipt is built; nothing closes it
// but the offer itself.
struct Overlay {
    QPointer<BusyNotice> dialog;
    // The pointer is cleared before finish(), so a second call returns at once. That lets the
    // normal branches and the failure path close the notice without knowing which came first; the
    // QPointer also covers a notice that was destroyed meanwhile.
    void close() {
        if (!dialog) return;
        BusyNotice* d = dialog.data();
        dialog.clear();
        d->finish();
    }
};

OwnedTask<void> defaultPreview(QWidget* context, CupomResolved prepared, QString title) {
    const CouponFormat format = prepared.format;
    co_await openCouponPreview(context, std::move(prepared.data), format, std::move(title),
                               std::move(prepared.layout));
}

}  // namespace caixa_payment_receipt_offer_detail

QCoro::Task<QByteArray> caixaReceiptPreviewPdf(CupomResolved prepared) {
    const CouponFormat format = prepared.format;
    const CouponTemplateVariant variant = co_await CouponPreferences::getTemplateForFormat(format);
    // mm58 gives a 58.0 wide roll; any other format is laid out at 80.0.
    const double width = format == CouponFormat::mm58 ? 58.0 : 80.0;
    co_return co_await buildThermalCoupon(variant, std::move(prepared.data), std::move(prepared.layout),
                                          width);
}

OwnedTask<void> offerCaixaPaymentReceiptPrint(QWidget* contextWidget, CaixaPaymentReceiptInputs inputs,
                                              SalesOrderReadOps& dataSource,
                                              CaixaReceiptOfferServices services) {
    using namespace caixa_payment_receipt_offer_detail;
    if (!contextWidget) co_return;
    if (!services.snack)
        services.snack = [](QWidget* where, const QString& message) { SnackBar::show(where, message); };
    // Lives in the coroutine frame, so the pointer below stays valid across the suspensions. An
    // injected service has to outlive this coroutine in the same way.
    const CupomService fallbackCupom;
    const CupomService* cupom = services.cupom ? services.cupom : &fallbackCupom;
    if (!services.preview) services.preview = defaultPreview;

    const QString number = caixa_receipt::orderNumber(inputs.orderNumber, inputs.payment);
    if (number.isEmpty()) co_return;

    VarkenDialogOptions question;
    question.type = VarkenDialogType::print;
    question.title = QStringLiteral("Imprimir cupom");
    question.message = QStringLiteral("Pagamento confirmado. Deseja imprimir o cupom do pedido?");
    question.actions = {VarkenDialogAction{QStringLiteral("Não"), QStringLiteral("nao")},
                        VarkenDialogAction{QStringLiteral("Visualizar"), QStringLiteral("visualizar")},
                        VarkenDialogAction{QStringLiteral("Imprimir"), QStringLiteral("imprimir"), true}};
    const std::optional<bool> tapOutsideCloses = true;
    const QVariant answered = co_await showVarkenDialog(contextWidget, std::move(question),
                                                        VarkenDialogPriority::normal, tapOutsideCloses);
    // A question closed without a button gives an empty answer and ends the offer just as "Não"
    // does; only the log tells them apart, as "null/cancel" against "nao".
    const QString answer = answered.isNull() ? QString() : answered.toString();
    if (answer.isEmpty() || answer == QLatin1String("nao")) {
        log(QStringLiteral("impressao cupom: acao=") +
            (answer.isEmpty() ? QStringLiteral("null/cancel") : answer) + QStringLiteral(" order=") + number);
        co_return;
    }
    log(QStringLiteral("impressao cupom: acao=") + answer + QStringLiteral(" order=") + number);

    Overlay overlay;
    overlay.dialog = new BusyNotice(contextWidget->window(), QStringLiteral("caixaReceiptBusy"),
                                    QStringLiteral("Preparando cupom..."));
    closeWithOwner(overlay.dialog, contextWidget);
    overlay.dialog->open();

    std::exception_ptr failure;
    try {
        // A receipt of an order whose lines could not be read would print without them.
        std::optional<QVariantMap> order;
        // A failed read becomes an ApiError and so takes the same path as a thrown one. A read
        // that succeeds but finds no order leaves order empty, and the content is built without
        // it.
        const ReadResult<std::optional<JsonObject>> read = co_await dataSource.fetchOrder(number);
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        if (read.value()) order = read.value()->toVariantMap();
        std::optional<CaixaReceiptQrOptions> qr;
        try {
            CaixaReceiptQrOptions options;
            options.includeAmount = co_await CouponPreferences::getPixQrIncludeAmount();
            options.includeOrderTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
            // Assigned only once both preferences were read: if the second read throws, the first
            // choice is dropped too and qr stays empty.
            qr = options;
        } catch (...) {
            // The QR choices are optional: the receipt prints with its own defaults.
        }
        CaixaPaymentReceiptContent content = caixa_receipt::buildContent(inputs, number, order, qr);
        const CouponFormat format =
            caixa_receipt::receiptFormat(co_await CouponPreferences::getDefaultPrintFormat());
        CupomRequest request;
        request.orderNumber = number;
        request.header = std::move(content.header);
        request.items = std::move(content.items);
        request.format = format;
        request.documentType = CupomDocumentoTipo::pedido;
        if (answer == QLatin1String("imprimir")) {
            log(QStringLiteral("impressao cupom: enviando format=") + enumName(format) +
                QStringLiteral(" order=") + number);
            co_await cupom->imprimir(std::move(request));
            overlay.close();
            log(QStringLiteral("impressao cupom: enviada com sucesso order=") + number);
            services.snack(contextWidget, QStringLiteral("Cupom enviado para impressão."));
        } else if (answer == QLatin1String("visualizar")) {
            log(QStringLiteral("impressao cupom: abrindo preview order=") + number);
            CupomResolved prepared = co_await cupom->preparar(std::move(request));
            // Whatever format preparar() left in the result, the preview opens in the one the
            // request was made with.
            prepared.format = format;
            // The notice has to go before the preview opens, since the await below lasts until the
            // preview is closed and the notice would stay over the window.
            overlay.close();
            {
                const QString title = QStringLiteral("Cupom do pedido ") + number;
                auto preview = services.preview;
                co_await preview(contextWidget, std::move(prepared), title);
            }
        } else {
            overlay.close();
        }
    } catch (...) {
        // Only stored here; the message is built and shown after the handler has ended.
        failure = std::current_exception();
    }
    if (failure) {
        // Takes the notice down when the failure came before a branch had closed it. After a
        // failure inside the preview it is already gone and this does nothing.
        overlay.close();
        const QString text = userFacingError(failure, QStringLiteral("Falha ao imprimir o cupom do pedido."));
        log(QStringLiteral("impressao cupom: falhou order=") + number + QStringLiteral(" err=") + text);
        qDebug().noquote() << QStringLiteral("_offerPaymentReceiptPrint: ") + text;
        services.snack(contextWidget, text);
    }
}

}  // namespace vk
