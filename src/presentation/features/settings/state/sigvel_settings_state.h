#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// A tablet that the signing service sees online; every value as text, trimmed.
struct SigvelTablet {
    QString deviceUuid;
    QString nome;
    QString usuario;
    QString ultimoVisto;

    static SigvelTablet fromJson(const JsonObject& row);
    bool operator==(const SigvelTablet&) const = default;
};

// The page of this computer's preferred signing tablet.
struct SigvelSettingsState {
    bool carregando = true;
    bool salvando = false;
    std::optional<QString> erro;
    QList<SigvelTablet> tablets;
    std::optional<QString> preferidoUuid;
    std::optional<QString> preferidoNome;

    bool operator==(const SigvelSettingsState&) const = default;
};

}  // namespace vk
