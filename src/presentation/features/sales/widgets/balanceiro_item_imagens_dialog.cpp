/*
 * Builds a column with a heading and a picture for each photo that is present, and hands it to an
 * information dialog as its scrolling details. The dialog is opened without blocking, so control
 * returns to the caller while it is still on screen.
 */
#include "presentation/features/sales/widgets/balanceiro_item_imagens_dialog.h"

#include "core/ui/varken_dialog.h"
#include "presentation/widgets/decoded_image_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vk {

namespace balanceiro_item_imagens_detail {

void addFoto(QVBoxLayout* column, QWidget* host, const QString& heading, const QByteArray& bytes) {
    auto* title = new QLabel(heading, host);
    title->setObjectName(QStringLiteral("balanceiroImagemTitulo"));
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
    // As wide as the house dialog's body leaves beside its scroll bar, in the camera's proportions.
    DecodedImageView* view = decodedMemoryImage(bytes, host, 1200, 320.0, 197.0);
    // The heading also picks the object name: exactly "Painel" gives the first, and another
    // heading gives the second.
    view->setObjectName(heading == QLatin1String("Painel") ? QStringLiteral("balanceiroImagemPainel")
                                                           : QStringLiteral("balanceiroImagemPlataforma"));
    column->addWidget(view, 0, Qt::AlignHCenter);
}

}  // namespace balanceiro_item_imagens_detail

VarkenDialog* showBalanceiroItemImagensDialog(QWidget* context, const QString& label,
                                              const std::optional<QByteArray>& painel,
                                              const std::optional<QByteArray>& plataforma) {
    namespace d = balanceiro_item_imagens_detail;
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // An absent photo leaves out its heading too. An engaged but empty byte array still gets both
    // widgets.
    if (painel) d::addFoto(column, host, QStringLiteral("Painel"), *painel);
    if (plataforma) d::addFoto(column, host, QStringLiteral("Plataforma"), *plataforma);
    // Takes up the spare height, so a single photo stays at the top of the column.
    column->addStretch(1);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Imagens — ") + label;
    // The house dialog's details scroll the photos: one bar, beside them.
    options.details = host;
    options.detailsMaxHeight = 560;
    options.detailsMinHeight = 360;
    options.actions = {{QStringLiteral("Fechar"), QStringLiteral("fechar"), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("balanceiroItemImagensDialog"));
    // The returned pointer is valid only until the dialog closes, so a caller that keeps it needs
    // a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace vk
