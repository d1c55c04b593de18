/*
 * Edits one offline payee in a modal form and stores it through the payee service. The constructor
 * builds the shared fields and two stacked pages, PIX and account, and fills them from the record
 * when there is one. save() gathers the texts, shows the refusals of validateOfflinePaymentForm
 * under their fields, and goes on to startSave() only when there are none. A successful store
 * leaves the record in m_saved and accepts the dialog, which ask() is waiting for; a failed one
 * keeps the form open for another try. The field names given to addField link the edits, the error
 * lines and the validation messages.
 */
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/user_facing_error.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk {

namespace offline_payment_form_detail {

// These texts are both what the combo shows and what is stored as the key type, so changing the
// spelling of one makes older records fall outside the list.
const QStringList& pixKeyTypes() {
    static const QStringList types = {QStringLiteral("Celular"), QStringLiteral("CPF"),
                                      QStringLiteral("CNPJ"), QStringLiteral("E-mail"),
                                      QStringLiteral("Chave aleatoria")};
    return types;
}

QString textOr(const std::optional<QString>& value) {
    return value.value_or(QString());
}

}  // namespace offline_payment_form_detail

// All fields are checked in one pass, so the operator sees every refusal together. The keys must
// match the names given to addField, or showMessages has no line to put the text on.
QMap<QString, QString> validateOfflinePaymentForm(const OfflinePaymentFormValues& v) {
    QMap<QString, QString> out;
    if (auto m = PaymentBeneficiaryRules::validateCpfHolderName(v.nome))
        out.insert(QStringLiteral("nome"), *m);
    // "documento" holds one message at most: a malformed document is reported as such, and the
    // rule that asks for a document or a contact runs only when both texts are blank.
    if (auto m = PaymentBeneficiaryRules::validateDocumentIfPresent(v.documento)) {
        out.insert(QStringLiteral("documento"), *m);
    } else if (v.documento.trimmed().isEmpty() && v.telefone.trimmed().isEmpty()) {
        if (auto m2 = PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(v.telefone, v.documento))
            out.insert(QStringLiteral("documento"), *m2);
    }
    if (auto m = PaymentBeneficiaryRules::validateContactIfPresent(v.telefone))
        out.insert(QStringLiteral("telefone"), *m);
    // One of the two is enough: agencia "12" with a blank conta passes. With both blank the
    // message goes under "conta". Every kind other than conta is checked as PIX.
    if (v.kind == OfflinePaymentKind::conta) {
        if (v.agencia.trimmed().isEmpty() && v.conta.trimmed().isEmpty())
            out.insert(QStringLiteral("conta"), QStringLiteral("Informe agencia ou conta"));
    } else if (v.chavePix.trimmed().isEmpty()) {
        out.insert(QStringLiteral("chavePix"), QStringLiteral("Informe a chave PIX"));
    }
    return out;
}

// The service is kept by reference, so it must outlive the dialog. A record makes this an edit;
// without one, saving creates a payee.
OfflinePaymentFormDialog::OfflinePaymentFormDialog(OfflinePagamentoService& service,
                                                   std::optional<OfflinePagamentoRecord> payment,
                                                   std::optional<QString> title, QWidget* parent)
    : QDialog(parent), m_service(service), m_payment(std::move(payment)) {
    namespace d = offline_payment_form_detail;
    setObjectName(QStringLiteral("offlinePaymentFormDialog"));
    setModal(true);
    setWindowTitle(
        title ? *title
              : (m_payment ? QStringLiteral("Editar cadastro") : QStringLiteral("Novo PIX / Conta")));
    applyThemeTo(*this, OfflineTheme::theme());
    setMinimumWidth(480);
    setMaximumWidth(480);

    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setObjectName(QStringLiteral("title"));
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    outer->addWidget(heading);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* form = new QVBoxLayout(body);
    scroll->setWidget(body);
    // The fields sit on the dialog's own dark surface, not on the scroll area's light default.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    // One validator serves document, phone and bank code. The pattern also matches an empty text,
    // so these fields can be cleared; agency and account have no validator and take other
    // characters.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    m_nomeCtrl = addField(form, QStringLiteral("nome"), QStringLiteral("Nome completo"));
    // Names are kept in upper case while typing. setText does not emit textEdited, so the handler
    // does not call itself, but it moves the cursor to the end, hence the restore: "b" typed after
    // the A of "AN" gives "AbN" with the cursor at 2, and "ABN" keeps it at 2.
    connect(m_nomeCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = m_nomeCtrl->cursorPosition();
        m_nomeCtrl->setText(upper);
        m_nomeCtrl->setCursorPosition(cursor);
    });
    m_docCtrl = addField(form, QStringLiteral("documento"), QStringLiteral("CPF/CNPJ"));
    m_docCtrl->setValidator(digits);
    m_docCtrl->setInputMethodHints(Qt::ImhDigitsOnly);
    m_telCtrl = addField(form, QStringLiteral("telefone"), QStringLiteral("Telefone"));
    m_telCtrl->setValidator(digits);
    m_telCtrl->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    auto* kinds = new QHBoxLayout();
    kinds->setSpacing(0);
    m_pixButton = new QPushButton(QStringLiteral("PIX"), body);
    m_pixButton->setObjectName(QStringLiteral("kindPix"));
    m_contaButton = new QPushButton(QStringLiteral("Conta"), body);
    m_contaButton->setObjectName(QStringLiteral("kindConta"));
    // The exclusive group keeps exactly one kind checked once setKind has run at the end of the
    // constructor.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QPushButton* b : {m_pixButton, m_contaButton}) {
        b->setCheckable(true);
        // The theme's segmented look, so the chosen kind stands out from the other.
        b->setProperty("vkSegment", true);
        group->addButton(b);
        kinds->addWidget(b, 1);
    }
    // Read after applyThemeTo, so the icons take the text colour of the palette the dialog has by
    // then.
    const QColor ink = palette().color(QPalette::ButtonText);
    m_pixButton->setIcon(appIcon(AppIcon::qrCodeScanner, ink, 18));
    m_contaButton->setIcon(appIconNamed(QStringLiteral("account_balance"), ink, 18));
    form->addLayout(kinds);

    m_groups = new QStackedWidget(body);
    auto* pixPage = new QWidget(m_groups);
    auto* pixLayout = new QVBoxLayout(pixPage);
    pixLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* tipoCaption = form_parts::caption(QStringLiteral("Tipo da chave"), pixPage);
    pixLayout->addWidget(tipoCaption);
    m_tipoChave = new QComboBox(pixPage);
    m_tipoChave->setObjectName(QStringLiteral("tipoChave"));
    m_tipoChave->setAccessibleName(tipoCaption->text());
    tipoCaption->setBuddy(m_tipoChave);
    m_tipoChave->addItems(d::pixKeyTypes());
    pixLayout->addWidget(m_tipoChave);
    m_chavePixCtrl = addField(pixLayout, QStringLiteral("chavePix"), QStringLiteral("Chave PIX"));
    pixLayout->addStretch(1);
    auto* contaPage = new QWidget(m_groups);
    auto* contaLayout = new QVBoxLayout(contaPage);
    contaLayout->setContentsMargins(0, 0, 0, 0);
    m_bancoNomeCtrl = addField(contaLayout, QStringLiteral("banco"), QStringLiteral("Banco"));
    m_bancoCodigoCtrl =
        addField(contaLayout, QStringLiteral("bancoCodigo"), QStringLiteral("Codigo do banco"));
    m_bancoCodigoCtrl->setValidator(digits);
    m_agenciaCtrl = addField(contaLayout, QStringLiteral("agencia"), QStringLiteral("Agencia"));
    m_contaCtrl = addField(contaLayout, QStringLiteral("conta"), QStringLiteral("Conta"));
    m_tipoContaCtrl =
        addField(contaLayout, QStringLiteral("tipoConta"), QStringLiteral("Tipo (Corrente/Poupanca)"));
    // The order is fixed: setKind shows index 0 for PIX and index 1 for the account.
    m_groups->addWidget(pixPage);
    m_groups->addWidget(contaPage);
    form->addWidget(m_groups);
    form->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_saveButton = new QPushButton(QStringLiteral("Salvar"), this);
    m_saveButton->setObjectName(QStringLiteral("save"));
    m_saveButton->setDefault(true);
    // The spinner lives inside the button, in a layout of its own. setSaving looks it up by this
    // name and empties the button's text while it shows.
    auto* spinner = form_parts::smallSpinner(QStringLiteral("savingSpinner"), m_saveButton);
    auto* spinnerLayout = new QHBoxLayout(m_saveButton);
    spinnerLayout->setContentsMargins(8, 4, 8, 4);
    spinnerLayout->addWidget(spinner);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveButton);
    outer->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &OfflinePaymentFormDialog::save);
    // clicked comes only from the operator, while setKind's own setChecked calls emit toggled, so
    // the two do not feed each other.
    connect(m_pixButton, &QPushButton::clicked, this, [this] { setKind(OfflinePaymentKind::pix); });
    connect(m_contaButton, &QPushButton::clicked, this, [this] { setKind(OfflinePaymentKind::conta); });

    // Both pages are filled whatever the record's kind, so switching kinds shows what the record
    // holds there. Absent values become empty texts.
    if (m_payment) {
        const OfflinePagamentoRecord& p = *m_payment;
        m_nomeCtrl->setText(p.nomeCompleto);
        m_docCtrl->setText(d::textOr(p.cpfCnpj));
        m_telCtrl->setText(d::textOr(p.telefone));
        m_chavePixCtrl->setText(d::textOr(p.chavePix));
        const QString keyType = d::textOr(p.tipoChavePix);
        if (!keyType.isEmpty()) {
            // setCurrentText picks only an item that exists in a combo that is not editable, so an
            // unlisted type is added first; otherwise saving would replace it with the first
            // entry. The match is exact: "cpf" is not "CPF" and becomes a sixth item.
            if (m_tipoChave->findText(keyType) < 0) m_tipoChave->addItem(keyType);
            m_tipoChave->setCurrentText(keyType);
        }
        m_bancoNomeCtrl->setText(d::textOr(p.bancoNome));
        m_bancoCodigoCtrl->setText(d::textOr(p.bancoCodigo));
        m_agenciaCtrl->setText(d::textOr(p.agencia));
        m_contaCtrl->setText(d::textOr(p.conta));
        m_tipoContaCtrl->setText(d::textOr(p.tipoConta));
    }
    // A record with kind none opens as PIX. This call needs the buttons and both pages in place,
    // since it sets them all.
    setKind(m_payment && m_payment->paymentKind != OfflinePaymentKind::none ? m_payment->paymentKind
                                                                            : OfflinePaymentKind::pix);
    resize(480, 560);
    m_nomeCtrl->setFocus();
}

