/*
 * Runs two dialogs as coroutines: a form for one PIX key or bank account, and a searchable list of
 * saved records. User edits go into m_form, and syncFields and updateSections carry m_form back to
 * the widgets. Confirming validates the form, looks up the key through the controller for types
 * with a QR code, and stores an answer before closing; the show functions wait for the dialog and
 * then read that answer, an empty result meaning that nothing was chosen. The form can open the
 * list above itself and adopt the picked record. Each content must be attached before its dialog
 * opens, because shown() needs the dialog.
 */
#include "presentation/features/sales/widgets/pix_info_dialogs.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace pix_info_dialogs_detail {

// Starts hidden, so a field without an error takes no room in its layout until setError shows the
// label.
QLabel* errorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, VarkenDialog::errorColor());
    label->setPalette(p);
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    // The size follows the widget's own font: a 10 pt label gives a note of 8.8 pt.
    f.setPointSizeF(f.pointSizeF() * 0.88);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

// A choice box named by its caption: a screen reader here reads a combo by the value it shows.
void caption(QLabel* label, QComboBox* box) {
    label->setBuddy(box);
    box->setAccessibleName(label->text());
}

// Presence decides, not the text: an empty optional blanks and hides the label, while a present
// but empty message would still show it.
void setError(QLabel* label, const std::optional<QString>& error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

// Applies a mask to what the edit left, with the caret at the end.
void applyMask(QLineEdit* field, const MaskFormatter& formatter) {
    const QString formatted = formatter.formatEditUpdate(field->text());
    // setText does not emit textEdited, so the edit handlers that call this are not entered again
    // by the masked text.
    if (formatted != field->text()) field->setText(formatted);
    field->setCursorPosition(static_cast<int>(formatted.size()));
}

// Equal text is left alone because setText moves the caret to the end and drops the selection and
// the undo history. syncFields can therefore run over all fields and disturb just those whose
// value changed.
void setTextKeepingEdits(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

// Builds the dialog without opening it. The caller owns it through the unique_ptr, attaches the
// content, opens it and only then releases it.
std::unique_ptr<VarkenDialog> dialogFor(QWidget* parent, const QString& title, QWidget* details,
                                        QList<VarkenDialogAction> actions, int width,
                                        bool scrollDetails = false) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = title;
    options.details = details;
    options.actions = std::move(actions);
    // The bank-account form is taller than a small screen: the fields scroll, the buttons stay.
    if (parent && scrollDetails) options.detailsMaxHeight = std::max(240, parent->window()->height() - 330);
    auto dialog = std::make_unique<VarkenDialog>(std::move(options), parent);
    dialog->setBarrierDismissible(false);
    const int host = varkenHostWidth(parent);
    // Leaves 28 pixels on each side of the host but never goes below 280. With a wanted width of
    // 620, a host of 500 gives min(620, 444) = 444, and a host of 300 gives 244, raised to 280.
    dialog->setFixedWidth(std::max(280, std::min(width, host - 2 * 28)));
    return dialog;
}

}  // namespace pix_info_dialogs_detail

// --- The PIX key dialog ------------------------------------------------------------------

