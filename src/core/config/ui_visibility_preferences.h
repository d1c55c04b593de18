#pragma once

#include <qcoro/qcorotask.h>

namespace vk {

// Two display flags of this workstation, kept in the local configuration file: whether the
// operation screens show money values, and whether the order details show totals and
// profit. Both are shown until a stored "false" (or any text other than "true") hides them.
class UiVisibilityPreferences {
  public:
    // Reads both keys once per process; a missing or blank value keeps the flag as it is.
    static QCoro::Task<void> ensureLoaded();
    static QCoro::Task<void> setOperacoesValoresMonetariosVisiveis(bool visible);
    static QCoro::Task<void> setPedidosDetalheTotaisLucroVisiveis(bool visible);

    // The flags in memory (read them after ensureLoaded).
    static bool operacoesValoresMonetariosVisiveis();
    static bool pedidosDetalheTotaisLucroVisiveis();
    static bool isLoaded();

    static void resetForTests();
};

}  // namespace vk
