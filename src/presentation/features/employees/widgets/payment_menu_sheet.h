#pragma once

#include <functional>

class QWidget;

namespace vk {

// The payment's ("pagamento") menu, a sheet at the bottom of the window with "Editar pagamento" and "Excluir
// pagamento". The sheet closes before the chosen action runs; closing it otherwise does nothing.
void abrirMenuPagamento(QWidget* anchor, std::function<void()> editar, std::function<void()> excluir);

}  // namespace vk
