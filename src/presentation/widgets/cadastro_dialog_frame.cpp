/*
 * Builds a dialog's title and scrolling column and returns the pieces for the caller to fill; the
 * dialog owns the widgets.
 */
#include "presentation/widgets/cadastro_dialog_frame.h"
#include "core/ui/page_scroll_area.h"

#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

CadastroDialogFrame cadastroDialogFrame(QDialog* dialog, int largura, const QMargins& margens, int espaco,
                                        double titleScale) {
    CadastroDialogFrame frame;
    frame.outer = new QVBoxLayout(dialog);
    // The window title is read once, so it must be set before this call.
    auto* title = new QLabel(dialog->windowTitle(), dialog);
    QFont big = title->font();
    // A 10 pt font at 1.25 becomes 12.5 pt.
    big.setPointSizeF(big.pointSizeF() * titleScale);
    big.setBold(true);
    title->setFont(big);
    frame.outer->addWidget(title);

    auto* scroll = new PageScrollArea(dialog);
    frame.scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    frame.box = new QWidget(scroll);
    frame.box->setFixedWidth(largura);
    frame.column = new QVBoxLayout(frame.box);
    frame.column->setContentsMargins(margens);
    frame.column->setSpacing(espaco);
    scroll->setWidget(frame.box);
    // The stretch gives the scroll area the spare height, keeping rows added later at the bottom.
    frame.outer->addWidget(scroll, 1);
    return frame;
}

}  // namespace vk
