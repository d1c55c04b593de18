#include "presentation/widgets/field_action_key.h"

#include <QAction>

namespace vk {

void giveFieldActionKey(QAction* action, const QString& words, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setText(words);
    // The arrows by their marks: Qt spells them in English.
    QString written = key.toString(QKeySequence::NativeText);
    written.replace(QStringLiteral("Down"), QStringLiteral("↓"))
        .replace(QStringLiteral("Up"), QStringLiteral("↑"));
    action->setToolTip(QStringLiteral("%1 (%2)").arg(words, written));
}

}  // namespace vk
