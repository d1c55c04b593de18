#pragma once

#include <QMargins>

class QDialog;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace vk {

// The frame the driver and truck register ("cadastro") dialogs and the finalize dialogs share: the
// dialog's title in bold type `titleScale` times the font's size, and under it a frameless scroll
// area whose fixed-width column holds the fields. The actions row goes into `outer`, under the
// scroll area.
struct CadastroDialogFrame {
    QVBoxLayout* outer = nullptr;
    QWidget* box = nullptr;
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = nullptr;
};

CadastroDialogFrame cadastroDialogFrame(QDialog* dialog, int largura, const QMargins& margens, int espaco,
                                        double titleScale = 1.25);

}  // namespace vk
