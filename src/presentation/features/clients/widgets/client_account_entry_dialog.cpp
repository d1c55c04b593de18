/*
 * Builds the modal form for one movement on a client's account and hands the resulting balance
 * back through a coroutine. Edits go from the widgets to the ClientAccountEntryController, and its
 * stateChanged signal leads to render(), which copies the state back into the widgets. save() runs
 * the controller's submit() and stores the balance in m_answer before it accepts the dialog. While
 * submitting, the controller can put questions to the user through the prompt methods, which open
 * further dialogs over this one. showClientAccountEntryDialog() opens the form, waits for it to
 * finish, reads the answer and then deletes it.
 */
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace client_account_entry_dialog_detail {

using form_parts::caption;

// Wraps, because the help under the value changes with the state and has to fit the fixed width of
// the form.
QLabel* help(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    return label;
}

}  // namespace client_account_entry_dialog_detail

// The dialog hangs on the parent's top-level window, so that window is the one covered and
// measured in render(); closeWithOwner still gets the widget itself. A null parent gives a dialog
// without an owner window.
ClientAccountEntryDialog::ClientAccountEntryDialog(ContactSummary client, double saldoAtual,
                                                   SalesCurrentAccountOps& dataSource, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    namespace d = client_account_entry_dialog_detail;
    setObjectName(QStringLiteral("clientAccountEntryDialog"));
    setModal(true);
    // The client is moved away here, so the title below is read from the controller. The dialog
    // goes in as the prompts the controller asks through.
    m_controller = new ClientAccountEntryController(std::move(client), saldoAtual, dataSource, *this, this);
    setWindowTitle(m_controller->title());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(8);
    auto* heading = new QLabel(m_controller->title(), this);
    heading->setObjectName(QStringLiteral("clientAccountEntryTitle"));
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    QFont f = heading->font();
    f.setPixelSize(20);
    heading->setFont(f);
    heading->setWordWrap(true);
    outer->addWidget(heading);

    // The fields scroll under the title on a window too short for them (a large scale).
    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    scroll->setObjectName(QStringLiteral("clientAccountEntryScroll"));
    auto* body = new QWidget(scroll);
    body->setFixedWidth(420);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);

    column->addWidget(d::caption(QStringLiteral("Tipo de movimento"), body));
    m_tipo = new QComboBox(body);
    m_tipo->setObjectName(QStringLiteral("clientAccountEntryType"));
    m_tipo->setAccessibleName(QStringLiteral("Tipo de movimento"));
    // The code travels as item data and comes back through currentData(); the label is for
    // display. The first item becomes current before the signal is connected, so the box starts on
    // the first type without calling setTipo.
    for (const auto& t : ClientAccountEntryController::types()) m_tipo->addItem(t.rotulo, t.codigo);
    column->addWidget(m_tipo);

    column->addSpacing(6);
    column->addWidget(d::caption(QStringLiteral("Valor"), body));
    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(6);
    auto* prefix = new QLabel(QStringLiteral("R$ "), body);
    valueRow->addWidget(prefix);
    m_valor = new QLineEdit(body);
    m_valor->setObjectName(QStringLiteral("clientAccountEntryValue"));
    m_valor->setAccessibleName(QStringLiteral("Valor"));
    m_valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    valueRow->addWidget(m_valor, 1);
    column->addLayout(valueRow);
    m_valorHelp = d::help(body);
    m_valorHelp->setObjectName(QStringLiteral("clientAccountEntryValueHelp"));
    column->addWidget(m_valorHelp);

    m_prazoRow = new QWidget(body);
    auto* prazoColumn = new QVBoxLayout(m_prazoRow);
    prazoColumn->setContentsMargins(0, 6, 0, 0);
    prazoColumn->setSpacing(6);
    prazoColumn->addWidget(d::caption(QStringLiteral("Prazo em dias"), m_prazoRow));
    m_prazo = new QLineEdit(m_prazoRow);
    m_prazo->setObjectName(QStringLiteral("clientAccountEntryTerm"));
    m_prazo->setAccessibleName(QStringLiteral("Prazo em dias"));
    m_prazo->setInputMethodHints(Qt::ImhDigitsOnly);
    // Filled before textChanged is connected, so the starting term is not sent back to the
    // controller as if it had been typed.
    m_prazo->setText(m_controller->state().prazo);
    prazoColumn->addWidget(m_prazo);
    auto* prazoHelp = d::help(m_prazoRow);
    prazoHelp->setText(QStringLiteral("Em quantos dias este adiantamento deve ser quitado."));
    prazoColumn->addWidget(prazoHelp);
    column->addWidget(m_prazoRow);

    column->addSpacing(6);
    column->addWidget(d::caption(QStringLiteral("Observacao (opcional)"), body));
    m_observacao = new QPlainTextEdit(body);
    m_observacao->setObjectName(QStringLiteral("clientAccountEntryNote"));
    m_observacao->setAccessibleName(QStringLiteral("Observacao (opcional)"));
    // Tab moves on to the buttons instead of typing a tab into the note.
    m_observacao->setTabChangesFocus(true);
    const int line = m_observacao->fontMetrics().lineSpacing();
    // Room for two lines of text plus 18 px around them: a line spacing of 16 gives 50 px.
    m_observacao->setFixedHeight(line * 2 + 18);
    column->addWidget(m_observacao);

    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("clientAccountEntryError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    column->addWidget(m_error);
    scroll->setWidget(body);
    // The body is fixed at 420 px, so the bar's width is added on top: a 14 px bar makes 434.
    // Without it a visible bar would take its room from the fields.
    scroll->setMinimumWidth(420 + scroll->verticalScrollBar()->sizeHint().width());
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    m_cancel->setObjectName(QStringLiteral("clientAccountEntryCancel"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default, so with focus on it this one would take the
    // Enter key from "Salvar".
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    auto* saveHolder = new QWidget(this);
    // Button and progress bar share one place, so the row keeps its layout while saving. render()
    // picks the page by index: the button must be added first (0) and the bar second (1).
    auto* saveStack = new QStackedLayout(saveHolder);
    m_save = new QPushButton(QStringLiteral("Salvar"), saveHolder);
    m_save->setObjectName(QStringLiteral("clientAccountEntrySave"));
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setDefault(true);
    saveStack->addWidget(m_save);
    m_saving = new QProgressBar(saveHolder);
    m_saving->setObjectName(QStringLiteral("clientAccountEntrySaving"));
    // An empty range makes the bar run without showing a share of the work.
    m_saving->setRange(0, 0);
    m_saving->setTextVisible(false);
    m_saving->setMaximumHeight(8);
    saveStack->addWidget(m_saving);
    saveHolder->setMinimumWidth(m_save->sizeHint().width());
    actions->addWidget(saveHolder);
    outer->addLayout(actions);

    connect(m_tipo, &QComboBox::currentIndexChanged, this,
            [this](int) { m_controller->setTipo(m_tipo->currentData().toString()); });
    connect(m_valor, &QLineEdit::textChanged, m_controller, &ClientAccountEntryController::setValor);
    connect(m_prazo, &QLineEdit::textChanged, m_controller, &ClientAccountEntryController::setPrazo);
    connect(m_observacao, &QPlainTextEdit::textChanged, this,
            [this] { m_controller->setObservacao(m_observacao->toPlainText()); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Calls the base class by name, because this class's own reject() does nothing and would leave
    // the dialog open.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer.reset();
        QDialog::reject();
    });
    connect(m_controller, &ClientAccountEntryController::stateChanged, this, [this] { render(); });
    // No stateChanged has come yet, so the first state is shown by hand; it also hides the error
    // and sets the term row.
    render();
    // The value takes the focus as the dialog shows, not a turn later: a focus given meanwhile
    // is never taken back.
    m_valor->setFocus(Qt::OtherFocusReason);
}

// QDialog sends the Escape key and the window's close request through reject(), so the empty body
// keeps the form open for both.
void ClientAccountEntryDialog::reject() {
    // Neither Escape nor a tap outside loses what was typed; "Cancelar" closes it.
}

// Copies the state into the help, the error, the enabled flags and the button's place. It does not
// write the text of the input fields, so a change of state while typing neither moves the cursor
// nor loops back through textChanged.
void ClientAccountEntryDialog::render() {
    const ClientAccountEntryState& s = m_controller->state();
    m_valorHelp->setText(m_controller->helpText());
    m_prazoRow->setVisible(m_controller->showsPrazo());
    m_error->setText(s.error.value_or(QString()));
    m_error->setVisible(s.error.has_value());
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_tipo, m_valor, m_prazo, m_observacao, m_cancel, m_save})
        w->setEnabled(!s.saving);
    // The cast holds only while m_save sits directly in the holder whose layout is the
    // QStackedLayout built in the constructor.
    static_cast<QStackedLayout*>(m_save->parentWidget()->layout())->setCurrentIndex(s.saving ? 1 : 0);
    // The term row and the error come and go, so the height is taken anew each time, then capped:
    // an owner 600 px high leaves at most 560, unless the minimum size hint needs more.
    adjustSize();
    // Never taller than the window it covers: the fields scroll instead.
    if (const QWidget* over = parentWidget(); over && height() > over->height() - 2 * 20)
        resize(width(), std::max(minimumSizeHint().height(), over->height() - 2 * 20));
}

