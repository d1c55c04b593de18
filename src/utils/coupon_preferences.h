#pragma once

#include "core/state/value_notifier.h"
#include "platform/print_service.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Where ESC/POS bytes go over TCP.
struct EscPosTarget {
    QString host;  // never empty
    int port = 9100;

    bool operator==(const EscPosTarget&) const = default;
};

// The cash desk's local configuration.
struct CashLocalConfig {
    bool active = true;
    QString mode = QStringLiteral("hibrido");
    QString operationMode = QStringLiteral("transferencia_e_dinheiro");

    bool operator==(const CashLocalConfig&) const = default;
};

// Every receipt and printer setting of the workstation (plus a few cash-desk settings kept
// beside them), as text values of the local configuration file. Each setting is read from the
// file once per process into a cache and written through, so a hand edit of "config.json"
// takes effect at the next start. Setters change the cache (and its notifier) first, then
// write the file; their result tells whether the file write succeeded, and the new value stays
// cached either way. Getters never fail: an unusable stored value falls back as documented.
class CouponPreferences {
  public:
    // ---- Default paper format ("coupon_preferred_format"; a4 unless a format name is stored)
    static QCoro::Task<CouponFormat> getDefaultPrintFormat();
    static QCoro::Task<bool> setDefaultPrintFormat(CouponFormat format);
    static CouponFormat cachedFormat();
    static ValueNotifier<CouponFormat>& formatNotifier();

    // ---- Saved printer ("coupon_preferred_printer": a print-service url or name, or an address)
    static QCoro::Task<std::optional<QString>> getDefaultPrinterId();
    // Null or empty removes the key.
    static QCoro::Task<bool> setDefaultPrinterId(std::optional<QString> id);
    static std::optional<QString> cachedPrinterId();
    static ValueNotifier<std::optional<QString>>& printerNotifier();
    // The print service's first printer whose url, or else name, equals the saved id.
    static QCoro::Task<std::optional<PrinterInfo>> resolveSavedPrinter();

    // ---- ESC/POS network printer ("coupon_escpos_host", "coupon_escpos_port")
    static QCoro::Task<QString> getEscPosHost();
    static QCoro::Task<int> getEscPosPort();
    // A port outside 1..65535 becomes 9100; a blank host removes the host key.
    static QCoro::Task<bool> setEscPosConfig(QString host, int port);
    // The saved host when there is one, else the target the saved printer id spells.
    static QCoro::Task<std::optional<EscPosTarget>> resolveEscPosTarget();
    static std::optional<EscPosTarget> parseEscPosTargetFromPrinterId(const std::optional<QString>& id);
    static bool looksLikeNetworkHost(const QString& text);

    // ---- PDF template per format ("coupon_template_<format>")
    static QCoro::Task<CouponTemplateVariant> getTemplateForFormat(CouponFormat format);
    static QCoro::Task<bool> setTemplateForFormat(CouponFormat format, CouponTemplateVariant variant);
    static CouponTemplateVariant cachedTemplateFor(CouponFormat format);
    static ValueNotifier<CouponTemplateVariant>& templateNotifiers(CouponFormat format);

    // ---- Layout per format ("coupon_layout_<format>", a JSON object)
    static QCoro::Task<CouponLayoutSettings> getLayoutSettings(CouponFormat format);
    static QCoro::Task<bool> setLayoutSettings(CouponFormat format, CouponLayoutSettings settings);
    static CouponLayoutSettings cachedLayoutFor(CouponFormat format);
    static ValueNotifier<CouponLayoutSettings>& layoutNotifiers(CouponFormat format);

    // ---- The company's footer message, scoped by the tenant's client code
    static QCoro::Task<QString> getCustomFooterMessage();
    static QCoro::Task<bool> setCustomFooterMessage(QString text);
    // The company profile's message, stored the same way each time the profile is fetched.
    static QCoro::Task<bool> syncFooterFromTenant(QString text);
    static QString cachedCustomFooterMessage();
    // "coupon_custom_footer_message", then "__" and the trimmed client code when there is one.
    static QCoro::Task<QString> scopedCustomFooterStorageKey();

    // ---- Switches
    static QCoro::Task<bool> getShowTaraImpurezaOnPurchase();
    static QCoro::Task<bool> setShowTaraImpurezaOnPurchase(bool value);
    static bool cachedShowTaraImpurezaOnPurchase();
    static QCoro::Task<bool> getShowTaraImpurezaOnSale();
    static QCoro::Task<bool> setShowTaraImpurezaOnSale(bool value);
    static bool cachedShowTaraImpurezaOnSale();
    static QCoro::Task<bool> getShowSaldoDevedorAposAbatimento();
    static QCoro::Task<bool> setShowSaldoDevedorAposAbatimento(bool value);
    static bool cachedShowSaldoDevedorAposAbatimento();
    static QCoro::Task<bool> getRestrictedPrintEssentials();
    static QCoro::Task<bool> setRestrictedPrintEssentials(bool value);
    static bool cachedRestrictedPrintEssentials();
    static QCoro::Task<bool> getPrintAuthQrOnly();
    static QCoro::Task<bool> setPrintAuthQrOnly(bool value);
    static bool cachedPrintAuthQrOnly();
    static QCoro::Task<bool> getPixQrIncludeOrderTxid();
    static QCoro::Task<bool> setPixQrIncludeOrderTxid(bool value);
    static QCoro::Task<bool> getPixQrIncludeAmount();
    static QCoro::Task<bool> setPixQrIncludeAmount(bool value);
    static QCoro::Task<bool> getPrintTermoResponsabilidade();
    static QCoro::Task<bool> setPrintTermoResponsabilidade(bool value);
    static QCoro::Task<bool> getEscPosCutBeforeTermo();
    static QCoro::Task<bool> setEscPosCutBeforeTermo(bool value);
    static QCoro::Task<bool> getEscPosPixAfterFooterCut();
    static QCoro::Task<bool> setEscPosPixAfterFooterCut(bool value);
    static QCoro::Task<bool> getRequirePixOnPurchaseFinalize();
    static QCoro::Task<bool> setRequirePixOnPurchaseFinalize(bool value);
    // Not cached: read from the file on every call.
    static QCoro::Task<bool> getWindowsBackgroundScannerEnabled();
    static QCoro::Task<bool> setWindowsBackgroundScannerEnabled(bool value);

    // ---- Responsibility term text ("coupon_termo_responsabilidade_texto", trimmed)
    static QCoro::Task<QString> getTermoResponsabilidadeTexto();
    static QCoro::Task<bool> setTermoResponsabilidadeTexto(QString text);

    // ---- Cash desk ("cash_active", "cash_mode", "cash_operation_mode"; not cached)
    static QCoro::Task<CashLocalConfig> getCashLocalConfig();
    // True when all three writes reached the file.
    static QCoro::Task<bool> setCashLocalConfig(bool active, QString mode, QString operationMode);

    // ---- Last receipt choices after a purchase and after a sale (stored as given; not cached)
    static QCoro::Task<std::optional<QString>> getLastPurchaseReceiptAction();
    static QCoro::Task<bool> setLastPurchaseReceiptAction(QString name);
    static QCoro::Task<std::optional<QString>> getLastSaleReceiptAction();
    static QCoro::Task<bool> setLastSaleReceiptAction(QString name);

    // A new process: every cache and loaded flag back to its initial value (notifiers kept,
    // with their values reset).
    static void resetForTests();
};

}  // namespace vk