OfflinePaymentFormDialog::~OfflinePaymentFormDialog() = default;

// Adds caption, edit and error line to the layout and registers the line in m_messages under the
// field's name. Names must be unique in the form: a repeated one would replace the earlier line in
// the map.
QLineEdit* OfflinePaymentFormDialog::addField(QVBoxLayout* layout, const QString& name,
                                              const QString& label) {
    QWidget* parent = layout->parentWidget() ? layout->parentWidget() : this;
    layout->addWidget(form_parts::caption(label, parent));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    layout->addWidget(edit);
    QLabel* message =
        form_parts::errorLine(name + QStringLiteral("Error"), VarkenDialog::errorColor(), parent);
    layout->addWidget(message);
    m_messages.insert(name, message);
    // Enter in any field saves, with the same checks as the button.
    connect(edit, &QLineEdit::returnPressed, this, &OfflinePaymentFormDialog::save);
    return edit;
}

// Anything that is not conta becomes PIX, so m_kind is never none and always agrees with the
// visible page.
void OfflinePaymentFormDialog::setKind(OfflinePaymentKind kind) {
    m_kind = kind == OfflinePaymentKind::conta ? OfflinePaymentKind::conta : OfflinePaymentKind::pix;
    m_pixButton->setChecked(m_kind == OfflinePaymentKind::pix);
    // In an exclusive group the checked button ignores setChecked(false); it is the check on the
    // other button that releases it. Both calls together work in either direction.
    m_contaButton->setChecked(m_kind == OfflinePaymentKind::conta);
    m_groups->setCurrentIndex(m_kind == OfflinePaymentKind::pix ? 0 : 1);
}