PixInfoDialogContent::PixInfoDialogContent(PurchasePaymentContext context, PixInfo record, bool compact,
                                           QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_record(std::move(record)), m_compact(compact) {
    namespace d = pix_info_dialogs_detail;
    // Taken once from the record as it arrived and kept apart from m_form, so edits to the
    // document field do not change it. The opening form needs it on the next line, and confirm()
    // validates against it.
    m_registered = RegisteredDocument::of(m_record.cpfCnpj);
    m_form = PixInfoForm::opening(m_record, m_registered);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_name = addField(layout, QStringLiteral("name"), QStringLiteral("Nome completo"),
                      QStringLiteral("Ex: João da Silva Santos"), &m_nameError);
    // textEdited fires for the user's typing and not for setText, so syncFields can fill the
    // fields without coming back here. Typing clears this field's own error and leaves the others
    // standing.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.name = text;
        m_errors.name.reset();
        showErrors();
    });
    if (!m_compact) {
        auto* search = new QPushButton(QStringLiteral("Buscar beneficiario salvo"), this);
        search->setObjectName(QStringLiteral("searchSaved"));
        layout->addWidget(search, 0, Qt::AlignLeft);
        connect(search, &QPushButton::clicked, this, [this] { spawn(this, searchSaved()); });
    }

    auto* paymentRow = new QHBoxLayout;
    paymentRow->addWidget(new QLabel(QStringLiteral("Forma de pagamento:"), this));
    m_pixButton = new QPushButton(QStringLiteral("PIX"), this);
    m_pixButton->setCheckable(true);
    m_contaButton = new QPushButton(QStringLiteral("Conta bancaria"), this);
    m_contaButton->setCheckable(true);
    // Measured while both buttons still have the plain style, since updateSections sets the style
    // sheets later. A hint of 60 gives a minimum of 76, which holds whichever button carries the
    // accent.
    for (QPushButton* b : {m_pixButton, m_contaButton}) b->setMinimumWidth(b->sizeHint().width() + 16);
    paymentRow->addWidget(m_pixButton);
    paymentRow->addWidget(m_contaButton);
    paymentRow->addStretch();
    layout->addLayout(paymentRow);
    // A click on a checkable button toggles it, so pressing PIX while it is already chosen would
    // uncheck it. syncFields ends in updateSections, which sets both checks again from
    // m_form.type.
    connect(m_pixButton, &QPushButton::clicked, this, [this] {
        choosePixPayment(m_form);
        m_errors.key.reset();
        syncFields();
    });
    connect(m_contaButton, &QPushButton::clicked, this, [this] {
        chooseBankAccountPayment(m_form);
        m_errors.key.reset();
        syncFields();
    });

    m_typeRow = new QWidget(this);
    auto* typeLayout = new QVBoxLayout(m_typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    auto* typeCaption = new QLabel(QStringLiteral("Tipo de chave PIX"), m_typeRow);
    typeLayout->addWidget(typeCaption);
    m_type = new QComboBox(m_typeRow);
    m_type->setObjectName(QStringLiteral("keyType"));
    d::caption(typeCaption, m_type);
    typeLayout->addWidget(m_type);
    m_noDocumentsNote =
        d::note(QStringLiteral("Cadastro sem CPF/CNPJ: chaves por documento indisponíveis."), m_typeRow);
    typeLayout->addWidget(m_noDocumentsNote);
    layout->addWidget(m_typeRow);
    // activated comes from the user's choice only. updateSections clears and refills this box in
    // code, and a handler on currentIndexChanged would run again on each refill.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        choosePixKeyType(m_form, m_type->itemText(index));
        m_errors.key.reset();
        syncFields();
    });

    m_noQrNote = d::note(QStringLiteral("Essa opcao nao gera QR Code PIX."), this);
    layout->addWidget(m_noQrNote);

    // The bank account.
    m_bankSection = new QWidget(this);
    auto* bank = new QVBoxLayout(m_bankSection);
    bank->setContentsMargins(0, 0, 0, 0);
    bank->setSpacing(4);
    auto* documentKindCaption = new QLabel(QStringLiteral("Documento"), m_bankSection);
    bank->addWidget(documentKindCaption);
    m_documentKind = new QComboBox(m_bankSection);
    m_documentKind->setObjectName(QStringLiteral("documentKind"));
    d::caption(documentKindCaption, m_documentKind);
    m_documentKind->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ")});
    bank->addWidget(m_documentKind);
    connect(m_documentKind, &QComboBox::activated, this, [this](int index) {
        chooseDocumentKind(m_form, m_documentKind->itemText(index));
        m_errors.document.reset();
        syncFields();
        // syncFields may have put a different text in the field, so the caret is set to its end
        // once that text is in place.
        m_document->setCursorPosition(static_cast<int>(m_document->text().size()));
    });
    m_document =
        addField(bank, QStringLiteral("document"), QStringLiteral("CPF"), QString(), &m_documentError);
    // addField appends caption, edit and error label, so the caption is third from the end. Here
    // the layout holds 5 items, and 5 - 3 = 2 is the caption, after the kind's caption and box at
    // 0 and 1. Adding an item to addField, or between that call and this line, would break the
    // cast or pick another label.
    m_documentLabel = qobject_cast<QLabel*>(bank->itemAt(bank->count() - 3)->widget());
    // The document decides which key types are offered, so this handler runs updateSections where
    // the other fields only need showErrors. The form must hold the masked text before that call.
    connect(m_document, &QLineEdit::textEdited, this, [this] {
        d::applyMask(m_document,
                     m_form.documentKind == QLatin1String("CNPJ") ? cnpjMaskFormatter() : cpfMaskFormatter());
        m_form.document = m_document->text();
        m_errors.document.reset();
        updateSections();
    });
    m_bank = addField(bank, QStringLiteral("bank"), QStringLiteral("Banco"),
                      QStringLiteral("Ex: Banco do Brasil"), &m_bankError);
    connect(m_bank, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.bank = text;
        m_errors.bank.reset();
        // Filters the bank names already fetched, with no request per keystroke. The form is
        // written first, though the filter takes the typed text directly.
        refreshBankFilter(text);
        showErrors();
    });
    m_bankModel = new QStringListModel(this);
    m_bankList = new QListView(m_bankSection);
    m_bankList->setObjectName(QStringLiteral("bankSuggestions"));
    m_bankList->setModel(m_bankModel);
    m_bankList->setMaximumHeight(180);
    m_bankList->hide();
    bank->addWidget(m_bankList);
    connect(m_bankList, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The name is copied while the index is still valid. The work then waits for the event
        // loop, because it empties the model that the view is still handling a click on.
        const QString chosen = index.data().toString();
        QTimer::singleShot(0, this, [this, chosen] {
            if (!shown()) return;
            // setText on the next line does not emit textEdited, so the form has to be given the
            // chosen bank here.
            m_form.bank = chosen;
            m_bank->setText(chosen);
            m_suggestions.clear();
            m_bankModel->setStringList({});
            m_bankList->hide();
        });
    });
    m_agency = addField(bank, QStringLiteral("agency"), QStringLiteral("Agencia"),
                        QStringLiteral("Ex: 1234-5"), &m_agencyError);
    connect(m_agency, &QLineEdit::textEdited, this, [this] {
        d::applyMask(m_agency, agencyMaskFormatter());
        m_form.agency = m_agency->text();
        m_errors.agency.reset();
        showErrors();
    });
    m_account = addField(bank, QStringLiteral("account"), QStringLiteral("Conta"),
                         QStringLiteral("Ex: 12345-6"), &m_accountError);
    connect(m_account, &QLineEdit::textEdited, this, [this] {
        d::applyMask(m_account, accountMaskFormatter());
        m_form.account = m_account->text();
        m_errors.account.reset();
        showErrors();
    });
    auto* accountTypeCaption = new QLabel(QStringLiteral("Tipo de conta"), m_bankSection);
    bank->addWidget(accountTypeCaption);
    m_accountType = new QComboBox(m_bankSection);
    m_accountType->setObjectName(QStringLiteral("accountType"));
    d::caption(accountTypeCaption, m_accountType);
    m_accountType->addItems({QStringLiteral("Corrente"), QStringLiteral("Poupanca")});
    bank->addWidget(m_accountType);
    // The account type has no error label and changes no other widget, so writing the form is
    // enough.
    connect(m_accountType, &QComboBox::activated, this,
            [this](int index) { m_form.accountType = m_accountType->itemText(index); });
    layout->addWidget(m_bankSection);

    // The key.
    m_keySection = new QWidget(this);
    auto* key = new QVBoxLayout(m_keySection);
    key->setContentsMargins(0, 0, 0, 0);
    key->setSpacing(4);
    m_autoKeyNote = d::note(QStringLiteral("Chave preenchida automaticamente com o documento do cadastro."),
                            m_keySection);
    key->addWidget(m_autoKeyNote);
    m_key = addField(key, QStringLiteral("key"), QStringLiteral("Chave PIX"), QString(), &m_keyError);
    m_readOnlyNote = d::note(QStringLiteral("Preenchida do cadastro"), m_keySection);
    key->addWidget(m_readOnlyNote);
    connect(m_key, &QLineEdit::textEdited, this, [this] {
        // The mask depends on the type chosen at this moment. A type without a formatter keeps the
        // key just as it was typed.
        const PixKeyConfig config = pixKeyConfig(m_form.type);
        if (config.formatter) d::applyMask(m_key, *config.formatter);
        m_form.key = m_key->text();
        m_errors.key.reset();
        showErrors();
    });
    layout->addWidget(m_keySection);

    // The contact, for every type.
    m_contactSection = new QWidget(this);
    auto* contact = new QVBoxLayout(m_contactSection);
    contact->setContentsMargins(0, 0, 0, 0);
    m_contact = addField(contact, QStringLiteral("contact"),
                         QStringLiteral("Contato WhatsApp ou celular (obrigatorio)"),
                         QStringLiteral("(41) 9 9999-9999"), &m_contactError);
    m_contact->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(m_contact, &QLineEdit::textEdited, this, [this] {
        d::applyMask(m_contact, phoneMaskFormatter());
        m_form.contact = m_contact->text();
        m_errors.contact.reset();
        showErrors();
    });
    layout->addWidget(m_contactSection);
    // Must stay last: it reaches into every section, and all the widgets have to exist by then.
    syncFields();
}

