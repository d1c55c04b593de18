/*
 * Builds the new-payee form and keeps it in step with its controller. User edits go to the
 * controller, its stateChanged signal runs render(), and render() rewrites the widgets from the
 * state, so the widgets hold no decisions of their own. Person data, three company stages and the
 * address are five pages stacked in one column, switched by visibility. When the state says it is
 * closing and carries an answer, render() stores the answer and queues the accept that
 * showUserFormDialog is waiting for.
 */
#include "presentation/features/pagamentos/widgets/user_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/quiet_text.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/controller/user_form_controller.h"
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "presentation/widgets/app_icon.h"
#include "utils/cnpj_utils.h"
#include "utils/cupom_wedge_detector.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace user_form_dialog_detail {

// Starts hidden and so takes no room in the layout until showError gives it a text.
QLabel* errorLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // A style sheet colour, which the look's own sheet does not override as it does a palette.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    label->hide();
    return label;
}

// The field's help line gives way to its error.
void showError(QLabel* label, const std::optional<QString>& text) {
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
    // A label without the property, such as the address step's, yields a null pointer here and
    // simply has no help line to swap.
    if (auto* hint = qobject_cast<QWidget*>(label->property("vkHelpLine").value<QObject*>()))
        hint->setVisible(!text.has_value());
}

// render() runs after edits too, and setText moves the cursor to the end. Skipping equal text lets
// the user go on typing in the middle of a field.
void syncText(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

QLabel* smallTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

}  // namespace user_form_dialog_detail

// Stacks caption, field, help line and hidden error on the page. The error label is named after
// the field, so "userFormCpf" gets "userFormCpfErro", and it carries a pointer to the help line so
// that showError can show one or the other.
QLineEdit* UserFormDialog::addField(QWidget* page, const QString& label, const QString& help,
                                    const QString& name, QLabel** error) {
    // The page must have a QVBoxLayout, as makePage gives it; the cast is not checked.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    auto* caption = new QLabel(label, page);
    layout->addWidget(caption);
    auto* field = new QLineEdit(page);
    field->setObjectName(name);
    field->setMinimumHeight(34);
    caption->setBuddy(field);
    layout->addWidget(field);
    auto* hint = new QLabel(help, page);
    hint->setWordWrap(true);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, quietTextColor(p));
    hint->setPalette(p);
    layout->addWidget(hint);
    *error = user_form_dialog_detail::errorLabel(page, name + QStringLiteral("Erro"));
    (*error)->setProperty("vkHelpLine", QVariant::fromValue<QObject*>(hint));
    layout->addWidget(*error);
    return field;
}

// Returns the frame for the layout and hands the inner label out through value, so render() can
// fill it later.
QWidget* UserFormDialog::readOnlyBox(QWidget* parent, const QString& label, const QString& name,
                                     QLabel** value) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("readOnlyBox"));
    // The rule names the frame's object name, so the border is not inherited by the labels inside
    // it.
    box->setStyleSheet(QStringLiteral("#readOnlyBox { border: 1px solid %1; border-radius: 8px; }")
                           .arg(quietTextColor(palette()).name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    auto* caption = new QLabel(label, box);
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, quietTextColor(p));
    caption->setPalette(p);
    column->addWidget(caption);
    *value = new QLabel(box);
    (*value)->setObjectName(name);
    (*value)->setTextFormat(Qt::PlainText);
    (*value)->setWordWrap(true);
    QFont font = (*value)->font();
    font.setWeight(QFont::DemiBold);
    (*value)->setFont(font);
    column->addWidget(*value);
    return box;
}

