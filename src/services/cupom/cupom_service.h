#pragma once

#include "platform/print_service.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"
#include "utils/coupon_sharing.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What preparar gives: the receipt ready for a preview, with its paper format and layout.
struct CupomResolved {
    CouponData data;
    CouponFormat format = CouponFormat::a4;
    CouponLayoutSettings layout;
};

// A request with every setting it needs settled.
struct ResolvedCupom {
    CouponData data;
    CouponFormat format = CouponFormat::a4;
    CouponTemplateVariant templateVariant = CouponTemplateVariant::standard;
    CouponLayoutSettings layout;
    std::optional<PrinterInfo> printer;
};

// The one way every operation prints, previews or shares its receipt. It settles the paper
// format, template, layout and printer from the receipt settings, builds or refreshes the
// receipt, and prints A4 as a PDF through the print service, or 80 and 58 mm as ESC/POS over
// TCP or through the spooler (once through the spooler when the network printer fails and a
// spooler printer is saved). It holds no state; two requests may run at the same time.
class CupomService {
  public:
    // Resolves the request for a preview; nothing is printed.
    QCoro::Task<CupomResolved> preparar(CupomRequest request) const;
    // Completes once the receipt is handed to the printer (A4 without a saved printer: once the
    // print dialog is closed). Fails with the transport's or print service's error, or the
    // configuration message when a thermal format has nowhere to go.
    QCoro::Task<void> imprimir(CupomRequest request) const;
    // Resolves the request and hands the receipt to the share flow.
    QCoro::Task<void> compartilharWhatsApp(QObject* context, CupomRequest request,
                                           QList<CouponWhatsAppAttachment> attachments = {},
                                           std::optional<QString> forcedChoice = std::nullopt) const;

    QCoro::Task<ResolvedCupom> resolve(CupomRequest request) const;
    // The receipt of the request: a ready one with its footer refreshed, or one built from
    // copies of the header and items (the caller's maps stay as they were); the purchase term
    // applied either way.
    QCoro::Task<CouponData> buildData(CupomRequest request) const;

    // The spooler name of a print-service printer: its name trimmed, else its url trimmed.
    static std::optional<QString> resolvePrinterName(const std::optional<PrinterInfo>& printer);
    // Whether the network target's host is in fact the saved printer's own one-word name.
    static bool isLocalPrinterHost(const QString& targetHost, const QString& printName);
};

}  // namespace vk
