#pragma once

#include <QMargins>

class QDialog;
class QVBoxLayout;
class QWidget;

namespace vk {

// The frame the driver and truck register ("cadastro") dialogs share: the dialog's title in
// large bold type, and under it a frameless scroll area whose fixed-width column holds the
// fields. The actions row goes into `outer`, under the scroll area.
struct CadastroDialogFrame {
    QVBoxLayout* outer = nullptr;
    QWidget* box = nullptr;
    QVBoxLayout* column = nullptr;
};

CadastroDialogFrame cadastroDialogFrame(QDialog* dialog, int largura, const QMargins& margens, int espaco);

}  // namespace vk