// Called from the constructor's initialiser list, while the dialog is still being built. It
// therefore only stores a weak pointer in the callbacks and calls nothing on the dialog. The data
// source is kept as a plain pointer and must outlive the callbacks.
UserFormController::Services UserFormDialog::servicesFor(UserFormDialog* dialog,
                                                         SalesLocalDataSource& dataSource) {
    QPointer<UserFormDialog> guard = dialog;
    SalesLocalDataSource* source = &dataSource;
    UserFormController::Services services;
    // False before the dialog is shown, after it is closed and after it is destroyed, so the
    // controller can ask at any time.
    services.shown = [guard] { return guard && guard->isVisible(); };
    services.prepare = [guard, source](QString documento, QString nome, QString telefone) {
        return prepararDocumentoBeneficiarioAntesSalvar(guard, documento, *source, 0, nome, telefone);
    };
    services.confirmMissingAddress = [guard] {
        return showConfirmActionDialog(
            guard, QStringLiteral("Cadastro sem endereço"),
            QStringLiteral(
                "Você não informou o endereço deste beneficiário. Ele poderá ser completado depois no "
                "cadastro."),
            QStringLiteral("Criar assim mesmo"), QStringLiteral("Voltar e preencher"));
    };
    return services;
}

// The Qt parent is the whole window, while closeWithOwner is given the widget that asked for the
// form, since that widget can go away before its window does. The controller is a child of the
// dialog and is deleted with it.
UserFormDialog::UserFormDialog(SalesLocalDataSource& dataSource, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_controller(new UserFormController(dataSource, servicesFor(this, dataSource), this)),
      m_scannerPause(std::make_unique<ScopedScannerPause>()) {
    closeWithOwner(this, parent);
    namespace d = user_form_dialog_detail;
    setObjectName(QStringLiteral("userFormDialog"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(12);
    m_heading = new QLabel(this);
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(20);
    headingFont.setWeight(QFont::Bold);
    m_heading->setFont(headingFont);
    root->addWidget(m_heading);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; scroll->setWidget further down takes ownership.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_selector = new QWidget(body);
    auto* selectorRow = new QHBoxLayout(m_selector);
    selectorRow->setContentsMargins(0, 0, 0, 0);
    m_cpf = new QRadioButton(QStringLiteral("CPF"), m_selector);
    m_cpf->setObjectName(QStringLiteral("userFormTipoCpf"));
    m_cnpj = new QRadioButton(QStringLiteral("CNPJ"), m_selector);
    m_cnpj->setObjectName(QStringLiteral("userFormTipoCnpj"));
    auto* group = new QButtonGroup(m_selector);
    group->addButton(m_cpf);
    group->addButton(m_cnpj);
    selectorRow->addWidget(m_cpf);
    selectorRow->addWidget(m_cnpj);
    selectorRow->addStretch(1);
    column->addWidget(m_selector);

    // The pages share one column. A hidden widget takes no space in a layout, so showing just one
    // page makes it look like a separate screen, and the fields keep their contents while hidden.
    auto makePage = [body, column] {
        auto* page = new QWidget(body);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        column->addWidget(page);
        return page;
    };

    // Person flow.
    m_personPage = makePage();
    m_nome =
        addField(m_personPage, QStringLiteral("Nome completo *"), QStringLiteral("Informe nome e sobrenome"),
                 QStringLiteral("userFormNome"), &m_nomeErro);
    m_cpfField = addField(m_personPage, QStringLiteral("CPF *"),
                          QStringLiteral("Informe o CPF do titular do pagamento"),
                          QStringLiteral("userFormCpf"), &m_cpfErro);
    m_cpfField->setValidator(PaymentMaskFormatter::cpfDocument(m_cpfField));
    // The hint only steers an on-screen keyboard; what the field accepts is up to the validator.
    m_cpfField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_contato = addField(m_personPage, QStringLiteral("Contato *"),
                         QStringLiteral("Informe telefone com DDD do titular"),
                         QStringLiteral("userFormContato"), &m_contatoErro);
    m_contato->setValidator(PaymentMaskFormatter::phone(m_contato));
    m_contato->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    // Company flow: the CNPJ.
    m_entradaPage = makePage();
    m_cnpjField = addField(m_entradaPage, QStringLiteral("CNPJ *"),
                           QStringLiteral("Informe o CNPJ para consultar os dados na Receita Federal"),
                           QStringLiteral("userFormCnpj"), &m_cnpjErro);
    m_cnpjField->setValidator(PaymentMaskFormatter::anyDocument(m_cnpjField));
    // A child of the field itself and in no layout, so render() has to place it by hand.
    m_consultando = new QProgressBar(m_cnpjField);
    // An equal minimum and maximum make Qt show a busy bar without a percentage.
    m_consultando->setRange(0, 0);
    m_consultando->setTextVisible(false);
    m_consultando->setFixedSize(18, 18);
    m_consultando->hide();
    m_consultar = new QPushButton(appIcon(AppIcon::search, Qt::white, 18), QStringLiteral("Consultar CNPJ"),
                                  m_entradaPage);
    m_consultar->setObjectName(QStringLiteral("userFormConsultar"));
    m_consultar->setProperty("vkRole", QStringLiteral("primary"));
    m_entradaPage->layout()->addWidget(m_consultar);

    // Company flow: the registry's data to confirm.
    m_confirmacaoPage = makePage();
    m_confirmacaoPage->layout()->addWidget(
        d::smallTitle(QStringLiteral("Confirme os dados da empresa"), m_confirmacaoPage));
    auto* note =
        new QLabel(QStringLiteral("Os dados abaixo foram obtidos na Receita Federal. O nome da empresa nao "
                                  "podera ser alterado depois."),
                   m_confirmacaoPage);
    note->setWordWrap(true);
    m_confirmacaoPage->layout()->addWidget(note);
    m_confirmacaoPage->layout()->addWidget(readOnlyBox(m_confirmacaoPage, QStringLiteral("Razao social"),
                                                       QStringLiteral("userFormConfRazao"), &m_confRazao));
    m_confirmacaoPage->layout()->addWidget(readOnlyBox(m_confirmacaoPage, QStringLiteral("CNPJ"),
                                                       QStringLiteral("userFormConfCnpj"), &m_confCnpj));
    // The box is kept as well as its value label, because render() hides caption and frame
    // together when the lookup gave no phone.
    m_confTelefoneBox = readOnlyBox(m_confirmacaoPage, QStringLiteral("Telefone (consulta)"),
                                    QStringLiteral("userFormConfTelefone"), &m_confTelefone);
    m_confirmacaoPage->layout()->addWidget(m_confTelefoneBox);
    auto* confRow = new QHBoxLayout;
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), m_confirmacaoPage);
    voltar->setObjectName(QStringLiteral("userFormConfVoltar"));
    auto* confirmar = new QPushButton(QStringLiteral("Confirmar dados"), m_confirmacaoPage);
    confirmar->setObjectName(QStringLiteral("userFormConfirmarDados"));
    confirmar->setProperty("vkRole", QStringLiteral("primary"));
    confRow->addWidget(voltar);
    confRow->addWidget(confirmar);
    qobject_cast<QVBoxLayout*>(m_confirmacaoPage->layout())->addLayout(confRow);

    // Company flow: the contact.
    m_contatoPage = makePage();
    // Name and CNPJ appear again here with labels of their own, since the confirmation page and
    // its boxes are hidden at this stage.
    m_contatoPage->layout()->addWidget(readOnlyBox(m_contatoPage, QStringLiteral("Razao social"),
                                                   QStringLiteral("userFormContRazao"), &m_contRazao));
    m_contatoPage->layout()->addWidget(
        readOnlyBox(m_contatoPage, QStringLiteral("CNPJ"), QStringLiteral("userFormContCnpj"), &m_contCnpj));
    m_contatoEmpresa = addField(m_contatoPage, QStringLiteral("Contato"),
                                QStringLiteral("Informe ou ajuste o telefone de contato do beneficiario"),
                                QStringLiteral("userFormContatoEmpresa"), &m_contatoEmpresaErro);
    m_contatoEmpresa->setValidator(PaymentMaskFormatter::phone(m_contatoEmpresa));
    m_contatoEmpresa->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    // The address step.
    m_enderecoPage = makePage();
    m_enderecoPage->layout()->addWidget(d::smallTitle(QStringLiteral("Endereço"), m_enderecoPage));
    m_enderecoNota = new QLabel(m_enderecoPage);
    m_enderecoNota->setObjectName(QStringLiteral("userFormEnderecoNota"));
    m_enderecoNota->setWordWrap(true);
    m_enderecoPage->layout()->addWidget(m_enderecoNota);
    m_endereco = new EnderecoFormFields(false, m_enderecoPage);
    m_enderecoPage->layout()->addWidget(m_endereco);
    m_enderecoErro = d::errorLabel(m_enderecoPage, QStringLiteral("userFormEnderecoErro"));
    m_enderecoPage->layout()->addWidget(m_enderecoErro);

    // Takes the leftover height, so a short page stays at the top instead of being spread out.
    column->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("userFormCancelar"));
    m_back = new QPushButton(QStringLiteral("Voltar"), this);
    m_back->setObjectName(QStringLiteral("userFormVoltar"));
    m_main = new QPushButton(this);
    m_main->setObjectName(QStringLiteral("userFormPrincipal"));
    m_main->setProperty("vkRole", QStringLiteral("primary"));
    m_main->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_back);
    buttons->addWidget(m_main);
    root->addLayout(buttons);

    // Width: nearly the whole screen on a narrow one, else 400 for the content.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, the stand-by area takes the wide branch: 460 wide and min(768 - 40,
    // 640) = 640 high.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    if (area.width() <= 768) {
        // An available area of 600 x 1024 gives a dialog of 584 x 737.
        resize(area.width() - 16, static_cast<int>(area.height() * 0.72));
    } else {
        body->setMinimumWidth(400);
        setMinimumWidth(460);
        resize(460, std::min(area.height() - 40, 640));
    }

    UserFormController* c = m_controller;
    // clicked and textEdited fire for the user's actions only, not for setChecked or setText. That
    // is what keeps render() from feeding its own writes back into the controller.
    connect(m_cpf, &QRadioButton::clicked, c, [c] { c->setTipoDocumento(QStringLiteral("cpf")); });
    connect(m_cnpj, &QRadioButton::clicked, c, [c] { c->setTipoDocumento(QStringLiteral("cnpj")); });
    // The controller receives the name in capitals, and render() writes the state's name back into
    // the field.
    connect(m_nome, &QLineEdit::textEdited, c, [c](const QString& t) { c->setNome(t.toUpper()); });
    // Both document fields feed the same value in the state, as the two phone fields below do.
    // Only one of each pair is on a visible page, so they do not compete.
    connect(m_cpfField, &QLineEdit::textEdited, c, &UserFormController::setDocumento);
    connect(m_cnpjField, &QLineEdit::textEdited, c, &UserFormController::setDocumento);
    connect(m_contato, &QLineEdit::textEdited, c, &UserFormController::setTelefone);
    connect(m_contatoEmpresa, &QLineEdit::textEdited, c, &UserFormController::setTelefone);
    connect(m_consultar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->executarConsultaCnpj(true)); });
    connect(voltar, &QPushButton::clicked, c, &UserFormController::reiniciarFluxoCnpj);
    connect(confirmar, &QPushButton::clicked, c, &UserFormController::confirmarDadosCnpjConsultados);
    // The address fields are watched through textChanged, which also fires for text set by code.
    // The flag is therefore needed to tell render()'s own filling from a change worth reporting.
    auto syncEndereco = [this] {
        if (!m_fillingEndereco) m_controller->setEndereco(m_endereco->campos());
    };
    connect(m_endereco, &EnderecoFormFields::changed, this, syncEndereco);
    for (QLineEdit* field :
         {m_endereco->cep(), m_endereco->logradouro(), m_endereco->numero(), m_endereco->complemento(),
          m_endereco->bairro(), m_endereco->cidade(), m_endereco->uf()})
        connect(field, &QLineEdit::textChanged, this, syncEndereco);
    // Leaves m_answer untouched, so a cancelled form has no answer unless one was already queued.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_back, &QPushButton::clicked, c, &UserFormController::voltarParaDados);
    // One button serves both steps; the step is read at the click, not when the connection is
    // made.
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (m_controller->state().etapaEndereco)
            spawn(this, m_controller->finalizarComEndereco());
        else
            spawn(this, m_controller->continuar());
    });
    connect(c, &UserFormController::notice, this, [this](const QString& text, bool failure) {
        SnackBar::show(this, text, 4000,
                       failure ? std::optional<QColor>(VarkenDialog::errorColor()) : std::nullopt);
    });
    connect(c, &UserFormController::stateChanged, this, &UserFormDialog::render);
    // Brings the widgets in line with the initial state before the dialog is first shown.
    render();
}

