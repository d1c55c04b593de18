/*
 * Prepares the order's receipt data and hands it to the print, preview or share service. The
 * details' header is the shared state: the steps copy it, add keys and set it back, and
 * buildRequest reads it afterwards, so they must finish before the request is built. The refresh
 * can replace the whole header and therefore runs before the code and PIX settings are added.
 * Failures while refreshing or adding settings are absorbed and the action goes on, a failed print
 * becomes a message, and an exception from preparing or sharing leaves the action.
 */
#include "presentation/features/orders/controller/order_receipt_actions.h"
#include "core/async/owned_task.h"
#include "services/cupom/coupon_builder.h"

#include "core/async/spawn.h"
#include "core/auth/access_control.h"
#include "core/json/json_object.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/stack_trace.h"
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "presentation/state/checked_read.h"
#include "utils/coupon_preferences.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace order_receipt_actions_detail {

// A missing key and a null value both come back as an empty string, so callers only test for
// empty.
QString headerText(const QVariantMap& header, const char* key) {
    const QVariant value = header.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The order type: "type", else "tipo".
QString orderType(const std::optional<QVariantMap>& header) {
    if (!header) return {};
    // A null "type" falls through to "tipo", but an empty one does not: type null with tipo
    // "compra" gives "compra", while type "" with the same tipo gives "".
    if (header->contains(QStringLiteral("type")) && !header->value(QStringLiteral("type")).isNull())
        return headerText(*header, "type");
    return headerText(*header, "tipo");
}

}  // namespace order_receipt_actions_detail

// Without a parent the details own this object, so it goes when they do. The details are held by
// reference and must outlive it. Empty service slots are filled here, except openPreview, which
// has no default and is tested before use.
OrderReceiptActions::OrderReceiptActions(OrdersDetailsController& details, Services services, QObject* parent)
    : QObject(parent ? parent : &details), m_details(details), m_services(std::move(services)) {
    if (!m_services.print)
        m_services.print = [](CupomRequest request) { return CupomService().imprimir(std::move(request)); };
    if (!m_services.prepare)
        m_services.prepare = [](CupomRequest request) { return CupomService().preparar(std::move(request)); };
    if (!m_services.share)
        m_services.share = [](QObject* context, CupomRequest request,
                              QList<CouponWhatsAppAttachment> attachments) {
            return CupomService().compartilharWhatsApp(context, std::move(request), std::move(attachments));
        };
    if (!m_services.restricted) {
        // The details are captured rather than a user, so each call asks for the current user and
        // a change of login is noticed.
        OrdersDetailsController* d = &m_details;
        m_services.restricted = [d] { return AccessControl::isPurchaseRestrictedMode(d->currentUser()); };
    }
}

bool OrderReceiptActions::restricted() const {
    return m_services.restricted && m_services.restricted();
}

QVariantMap OrderReceiptActions::headerOrEmpty() const {
    return m_details.state().header.value_or(QVariantMap());
}

bool OrderReceiptActions::isShareableImageName(const QString& name) {
    // Only the ending counts, in either case: "FOTO.JPG" passes and "nota.pdf" does not.
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")) ||
           lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".webp"));
}