// Appends exactly three items, caption, edit and error label, an order the constructor relies on
// to find the document's caption. The layout must already belong to a widget, since that widget
// becomes the parent of all three. The error label is handed back through the pointer, which is
// written unconditionally and so must not be null.
QLineEdit* PixInfoDialogContent::addField(QVBoxLayout* into, const QString& name, const QString& label,
                                          const QString& hint, QLabel** error) {
    auto* caption = new QLabel(label, into->parentWidget());
    into->addWidget(caption);
    auto* field = new QLineEdit(into->parentWidget());
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(32);
    caption->setBuddy(field);
    into->addWidget(field);
    *error = pix_info_dialogs_detail::errorLabel(into->parentWidget());
    into->addWidget(*error);
    return field;
}

// Searches by the object names given in the constructor, such as "agency" or "key". An unknown
// name gives null.
QLineEdit* PixInfoDialogContent::field(const QString& objectName) const {
    return findChild<QLineEdit*>(objectName);
}

// Computed anew from the document in the form, so the list can change while the user types a CPF
// or CNPJ.
QStringList PixInfoDialogContent::offeredTypes() const {
    return offeredPixKeyTypes(m_form.document);
}

// Asked again after each wait, because the page or the dialog may have gone in the meantime. It is
// false until attach has supplied the dialog.
bool PixInfoDialogContent::shown() const {
    return m_context.onScreen() && m_dialog && m_dialog->isVisible();
}

void PixInfoDialogContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown more than once, and the flag keeps the bank list to a single request.
    // Without a controller the flag stays unset, so a later show can still ask.
    if (m_banksRequested || !m_context.controller) return;
    m_banksRequested = true;
    spawn(this, m_context.controller->fetchRegisteredBanks(), [this](QStringList banks) {
        // The answer may arrive after the dialog has closed; it is then dropped.
        if (!shown()) return;
        m_banks = std::move(banks);
        // The user may have typed a bank before the list arrived, so the filter runs on what the
        // field holds now.
        refreshBankFilter(m_bank->text());
    });
}

void PixInfoDialogContent::refreshBankFilter(const QString& text) {
    m_suggestions = m_banks.isEmpty() ? QStringList() : filterBankSuggestions(m_banks, text);
    m_bankModel->setStringList(m_suggestions);
    // The focus test keeps a late bank list, or a record filled in by searchSaved, from opening
    // suggestions while the user is in another field.
    m_bankList->setVisible(!m_suggestions.isEmpty() && m_form.type == pix_labels::conta &&
                           m_bank->hasFocus());
}

// Pushes the whole form into the widgets after a change made in code, such as a new payment form
// or an adopted record. Plain typing does not need it, as the widget already holds the text.
void PixInfoDialogContent::syncFields() {
    namespace d = pix_info_dialogs_detail;
    d::setTextKeepingEdits(m_name, m_form.name);
    d::setTextKeepingEdits(m_key, m_form.key);
    d::setTextKeepingEdits(m_contact, m_form.contact);
    d::setTextKeepingEdits(m_document, m_form.document);
    d::setTextKeepingEdits(m_bank, m_form.bank);
    d::setTextKeepingEdits(m_agency, m_form.agency);
    d::setTextKeepingEdits(m_account, m_form.account);
    // On a box that is not editable, a text missing from the list leaves the selection as it was,
    // so the form's value must match an item such as "Corrente" exactly.
    m_accountType->setCurrentText(m_form.accountType);
    m_documentKind->setCurrentText(m_form.documentKind);
    updateSections();
}

void PixInfoDialogContent::updateSections() {
    // The type is settled before anything else, since the visibility, the mask hints and the type
    // box below all read it. When the type had to change, the key shown belonged to the old one
    // and is cleared.
    if (enforceOfferedPixKeyType(m_form)) m_key->clear();
    const bool bank = m_form.type == pix_labels::conta;
    const bool withoutQr = isPixKeyTypeWithoutQr(m_form.type);
    const QStringList offered = offeredTypes();
    m_pixButton->setChecked(!bank);
    // The chosen form of payment in the accent, the other as a plain button.
    const QString on =
        QStringLiteral("QPushButton{background:#2E7D32;color:white;border-radius:6px;padding:4px 12px;}") +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      QColor(0x2E, 0x7D, 0x32), QStringLiteral("2px 10px"), 6);
    m_pixButton->setStyleSheet(bank ? QString() : on);
    m_contaButton->setStyleSheet(bank ? on : QString());
    m_contaButton->setChecked(bank);
    m_typeRow->setVisible(!bank);
    // The box is rebuilt because the offered types follow the document. After refilling, the first
    // entry is current, so the form's type has to be selected again.
    m_type->clear();
    m_type->addItems(offered);
    m_type->setCurrentText(m_form.type);
    // Shown only when neither document type is offered; one of the two is enough to hide it.
    m_noDocumentsNote->setVisible(!offered.contains(pix_labels::cpf) && !offered.contains(pix_labels::cnpj));
    m_noQrNote->setVisible(withoutQr);
    m_bankSection->setVisible(bank);
    m_keySection->setVisible(!withoutQr);
    const bool documentKey = m_form.type == pix_labels::cpf || m_form.type == pix_labels::cnpj;
    // The note claims that the key was filled from the document, so it needs both a document key
    // type and a document that is not blank once normalised.
    m_autoKeyNote->setVisible(documentKey && !normalizeSearchDigits(m_form.document).isEmpty());
    // A CPF or CNPJ key comes from the registered document and is not typed. Other types open the
    // field again.
    m_key->setReadOnly(documentKey);
    m_readOnlyNote->setVisible(documentKey);
    const PixKeyConfig config = pixKeyConfig(m_form.type);
    m_key->setPlaceholderText(config.hint);
    // These only advise an on-screen keyboard and do not stop other characters; the shape of the
    // key is left to the mask and to validation.
    m_key->setInputMethodHints(config.keyboard == PixKeyboard::numeric ? Qt::ImhDigitsOnly
                               : config.keyboard == PixKeyboard::phone ? Qt::ImhDialableCharactersOnly
                               : config.keyboard == PixKeyboard::email ? Qt::ImhEmailCharactersOnly
                                                                       : Qt::ImhNone);
    const bool cnpj = m_form.documentKind == QLatin1String("CNPJ");
    if (m_documentLabel) m_documentLabel->setText(m_form.documentKind);
    m_document->setPlaceholderText(cnpj ? QStringLiteral("12.ABC.345/01DE-35")
                                        : QStringLiteral("123.456.789-00"));
    showErrors();
}

