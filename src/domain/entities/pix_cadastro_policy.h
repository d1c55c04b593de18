#pragma once

// The company-wide rule for how complete a payee's registration must be before money goes to
// it: for the address, the photo and the document file, whether a payee may be kept without it
// and whether the operator is warned when it is missing. Read tolerantly from the server (nested
// or flat keys, booleans written many ways); the last policy read is kept process-wide so the
// payee form can start from it synchronously.
#include "core/json/json_object.h"

#include <QVariant>

#include <optional>

namespace vk {

struct PixCadastroFieldPolicy {
    bool aceitarSem = true;  // acceptable without this item
    bool avisar = false;     // warn when missing and acceptable without it

    static PixCadastroFieldPolicy fromJson(const std::optional<JsonObject>& json);
    JsonObject toJson() const;
    // A boolean as the server may spell it; anything unreadable gives the fallback.
    static bool toBool(const QVariant& value, bool fallback);

    bool operator==(const PixCadastroFieldPolicy&) const = default;
};

struct PixCadastroPolicy {
    PixCadastroFieldPolicy endereco;
    PixCadastroFieldPolicy foto;
    PixCadastroFieldPolicy documento;

    // Never fails: none, an empty map or an unknown shape give the default policy.
    static PixCadastroPolicy fromJson(const std::optional<JsonObject>& json);
    JsonObject toJson() const;
    // The flat body the server takes when the policy is saved.
    JsonObject toApiPayload() const;
    PixCadastroPolicy copyWith(std::optional<PixCadastroFieldPolicy> endereco = std::nullopt,
                               std::optional<PixCadastroFieldPolicy> foto = std::nullopt,
                               std::optional<PixCadastroFieldPolicy> documento = std::nullopt) const;

    bool operator==(const PixCadastroPolicy&) const = default;
};

// The last policy read from or saved to the server. Nothing clears it.
class PixCadastroPolicyCache {
  public:
    static PixCadastroPolicy cached();
    static bool loaded();
    static void store(const PixCadastroPolicy& policy);
    // Tests only: back to the default policy, not loaded.
    static void resetForTests();
};

}  // namespace vk
