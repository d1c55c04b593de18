#pragma once

#include <QString>

#include <optional>

namespace vk {

// The recorder registration form.
struct DvrCadastroState {
    QString nome = QStringLiteral("DVR Intelbras");
    QString ip;
    QString usuario = QStringLiteral("admin");
    QString senha;
    QString prefixoRede;
    int canalTara = 1;
    int canalBruto = 2;
    bool streamLeve = false;
    // The registration being edited; none for a new one.
    std::optional<QString> editandoId;
    bool salvando = false;

    bool operator==(const DvrCadastroState&) const = default;
};

}  // namespace vk