void PixInfoDialogContent::showErrors() {
    namespace d = pix_info_dialogs_detail;
    d::setError(m_nameError, m_errors.name);
    d::setError(m_keyError, m_errors.key);
    d::setError(m_documentError, m_errors.document);
    d::setError(m_bankError, m_errors.bank);
    d::setError(m_agencyError, m_errors.agency);
    d::setError(m_accountError, m_errors.account);
    d::setError(m_contactError, m_errors.contact);
}

OwnedTask<void> PixInfoDialogContent::confirm() {
    // Replaces the whole set of errors, so messages left from an earlier attempt disappear. Any
    // error ends here with the dialog still open and no request sent.
    m_errors = validatePixInfoForm(m_form, m_registered);
    showErrors();
    if (m_errors.any()) co_return;
    // Types without a QR code have no PIX key to look up and go straight to the answer, as does a
    // form that has no controller.
    if (!isPixKeyTypeWithoutQr(m_form.type) && m_context.controller) {
        const QString key = normalizePixKeyForType(confirmedPixKey(m_form), m_form.type);
        const QString type = m_form.type;
        const ReadResult<std::optional<JsonObject>> read =
            co_await m_context.controller->lookupSavedPixByKey(key, type);
        // The lookup took time and the user may have cancelled. Nothing below may touch the labels
        // or the dialog in that case.
        if (!shown()) co_return;
        if (!read) {
            // A check that could not be made is no "not registered": the form stays open.
            m_errors.key = read.error();
            showErrors();
            co_return;
        }
        const std::optional<PixInfo> savedInfo = pixInfoFromSavedMap(read.value());
        // Finding the record being edited is no conflict: record 7 whose key is found under id 7
        // passes. A new record has no id, counted as 0, and never passes; without the test for at
        // least 1, two missing ids would compare equal.
        const bool itself = m_record.id.value_or(0) >= 1 && savedInfo && savedInfo->id == m_record.id;
        if (savedInfo && !itself) {
            QWidget* context = m_dialog.data();
            const QString message = QStringLiteral("A chave PIX já existe para ") + savedInfo->name +
                                    QStringLiteral(". Deseja usar os dados salvos?");
            const bool use =
                co_await showConfirmActionDialog(context, QStringLiteral("PIX já cadastrado"), message,
                                                 QStringLiteral("Sim"), QStringLiteral("Não"));
            if (!shown()) co_return;
            if (use) {
                // The saved record is returned whole, and what was typed in the form is left out
                // of the answer.
                m_answer = savedInfo;
                m_dialog->closeWith({QString(), QVariant(true)});
                co_return;
            }
            // Refusing the saved data does not allow a duplicate. The user has to change the key,
            // or confirm again and accept the saved record.
            m_errors.key = QStringLiteral(
                "Esta chave PIX já está cadastrada. Use os dados salvos ou informe outra chave.");
            showErrors();
            co_return;
        }
    }
    m_answer = pixInfoFromForm(m_form);
    // The true value is what showPixInfo looks for before it reads the answer, so m_answer has to
    // be set first. Types without a QR code arrive here without passing a shown() test, hence the
    // check on the dialog.
    if (m_dialog) m_dialog->closeWith({QString(), QVariant(true)});
}

OwnedTask<void> PixInfoDialogContent::searchSaved() {
    if (!shown()) co_return;
    PurchasePaymentContext inner = m_context;
    // The search takes this dialog as its screen, so it opens above the form and not above the
    // page behind it.
    inner.screen = m_dialog.data();
    // The payment form chosen here decides what is searched: a bank account looks for "banco",
    // every other type for "pix".
    const QString mode = m_form.type == pix_labels::conta ? QStringLiteral("banco") : QStringLiteral("pix");
    const std::optional<PixInfo> chosen = co_await showSavedPixSearchDialog(inner, mode);
    if (!chosen || !shown()) co_return;
    // The form takes the record first and the widgets follow through syncFields. The errors are
    // emptied in between, since they spoke of the replaced values and syncFields ends by drawing
    // them.
    applySavedRecordToForm(m_form, *chosen);
    refreshBankFilter(m_form.bank);
    m_errors = {};
    syncFields();
}

