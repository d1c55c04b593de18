#pragma once

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// Two display flags of this workstation, kept in the local configuration file: whether the
// operation screens show money values, and whether the order details show totals and
// profit. Both are shown until a stored "false" (or any text other than "true") hides them.
class UiVisibilityPreferences {
  public:
    // Reads both keys once per process; a missing or blank value keeps the flag as it is.
    static QCoro::Task<void> ensureLoaded();
    // Answer whether the file took the change; when not, the old value stays in force.
    static QCoro::Task<bool> setOperacoesValoresMonetariosVisiveis(bool visible);
    static QCoro::Task<bool> setPedidosDetalheTotaisLucroVisiveis(bool visible);

    // The flags in memory (read them after ensureLoaded).
    static bool operacoesValoresMonetariosVisiveis();
    static bool pedidosDetalheTotaisLucroVisiveis();
    static bool isLoaded();
    // The settings themselves, for screens that follow their change signal.
    static Setting<bool>& operacoesValoresMonetariosVisiveisSetting();
    static Setting<bool>& pedidosDetalheTotaisLucroVisiveisSetting();

    static void resetForTests();
};

}  // namespace vk
