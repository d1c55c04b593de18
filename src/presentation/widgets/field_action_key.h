#pragma once

#include <QKeySequence>
#include <QString>

class QAction;

namespace vk {

// An action inside a text field (the picker's icon, a search, a clear) is a button Qt gives no
// key and no Tab stop: a cashier at the keys could never reach it. This gives it `key`, live only
// while the field has the focus (Alt+Down opens the field's picker or search, as a combo box's
// list opens; F3 and F4 stay the whole program's), and says the key where the action is named:
// the tooltip reads "`words` (Alt+↓)". Called again, it replaces both.
void giveFieldActionKey(QAction* action, const QString& words, const QKeySequence& key);

// The keys of the house: the field's picker or search, a new record for the field (the picker's
// "Novo"), and taking back what the field holds (live only while there is something to clear, so
// a dialog's Escape still answers once the field is empty).
inline const QKeySequence kFieldPickerKey{Qt::ALT | Qt::Key_Down};
inline const QKeySequence kFieldNewKey{Qt::CTRL | Qt::Key_N};
inline const QKeySequence kFieldClearKey{Qt::Key_Escape};

}  // namespace vk