namespace pix_info_dialogs_detail {

// Shared by both entry points. The compact form has no button for the saved search, other titles
// and a width of 460 in place of 620. Arguments come by value, so the coroutine has its own copies
// while it is suspended. A page that is no longer on screen gives an empty result and opens
// nothing.
OwnedTask<std::optional<PixInfo>> showPixInfo(PurchasePaymentContext context, PixInfo record, bool compact) {
    if (!context.onScreen()) co_return std::nullopt;
    auto* content = new PixInfoDialogContent(context, std::move(record), compact);
    const QString confirmLabel = compact ? QStringLiteral("Usar na compra") : QStringLiteral("Confirmar");
    std::unique_ptr<VarkenDialog> owned = dialogFor(
        context.screen, compact ? QStringLiteral("PIX da compra") : QStringLiteral("Dados PIX"), content,
        {{QStringLiteral("Cancelar"), QStringLiteral("cancel"), false, false},
         {confirmLabel, QStringLiteral("confirm"), true, false}},
        compact ? 460 : 620);
    // Both pointers turn null if their object is destroyed while the coroutine waits, so they are
    // tested before each later use.
    QPointer<VarkenDialog> dialog = owned.get();
    QPointer<PixInfoDialogContent> guard = content;
    // Has to come before open(): showing the content starts the bank request, whose answer is
    // ignored while shown() is false.
    content->attach(dialog);
    dialog->setActionHandler([dialog, guard](const VarkenDialogAction& action) {
        if (!dialog) return;
        // Confirm does not close the dialog by itself. The content's confirm() closes it once
        // validation and the key lookup have passed, so a failed check leaves the form open with
        // its errors.
        if (action.value.toString() == QLatin1String("confirm")) {
            if (guard) spawn(guard, guard->confirm());
            return;
        }
        dialog->closeWith({QString(), QVariant()});
    });
    owned->open();
    // The unique_ptr gives the dialog up here, and the guard object on the next line takes the raw
    // pointer for the rest of the coroutine.
    VarkenDialog* raw = owned.release();
    const DialogDroppedOnExit dropped(raw);
    const bool finished = co_await awaitDialogFinished(raw);
    std::optional<PixInfo> answer;
    // Cancel closes with an empty value, which reads as false, so the result stays empty even if
    // the content holds an answer.
    if (finished && dialog && guard && dialog->chosenValue().toBool()) answer = guard->answer();
    co_return answer;
}

}  // namespace pix_info_dialogs_detail

OwnedTask<std::optional<PixInfo>> showPixInfoDialog(PurchasePaymentContext context, PixInfo record) {
    co_return co_await pix_info_dialogs_detail::showPixInfo(std::move(context), std::move(record), false);
}

OwnedTask<std::optional<PixInfo>> showPixInfoDialogCompact(PurchasePaymentContext context, PixInfo record) {
    co_return co_await pix_info_dialogs_detail::showPixInfo(std::move(context), std::move(record), true);
}

// --- The saved PIX search ----------------------------------------------------------------

SavedPixSearchDialogContent::SavedPixSearchDialogContent(PurchasePaymentContext context, QString mode,
                                                         QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_mode(savedSearchMode(mode)) {
    const bool banco = m_mode == QLatin1String("banco");
    const bool pix = m_mode == QLatin1String("pix");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(banco ? QStringLiteral("CPF/CNPJ ou nome")
                               : pix ? QStringLiteral("Chave PIX ou nome")
                                     : QStringLiteral("Nome, chave ou documento"),
                               this);
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("savedSearch"));
    m_search->setPlaceholderText(banco ? QStringLiteral("Digite CPF/CNPJ ou nome do beneficiario")
                                 : pix ? QStringLiteral("Digite a chave cadastrada ou nome")
                                       : QStringLiteral("Digite para buscar"));
    caption->setBuddy(m_search);
    row->addWidget(m_search, 1);
    auto* buscar = new QPushButton(QStringLiteral("Buscar"), this);
    row->addWidget(buscar);
    layout->addLayout(row);
    // Only the bank mode offers registration above the list. The other modes offer it on the empty
    // page alone.
    if (banco) {
        auto* cadastrar = new QPushButton(QStringLiteral("Cadastrar conta"), this);
        cadastrar->setObjectName(QStringLiteral("registerTop"));
        layout->addWidget(cadastrar, 0, Qt::AlignLeft);
        connect(cadastrar, &QPushButton::clicked, this, [this] { spawn(this, createAndSelectPayment()); });
    }
    // Typing narrows the rows already loaded and sends nothing. Enter or the button runs
    // runSearch, which asks the controller.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_query = text;
        redraw();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { spawn(this, runSearch()); });
    connect(buscar, &QPushButton::clicked, this, [this] { spawn(this, runSearch()); });

    // redraw picks pages by number, so the order of the addWidget calls matters: 0 is the spinner,
    // 1 the rows, 2 the empty page and 3 the failure.
    m_area = new QStackedWidget(this);
    m_area->setFixedHeight(260);
    auto* spinner = new QProgressBar(m_area);
    // An equal minimum and maximum of 0 makes the bar a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumHeight(4);
    auto* spinnerPage = new QWidget(m_area);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addStretch();
    spinnerLayout->addWidget(spinner);
    spinnerLayout->addStretch();
    m_area->addWidget(spinnerPage);
    auto* scroll = new PageScrollArea(m_area);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    // Fills the space below the rows so that a short list sits at the top. redraw inserts the
    // buttons ahead of it.
    m_rowsLayout->addStretch();
    scroll->setWidget(m_rowsHost);
    m_area->addWidget(scroll);
    auto* empty = new QWidget(m_area);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* none = new QLabel(QStringLiteral("Nenhum registro encontrado."), empty);
    none->setObjectName(QStringLiteral("savedNone"));
    none->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(none);
    m_emptyRegister =
        new QPushButton(banco ? QStringLiteral("Cadastrar conta") : QStringLiteral("Cadastrar novo"), empty);
    m_emptyRegister->setObjectName(QStringLiteral("registerEmpty"));
    emptyLayout->addWidget(m_emptyRegister, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_area->addWidget(empty);
    connect(m_emptyRegister, &QPushButton::clicked, this, [this] { spawn(this, createAndSelectPayment()); });
    auto* failed = new QWidget(m_area);
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->addStretch();
    m_failure = new QLabel(failed);
    m_failure->setObjectName(QStringLiteral("savedFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    failedLayout->addWidget(m_failure);
    auto* retry = new QPushButton(QStringLiteral("Tentar novamente"), failed);
    retry->setObjectName(QStringLiteral("savedRetry"));
    failedLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failedLayout->addStretch();
    m_area->addWidget(failed);
    connect(retry, &QPushButton::clicked, this, [this] { spawn(this, runSearch()); });
    layout->addWidget(m_area);
    // The field is not on screen yet while it is being built, so the focus waits for the event
    // loop. With the field as the timer's context, the call is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(); });
    redraw();
}

bool SavedPixSearchDialogContent::shown() const {
    return m_context.onScreen() && m_dialog && m_dialog->isVisible();
}

void SavedPixSearchDialogContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started) return;
    // Set before the timer is started, so a second show event cannot queue another first search.
    m_started = true;
    QTimer::singleShot(0, this, [this] {
        if (m_context.onScreen()) spawn(this, runSearch());
    });
}

