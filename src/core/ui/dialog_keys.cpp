/*
 * Gives dialogs their own handling of Escape and Enter through event filters installed on a host
 * widget. A filter there sees the key presses delivered to the host, including those the focused
 * child left unhandled, so a child that uses the key itself comes first. Once a filter has dealt
 * with a key it consumes it, which keeps QDialog from also rejecting or pressing its default
 * button.
 */
#include "core/ui/dialog_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace vk {

namespace {

class EscapePresses : public QObject {
  public:
    // The host is the parent, so the filter is destroyed with it. The button is held weakly, as it
    // may be deleted earlier.
    EscapePresses(QWidget* host, QAbstractButton* cancel) : QObject(host), m_cancel(cancel) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible()) m_cancel->click();
        // Consumed even when the button could not be clicked; otherwise QDialog would answer
        // Escape with reject().
        return true;
    }

  private:
    QPointer<QAbstractButton> m_cancel;
};

class EnterClicksFocusedButton : public QObject {
  public:
    explicit EnterClicksFocusedButton(QWidget* host) : QObject(host), m_host(host) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad arrives with KeypadModifier and still counts as plain;
        // Ctrl+Return does not and passes on untouched.
        const bool plain = key->modifiers() == Qt::NoModifier ||
                           (key->modifiers() == Qt::KeypadModifier && key->key() == Qt::Key_Enter);
        if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return QObject::eventFilter(watched, event);
        // The key came up from the focused control, which left it: a button's own click (a check
        // box's Enter still goes to the dialog's default).
        QWidget* focused = m_host ? m_host->focusWidget() : nullptr;
        auto* button = qobject_cast<QAbstractButton*>(focused);
        if (!button || !(qobject_cast<QPushButton*>(focused) || qobject_cast<QToolButton*>(focused)) ||
            !m_host->isAncestorOf(button))
            return QObject::eventFilter(watched, event);
        // A disabled button is not clicked, yet the key is still consumed, so the default button
        // does not fire in its place.
        if (button->isEnabled()) button->click();
        return true;
    }

  private:
    QPointer<QWidget> m_host;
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
    // Counts the connections to the signal, so the answer follows connects and disconnects made
    // while the dialog is open.
    return (edit->*receivers)(SIGNAL(returnPressed())) > 0;
}

void escapePresses(QWidget* host, QAbstractButton* cancel) {
    if (!host) return;
    host->installEventFilter(new EscapePresses(host, cancel));
}

void enterClicksFocusedButton(QWidget* host) {
    if (!host) return;
    host->installEventFilter(new EnterClicksFocusedButton(host));
    noAutoDefaultButtons(host);
}

void noAutoDefaultButtons(QWidget* root) {
    if (!root) return;
    // Buttons added later are not covered, as this walks the children that exist now.
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (!button->isDefault()) button->setAutoDefault(false);
}

}  // namespace vk
