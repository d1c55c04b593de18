#pragma once

#include <QString>

#include <optional>

namespace vk {

// The Material icon name of an expense category or sub-type: from its stored icon code (a
// Portuguese sub-type code or the icon's own name, matched whole after trimming and lower
// casing), else from words in its name ("Seguro do veículo", "Água e esgoto"), else "category".
QString despesaIconePorCodigo(const std::optional<QString>& codigo, const QString& nome);

// How many codes the table knows (every one distinct).
int despesaIconeCodeCount();

}  // namespace vk
