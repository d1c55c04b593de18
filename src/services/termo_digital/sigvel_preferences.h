#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// This computer's preferred signing tablet, in the preference store (per computer, not per user
// or company). The writes answer whether the preference file took them; when it did not, the
// previous choice is put back in memory, so what the signing dialog reads is what the page shows.
class SigvelPreferences {
  public:
    static inline const QString kDeviceUuid = QStringLiteral("sigvel_target_device_uuid");
    static inline const QString kDeviceNome = QStringLiteral("sigvel_target_device_nome");

    // A blank identifier clears; a blank name removes the name entry.
    static QCoro::Task<bool> salvarPreferido(QString deviceUuid, std::optional<QString> nome = std::nullopt);
    static QCoro::Task<bool> limpar();
    static QCoro::Task<std::optional<QString>> carregarDeviceUuid();
    static QCoro::Task<std::optional<QString>> carregarDeviceNome();
};

}  // namespace vk
