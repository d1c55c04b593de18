#include "presentation/widgets/field_action_key.h"

#include <QAction>

namespace vk {

void giveFieldActionKey(QAction* action, const QString& words, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setText(words);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(words, key.toString(QKeySequence::NativeText)));
}

}  // namespace vk
