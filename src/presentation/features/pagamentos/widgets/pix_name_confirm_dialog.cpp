/*
 * Shows a payee's name in the form returned by normalizeNameForSave and holds back confirmation
 * until a countdown has run out. showEvent starts a one-second ticker, tick lowers m_secondsLeft,
 * and render turns that number into the status text, its tint and the confirm button's label and
 * state. The action handler tests ready() as well, so the wait does not rest on the disabled
 * button alone. confirmarNomeTitularPixCountdown opens the dialog, waits for it to finish and
 * reduces the outcome to a bool.
 */
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/quiet_text.h"
#include "utils/payment_beneficiary_rules.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace pix_name_confirm_dialog_detail {

VarkenDialogOptions nameConfirmOptions() {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Confirme o nome do titular");
    options.message = QStringLiteral("O nome do cadastro deve ser igual ao nome do titular da chave PIX.");
    // The order matters: cancelButton() takes the button at 0 and confirmButton() the one at 1. So
    // do the values, since confirmed() reads the chosen one as a bool. The "(3)" is rewritten when
    // the constructor calls render().
    options.actions = {{QStringLiteral("Cancelar"), false, false, false},
                       {QStringLiteral("Aguarde (3)"), true, true, false}};
    return options;
}

}  // namespace pix_name_confirm_dialog_detail

PixNameConfirmDialog::PixNameConfirmDialog(const QString& fullName, QWidget* parent)
    : VarkenDialog(pix_name_confirm_dialog_detail::nameConfirmOptions(), parent, DeferBuild{}) {
    setObjectName(QStringLiteral("pixNameConfirmDialog"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* caption = new QLabel(QStringLiteral("Nome informado no cadastro"), content);
    QFont captionFont = caption->font();
    captionFont.setWeight(QFont::Bold);
    caption->setFont(captionFont);
    column->addWidget(caption);

    auto* frame = new QFrame(content);
    frame->setObjectName(QStringLiteral("pixNameFrame"));
    frame->setStyleSheet(QStringLiteral("#pixNameFrame { border: 2px solid %1; border-radius: 10px; }")
                             .arg(quietTextColor(palette()).name()));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(14, 14, 14, 14);
    m_name = new QLabel(PaymentBeneficiaryRules::normalizeNameForSave(fullName), frame);
    m_name->setObjectName(QStringLiteral("pixNameValue"));
    // A name with angle brackets must appear as typed, not be read as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setWordWrap(true);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(22);
    nameFont.setWeight(QFont::Bold);
    m_name->setFont(nameFont);
    frameLayout->addWidget(m_name);
    column->addWidget(frame);

    m_strip = new QFrame(content);
    m_strip->setObjectName(QStringLiteral("pixNameStatus"));
    auto* stripLayout = new QVBoxLayout(m_strip);
    stripLayout->setContentsMargins(10, 8, 10, 8);
    m_status = new QLabel(m_strip);
    m_status->setWordWrap(true);
    stripLayout->addWidget(m_status);
    column->addWidget(m_strip);

    // The content has to be in the options before build(), and render() below needs the buttons in
    // place to set their state.
    mutableOptions().details = content;
    build();
    setBarrierDismissible(false);
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toBool() && !ready()) return;
        closeWith(action);
    });

    // As wide as the window it covers allows: a 200 % screen is narrower than the 520 it asks for.
    const int host = varkenHostWidth(parentWidget());
    // With a host 1000 wide, 920 is clamped to 720. With 400 the clamp gives 520, but the margins
    // leave 344, which wins. With 300 they leave 244, so the floor of 260 applies.
    setMinimumWidth(
        std::max(260, std::min(std::clamp(static_cast<int>(host * 0.92), 520, 720), host - 2 * 28)));
    render();
}

QPushButton* PixNameConfirmDialog::confirmButton() const {
    const QList<QPushButton*> buttons = actionButtons();
    return buttons.size() > 1 ? buttons.at(1) : nullptr;
}

QPushButton* PixNameConfirmDialog::cancelButton() const {
    const QList<QPushButton*> buttons = actionButtons();
    return buttons.isEmpty() ? nullptr : buttons.at(0);
}

void PixNameConfirmDialog::showEvent(QShowEvent* event) {
    VarkenDialog::showEvent(event);
    // Shown again after being hidden, the dialog resumes the count where it stood; once ready, it
    // starts no ticker.
    if (!m_ticker.isActive() && !ready()) m_ticker.start(Clock::instance(), 1000, [this] { tick(); });
}

void PixNameConfirmDialog::tick() {
    // Hidden time does not count: the ticker stops without taking a second off.
    if (!isVisible()) {
        m_ticker.stop();
        return;
    }
    // From 3, the ticks give 2, 1 and then 0, so the button wakes on the third.
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        render();
        return;
    }
    m_secondsLeft = 0;
    m_ticker.stop();
    render();
}

void PixNameConfirmDialog::render() {
    const bool isReady = ready();
    m_status->setText(isReady
                          ? QStringLiteral("Confirme se o nome acima está correto antes de salvar.")
                          : QStringLiteral("Aguarde %1 s para habilitar a confirmação.").arg(m_secondsLeft));
    // Faint tints that read over both looks.
    m_strip->setStyleSheet(QStringLiteral("#pixNameStatus { background: %1; border-radius: 8px; }")
                               .arg(isReady ? QStringLiteral("rgba(25, 118, 210, 0.14)")
                                            : QStringLiteral("rgba(245, 124, 0, 0.16)")));
    if (QPushButton* confirm = confirmButton()) {
        confirm->setEnabled(isReady);
        confirm->setText(isReady ? QStringLiteral("Confirmo o nome")
                                 : QStringLiteral("Aguarde (%1)").arg(m_secondsLeft));
    }
}

OwnedTask<bool> confirmarNomeTitularPixCountdown(QWidget* context, QString fullName) {
    QPointer<PixNameConfirmDialog> dialog = new PixNameConfirmDialog(fullName, context);
    // The dialog must outlive its closing, because confirmed() is read afterwards; deleteLater()
    // then disposes of it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // The QPointer is null if the dialog was deleted during the wait, for instance with its
    // parent; that counts as not confirmed.
    const bool confirmed = finished && dialog && dialog->confirmed();
    if (dialog) dialog->deleteLater();
    co_return confirmed;
}

}  // namespace vk