// Carries only what validation looks at. The key type and the bank's name, code and account type
// are read straight from their widgets in startSave.
OfflinePaymentFormValues OfflinePaymentFormDialog::values() const {
    OfflinePaymentFormValues v;
    v.nome = m_nomeCtrl->text();
    v.documento = m_docCtrl->text();
    v.telefone = m_telCtrl->text();
    v.kind = m_kind;
    v.chavePix = m_chavePixCtrl->text();
    v.agencia = m_agenciaCtrl->text();
    v.conta = m_contaCtrl->text();
    return v;
}

QString OfflinePaymentFormDialog::fieldMessage(const QString& field) const {
    QLabel* label = m_messages.value(field);
    // An unknown field name gives a null label and so an empty text.
    return label && !label->isHidden() ? label->text() : QString();
}

// Walks the form's own lines rather than the messages passed in, so a field that is now valid
// loses its old text: value() answers an empty string for a missing key, and that hides the line.
void OfflinePaymentFormDialog::showMessages(const QMap<QString, QString>& messages) {
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        const QString text = messages.value(it.key());
        it.value()->setText(text);
        it.value()->setVisible(!text.isEmpty());
    }
}

// Locks both buttons during the store. m_saving is kept as well because Enter in a field reaches
// save() without going through the button.
void OfflinePaymentFormDialog::setSaving(bool saving) {
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_saveButton->setEnabled(!saving);
    m_saveButton->setText(saving ? QString() : QStringLiteral("Salvar"));
    if (auto* spinner = m_saveButton->findChild<QProgressBar*>(QStringLiteral("savingSpinner")))
        spinner->setVisible(saving);
}

