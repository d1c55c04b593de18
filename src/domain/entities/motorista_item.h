#pragma once

#include <QString>

#include <optional>

namespace vk {

// A truck driver of the register.
struct MotoristaItem {
    qint64 id = 0;
    QString nome;
    std::optional<QString> cpf;
    std::optional<QString> telefone;
    std::optional<QString> placaVeiculoPadrao;

    bool operator==(const MotoristaItem&) const = default;
};

}  // namespace vk
