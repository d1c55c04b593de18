/*
 * Asks whether to apply a staged update: it builds a scrolling text block, hands it to the shared
 * dialog as its details and suspends until the answer comes back.
 */
#include "presentation/widgets/update_apply_pending_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

namespace vk {

// title and body come by value, so the coroutine's frame holds its own copies across the co_await.
OwnedTask<bool> showApplyPendingUpdateDialog(QWidget* context, QString title, QString body) {
    if (!context) co_return false;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = title;
    // The notes can be long: the text scrolls inside the dialog.
    auto* scroll = new PageScrollArea;
    scroll->setObjectName(QStringLiteral("applyPendingScroll"));
    // The label follows the scroll area's width, which lets the word wrap work instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The text sits on the dialog itself, not on a field-coloured box.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* text = new QLabel(body);
    text->setObjectName(QStringLiteral("applyPendingText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The scroll area takes ownership of the label.
    scroll->setWidget(text);
    options.details = scroll;
    options.detailsMaxHeight = 320;
    options.actions = {VarkenDialogAction{QStringLiteral("DEPOIS"), false, false, false},
                       VarkenDialogAction{QStringLiteral("ATUALIZAR"), true, true, false}};
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::normal, false);
    // An answer without a value counts as no.
    co_return answer.isValid() && answer.toBool();
}

}  // namespace vk
