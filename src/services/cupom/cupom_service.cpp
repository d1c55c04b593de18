/*
 * Turns a receipt request into finished receipt data with its paper settings and sends it to a
 * preview, a printer or the share flow. Previewing, printing and sharing all start from resolve,
 * which settles the format first and calls buildData last, so they work from the same receipt.
 * Printing then takes one route by format and configuration: the print service for A4, otherwise
 * the network or the spooler. Settings are loaded before the receipt is built, because the builder
 * reads them from a cache and cannot wait for them.
 */
#include "services/cupom/cupom_service.h"
#include "services/cupom/coupon_builder.h"

#include "core/async/spawn.h"
#include "platform/stack_trace.h"
#include "utils/coupon_escpos_io.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QDebug>
#include <QRegularExpression>

#include <exception>
#include <stdexcept>

namespace vk {

namespace cupom_service_detail {

void log(const QString& line) {
    qDebug().noquote() << line;
}

// Supplies the header's type when the caller's header has none. An absent kind equals neither
// value and, like any other kind, ends as "pedido".
QString typeFor(std::optional<CupomDocumentoTipo> kind) {
    if (kind == CupomDocumentoTipo::compra) return QStringLiteral("compra");
    if (kind == CupomDocumentoTipo::venda) return QStringLiteral("venda");
    return QStringLiteral("pedido");
}

}  // namespace cupom_service_detail

// A printer whose name and url are both blank counts as no printer, so callers need only test the
// result. For example, name "  " with url " usb1 " gives "usb1".
std::optional<QString> CupomService::resolvePrinterName(const std::optional<PrinterInfo>& printer) {
    if (!printer) return std::nullopt;
    const QString name = printer->name.trimmed();
    if (!name.isEmpty()) return name;
    const QString url = printer->url.trimmed();
    if (!url.isEmpty()) return url;
    return std::nullopt;
}

// Case and outer spaces are ignored: host "CAIXA1" matches printer "caixa1 ". A host with a dot is
// a network address or a qualified name and never matches, even when the printer is named the
// same.
bool CupomService::isLocalPrinterHost(const QString& targetHost, const QString& printName) {
    const QString host = targetHost.trimmed().toLower();
    const QString name = printName.trimmed().toLower();
    if (host.isEmpty() || name.isEmpty()) return false;
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}(?:\\.\\d{1,3}){3}$"));
    if (host.contains(QLatin1Char('.')) || ipv4.match(host).hasMatch()) return false;
    return host == name;
}

QCoro::Task<CouponData> CupomService::buildData(CupomRequest request) const {
    // The results of these calls are dropped on purpose: they run so that the settings are in
    // memory when the synchronous builder and footer refresh read them. Moving one below the build
    // could leave a receipt made with unloaded settings.
    co_await CouponPreferences::getCustomFooterMessage();
    co_await CouponPreferences::getPrintAuthQrOnly();
    co_await CouponPreferences::getRestrictedPrintEssentials();
    co_await CouponPreferences::getShowTaraImpurezaOnPurchase();
    co_await CouponPreferences::getShowTaraImpurezaOnSale();
    co_await CouponPreferences::getShowSaldoDevedorAposAbatimento();
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    CouponData data;
    // A ready receipt takes precedence; header, items and order number are then ignored. With
    // keepFooterMessage its footer stays exactly as given.
    if (request.data) {
        data = request.keepFooterMessage ? *request.data : refreshCouponFooterMessage(*request.data);
    } else {
        // Copies: the caller's records are not touched.
        QVariantMap header = request.header.value_or(QVariantMap());
        // Only a missing key is filled in. A header that brings its own type keeps it, even if it
        // disagrees with documentType.
        if (!header.contains(QStringLiteral("type")))
            header.insert(QStringLiteral("type"), cupom_service_detail::typeFor(request.documentType));
        const QList<QVariantMap> items = request.items;
        data = buildCouponDataFromHeaderItems(header, items, request.orderNumber);
    }
    co_return co_await applyTermoPrefsToCoupon(std::move(data));
}

QCoro::Task<ResolvedCupom> CupomService::resolve(CupomRequest request) const {
    co_await CouponPreferences::getCustomFooterMessage();
    ResolvedCupom resolved;
    // A format in the request overrides the saved default for this request only; nothing is
    // written back.
    if (request.format) {
        resolved.format = *request.format;
    } else {
        resolved.format = co_await CouponPreferences::getDefaultPrintFormat();
    }
    // Template and layout are looked up by format, so the format must be settled before these two
    // lines.
    resolved.templateVariant = co_await CouponPreferences::getTemplateForFormat(resolved.format);
    resolved.layout = co_await CouponPreferences::getLayoutSettings(resolved.format);
    resolved.printer = co_await CouponPreferences::resolveSavedPrinter();
    // The request is moved away here, so anything that reads it, such as the format choice above,
    // has to come earlier.
    resolved.data = co_await buildData(std::move(request));
    co_return resolved;
}

