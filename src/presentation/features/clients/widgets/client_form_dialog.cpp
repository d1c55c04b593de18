/*
 * Builds the modal form that registers or edits a client or supplier, and keeps its widgets in
 * step with a controller that owns the state. User edits go to the controller's setters; when it
 * reports a change, render() copies the state back into the widgets, except the document field,
 * which is filled once at construction. Saving, a failed save and the next code also run through
 * the controller, and only its saved signal accepts the dialog. The date, photo and payment
 * pickers answer later through spawn() and hand their result to the controller, not to a widget.
 * One constructor lays out both shapes: narrow with a top bar, wide with a row of buttons at the
 * bottom.
 */
#include "presentation/features/clients/widgets/client_form_dialog.h"

#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "platform/file_picker.h"
#include "presentation/features/clients/controller/client_form_controller.h"
#include "presentation/features/clients/utils/client_form_masks.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace client_form_dialog_detail {

using form_parts::caption;
using form_parts::errorLine;
using form_parts::smallSpinner;

// Works on a copy of the label's font, so only the weight changes and the family and size stay as
// they were.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("titleSmall"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The accessible name is set here because labelled() ties its caption only to combo boxes; without
// it a line edit would have no spoken name.
QLineEdit* field(const QString& name, const QString& label, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    return edit;
}

// A label above its control, as one block.
QWidget* labelled(const QString& label, QWidget* control, QLabel* error, QWidget* parent) {
    // Control and error line may have been created under another parent: adding them to this
    // layout moves them into the box, which then owns them. A null error means the field has no
    // error line.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* title = caption(label, box);
    column->addWidget(title);
    column->addWidget(control);
    // A choice box is read aloud by its label, not by the value it shows.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The code and date fields arrive wrapped in a plain row widget, so the cast fails for
        // them and they keep the name that field() gave them.
        combo->setAccessibleName(label);
        title->setBuddy(combo);
    }
    if (error) column->addWidget(error);
    return box;
}

