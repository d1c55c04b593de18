#pragma once

#include "core/state/value_notifier.h"
#include "utils/coupon_shared.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The weigher station's own ticket preferences, kept in the local configuration file and
// cached for the whole process: the printer its item tickets go to (none: they are not
// printed), the paper width, and whether each weighed item takes DVR photos.
class BalanceiroPrinterPreferences {
  public:
    // Reads the three keys once; when any read fails, all three take their defaults (no
    // printer, 58 mm, DVR on). Never fails. A setter counts as a load.
    static QCoro::Task<void> ensureLoaded();
    static bool isLoaded();

    static std::optional<QString> printerId();
    static CouponFormat format();
    static bool useDvr();
    // Whether "useDvr" was ever chosen on this workstation (stored), rather than its default.
    static bool useDvrChosen();

    // Trimmed; blank or none removes "balanceiro_printer_id".
    static QCoro::Task<void> setPrinterId(std::optional<QString> id);
    // 80 mm stays 80 mm; every other format (A4 included) is stored as 58 mm.
    static QCoro::Task<void> setFormat(CouponFormat format);
    static QCoro::Task<void> setUseDvr(bool on);

    static ValueNotifier<std::optional<QString>>& printerNotifier();
    static ValueNotifier<CouponFormat>& formatNotifier();
    static ValueNotifier<bool>& useDvrNotifier();

    // How the stored texts read.
    static std::optional<QString> parsePrinterId(const std::optional<QString>& stored);
    static CouponFormat parseFormat(const std::optional<QString>& stored);
    static bool parseUseDvr(const std::optional<QString>& stored);

    static void resetForTests();
};

}  // namespace vk
