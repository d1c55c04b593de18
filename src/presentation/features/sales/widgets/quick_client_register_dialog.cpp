/*
 * Builds a modal form whose data lives in a controller, and keeps the two in step in both
 * directions. Edits by the operator go to the controller through signals; each stateChanged runs
 * render(), which writes the state back into the widgets without sending it round again. Saving is
 * left to the controller: its registered signal stores the name and accepts the dialog, while
 * failed shows a message and leaves the form open. The coroutine at the end opens the form and
 * hands its result to the caller.
 */
#include "presentation/features/sales/widgets/quick_client_register_dialog.h"

#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/quick_client_register_controller.h"
#include "presentation/features/sales/widgets/quick_register_actions.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/rounded_dialog_card.h"
#include "utils/cpf_cnpj_input_formatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace quick_client_register_dialog_detail {

using form_parts::caption;
using form_parts::errorLine;
using form_parts::smallSpinner;

}  // namespace quick_client_register_dialog_detail

// The dialog is parented to the top-level window of the given widget, not to the widget itself.
// That is why closeWithOwner receives the original widget separately.
QuickClientRegisterDialog::QuickClientRegisterDialog(SalesLocalDataSource& dataSource, SalesController& sales,
                                                     QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    namespace d = quick_client_register_dialog_detail;
    setObjectName(QStringLiteral("quickClientRegisterDialog"));
    setWindowTitle(QStringLiteral("Cadastrar cliente/fornecedor"));
    setModal(true);
    // As a child of the dialog, the controller is destroyed with it and cannot signal a form that
    // is gone.
    m_controller = new QuickClientRegisterController(dataSource, sales, this);
    const QColor error = themeOf(parent).colors.error;

    QFrame* card = makeRoundedDialogCard(this);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Cadastrar cliente/fornecedor"), this);
    // render() looks the title up by this name to measure its height, so both places must change
    // together.
    title->setObjectName(QStringLiteral("quickClientTitle"));
    title->setProperty("vkText", QStringLiteral("headlineSmall"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    outer->addWidget(title);

    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    auto* form = new QWidget(scroll);
    // The same 480 goes into the minimum width of the scroll area below; change both or the column
    // is cut off or left with a gap.
    form->setFixedWidth(480);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(d::caption(QStringLiteral("Nome*"), form));
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("quickClientName"));
    m_name->setAccessibleName(QStringLiteral("Nome*"));
    column->addWidget(m_name);
    m_nameError = d::errorLine(QStringLiteral("quickClientNameError"), error, form);
    column->addWidget(m_nameError);

    column->addWidget(d::caption(QStringLiteral("Código*"), form));
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    m_code = new QLineEdit(form);
    m_code->setObjectName(QStringLiteral("quickClientCode"));
    m_code->setAccessibleName(QStringLiteral("Código*"));
    codeRow->addWidget(m_code, 1);
    m_codeButton = new QToolButton(form);
    m_codeButton->setObjectName(QStringLiteral("quickClientCodeButton"));
    m_codeButton->setToolTip(QStringLiteral("Gerar próximo código"));
    m_codeButton->setAccessibleName(QStringLiteral("Gerar próximo código"));
    m_codeButton->setAutoRaise(true);
    m_codeButton->setFixedSize(36, 36);
    codeRow->addWidget(m_codeButton);
    m_codeSpinner = d::smallSpinner(QStringLiteral("quickClientCodeSpinner"), form);
    codeRow->addWidget(m_codeSpinner);
    m_auto = new QCheckBox(QStringLiteral("Auto"), form);
    m_auto->setObjectName(QStringLiteral("quickClientAuto"));
    codeRow->addWidget(m_auto);
    column->addLayout(codeRow);
    m_codeError = d::errorLine(QStringLiteral("quickClientCodeError"), error, form);
    column->addWidget(m_codeError);

    column->addWidget(d::caption(QStringLiteral("Documento (CPF/CNPJ)"), form));
    m_document = new QLineEdit(form);
    m_document->setObjectName(QStringLiteral("quickClientDocument"));
    m_document->setAccessibleName(QStringLiteral("Documento (CPF/CNPJ)"));
    m_document->setPlaceholderText(QStringLiteral("CPF ou CNPJ (letras permitidas no CNPJ)"));
    // QLineEdit does not take ownership of a validator, so the field is given as its parent to
    // have it freed.
    m_document->setValidator(new CpfCnpjInputFormatter(m_document));
    column->addWidget(m_document);

    column->addWidget(d::caption(QStringLiteral("Tipo"), form));
    m_type = new QComboBox(form);
    m_type->setObjectName(QStringLiteral("quickClientType"));
    m_type->setAccessibleName(QStringLiteral("Tipo"));
    // The visible text is for the operator and the item data is what the controller receives.
    // render() selects by position, so "cliente" must stay at index 0 and "fornecedor" at index 1.
    m_type->addItem(QStringLiteral("Cliente"), QStringLiteral("cliente"));
    m_type->addItem(QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"));
    column->addWidget(m_type);

    column->addWidget(d::caption(QStringLiteral("Tabela de preços"), form));
    m_table = new QComboBox(form);
    m_table->setObjectName(QStringLiteral("quickClientTable"));
    m_table->setAccessibleName(QStringLiteral("Tabela de preços"));
    column->addWidget(m_table);
    column->addStretch();
    scroll->setWidget(form);
    m_scroll = scroll;
    m_form = form;
    // The column whole beside the scroll bar it shows on a short window.
    scroll->setMinimumWidth(480 + scroll->verticalScrollBar()->sizeHint().width() + 4);
    outer->addWidget(scroll, 1);

    const QuickRegisterActions actions = quickRegisterActions(this, QStringLiteral("quickClient"));
    m_cancel = actions.cancel;
    m_save = actions.save;
    m_saveSpinner = actions.saveSpinner;
    outer->addLayout(actions.row);

    // textEdited fires only for typing, not for setText(), so what render() writes into the name
    // and code fields does not return to the controller as an edit.
    connect(m_name, &QLineEdit::textEdited, m_controller, &QuickClientRegisterController::setName);
    connect(m_code, &QLineEdit::textEdited, m_controller, &QuickClientRegisterController::setCode);
    // textChanged also reports text set by code. That cannot loop here, because render() never
    // writes to the document field.
    connect(m_document, &QLineEdit::textChanged, m_controller, &QuickClientRegisterController::setDocument);
    connect(m_type, &QComboBox::currentIndexChanged, this,
            [this] { m_controller->setType(m_type->currentData().toString()); });
    // A combo box reports an empty text when its list is cleared; that is not a choice and must
    // not replace the chosen table.
    connect(m_table, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) m_controller->setChosenTable(t);
    });
    connect(m_auto, &QCheckBox::clicked, m_controller, &QuickClientRegisterController::setAutomaticCode);
    connect(m_codeButton, &QToolButton::clicked, m_controller,
            &QuickClientRegisterController::requestNextCode);
    // Calls the base class by name, since this class's own reject() does nothing and would leave
    // the button dead.
    connect(m_cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(m_save, &QPushButton::clicked, m_controller, &QuickClientRegisterController::save);
    // The name is stored before accept(), because accept() announces the end of the dialog and
    // whoever reacts to it must already find the name.
    connect(m_controller, &QuickClientRegisterController::registered, this, [this](const QString& name) {
        m_registered = name;
        accept();
    });
    connect(m_controller, &QuickClientRegisterController::failed, this,
            [this](const QString& message) { SnackBar::show(this, message, SnackBar::defaultDurationMs); });
    connect(m_controller, &QuickClientRegisterController::stateChanged, this, [this] { render(); });
    // The first render shows the initial state, as stateChanged reports only later ones. start()
    // comes after the connections and this render, so that changes it causes reach the form.
    render();
    m_controller->start();
    m_name->setFocus(Qt::OtherFocusReason);
}

QuickClientRegisterDialog::~QuickClientRegisterDialog() = default;

// QDialog routes both Escape and a close request on the visible window through this virtual
// method, so the empty body turns both into no-ops.
void QuickClientRegisterDialog::reject() {}

// Brings every widget in line with the controller's state, apart from the document field, which
// only the operator fills. It runs after each change, including each typed letter, so it must not
// disturb the field being edited or raise signals that call the controller again.
void QuickClientRegisterDialog::render() {
    const QuickClientRegisterState& s = m_controller->state();
    // setText() moves the cursor to the end. After a typed letter state and field already agree,
    // so skipping the write lets the operator edit in the middle of the text.
    if (m_name->text() != s.name) m_name->setText(s.name);
    if (m_code->text() != s.code) m_code->setText(s.code);
    m_code->setReadOnly(s.automaticCode);
    // Without the automatic code the button fills the field; with it, it asks again.
    m_codeButton->setText(s.automaticCode ? QStringLiteral("↻") : QStringLiteral("✦"));
    // Button and spinner swap places only while an automatic code is loading. Loading without the
    // automatic mode leaves the button visible and the spinner hidden.
    m_codeButton->setVisible(!(s.automaticCode && s.codeLoading));
    m_codeSpinner->setVisible(s.automaticCode && s.codeLoading);
    {
        // The blockers here and below silence the widgets while the state is written, so that
        // render() does not trigger itself through the controller.
        const QSignalBlocker blocker(m_auto);
        m_auto->setChecked(s.automaticCode);
    }
    {
        const QSignalBlocker blocker(m_type);
        // Any type other than "fornecedor" is shown as "Cliente".
        m_type->setCurrentIndex(s.type == QLatin1String("fornecedor") ? 1 : 0);
    }
    // Collects the names now in the box, so that the list is rebuilt only when it really differs,
    // in content or in order.
    QStringList shown;
    for (int i = 0; i < m_table->count(); ++i) shown.append(m_table->itemText(i));
    {
        const QSignalBlocker blocker(m_table);
        if (shown != s.tableNames) {
            m_table->clear();
            m_table->addItems(s.tableNames);
        }
        // Runs even when the list was kept, since the choice can change alone. A name that is not
        // in the list leaves the current selection as it is.
        m_table->setCurrentText(s.chosenTable);
    }
    m_nameError->setText(s.nameError.value_or(QString()));
    m_nameError->setVisible(s.nameError.has_value());
    m_codeError->setText(s.codeError.value_or(QString()));
    m_codeError->setVisible(s.codeError.has_value());
    // The column grows with its messages; beyond the window's room it scrolls.
    if (m_form) {
        // The most height the column may ask for; it stands unchanged when the dialog has no
        // parent to measure.
        int room = 560;
        if (const QWidget* host = parentWidget()) {
            // What the title, the buttons and the card's margins take around the column.
            const auto* title = findChild<QLabel*>(QStringLiteral("quickClientTitle"));
            // 20 and 16 are the top and bottom margins of the card's layout, and 2 * 16 the two
            // gaps between title, column and buttons. They repeat the constructor's numbers and
            // must follow them.
            const int around =
                20 + 16 + 2 * 16 + (title ? title->sizeHint().height() : 0) + m_save->sizeHint().height();
            // With a title of 30 and buttons of 40, around is 138. A host 500 high leaves 362; one
            // 900 high would leave 762 and is capped at 560; one 200 high would leave 62 and is
            // raised to 120.
            room = std::clamp(host->height() - around, 120, room);
        }
        // A short form gets just its own height, a tall one the room: a form of 400 in a room of
        // 362 gets 362 and scrolls the rest. adjustSize() must follow, as it works from this new
        // minimum.
        m_scroll->setMinimumHeight(std::min(m_form->sizeHint().height(), room));
        adjustSize();
    }
    showQuickRegisterSaving(m_cancel, m_save, m_saveSpinner, s.saving);
}

// The coroutine keeps dataSource and sales as references, not copies, so the caller's objects have
// to stay alive while the dialog uses them.
OwnedTask<std::optional<QString>> openCounterpartyRegistrationModal(QWidget* context,
                                                                    SalesLocalDataSource& dataSource,
                                                                    SalesController& sales) {
    co_return co_await registeredNameOf(context, new QuickClientRegisterDialog(dataSource, sales, context));
}

}  // namespace vk
