#include "core/ui/dialog_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace vk {

namespace {

class EscapePresses : public QObject {
  public:
    EscapePresses(QWidget* host, QAbstractButton* cancel) : QObject(host), m_cancel(cancel) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible()) m_cancel->click();
        return true;
    }

  private:
    QPointer<QAbstractButton> m_cancel;
};

// QObject::receivers is protected; a member pointer taken through a subclass reaches it on any
// object without pretending the object is of that subclass.
struct ReturnPressedListeners : QObject {
    using QObject::receivers;
};

}  // namespace

bool fieldAnswersEnter(const QWidget* focused) {
    const auto* edit = qobject_cast<const QLineEdit*>(focused);
    if (!edit) return false;
    const auto receivers = &ReturnPressedListeners::receivers;
    return (edit->*receivers)(SIGNAL(returnPressed())) > 0;
}

void escapePresses(QWidget* host, QAbstractButton* cancel) {
    if (!host) return;
    host->installEventFilter(new EscapePresses(host, cancel));
}

}  // namespace vk
