/*
 * Lets the user pick one payment option of a payee, edit its key or add a new one, and gives the
 * choice back as a PayeeOptionAnswer. WidgetPayeeOptionPrompts turns the rows into entries,
 * showPayeeOptionDialog opens the dialog and waits, and each button ends it through finish. An
 * option is known only by its position, so entries and rows must keep the same order from start to
 * end.
 */
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "presentation/widgets/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

// Builds one line per entry and wires each button to an answer that closes the dialog. An empty
// list is allowed: only the title and, with canAdd, the add button remain.
PayeeOptionDialog::PayeeOptionDialog(QString title, QList<PayeeOptionEntry> entries, bool canAdd,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("payeeOptionDialog"));
    setWindowTitle(title);
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->setSpacing(4);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("payeeOptionTitle"));
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    heading->setFont(font);
    root->addWidget(heading);
    root->addSpacing(8);
    for (int i = 0; i < entries.size(); ++i) {
        auto* line = new QHBoxLayout;
        auto* option = new QPushButton(entries[i].label, this);
        option->setObjectName(QStringLiteral("payeeOption_") + QString::number(i));
        option->setFlat(true);
        option->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 10px;"));
        option->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, as the loop variable is gone by the time of the click.
        // The third entry answers chose(2).
        connect(option, &QPushButton::clicked, this, [this, i] { finish(PayeeOptionAnswer::chose(i)); });
        line->addWidget(option, 1);
        if (entries[i].editable) {
            auto* edit = new QToolButton(this);
            edit->setObjectName(QStringLiteral("payeeOptionEdit_") + QString::number(i));
            setButtonAppIcon(edit, AppIcon::edit, QStringLiteral("Editar chave"), 18);
            edit->setAutoRaise(true);
            connect(edit, &QToolButton::clicked, this, [this, i] { finish(PayeeOptionAnswer::editKey(i)); });
            line->addWidget(edit);
        }
        root->addLayout(line);
        // The keyboard starts on the first option instead of wherever the tab order would put it.
        if (i == 0) option->setFocus();
    }
    if (canAdd) {
        auto* add = new QPushButton(QStringLiteral("Adicionar chave PIX"), this);
        add->setObjectName(QStringLiteral("payeeOptionAdd"));
        add->setFlat(true);
        add->setIcon(appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 18));
        add->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 10px;"));
        connect(add, &QPushButton::clicked, this, [this] { finish(PayeeOptionAnswer::addKey()); });
        root->addWidget(add);
    }
    setMinimumWidth(420);
}

// Measured at the width the window will have, not at the narrower width its hint guesses for
// the wrapped title (which left the title a line taller than it is).
QSize PayeeOptionDialog::sizeHint() const {
    // With a hinted width of 300 the minimum of 420 wins, and the height is then measured for 420.
    const int width = std::max(QDialog::sizeHint().width(), minimumWidth());
    const int height = heightForWidth(width);
    // heightForWidth gives -1 when the layout's height does not depend on its width; the ordinary
    // hint serves then.
    return {width, height > 0 ? height : QDialog::sizeHint().height()};
}

// Stores the answer before accept, because closing wakes the coroutine that reads it. Escape or
// the window's close button never come through here and leave the default answer.
void PayeeOptionDialog::finish(PayeeOptionAnswer answer) {
    m_answer = answer;
    accept();
}

// The caller gets a default answer both when the dialog is dismissed and when it is destroyed
// along with its window during the wait.
OwnedTask<PayeeOptionAnswer> showPayeeOptionDialog(QWidget* over, QString title,
                                                   QList<PayeeOptionEntry> entries, bool canAdd) {
    QPointer<PayeeOptionDialog> dialog =
        new PayeeOptionDialog(std::move(title), std::move(entries), canAdd, over ? over->window() : nullptr);
    closeWithOwner(dialog, over);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    PayeeOptionAnswer answer;
    // Still alive, so the answer can be read; deleteLater waits until any signal handler of the
    // dialog has returned.
    if (dialog) {
        answer = dialog->answer();
        dialog->deleteLater();
    }
    co_return answer;
}

// Gives one entry per row in the same order and skips none, so an index answered by the dialog can
// be used directly on the options.
QList<PayeeOptionEntry> payeeOptionEntries(const QList<QVariantMap>& options) {
    QList<PayeeOptionEntry> entries;
    for (const QVariantMap& row : options) {
        // A bank row never gets the pencil, whatever its key type says; any other row gets it only
        // if its key type may be edited.
        const bool editable =
            !payee_payout::isBankRow(row) &&
            payee_payout::pixTipoEditavel(payee_payout::partyField(row, {QStringLiteral("tipo_chave_pix")}));
        entries.append(PayeeOptionEntry{PayeeOptionChooser::optionLabel(row), editable});
    }
    return entries;
}

QCoro::Task<PayeeOptionAnswer> WidgetPayeeOptionPrompts::askPaymentOption(QString title,
                                                                          QList<QVariantMap> options,
                                                                          bool canAdd) {
    // The window is held by a QPointer, so once it is gone the question counts as unanswered and
    // no dialog opens.
    if (!m_over) co_return PayeeOptionAnswer{};
    QWidget* over = m_over.data();
    const QList<PayeeOptionEntry> entries = payeeOptionEntries(options);
    co_return co_await showPayeeOptionDialog(over, std::move(title), entries, canAdd);
}

QCoro::Task<std::optional<QVariantMap>> WidgetPayeeOptionPrompts::showPixForm(
    PayeeRegisterUi::PixFormRequest request) {
    PayeeRegisterUi* ui = m_payees;
    // Without a register or a window there is no form to show, and the caller gets the same empty
    // result as from a form that returned nothing.
    if (!ui || !m_over) co_return std::nullopt;
    QWidget* over = m_over.data();
    const std::optional<JsonObject> form = co_await ui->showPixForm(over, std::move(request));
    if (!form) co_return std::nullopt;
    co_return form->toVariantMap();
}

void WidgetPayeeOptionPrompts::showSnack(const QString& message, int durationMs) {
    // A message for a window that no longer exists is dropped.
    if (m_over) SnackBar::show(m_over.data(), message, durationMs);
}

}  // namespace vk
