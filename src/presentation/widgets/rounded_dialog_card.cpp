/*
 * Makes a dialog frameless, rounds its window and fills it edge to edge with a card of the same
 * radius, which is returned to hold the content.
 */
#include "presentation/widgets/rounded_dialog_card.h"

#include "core/ui/window_shape.h"

#include <QDialog>
#include <QFrame>
#include <QVBoxLayout>

namespace vk {

QFrame* makeRoundedDialogCard(QDialog* dialog, int radius) {
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    roundWindowCorners(dialog, radius);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(dialog);
    // The style sheet selects by this name, so frames placed inside the card do not take its
    // background and corners.
    card->setObjectName(QStringLiteral("roundedDialogCard"));
    const QColor window = dialog->palette().color(QPalette::Window);
    card->setStyleSheet(QStringLiteral("#roundedDialogCard { background: %1; border-radius: %2px; }")
                            .arg(window.name(QColor::HexArgb))
                            .arg(radius));
    outer->addWidget(card);
    return card;
}

}  // namespace vk