// setText() sends the cursor to the end and drops the undo history, so equal text is left alone.
// Otherwise a render() after a keystroke in the middle of a word would throw the cursor to its
// end.
void setTextKeepingCursor(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace client_form_dialog_detail

// The controller is kept by reference and must outlive the dialog. The order of the later steps
// matters: widgets first, then the stored document and phone, then their validators, the
// connections and the first render().
ClientFormDialog::ClientFormDialog(ClientFormController& form, bool narrow, PickPagamento pagamentoPicker,
                                   QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_form(form),
      m_narrow(narrow),
      m_pickPagamento(std::move(pagamentoPicker)) {
    closeWithOwner(this, parent);
    namespace d = client_form_dialog_detail;
    setObjectName(QStringLiteral("clientFormDialog"));
    const QString titleText = form.state().editing ? QStringLiteral("Editar cadastro")
                                                   : QStringLiteral("Cadastrar cliente/fornecedor");
    setWindowTitle(titleText);
    setModal(true);
    const QColor error = themeOf(parent).colors.error;

    auto* outer = new QVBoxLayout(this);
    // The narrow form has no outer margin, so its top bar reaches the window's edges; the body
    // sets its own margins instead.
    outer->setContentsMargins(narrow ? 0 : 24, narrow ? 0 : 20, narrow ? 0 : 24, narrow ? 0 : 16);
    outer->setSpacing(narrow ? 0 : 16);

    // Created ahead of both layouts because the narrow one puts it in the top bar and the wide one
    // in the bottom row. The call also fills m_saveSpinner, which render() shows while saving.
    m_save = form_parts::busyButton(QStringLiteral("Salvar"), QStringLiteral("clientFormSave"), 110, this,
                                    &m_saveSpinner);
    // Enter saves from any field but the name, wherever "Salvar" stands (the top bar of the narrow form).
    m_save->setDefault(true);

    auto* title = new QLabel(titleText, this);
    title->setObjectName(QStringLiteral("clientFormTitle"));
    title->setProperty("vkText", QStringLiteral("headlineSmall"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(narrow ? 20 : 24);
    title->setFont(titleFont);
    if (narrow) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("clientFormTopBar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 8, 12, 8);
        // Exists only in the narrow form, as m_cancel exists only in the wide one; code that uses
        // either must stay in the matching branch.
        m_back = new QToolButton(bar);
        m_back->setObjectName(QStringLiteral("clientFormBack"));
        setButtonAppIcon(m_back, AppIcon::arrowBack, QStringLiteral("Voltar"));
        m_back->setAccessibleName(QStringLiteral("Voltar"));
        m_back->setAutoRaise(true);
        m_back->setFixedSize(40, 40);
        row->addWidget(m_back);
        row->addWidget(title, 1);
        row->addWidget(m_save);
        outer->addWidget(bar);
    } else {
        outer->addWidget(title);
    }

    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("clientFormBody"));
    if (!narrow) body->setMaximumWidth(720);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(narrow ? 16 : 0, narrow ? 12 : 0, narrow ? 16 : 0, narrow ? 16 : 0);
    column->setSpacing(narrow ? 6 : 10);

    // Identificação
    column->addWidget(d::sectionTitle(QStringLiteral("Identificação"), body));
    m_nome = d::field(QStringLiteral("clientFormName"), QStringLiteral("Nome*"), body);
    m_nomeError = d::errorLine(QStringLiteral("clientFormNameError"), error, body);
    column->addWidget(d::labelled(QStringLiteral("Nome*"), m_nome, m_nomeError, body));
    m_apelido = d::field(QStringLiteral("clientFormApelido"), QStringLiteral("Apelido/Fantasia"), body);
    column->addWidget(d::labelled(QStringLiteral("Apelido/Fantasia"), m_apelido, nullptr, body));

    // Código e classificação
    column->addWidget(d::sectionTitle(QStringLiteral("Código e classificação"), body));
    auto* codeBox = new QWidget(body);
    auto* codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(4);
    m_codigo = d::field(QStringLiteral("clientFormCode"), QStringLiteral("Código*"), codeBox);
    codeRow->addWidget(m_codigo, 1);
    m_codeButton = new QToolButton(codeBox);
    m_codeButton->setObjectName(QStringLiteral("clientFormCodeButton"));
    m_codeButton->setToolTip(QStringLiteral("Gerar próximo código"));
    m_codeButton->setAccessibleName(QStringLiteral("Gerar próximo código"));
    m_codeButton->setAutoRaise(true);
    m_codeButton->setFixedSize(36, 36);
    codeRow->addWidget(m_codeButton);
    // Shares the row with the button; in automatic mode render() shows one or the other, depending
    // on whether a code is being fetched.
    m_codeSpinner = d::smallSpinner(QStringLiteral("clientFormCodeSpinner"), codeBox);
    codeRow->addWidget(m_codeSpinner);
    m_codigoError = d::errorLine(QStringLiteral("clientFormCodeError"), error, body);
    m_auto = new QCheckBox(QStringLiteral("Gerar código automaticamente"), body);
    m_auto->setObjectName(QStringLiteral("clientFormAuto"));
    QWidget* codeBlock = d::labelled(QStringLiteral("Código*"), codeBox, m_codigoError, body);
    if (narrow) {
        column->addWidget(codeBlock);
        column->addWidget(m_auto);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(codeBlock, 3);
        // Bottom alignment puts the checkbox level with the code field instead of its caption, as
        // long as no error line shows below the field.
        row->addWidget(m_auto, 2, Qt::AlignBottom);
        column->addLayout(row);
    }
    m_tipo = new QComboBox(body);
    m_tipo->setObjectName(QStringLiteral("clientFormType"));
    // The item's text is for the user and its data is the value kept in the state: the activated
    // handler sends the data, and render() searches by it.
    m_tipo->addItem(QStringLiteral("Cliente"), QStringLiteral("cliente"));
    m_tipo->addItem(QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"));
    column->addWidget(d::labelled(QStringLiteral("Tipo (opcional)"), m_tipo, nullptr, body));
    m_tabela = new QComboBox(body);
    m_tabela->setObjectName(QStringLiteral("clientFormTable"));
    // The table names are read once, here; render() only selects among them and does not refill
    // the list.
    m_tabela->addItems(form.state().tableNames);
    column->addWidget(d::labelled(QStringLiteral("Tabela de preços"), m_tabela, nullptr, body));

    // Documento e contato
    column->addWidget(d::sectionTitle(QStringLiteral("Documento e contato"), body));
    m_documento =
        d::field(QStringLiteral("clientFormDocument"), QStringLiteral("Documento (CPF/CNPJ)"), body);
    m_documento->setPlaceholderText(QStringLiteral("CPF ou CNPJ (letras permitidas no CNPJ)"));
    column->addWidget(d::labelled(QStringLiteral("Documento (CPF/CNPJ)"), m_documento, nullptr, body));
    m_genero = new QComboBox(body);
    m_genero->setObjectName(QStringLiteral("clientFormGender"));
    // An empty value gets a readable text but keeps the empty string as its data, so choosing it
    // sets an empty gender in the state.
    for (const QString& g : ClientFormController::genderValues())
        m_genero->addItem(g.isEmpty() ? QStringLiteral("Não informar") : g, g);
    QWidget* genderBlock = d::labelled(QStringLiteral("Gênero"), m_genero, nullptr, body);
    auto* sinceBox = new QWidget(body);
    auto* sinceRow = new QHBoxLayout(sinceBox);
    sinceRow->setContentsMargins(0, 0, 0, 0);
    sinceRow->setSpacing(4);
    m_desde = d::field(QStringLiteral("clientFormSince"), QStringLiteral("Cliente desde*"), sinceBox);
    // Typing is blocked so that a new date comes only from the picker, which yields a real date in
    // the stored format.
    m_desde->setReadOnly(true);
    sinceRow->addWidget(m_desde, 1);
    m_desdeButton = new QToolButton(sinceBox);
    m_desdeButton->setObjectName(QStringLiteral("clientFormSinceButton"));
    setButtonAppIcon(m_desdeButton, AppIcon::dateRange, QStringLiteral("Escolher data"));
    m_desdeButton->setAccessibleName(QStringLiteral("Escolher data"));
    m_desdeButton->setAutoRaise(true);
    m_desdeButton->setFixedSize(36, 36);
    sinceRow->addWidget(m_desdeButton);
    m_desdeError = d::errorLine(QStringLiteral("clientFormSinceError"), error, body);
    QWidget* sinceBlock = d::labelled(QStringLiteral("Cliente desde*"), sinceBox, m_desdeError, body);
    if (narrow) {
        column->addWidget(genderBlock);
        column->addWidget(sinceBlock);
    } else {
        auto* row = new QHBoxLayout;
        // Top alignment keeps both captions level when the date's error line appears and makes its
        // block taller.
        row->addWidget(genderBlock, 1, Qt::AlignTop);
        row->addWidget(sinceBlock, 1, Qt::AlignTop);
        column->addLayout(row);
    }
    m_telefone = d::field(QStringLiteral("clientFormPhone"), QStringLiteral("Telefone"), body);
    // This only suggests a keypad to an on-screen keyboard; it filters nothing. The validator set
    // further down handles what is typed.
    m_telefone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(d::labelled(QStringLiteral("Telefone"), m_telefone, nullptr, body));

    // Pagamento e foto
    column->addWidget(d::sectionTitle(QStringLiteral("Pagamento e foto"), body));
    m_pagamento = new QLabel(body);
    m_pagamento->setObjectName(QStringLiteral("clientFormPagamento"));
    m_pagamento->setWordWrap(narrow);
    m_pagamentoButton =
        new QPushButton(narrow ? QStringLiteral("Selecionar pagamento") : QStringLiteral("Selecionar"), body);
    m_pagamentoButton->setObjectName(QStringLiteral("clientFormPagamentoButton"));
    m_pagamentoButton->setProperty("vkButton", QStringLiteral("outlined"));
    // Push buttons in a dialog are auto-default, so a focused one would take Enter away from
    // "Salvar". The photo and cancel buttons switch this off for the same reason.
    m_pagamentoButton->setAutoDefault(false);
    m_imagem = d::field(QStringLiteral("clientFormImage"), QStringLiteral("Caminho da imagem"), body);
    m_imagemButton = new QPushButton(QStringLiteral("Selecionar foto"), body);
    m_imagemButton->setObjectName(QStringLiteral("clientFormImageButton"));
    m_imagemButton->setProperty("vkButton", QStringLiteral("outlined"));
    m_imagemButton->setAutoDefault(false);
    column->addWidget(d::caption(QStringLiteral("Cadastro de pagamento (ID)"), body));
    if (narrow) {
        column->addWidget(m_pagamento);
        column->addWidget(m_pagamentoButton);
        column->addWidget(d::labelled(QStringLiteral("Caminho da imagem"), m_imagem, nullptr, body));
        column->addWidget(m_imagemButton);
    } else {
        auto* payRow = new QHBoxLayout;
        payRow->addWidget(m_pagamento, 1);
        payRow->addWidget(m_pagamentoButton);
        column->addLayout(payRow);
        auto* imageRow = new QHBoxLayout;
        imageRow->addWidget(d::labelled(QStringLiteral("Caminho da imagem"), m_imagem, nullptr, body), 1);
        imageRow->addWidget(m_imagemButton, 0, Qt::AlignBottom);
        column->addLayout(imageRow);
    }
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    if (!narrow) {
        auto* actions = new QHBoxLayout;
        actions->addStretch();
        m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
        escapePresses(this, m_cancel);
        m_cancel->setObjectName(QStringLiteral("clientFormCancel"));
        m_cancel->setProperty("vkButton", QStringLiteral("text"));
        m_cancel->setAutoDefault(false);
        actions->addWidget(m_cancel);
        actions->addWidget(m_save);
        outer->addLayout(actions);
        // The qualified call skips this class's empty reject() override; a plain reject() would
        // leave the dialog open.
        connect(m_cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    } else {
        // The sheet's way out is its top bar's "Voltar": Escape takes it as the wide form's "Cancelar".
        escapePresses(this, m_back);
        connect(m_back, &QToolButton::clicked, this, [this] { QDialog::reject(); });
    }

    // The stored document and phone are shown as stored; the mask acts from the first edit on.
    m_documento->setText(form.state().documento);
    // Installed after the text because a validator may rewrite text that is set while it is in
    // place. The line edit does not take ownership of a validator, so it is passed as the parent
    // to have it deleted along with the field.
    m_documento->setValidator(new CpfCnpjTextInputFormatter(m_documento));
    m_telefone->setText(form.state().telefone);
    // The first render() finds the phone equal to the state and does not set it again, so the
    // stored form survives until the user edits it.
    m_telefone->setValidator(new PhoneTextInputFormatter(m_telefone));

    // textEdited, activated and clicked fire for the user's actions, not for setText(),
    // setCurrentIndex() or setChecked(). That lets render() write to the widgets without calling
    // the setters again; textChanged or currentIndexChanged would feed its writes back to the
    // controller.
    connect(m_nome, &QLineEdit::textEdited, &m_form, &ClientFormController::setNome);
    connect(m_nome, &QLineEdit::returnPressed, m_apelido,
            [this] { m_apelido->setFocus(Qt::TabFocusReason); });
    connect(m_apelido, &QLineEdit::textEdited, &m_form, &ClientFormController::setApelido);
    connect(m_codigo, &QLineEdit::textEdited, &m_form, &ClientFormController::setCodigo);
    connect(m_documento, &QLineEdit::textEdited, &m_form, &ClientFormController::setDocumento);
    connect(m_telefone, &QLineEdit::textEdited, &m_form, &ClientFormController::setTelefone);
    connect(m_imagem, &QLineEdit::textEdited, &m_form, &ClientFormController::setImagem);
    connect(m_tipo, &QComboBox::activated, this,
            [this] { m_form.setTipo(m_tipo->currentData().toString()); });
    connect(m_genero, &QComboBox::activated, this,
            [this] { m_form.setGenero(m_genero->currentData().toString()); });
    connect(m_tabela, &QComboBox::activated, this, [this] { m_form.setTabela(m_tabela->currentText()); });
    connect(m_auto, &QCheckBox::clicked, &m_form, &ClientFormController::setAutomaticCode);
    connect(m_codeButton, &QToolButton::clicked, &m_form, &ClientFormController::requestNextCode);
    connect(m_desdeButton, &QToolButton::clicked, this, [this] { pickDate(); });
    connect(m_imagemButton, &QPushButton::clicked, this, [this] { pickImage(); });
    connect(m_pagamentoButton, &QPushButton::clicked, this, [this] { pickPagamento(); });
    connect(m_save, &QPushButton::clicked, &m_form, &ClientFormController::save);
    // The dialog closes on this signal, not on the click; after a failure it stays open with the
    // entered data and shows the message.
    connect(&m_form, &ClientFormController::saved, this, [this] { accept(); });
    connect(&m_form, &ClientFormController::failed, this,
            [this](const QString& message) { SnackBar::show(this, message, SnackBar::defaultDurationMs); });
    connect(&m_form, &ClientFormController::stateChanged, this, [this] { render(); });
    // Fills the widgets from the initial state, since the signal connected above reports only
    // later changes.
    render();
    // The save button is made before the fields it follows; the scroll area frames stops and is none.
    chainTabsInReadingOrder(this);

    if (narrow && parent) {
        resize(parent->window()->size());
    } else {
        // The width is the body's 720 plus the two side margins of 24. The height leaves 40 pixels
        // of the parent window free, up to 760: a parent 700 high gives 660, one 1000 high gives
        // 760, and no parent gives 760.
        resize(720 + 48, std::min(760, parent ? parent->window()->height() - 40 : 760));
    }
    // The name takes the focus as the form shows, not a turn later: a focus given meanwhile (a
    // click, a Tab from "Voltar") is never taken back.
    m_nome->setFocus(Qt::OtherFocusReason);
}

// A line edit passes Enter on to its parent even after emitting returnPressed, so the key reaches
// the dialog, where QDialog would click the default button, "Salvar".
void ClientFormDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the name moves on to the nickname (its returnPressed): it does not save too.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && fieldAnswersEnter(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends a window close through this virtual method and ignores the close if the dialog is
// still visible afterwards. The button handlers therefore name QDialog::reject() explicitly.
void ClientFormDialog::reject() {
    // Escape and the window's close do not dismiss the form; its buttons do.
}

// Copies the whole state on each call instead of tracking what changed, so it can run at any time
// and repeatedly. A new state field needs its line here to show later changes.
void ClientFormDialog::render() {
    namespace d = client_form_dialog_detail;
    const ClientFormState& s = m_form.state();
    d::setTextKeepingCursor(m_nome, s.nome);
    d::setTextKeepingCursor(m_apelido, s.apelido);
    d::setTextKeepingCursor(m_codigo, s.codigo);
    d::setTextKeepingCursor(m_telefone, s.telefone);
    // Kept as the server stores it (yyyy-MM-dd), shown as people write a date here.
    const QDate desde = QDate::fromString(s.clienteDesde.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // A stored "2024-03-05" shows as "05/03/2024". Text that does not parse, including an empty
    // value, is shown unchanged instead of being blanked.
    d::setTextKeepingCursor(m_desde,
                            desde.isValid() ? desde.toString(QStringLiteral("dd/MM/yyyy")) : s.clienteDesde);
    d::setTextKeepingCursor(m_imagem, s.imagem);
    m_codigo->setReadOnly(s.automaticCode);
    m_codigo->setEnabled(!s.automaticCode);
    m_codeButton->setText(s.automaticCode ? QStringLiteral("↻") : QStringLiteral("✦"));
    // Exactly one of button and spinner is visible. A fetch hides the button only in automatic
    // mode; in manual mode the button stays even while a fetch is running.
    m_codeButton->setVisible(!(s.automaticCode && s.fetchingCode));
    m_codeSpinner->setVisible(s.automaticCode && s.fetchingCode);
    m_auto->setChecked(s.automaticCode);
    const int tipo = m_tipo->findData(s.tipo);
    // findData() gives -1 for a type that is not in the list; the current selection then stays, as
    // it does for an unknown price table below. An unknown gender falls back to the first entry
    // instead.
    if (tipo >= 0) m_tipo->setCurrentIndex(tipo);
    const int genero = m_genero->findData(s.genero);
    m_genero->setCurrentIndex(genero >= 0 ? genero : 0);
    const int tabela = m_tabela->findText(s.tabela);
    if (tabela >= 0) m_tabela->setCurrentIndex(tabela);
    m_pagamento->setText(m_form.pagamentoSelectionLabel());
    m_nomeError->setText(s.nomeError);
    // An empty message hides its line, so it takes no room in the layout.
    m_nomeError->setVisible(!s.nomeError.isEmpty());
    m_codigoError->setText(s.codigoError);
    m_codigoError->setVisible(!s.codigoError.isEmpty());
    m_desdeError->setText(s.clienteDesdeError);
    m_desdeError->setVisible(!s.clienteDesdeError.isEmpty());
    // While saving, the disabled button stops a second save by click and also by Enter, because
    // QDialog does not click a disabled default button. Its text is cleared in favour of the
    // spinner.
    m_save->setEnabled(!s.saving);
    m_save->setText(s.saving ? QString() : QStringLiteral("Salvar"));
    m_saveSpinner->setVisible(s.saving);
}

void ClientFormDialog::pickDate() {
    const QDate today = Clock::instance().now().date();
    const QDate stored =
        QDate::fromString(m_form.state().clienteDesde.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // A missing or unparsable stored date opens the picker on today.
    const QDate initial = stored.isValid() ? stored : today;
    // The range runs from 1 January fifty years back to 1 January of next year: with today in
    // 2025, from 1975-01-01 to 2026-01-01.
    const QDate first(today.year() - 50, 1, 1);
    const QDate last(today.year() + 1, 1, 1);
    QWidget* context = this;
    // The vk:: prefix is needed because this method hides the free function of the same name. No
    // chosen date leaves the state as it is; a chosen one is stored as yyyy-MM-dd, which render()
    // turns into the displayed form.
    spawn(this, vk::pickDate(context, initial, first, last), [this](std::optional<QDate> chosen) {
        if (chosen) m_form.setClienteDesde(chosen->toString(QStringLiteral("yyyy-MM-dd")));
    });
}

void ClientFormDialog::pickImage() {
    FilePicker* picker = FilePicker::instance();
    // With no picker instance the button does nothing, and the path can still be typed by hand.
    if (!picker) return;
    const QString title = QStringLiteral("Selecionar foto");
    const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("webp"), QStringLiteral("bmp")};
    QObject* context = this;
    spawn(this, picker->pickOne(context, title, extensions), [this](std::optional<PickedFile> file) {
        // A picked file without a path is recorded by its name alone; no pick leaves the current
        // image untouched.
        if (file) m_form.setImagem(file->path.isEmpty() ? file->name : file->path);
    });
}

void ClientFormDialog::pickPagamento() {
    // The picker is supplied by the caller and may be empty, in which case the button has no
    // effect.
    if (!m_pickPagamento) return;
    const std::optional<qint64> current = m_form.state().pagamentoId;
    // The current id goes to the picker. Unlike the date and photo answers, an empty one is passed
    // on too, so choosePagamento() decides what it means.
    spawn(this, m_pickPagamento(current),
          [this](std::optional<qint64> answer) { m_form.choosePagamento(answer); });
}

}  // namespace vk
