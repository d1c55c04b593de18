#pragma once

#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// One video recorder of this workstation's register (its cameras watch the scale's panel and
// the weighing platform). Kept only on this machine; the password lives apart, in the
// secure storage.
struct DvrConfig {
    QString id;
    QString nome;
    QString ip;
    QString usuario = QStringLiteral("admin");
    int canalTara = 1;
    int canalBruto = 2;
    std::optional<QString> prefixoRede;
    bool streamLeve = false;

    bool operator==(const DvrConfig&) const = default;

    // The same record with the stream kind replaced (the pickers show the lighter substream).
    DvrConfig copyWith(std::optional<bool> novoStreamLeve = std::nullopt) const {
        DvrConfig copy = *this;
        if (novoStreamLeve) copy.streamLeve = *novoStreamLeve;
        return copy;
    }

    // All eight keys: the channels as numbers, the prefix as text or null, the flag as a boolean.
    JsonObject toJson() const;
    // Never fails: a missing user reads "admin", a channel that is no integer its default, a
    // light stream anything but the boolean true false.
    static DvrConfig fromJson(const JsonObject& map);
};

// What the registration dialog answers on a save: the stored record and the password exactly
// as typed.
struct DvrCadastroResultado {
    DvrConfig dvr;
    QString senha;
};

}  // namespace vk