// Filters without changing m_rows, so shortening the query brings rows back with no new request. A
// row must parse as a record, fit the mode and match the query.
QList<JsonObject> SavedPixSearchDialogContent::shownRows() const {
    QList<JsonObject> out;
    for (const JsonObject& row : m_rows) {
        const std::optional<PixInfo> info = pixInfoFromSavedMap(row);
        if (!info || !savedRowMatchesMode(*info, m_mode) || !pixSavedRowMatchesQuery(row, m_query)) continue;
        out.append(row);
    }
    return out;
}

// The stretch has a place in the layout too. With three rows, 0 to 2 give buttons, 3 is the
// stretch and gives null, and 4 is past the end and also gives null.
QWidget* SavedPixSearchDialogContent::rowAt(int index) const {
    QLayoutItem* item = m_rowsLayout->itemAt(index);
    return item ? item->widget() : nullptr;
}

OwnedTask<void> SavedPixSearchDialogContent::runSearch() {
    if (!m_context.controller) co_return;
    const QString text = m_search->text().trimmed();
    // Drawn before the request, so the spinner replaces the old rows while the answer is awaited.
    m_loading = true;
    redraw();
    ReadResult<QList<JsonObject>> read = co_await m_context.controller->listSavedPix(text, m_mode);
    // A search with a text reads a second list and merges it with the first, which gives the local
    // filter more rows to work on. A failed first read skips this step.
    if (read && !text.isEmpty()) {
        const QString everything;
        const ReadResult<QList<JsonObject>> all =
            co_await m_context.controller->listSavedPix(everything, m_mode);
        // Both reads must succeed. If the second fails, its error replaces the first result, so a
        // partial list is not shown as complete.
        read = all ? ReadResult<QList<JsonObject>>(mergeSavedRows(read.value(), all.value())) : all;
    }
    if (!shown()) co_return;
    m_loading = false;
    m_query = text;
    if (!read) {
        // A search that could not be made is no "Nenhum registro encontrado.".
        m_error = read.error();
        redraw();
        co_return;
    }
    // Cleared only after a successful read, since redraw prefers an error to rows.
    m_error.reset();
    m_rows = std::move(read).value();
    redraw();
}

