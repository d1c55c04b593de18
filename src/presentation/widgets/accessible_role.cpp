#include "presentation/widgets/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace vk {

namespace accessible_role_detail {

constexpr const char* kRole = "vkAccessibleRole";

// Qt asks its factories for each class of an object, its own first: a widget given a role
// answers with it whatever its class.
QAccessibleInterface* withGivenRole(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRole);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace accessible_role_detail

void giveAccessibleRole(QWidget* control, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(&accessible_role_detail::withGivenRole);
        return true;
    }();
    Q_UNUSED(installed);
    control->setProperty(accessible_role_detail::kRole, static_cast<int>(role));
    // A name or a description given before was told to Qt's accessibility, which then made and
    // kept the face of a plain widget: that one goes, so the next reader gets the role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control);
        made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace vk
