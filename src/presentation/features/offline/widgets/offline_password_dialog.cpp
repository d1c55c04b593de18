/*
 * Asks for the offline password and carries it to the code that opens offline mode. The
 * constructor builds the base dialog around one password field and a hidden error line, and every
 * way of accepting goes through submit(), which stores the text before it closes.
 * showOfflinePasswordDialog waits for that close and reads the stored text. promptOfflineEntry
 * wraps the wait in the callbacks OfflineAccessLauncher runs, each checking that the screen still
 * lives.
 */
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "core/async/owned_task.h"

#include "presentation/widgets/app_icon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace vk {

namespace offline_password_dialog_detail {

const QColor kAccent(0x3B, 0x82, 0xF6);

VarkenDialogOptions passwordOptions(QWidget* content) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Acessar offline");
    options.message = QStringLiteral("Digite a senha do modo offline para continuar.");
    options.icon = appIcon(AppIcon::shield, kAccent, 28);
    options.accentColor = kAccent;
    options.details = new VarkenDialogDetailCard(kAccent, content);
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Entrar"), true, true, false}};
    return options;
}

// The field and the error line go back through the reference parameters, so the dialog's members
// point at them as soon as the options are made.
QWidget* passwordContent(QLineEdit*& field, QLabel*& error) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Senha do modo offline"), content);
    caption->setProperty("vkText", QStringLiteral("inputLabel"));
    column->addWidget(caption);
    field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("offlinePasswordField"));
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(caption->text());
    field->setMinimumHeight(40);
    caption->setBuddy(field);
    column->addWidget(field);
    error = new QLabel(content);
    error->setObjectName(QStringLiteral("offlinePasswordError"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    error->hide();
    column->addWidget(error);
    return content;
}

}  // namespace offline_password_dialog_detail

namespace opd_detail = offline_password_dialog_detail;

OfflinePasswordDialog::OfflinePasswordDialog(QWidget* parent)
    : VarkenDialog(VarkenDialogOptions{}, parent, DeferBuild{}) {
    // The base starts with empty options and a deferred build because m_field and m_error get
    // their nullptr initialisers only after the base constructor. Content made any earlier would
    // have its pointers wiped.
    mutableOptions() = opd_detail::passwordOptions(opd_detail::passwordContent(m_field, m_error));
    build();
    setObjectName(QStringLiteral("offlinePasswordDialog"));
    setBarrierDismissible(false);
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toBool())
            submit();
        else
            closeWith(action);
    });
    // textEdited fires for the operator's typing and not for setText, so a refusal stays until the
    // text is corrected by hand.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_error->clear();
        m_error->hide();
    });
    // Enter in the field submits through the field itself; "Entrar" stays the default a screen
    // reader announces, and takes Enter where no field answers it.
    connect(m_field, &QLineEdit::returnPressed, this, &OfflinePasswordDialog::submit);
    m_field->setFocus(Qt::OtherFocusReason);
}

QString OfflinePasswordDialog::errorText() const {
    // isHidden() tells whether the label itself was hidden, so the answer holds even while the
    // dialog is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void OfflinePasswordDialog::submit() {
    const QString text = m_field->text();
    // Trimming serves only this check: " abc " is accepted and returned with its spaces.
    if (text.trimmed().isEmpty()) {
        m_error->setText(QStringLiteral("Informe a senha do modo offline."));
        m_error->show();
        return;
    }
    m_result = text;
    // passwordOptions puts "Entrar" last, so both Enter and the button close with that action.
    // m_result is set first because the waiter reads it after the close.
    closeWith(actionButtons().isEmpty() ? VarkenDialogAction{} : options().actions.last());
}

OwnedTask<std::optional<QString>> showOfflinePasswordDialog(QWidget* context) {
    QPointer<OfflinePasswordDialog> dialog = new OfflinePasswordDialog(context);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    // The parent can destroy the dialog during the wait; that counts as a cancel.
    if (!dialog) co_return std::nullopt;
    const std::optional<QString> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

OwnedTask<void> promptOfflineEntry(QWidget* context, std::function<void(const QString&)> onMessage) {
    QPointer<QWidget> screen(context);
    OfflineAccessLauncher::Prompt prompt;
    prompt.askPassword = [screen]() -> QCoro::Task<std::optional<QString>> {
        // The lambda is no coroutine itself, so the empty answer needs a small one, which captures
        // nothing and can outlive its closure.
        if (!screen) return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return showOfflinePasswordDialog(screen);
    };
    prompt.stillShown = [screen] { return !screen.isNull(); };
    prompt.onMessage = [screen, onMessage = std::move(onMessage)](const QString& text) {
        if (screen && onMessage) onMessage(text);
    };
    co_await OfflineAccessLauncher::promptAndEnter(std::move(prompt));
}

OfflineAccessLauncher::EntryHook offlineEntryHookFor(QWidget* screen) {
    QPointer<QWidget> guarded(screen);
    return [guarded](std::function<void(const QString&)> onMessage) -> QCoro::Task<void> {
        // A hook run after the screen is gone passes null, and stillShown then answers false.
        return promptOfflineEntry(guarded, std::move(onMessage));
    };
}

}  // namespace vk