// Chooses one page from the state in a fixed order: loading, then error, then rows. An error
// therefore stays on screen while the user types, until another search starts.
void SavedPixSearchDialogContent::redraw() {
    clearLayout(m_rowsLayout, ClearedWidgets::hideThenDelete, 1);
    if (m_loading) {
        m_area->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_failure->setText(*m_error);
        m_area->setCurrentIndex(3);
        return;
    }
    // The empty page follows the filtered rows, so it also appears when records were loaded but
    // none matches the typed text.
    const QList<JsonObject> rows = shownRows();
    if (rows.isEmpty()) {
        m_area->setCurrentIndex(2);
        return;
    }
    const QColor color = palette().color(QPalette::WindowText);
    int at = 0;
    for (const JsonObject& row : rows) {
        const bool both = savedRowHasPixAndBank(row);
        // A row with both PIX and bank data gets one combined summary in place of two buttons. If
        // no summary can be made, a blank record stands in and the row is still drawn.
        const PixInfo info =
            (both ? savedRowCombinedPaymentSummary(row) : pixInfoFromSavedMap(row)).value_or(PixInfo());
        QString title = pixDisplayNameFromSavedMap(row).trimmed();
        if (title.isEmpty()) title = QStringLiteral("(Sem nome)");
        QString subtitle;
        if (both) {
            subtitle = QStringLiteral("Toque para escolher PIX ou conta bancária");
        } else if (isBankAccountPixType(info.type)) {
            // Blank parts are left out along with their prefix. An agency of 1234-5 and an account
            // of 12345-6 without a bank name read "Ag: 1234-5 · Cc: 12345-6", with no separator in
            // front.
            QStringList parts;
            const QString bankName = info.bankName.value_or(QString()).trimmed();
            const QString agency = info.agency.value_or(QString()).trimmed();
            const QString account = info.account.value_or(QString()).trimmed();
            if (!bankName.isEmpty()) parts << bankName;
            if (!agency.isEmpty()) parts << QStringLiteral("Ag: ") + agency;
            if (!account.isEmpty()) parts << QStringLiteral("Cc: ") + account;
            subtitle = parts.join(QStringLiteral(" · "));
        } else {
            subtitle = info.type + QStringLiteral(": ") + info.key;
        }
        QPushButton* button = makePayeeRowButton(payeeRecordIcon(info, color), title, subtitle, m_rowsHost);
        // The row is captured by copy, because m_rows can be replaced by a later search while this
        // button's task is still running.
        connect(button, &QPushButton::pressed, this, [this, row] { spawn(this, selectRow(row)); });
        m_rowsLayout->insertWidget(at++, button);
    }
    m_area->setCurrentIndex(1);
    // The rows are made anew under the search, after the dialog's buttons: Tab reads them first.
    chainTabsInReadingOrder(m_dialog ? static_cast<QWidget*>(m_dialog.data()) : this);
}

// A row with both kinds of payment goes to the chooser as a combined summary. Taking the row by
// value keeps it alive for the whole coroutine.
OwnedTask<void> SavedPixSearchDialogContent::selectRow(JsonObject row) {
    const std::optional<PixInfo> info =
        savedRowHasPixAndBank(row) ? savedRowCombinedPaymentSummary(row) : pixInfoFromSavedMap(row);
    if (!info) co_return;
    PurchasePaymentContext chooser = m_context;
    chooser.screen = m_dialog.data();
    const std::optional<PixInfo> picked = co_await askPaymentOptionForUser(chooser, *info, true);
    // Backing out of the chooser leaves the search open, so the user can pick another row.
    if (!picked || !shown()) co_return;
    // Set before closing, because showSavedPixSearchDialog reads the answer as soon as the dialog
    // has finished.
    m_answer = picked;
    m_dialog->closeWith({QString(), QVariant(true)});
}

// Selects nothing by itself: it opens the management screen, then reads the list again so that a
// new record can show up there for the user to pick.
OwnedTask<void> SavedPixSearchDialogContent::createAndSelectPayment() {
    if (!shown()) co_return;
    (void)co_await openPurchasePaymentManagementScreen(m_context);
    // The dialog may have been closed while the management screen was open, in which case there is
    // no list left to refresh.
    if (!shown()) co_return;
    co_await runSearch();
}

OwnedTask<std::optional<PixInfo>> showSavedPixSearchDialog(PurchasePaymentContext context, QString mode) {
    if (!context.onScreen()) co_return std::nullopt;
    const QString m = savedSearchMode(mode);
    const bool banco = m == QLatin1String("banco");
    const bool pix = m == QLatin1String("pix");
    const QString title = banco ? QStringLiteral("Buscar conta bancaria")
                          : pix ? QStringLiteral("Buscar chave PIX")
                                : QStringLiteral("Buscar beneficiario PIX/conta");
    auto* content = new SavedPixSearchDialogContent(context, m);
    std::unique_ptr<VarkenDialog> owned = pix_info_dialogs_detail::dialogFor(
        context.screen, title, content,
        {{QStringLiteral("Gerenciar PIX/contas"), QStringLiteral("manage"), false, false},
         {QStringLiteral("Fechar"), QStringLiteral("close"), false, false}},
        420);
    QPointer<VarkenDialog> dialog = owned.get();
    QPointer<SavedPixSearchDialogContent> guard = content;
    content->attach(dialog);
    owned->open();
    VarkenDialog* raw = owned.release();
    std::optional<PixInfo> answer;
    bool manage = false;
    {
        // The inner block ends this guard's life before the management screen is opened below. The
        // answer has to be copied out inside the block, while the content still exists.
        const DialogDroppedOnExit dropped(raw);
        const bool finished = co_await awaitDialogFinished(raw);
        if (finished && dialog) {
            const QVariant value = dialog->chosenValue();
            // A picked row closes with a bool, the buttons with a string. The type test tells them
            // apart, so "close" and "manage" both leave the answer empty.
            if (value.typeId() == QMetaType::Bool && guard) answer = guard->answer();
            manage = value.toString() == QLatin1String("manage");
        }
    }
    // The caller gets its empty result only after the management call has returned; the search is
    // not opened again.
    if (manage) co_await showPixManagementDialog(context);
    co_return answer;
}

OwnedTask<void> showPixManagementDialog(PurchasePaymentContext context) {
    (void)co_await openPurchasePaymentManagementScreen(context);
}

}  // namespace vk
