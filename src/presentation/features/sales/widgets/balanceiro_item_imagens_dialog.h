#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace vk {

class VarkenDialog;

// "Imagens — " and the item's label: the "Painel" and "Plataforma" photos that were loaded,
// scaled to fit in a scrolling column, and "Fechar". Shown, not waited for; it deletes itself
// once closed.
VarkenDialog* showBalanceiroItemImagensDialog(QWidget* context, const QString& label,
                                              const std::optional<QByteArray>& painel,
                                              const std::optional<QByteArray>& plataforma);

}  // namespace vk