// Defined here because the header only forward-declares ScopedScannerPause, and unique_ptr needs
// the complete type to delete it.
UserFormDialog::~UserFormDialog() = default;

// accept() and reject() both end up here, so one place covers each way of closing.
void UserFormDialog::done(int result) {
    // Given back on closing, not when deleted later: the next dialog takes its own pause.
    if (m_scannerPause) m_scannerPause->restore();
    QDialog::done(result);
}

void UserFormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, but the policy is asked for on the first showing only.
    // The focus below is set on each one.
    if (!m_policyRequested) {
        m_policyRequested = true;
        spawn(this, m_controller->carregarPixCadastroPolicy());
    }
    (m_controller->state().empresa() ? m_cnpjField : m_nome)->setFocus(Qt::OtherFocusReason);
}

// Redraws everything from the state and can be run at any time, any number of times. The order
// matters in two places: focus and page visibility are noted before the pages switch, and the
// focus is moved only after the texts and visibility are final.
void UserFormDialog::render() {
    namespace d = user_form_dialog_detail;
    const UserFormState& s = m_controller->state();
    const bool empresa = s.empresa();
    const bool endereco = s.etapaEndereco;
    const QString title = endereco  ? QStringLiteral("Endereço do beneficiário")
                          : empresa ? QStringLiteral("Cadastro CNPJ")
                                    : QStringLiteral("Novo usuario de pagamento");
    setWindowTitle(title);
    m_heading->setText(title);
    m_cpf->setChecked(!empresa);
    m_cnpj->setChecked(empresa);

    // Both are read before the switch below: hiding a page takes the focus off its field, and the
    // contact page's former visibility would be lost.
    QWidget* focusBefore = focusWidget();
    const bool wasContato = m_contatoPage->isVisible();
    m_selector->setVisible(!endereco);
    m_personPage->setVisible(!endereco && !empresa);
    // The address step outranks everything else, then the document type picks person or company,
    // then etapa picks the company page. For a company at etapa contato, the selector and the
    // contact page show and the other four pages are hidden. The confirmation page also needs
    // dadosCnpj, since its boxes are filled from it.
    m_entradaPage->setVisible(!endereco && empresa && s.etapa == CnpjCadastroEtapa::entrada);
    m_confirmacaoPage->setVisible(!endereco && empresa && s.etapa == CnpjCadastroEtapa::confirmacao &&
                                  s.dadosCnpj);
    m_contatoPage->setVisible(!endereco && empresa && s.etapa == CnpjCadastroEtapa::contato);
    m_enderecoPage->setVisible(endereco);

    d::syncText(m_nome, s.nome);
    d::syncText(m_cpfField, s.documento);
    d::syncText(m_cnpjField, s.documento);
    d::syncText(m_contato, s.telefone);
    d::syncText(m_contatoEmpresa, s.telefone);
    d::showError(m_nomeErro, s.nomeErro);
    d::showError(m_cpfErro, s.documentoErro);
    d::showError(m_cnpjErro, s.documentoErro);
    d::showError(m_contatoErro, s.contatoErro);
    d::showError(m_contatoEmpresaErro, s.contatoErro);

    m_consultando->setVisible(s.consultando);
    // Centres the 18-pixel bar vertically and leaves 8 pixels to its right. In a field 400 wide
    // and 34 high it lands at x = 374, y = 8. The position is worked out again on each render
    // because the field's width follows the dialog.
    m_consultando->move(m_cnpjField->width() - 26, (m_cnpjField->height() - 18) / 2);
    m_consultar->setEnabled(!s.consultando);
    m_consultar->setText(s.consultando ? QStringLiteral("Consultando CNPJ...")
                                       : QStringLiteral("Consultar CNPJ"));

    const QString dash = QStringLiteral("-");
    const QString cnpjShown = formatCpfOrCnpjDisplay(s.documento);
    // Without lookup data these labels keep their old text, which is not seen because the
    // confirmation page is hidden then.
    if (s.dadosCnpj) {
        m_confRazao->setText(s.dadosCnpj->nome.isEmpty() ? dash : s.dadosCnpj->nome);
        m_confTelefone->setText(applyPaymentPhoneMask(s.dadosCnpj->telefone));
        m_confTelefoneBox->setVisible(!s.dadosCnpj->telefone.isEmpty());
    }
    m_confCnpj->setText(cnpjShown.isEmpty() ? dash : cnpjShown);
    m_contRazao->setText(s.nome.isEmpty() ? dash : s.nome);
    m_contCnpj->setText(cnpjShown.isEmpty() ? dash : cnpjShown);

    m_enderecoNota->setText(
        s.enderecoObrigatorio()
            ? QStringLiteral("Endereço obrigatório conforme a política de cadastro Conta/PIX da empresa.")
            : QStringLiteral(
                  "Endereço opcional. Você pode preencher agora ou completar depois no cadastro."));
    // An address the fields already show is not written back, so typing in them is not disturbed
    // by the render it causes.
    if (m_endereco->campos() != s.endereco) {
        // The fields report each change; the whole address is taken once they are all set.
        m_fillingEndereco = true;
        // s refers to the controller's live state. Without the flag, the first field set would
        // report a half-filled address to the controller while the rest is still being copied from
        // that state. The flag must drop right afterwards, or the user's later edits would be
        // ignored.
        m_endereco->setCampos(s.endereco);
        m_fillingEndereco = false;
    }
    d::showError(m_enderecoErro, s.enderecoErro);

    // In the address step the back button takes the place of the cancel button; Escape still
    // rejects the dialog in either step.
    m_cancel->setVisible(!endereco);
    m_back->setVisible(endereco);
    m_back->setEnabled(!s.saving);
    // The state decides whether the main button shows at all, so a stage can rely on its page's
    // own buttons.
    m_main->setVisible(s.mostraBotaoPrincipal());
    m_main->setEnabled(!s.saving);
    m_main->setText(s.saving   ? QStringLiteral("Aguarde...")
                    : endereco ? QStringLiteral("Criar usuario")
                               : QStringLiteral("Continuar"));

    // The focus moves in two cases only: the contact page has just appeared, or the widget that
    // had the focus is now hidden. Otherwise it stays where the user is typing. The last test
    // keeps the constructor's render, run before the dialog is visible, from moving it.
    if (m_contatoPage->isVisible() && !wasContato)
        m_contatoEmpresa->setFocus(Qt::OtherFocusReason);
    else if (focusBefore && !focusBefore->isVisible() && isVisible()) {
        if (endereco)
            m_endereco->cep()->setFocus(Qt::OtherFocusReason);
        else if (m_entradaPage->isVisible())
            m_cnpjField->setFocus(Qt::OtherFocusReason);
        else if (m_personPage->isVisible())
            m_nome->setFocus(Qt::OtherFocusReason);
    }

    // render() may run again before the timer fires; the flag stops a second accept from being
    // queued.
    if (s.closing && s.resposta && !m_closeQueued) {
        // Closed once, after the current frame, with the answer.
        m_closeQueued = true;
        // Copied now, so the answer no longer depends on the controller's state when the caller
        // reads it.
        m_answer = *s.resposta;
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        // The zero timer lets the controller finish emitting stateChanged before the dialog
        // closes. With this as context, the timer does nothing if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // If the user cancelled in the meantime the dialog is already hidden, and accepting it
            // would overwrite that result.
            if (isVisible()) accept();
        });
    }
}

OwnedTask<std::optional<JsonObject>> showUserFormDialog(QWidget* context, SalesLocalDataSource& dataSource) {
    // Held weakly because the dialog is a child of the context's window and can be deleted with it
    // during the wait.
    QPointer<UserFormDialog> dialog = new UserFormDialog(dataSource, context);
    // open() returns at once, unlike exec(), so no nested event loop runs and the coroutine waits
    // below instead.
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<JsonObject> answer;
    // The result is checked as well as the answer: a cancel that comes between the queuing and the
    // accept leaves m_answer filled but the result rejected.
    if (finished && dialog && dialog->result() == QDialog::Accepted) answer = dialog->answer();
    // Deleted from the event loop, since the coroutine may be resuming from inside one of the
    // dialog's own signals.
    if (dialog) dialog->deleteLater();
    co_return answer;
}

}  // namespace vk
