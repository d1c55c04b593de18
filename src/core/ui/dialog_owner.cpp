#include "core/ui/dialog_owner.h"

#include <QObject>
#include <QWidget>

namespace vk {

void closeWithOwner(QWidget* dialog, QObject* owner) {
    if (!dialog || !owner || owner == dialog || owner == dialog->parent()) return;
    // Not deleted in the owner's own `destroyed`: the owner is half gone then, and a dialog that
    // gives its focus back on closing would hand it into it.
    QObject::connect(owner, &QObject::destroyed, dialog, &QObject::deleteLater);
}

}  // namespace vk