QCoro::Task<CupomResolved> CupomService::preparar(CupomRequest request) const {
    ResolvedCupom resolved = co_await resolve(std::move(request));
    co_return CupomResolved{std::move(resolved.data), resolved.format, resolved.layout};
}

QCoro::Task<void> CupomService::imprimir(CupomRequest request) const {
    using cupom_service_detail::log;
    ResolvedCupom r = co_await resolve(std::move(request));
    std::optional<PrinterInfo> printer = r.printer;
    // The printer may still be absent after this second lookup. A4 accepts that, while a thermal
    // format then needs a network target.
    if (!printer) printer = co_await CouponPreferences::resolveSavedPrinter();
    const QString items = QString::number(r.data.lines.size());

    // A4 ends inside this block, before the ESC/POS target is read, so it prints without any
    // thermal configuration.
    if (r.format == CouponFormat::a4) {
        log(QStringLiteral("CupomService.imprimir: mode=PDF format=a4 printer=") +
            (printer ? printer->name : QStringLiteral("dialog")) + QStringLiteral(" items=") + items);
        co_await printCoupon(r.format, r.templateVariant, r.data, r.layout, printer);
        co_return;
    }

    const QString format = enumName(r.format);
    const std::optional<QString> printName = resolvePrinterName(printer);
    const std::optional<EscPosTarget> target = co_await CouponPreferences::resolveEscPosTarget();
    // Either destination is enough. Past this check a missing target implies a printer name, which
    // is what makes the dereference of printName in the next branch valid.
    if (!target && !printName)
        throw std::runtime_error(
            "Configure a impressora termica (IP/porta) ou escolha a impressora USB nas configuracoes.");
    if (!target) {
        log(QStringLiteral("CupomService.imprimir: mode=ESC_POS_USB format=") + format +
            QStringLiteral(" printer=") + *printName + QStringLiteral(" items=") + items);
        co_await printCouponEscPosWindowsRaw(r.data, r.format, *printName);
        co_return;
    }
    // The target's host is really the saved printer's name here, so the job goes straight to the
    // spooler with no TCP attempt.
    if (printName && isLocalPrinterHost(target->host, *printName)) {
        log(QStringLiteral("CupomService.imprimir: mode=ESC_POS_USB_FALLBACK format=") + format +
            QStringLiteral(" printer=") + *printName + QStringLiteral(" host=") + target->host +
            QStringLiteral(" items=") + items);
        co_await printCouponEscPosWindowsRaw(r.data, r.format, *printName);
        co_return;
    }
    log(QStringLiteral("CupomService.imprimir: mode=ESC_POS_NET format=") + format +
        QStringLiteral(" host=") + target->host + QStringLiteral(" port=") + QString::number(target->port) +
        QStringLiteral(" items=") + items);
    // C++ does not allow co_await inside a catch handler, so the error is kept here and the retry
    // runs after the block.
    std::exception_ptr networkError;
    try {
        co_await printCouponEscPos(r.data, r.format, target->host, target->port);
    } catch (...) {
        networkError = std::current_exception();
    }
    if (!networkError) co_return;
    log(QStringLiteral("CupomService.imprimir: rede falhou (") + describeError(networkError) +
        QStringLiteral("). tentando USB se houver."));
    const QString trace = captureStackTrace();
    log(trace.isEmpty() ? QStringLiteral("(sem rastreamento de pilha)") : trace);
    // Without a spooler printer the caller gets the network error. With one, that error is only
    // logged, and the caller sees a failure only if the single retry fails too.
    if (!printName) std::rethrow_exception(networkError);
    log(QStringLiteral("CupomService.imprimir: mode=ESC_POS_USB_RETRY format=") + format +
        QStringLiteral(" printer=") + *printName + QStringLiteral(" after network failure host=") +
        target->host);
    co_await printCouponEscPosWindowsRaw(r.data, r.format, *printName);
}

QCoro::Task<void> CupomService::compartilharWhatsApp(QObject* context, CupomRequest request,
                                                     QList<CouponWhatsAppAttachment> attachments,
                                                     std::optional<QString> forcedChoice) const {
    // Only the receipt data goes on to sharing; the resolved format, template, layout and printer
    // are not passed.
    ResolvedCupom resolved = co_await resolve(std::move(request));
    co_await shareCouponViaWhatsApp(context, std::move(resolved.data), std::move(attachments),
                                    std::move(forcedChoice));
}

}  // namespace vk
