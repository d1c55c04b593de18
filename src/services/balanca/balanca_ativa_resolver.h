#pragma once

#include "domain/entities/balanca_config.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The scale the program reads: the stored active one, or, when none is stored, one detected
// on the serial ports and stored as active.
class BalancaAtivaResolver {
  public:
    static inline const QString kNomeDetectada = QStringLiteral("Balanca operacional");
    static inline const QList<int> kBaudRatesDeteccao{9600, 4800, 19200};
    static constexpr int kBaudRatePadrao = 19200;

    // Passes on a failure of the preference store.
    static QCoro::Task<std::optional<BalancaConfig>> resolver();
    // Always yields a record, even when no scale answered; can take many seconds.
    static QCoro::Task<BalancaConfig> _detectarAutomaticamente();
};

}  // namespace vk