// A second press during a running submit is ignored. Without a balance the dialog stays open with
// the typed fields; with one, m_answer is set before accept(), since finishing the dialog lets the
// waiting caller read it.
void ClientAccountEntryDialog::save() {
    if (m_controller->state().saving) return;
    spawn(this, m_controller->submit(), [this](std::optional<double> saldo) {
        if (!saldo) return;
        m_answer = saldo;
        accept();
    });
}

// The override only passes its arguments on; the work is in the Owned method, which holds them by
// value across the wait.
QCoro::Task<bool> ClientAccountEntryDialog::confirmAdvanceWithDebt(QString title, QString message) {
    return confirmAdvanceWithDebtOwned(std::move(title), std::move(message));
}

OwnedTask<bool> ClientAccountEntryDialog::confirmAdvanceWithDebtOwned(QString title, QString message) {
    QWidget* context = this;
    const QString confirm = QStringLiteral("Continuar");
    const QString cancel = QStringLiteral("Cancelar");
    co_return co_await showConfirmActionDialog(context, title, message, confirm, cancel, true);
}

QCoro::Task<std::optional<bool>> ClientAccountEntryDialog::decideCredit(
    CreditoConcessaoSimulacao simulation) {
    return decideCreditOwned(std::move(simulation));
}

// The answer stays optional, so a missing decision reaches the controller as distinct from false.
OwnedTask<std::optional<bool>> ClientAccountEntryDialog::decideCreditOwned(
    CreditoConcessaoSimulacao simulation) {
    QWidget* context = this;
    co_return co_await CreditoConcessaoDecisaoDialog::show(context, std::move(simulation));
}

OwnedTask<std::optional<double>> showClientAccountEntryDialog(QWidget* context, ContactSummary client,
                                                              SalesCurrentAccountOps& dataSource,
                                                              std::optional<double> saldoAtual) {
    // Read before the client is moved into the dialog. A given saldoAtual of 50 wins over the
    // client's own -20; with neither the balance starts at 0.
    const double before = saldoAtual.value_or(client.saldoContaCorrente.value_or(0.0));
    // The owner can take the dialog down during the wait; the QPointer then turns null and the
    // call ends without an answer.
    QPointer<ClientAccountEntryDialog> dialog =
        new ClientAccountEntryDialog(std::move(client), before, dataSource, context);
    // Result and answer are read after the dialog has closed, so closing must not delete it;
    // deleteLater() below does that once they are copied.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    if (!dialog) co_return std::nullopt;
    const std::optional<double> answer =
        dialog->result() == QDialog::Accepted ? dialog->answer() : std::nullopt;
    dialog->deleteLater();
    co_return answer;
}

}  // namespace vk