QString OrderReceiptActions::imageMimeType(const QString& name) {
    const QString lower = name.toLower();
    // Whatever is neither PNG nor WebP is reported as JPEG. That fits names already passed by
    // isShareableImageName, where only .jpg and .jpeg remain, so filter first.
    if (lower.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
    if (lower.endsWith(QLatin1String(".webp"))) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

CupomRequest OrderReceiptActions::buildRequest(std::optional<CouponFormat> format) const {
    CupomRequest request;
    request.orderNumber = m_details.orderNumberParam();
    request.header = m_details.state().header;
    request.items = m_details.state().items;
    request.format = format;
    request.documentType = CupomDocumentoTipo::pedido;
    return request;
}

void OrderReceiptActions::applyRestrictedPurchaseHeaderFlag() {
    if (!restricted()) return;
    const QString type = order_receipt_actions_detail::orderType(m_details.state().header);
    // A letter C anywhere in the type is enough: "C" and "compra" get the flag, "venda" and an
    // order without a type do not.
    if (!type.toUpper().contains(QLatin1Char('C'))) return;
    QVariantMap header = headerOrEmpty();
    // The same flag goes in under three spellings, so the three must be kept in step.
    for (const char* key : {"modo_restrito", "modoRestrito", "restrictedPurchase"})
        header.insert(QString::fromLatin1(key), true);
    m_details.setHeader(std::move(header));
}

void OrderReceiptActions::applyOperatorAndRestrictedFlag() {
    m_details.applyLoggedUserOperatorFallback();
    applyRestrictedPurchaseHeaderFlag();
}

OwnedTask<void> OrderReceiptActions::refreshOrderForCoupon() {
    try {
        // A read that fails, or finds nothing, leaves the page's order as it is.
        const ReadResult<std::optional<JsonObject>> read =
            co_await m_details.dataSource().fetchOrder(m_details.orderNumberParam());
        if (!read || !read.value()) co_return;
        const QVariantMap map = read.value()->toVariantMap();
        const QVariant header = map.value(QStringLiteral("header"));
        // Starts from the present header, so an answer without a header map keeps it. The items
        // have no such fallback: what was read replaces them, even when that is an empty list.
        std::optional<QVariantMap> nextHeader = m_details.state().header;
        if (header.typeId() == QMetaType::QVariantMap) nextHeader = header.toMap();
        QList<QVariantMap> items;
        for (const QVariant& element : map.value(QStringLiteral("items")).toList())
            if (element.typeId() == QMetaType::QVariantMap) items.append(element.toMap());
        m_details.replaceOrder(std::move(nextHeader), std::move(items));
        // The header may just have been replaced by the one read, which drops what was added to
        // the old one, so the operator and the flag are applied again.
        applyOperatorAndRestrictedFlag();
    } catch (...) {
        // The exception stops here, and print and preview go on with whatever order the details
        // hold.
        qDebug().noquote() << QStringLiteral("OrdersDetails._refreshOrderForCoupon: ") +
                                  describeError(std::current_exception()) + QLatin1Char('\n') +
                                  captureStackTrace();
    }
}

// The two parts have separate try blocks, so a failed code read does not keep the PIX settings
// from being added.
OwnedTask<void> OrderReceiptActions::applyCodeAndPixSettings() {
    try {
        // A read that fails, or finds no code, leaves the header's own code.
        const ReadResult<std::optional<QString>> code =
            co_await m_details.dataSource().fetchOrderPayment(m_details.orderNumberParam());
        if (code && code.value() && !code.value()->isEmpty()) {
            // The header is copied after the wait, not before it, so changes made to it meanwhile
            // are not overwritten.
            QVariantMap header = headerOrEmpty();
            header.insert(QStringLiteral("authenticationCode"), *code.value());
            m_details.setHeader(std::move(header));
        }
    } catch (...) {
        // No code from the endpoint: the header keeps the one it has.
    }
    try {
        // Both preferences are read before the header is touched. If either throws, none of the
        // four keys is written, so the header never gets one setting without the other.
        const bool amount = co_await CouponPreferences::getPixQrIncludeAmount();
        const bool txid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
        QVariantMap header = headerOrEmpty();
        header.insert(QStringLiteral("pix_include_amount_in_qr"), amount);
        header.insert(QStringLiteral("pixIncludeAmountInQr"), amount);
        header.insert(QStringLiteral("pix_include_order_txid_in_qr"), txid);
        header.insert(QStringLiteral("pixIncludeOrderTxidInQr"), txid);
        m_details.setHeader(std::move(header));
    } catch (...) {
        // The keys stay unwritten; the receipt takes its own defaults.
    }
}

OwnedTask<void> OrderReceiptActions::printCoupon() {
    co_await refreshOrderForCoupon();
    co_await applyCodeAndPixSettings();
    // Needed although the refresh applies the same: a refresh that failed or found nothing returns
    // before reaching that step.
    applyOperatorAndRestrictedFlag();
    std::exception_ptr failure;
    try {
        co_await m_services.print(buildRequest(std::nullopt));
    } catch (...) {
        // The failure is kept so that one place after the try logs it and picks the message,
        // giving a single message for either outcome.
        failure = std::current_exception();
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("OrdersDetails: erro ao imprimir cupom: ") +
                                  describeError(failure);
        qDebug().noquote() << captureStackTrace();
    }
    Q_EMIT message(failure ? QStringLiteral("Falha ao imprimir o cupom.")
                           : QStringLiteral("Cupom enviado para impressão."));
}

OwnedTask<void> OrderReceiptActions::previewCoupon() {
    co_await refreshOrderForCoupon();
    co_await applyCodeAndPixSettings();
    applyOperatorAndRestrictedFlag();
    // A failure to prepare ends the action and goes to the error reporting.
    const CupomResolved prepared = co_await m_services.prepare(buildRequest(CouponFormat::mm80));
    // The header's own number is preferred for the title; the number the details were opened with
    // is used when the header has none.
    const QString fromHeader = order_receipt_actions_detail::headerText(headerOrEmpty(), "orderNumber");
    const QString number = fromHeader.isEmpty() ? m_details.orderNumberParam() : fromHeader;
    qDebug().noquote() << QStringLiteral("OrdersDetails: pushing preview to root navigator for order ") +
                              number;
    // Without a viewer the receipt is still prepared, but nothing is shown. With one, the wait
    // lasts until the preview is closed.
    if (m_services.openPreview)
        co_await m_services.openPreview(prepared.data, QStringLiteral("Pedido ") + number);
    qDebug().noquote() << QStringLiteral("OrdersDetails: preview route returned for order ") + number;
}

OwnedTask<void> OrderReceiptActions::shareCouponViaWhatsApp(QObject* context) {
    // The context may be destroyed during the waits below. The guarded pointer then turns null,
    // where a raw one would dangle.
    const QPointer<QObject> where(context);
    const QString type = normalizeTransactionLabel(
        order_receipt_actions_detail::orderType(m_details.state().header), QString());
    // Tested before the first wait, so a refused share reads nothing and leaves the header
    // unchanged.
    if (type.toLower().contains(QLatin1String("compra")) && restricted()) {
        Q_EMIT message(QStringLiteral("Compartilhamento indisponivel no modo restrito de compra."));
        co_return;
    }
    // The order is not read again here: the receipt goes out with the items the details already
    // hold.
    co_await applyCodeAndPixSettings();
    const CupomRequest request = buildRequest(std::nullopt);
    QList<CouponWhatsAppAttachment> attachments;
    if (m_details.state().enviarImagens) {
        const QString number = m_details.orderNumberParam();
        // The pictures were asked for: a receipt shared without them, as if the order had none,
        // is not what the operator sent. A failed read shares nothing and says so.
        const ReadResult<QList<JsonObject>> files =
            co_await m_details.dataSource().fetchOrderAttachments(number);
        if (failedAndTold(files, this, &OrderReceiptActions::message)) co_return;
        for (const JsonObject& file : files.value()) {
            const QString name = file.text("name").trimmed();
            const QString url = file.text("url").trimmed();
            // Other attachments are passed over before their bytes are requested, so a PDF among
            // the pictures costs no read and does not stop the share.
            if (name.isEmpty() || !isShareableImageName(name)) continue;
            const ReadResult<std::optional<QByteArray>> bytes =
                co_await m_details.dataSource().fetchOrderAttachmentImageBytes(
                    name, url.isEmpty() ? std::nullopt : std::optional<QString>(url), number);
            if (failedAndTold(bytes, this, &OrderReceiptActions::message)) co_return;
            // A read that succeeds without bytes drops just this picture, unlike a failed read,
            // which ends the whole share.
            if (!bytes.value() || bytes.value()->isEmpty()) continue;
            attachments.append(CouponWhatsAppAttachment{name, *bytes.value(), imageMimeType(name)});
        }
    }
    // Stops when the context went away during the reads, and also when it was null from the start.
    if (!where) co_return;
    co_await m_services.share(where.data(), request, std::move(attachments));
}

}  // namespace vk