void OfflinePaymentFormDialog::save() {
    // Drops a second call while a store is running, which would otherwise create the same payee
    // twice.
    if (m_saving) return;
    const QMap<QString, QString> messages = validateOfflinePaymentForm(values());
    showMessages(messages);
    // The messages are shown before this return, so a valid form also clears what an earlier try
    // left.
    if (!messages.isEmpty()) return;
    startSave();
}

void OfflinePaymentFormDialog::startSave() {
    setSaving(true);
    OfflinePagamentoInput in;
    in.nomeCompleto = m_nomeCtrl->text();
    in.cpfCnpj = m_docCtrl->text();
    in.telefone = m_telCtrl->text();
    in.paymentKind = m_kind;
    // Only the chosen group is copied; the other group's members stay as OfflinePagamentoInput
    // starts them. An edit that moves from PIX to account therefore sends no key.
    if (m_kind == OfflinePaymentKind::pix) {
        in.chavePix = m_chavePixCtrl->text();
        in.tipoChavePix = m_tipoChave->currentText();
    } else {
        in.bancoNome = m_bancoNomeCtrl->text();
        in.bancoCodigo = m_bancoCodigoCtrl->text();
        in.agencia = m_agenciaCtrl->text();
        in.conta = m_contaCtrl->text();
        in.tipoConta = m_tipoContaCtrl->text();
    }
    const auto saved = [this](OfflinePagamentoRecord record) {
        setSaving(false);
        // Stored before accept(), since ask() reads saved() once the dialog has finished.
        m_saved = std::move(record);
        accept();
    };
    // The dialog stays open with its texts and unlocked buttons, so the operator can try again.
    const auto failed = [this](std::exception_ptr error) {
        setSaving(false);
        SnackBar::show(this, userFacingError(error));
    };
    if (m_payment)
        spawn(this, m_service.updateLocal(*m_payment, in), saved, failed);
    else
        spawn(this, m_service.createLocal(in), saved, failed);
}

OwnedTask<std::optional<OfflinePagamentoRecord>> OfflinePaymentFormDialog::ask(
    QWidget* context, OfflinePagamentoService& service, std::optional<OfflinePagamentoRecord> payment,
    std::optional<QString> title) {
    // The parent is the context's window, so the dialog is modal over the whole window and not one
    // inner widget. Without a context it is a top-level dialog.
    QPointer<OfflinePaymentFormDialog> dialog = new OfflinePaymentFormDialog(
        service, std::move(payment), std::move(title), context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    // Closing must not delete the dialog, because its result and record are read after the wait;
    // deleteLater below disposes of it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // The owner may take the dialog away during the wait; nothing is read from it then.
    if (!finished || !dialog) co_return std::nullopt;
    // The record is copied out before the dialog is disposed of, and a rejected dialog answers
    // nothing.
    std::optional<OfflinePagamentoRecord> saved =
        dialog->result() == QDialog::Accepted ? dialog->saved() : std::nullopt;
    dialog->deleteLater();
    co_return saved;
}

}  // namespace vk
