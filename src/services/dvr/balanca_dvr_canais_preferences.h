#pragma once

#include <QString>

#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The scale's own camera channels for operation photos (the scale panel and the weighing
// platform), in the preference store. A key is absent or holds a channel of 1 or more.
class BalancaDvrCanaisPreferences {
  public:
    static inline const QString kCanalPainel = QStringLiteral("balanca_dvr_canal_painel");
    static inline const QString kCanalPlataforma = QStringLiteral("balanca_dvr_canal_plataforma");

    // The stored channel; none when absent, unreadable or below 1.
    static QCoro::Task<std::optional<int>> carregarCanalPainel();
    static QCoro::Task<std::optional<int>> carregarCanalPlataforma();
    // Stores the channel; none or a value below 1 removes the key.
    static QCoro::Task<void> salvarCanalPainel(std::optional<int> canal);
    static QCoro::Task<void> salvarCanalPlataforma(std::optional<int> canal);
    // Without profiles: the two settings, a missing one taken from the active recorder's tare
    // (panel) or gross (platform) channel when that is 1 or more.
    static QCoro::Task<BalancaDvrCanaisResolvido> resolverCanais();
};

}  // namespace vk
