#pragma once

#include <QString>

namespace vk {

// A yes/no question ("pergunta") a controller asks through its screen: each text under its own
// name, so no caller can hand the two answers over in the other order. `destrutiva` draws the
// yes in the warning colour (a deletion, a cancellation).
//   const Pergunta pergunta{QStringLiteral("Novo ticket"), texto, QStringLiteral("Criar novo"),
//                           QStringLiteral("Cancelar")};
struct Pergunta {
    QString titulo;
    QString texto;
    QString sim;
    QString nao;
    bool destrutiva = false;
};

}  // namespace vk
