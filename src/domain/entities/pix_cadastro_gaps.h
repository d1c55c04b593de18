#pragma once

// What a payee's registration record lacks against the company's registration policy: for the
// address, the photo and the document file, whether the lack stops a purchase or is only
// pointed out. The presence rules read the record as the server returns it.
#include "core/json/json_object.h"
#include "domain/entities/pix_cadastro_policy.h"

#include <optional>

namespace vk {

struct PixCadastroGaps {
    bool enderecoBloqueia = false;
    bool fotoBloqueia = false;
    bool documentoBloqueia = false;
    bool enderecoAvisa = false;
    bool fotoAvisa = false;
    bool documentoAvisa = false;

    // No record counts as lacking all three.
    static PixCadastroGaps evaluate(const PixCadastroPolicy& policy,
                                    const std::optional<JsonObject>& usuario);
    static bool documentoPresente(const std::optional<JsonObject>& usuario);
    static bool fotoPresente(const std::optional<JsonObject>& usuario);
    static bool enderecoPresente(const std::optional<JsonObject>& usuario);

    bool hasAny() const {
        return enderecoBloqueia || fotoBloqueia || documentoBloqueia || enderecoAvisa || fotoAvisa ||
               documentoAvisa;
    }
    bool hasBlocking() const { return enderecoBloqueia || fotoBloqueia || documentoBloqueia; }
    bool enderecoFalta() const { return enderecoBloqueia || enderecoAvisa; }
    bool fotoOuDocumentoFalta() const {
        return fotoBloqueia || fotoAvisa || documentoBloqueia || documentoAvisa;
    }

    bool operator==(const PixCadastroGaps&) const = default;
};

}  // namespace vk
