/*
 * Builds and drives one payee's detail panel: identity, photo, address, documents and places for
 * PIX keys and bank accounts. State lives in the controller; clicks start controller calls, the
 * controller announces stateChanged, and render() copies its state into widgets that build()
 * created once. The controller also calls back into the sheet as its prompts service, and those
 * methods open dialogs over the sheet and hand back the answer as an awaitable. Text being typed
 * survives a render because form fields are reloaded only when a revision number in the state
 * changes. build() must run before the first render().
 */
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "presentation/features/pagamentos/widgets/conta_form_dialog.h"
#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/zoomable_image.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/input_formatters.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace user_detail_sheet_detail {

// Returns the value label empty; the caller keeps the pointer and render code fills it later. The
// object name goes on the value, not on the row, so a lookup by name finds the text itself. Row,
// caption and value belong to the widget tree under parent.
QLabel* infoRow(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& name) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* caption = new QLabel(label, row);
    caption->setProperty("vkText", QStringLiteral("labelMedium"));
    // A fixed caption width makes the values of stacked rows start at the same x; the value then
    // takes the remaining width through its stretch of 1 and wraps inside it.
    caption->setFixedWidth(100);
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, themeOf(parent).colors.onSurfaceVariant);
    caption->setPalette(p);
    auto* value = new QLabel(row);
    value->setObjectName(name);
    value->setProperty("vkText", QStringLiteral("bodyLarge"));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    line->addWidget(caption);
    line->addWidget(value, 1);
    column->addWidget(row);
    return value;
}

// Puts the caption above the edit and returns the edit. captionOut is optional: pass it only when
// the caption has to change after construction, as the phone field does, whose label gains or
// loses its asterisk in renderIdentity().
QLineEdit* field(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& name,
                 QLabel** captionOut = nullptr) {
    auto* caption = new QLabel(label, parent);
    caption->setProperty("vkText", QStringLiteral("labelMedium"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(36);
    edit->setAccessibleName(label);
    // The buddy link ties the caption to its edit, so accessibility tools can relate the two and a
    // mnemonic in the caption would move focus to the edit.
    caption->setBuddy(edit);
    column->addWidget(caption);
    column->addWidget(edit);
    if (captionOut) *captionOut = caption;
    return edit;
}

// Looks like a field but holds labels, so nothing in it can be typed over. value is a required out
// parameter: it is written without a check and receives the label that later renders fill.
QFrame* readOnlyBox(QWidget* parent, const QString& label, AppIcon icon, const QString& name,
                    QLabel** value) {
    auto* box = new QFrame(parent);
    box->setProperty("vkRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    auto* glyph = new QLabel(box);
    // The icon is drawn for the parent's device pixel ratio, so 20 logical pixels stay sharp on a
    // scaled screen: at a ratio of 2 that means 40 physical pixels.
    glyph->setPixmap(
        appIconPixmap(icon, themeOf(parent).colors.onSurfaceVariant, 20, parent->devicePixelRatioF()));
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    auto* caption = new QLabel(label, box);
    caption->setProperty("vkText", QStringLiteral("labelSmall"));
    *value = new QLabel(box);
    (*value)->setObjectName(name);
    // font() hands back a copy, so the bold version has to be set on the label again to take
    // effect.
    QFont bold = (*value)->font();
    bold.setBold(true);
    (*value)->setFont(bold);
    texts->addWidget(caption);
    texts->addWidget(*value);
    row->addLayout(texts, 1);
    return box;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// Text may be empty at creation: the documents note starts that way and gets its wording in
// renderDocuments(). Word wrap lets long notes grow downwards instead of widening the page.
QLabel* smallText(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    return label;
}

}  // namespace user_detail_sheet_detail

OwnedTask<bool> confirmarAvisoDadosIncompletosProximoPagamento(QWidget* context, bool missingContact,
                                                               bool missingDocument) {
    // The wording comes from the controller's static function, which receives both flags, so the
    // same dialog serves a missing contact, a missing document or both. The dialog's answer is
    // passed on unchanged.
    const QString message =
        UserDetailSheetController::incompleteWarningMessage(missingContact, missingDocument);
    co_return co_await showConfirmActionDialog(context, QStringLiteral("Cadastro com dados incompletos"),
                                               message, QStringLiteral("Salvar assim mesmo"),
                                               QStringLiteral("Voltar e completar"), false);
}

// Order matters here: the controller has to exist before anything reads its state, and build() has
// to create the widgets before render() writes to them. dataSource is kept by reference and also
// handed to the controller as a pointer, so it must outlive the sheet. The scanner pause is taken
// in the initializer list and held as a member.
UserDetailSheet::UserDetailSheet(SalesLocalDataSource& dataSource, JsonObject user, bool openInEditMode,
                                 bool closeAfterAddressSave, std::function<void()> onChanged,
                                 std::function<bool()> canViewDocuments, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_scannerPause(std::make_unique<ScopedScannerPause>()) {
    setObjectName(QStringLiteral("userDetailSheet"));
    UserDetailSheetController::Services services;
    services.dataSource = &dataSource;
    // Makes this sheet the controller's way of asking the user things: the methods under "Prompts"
    // are what it awaits in the middle of an operation.
    services.prompts = this;
    services.onChanged = std::move(onChanged);
    services.canViewDocuments = std::move(canViewDocuments);
    // Parented to the sheet, so Qt deletes the controller with it. user and the services are moved
    // in; after this line the controller's state is the one to read, not the constructor
    // arguments.
    m_controller = new UserDetailSheetController(std::move(services), std::move(user), openInEditMode,
                                                 closeAfterAddressSave, this);
    build();
    // Every state change repaints the whole sheet instead of one part, so render() must be cheap
    // to repeat and must not disturb unsaved input.
    connect(m_controller, &UserDetailSheetController::stateChanged, this, [this] { render(); });
    // Shows the record passed by the opener straight away, without waiting for the refresh queued
    // below.
    render();
    // The opener's copy may be older than the server's.
    QPointer<UserDetailSheet> self(this);
    // Queued, so the refresh starts from the event loop after the constructor has returned, when
    // the opener has had the chance to connect to and show the sheet. The sheet may be destroyed
    // before that, in which case the pointer reads null and nothing is spawned.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) spawn(self->m_controller, self->m_controller->refreshUser());
        },
        Qt::QueuedConnection);
}

// Members such as m_scannerPause go first; the child widgets and the controller are deleted
// afterwards by the base class destructor. Code that runs during the controller's destruction must
// therefore not rely on this class's members.
UserDetailSheet::~UserDetailSheet() = default;

// Lays out icon, title, a stretch and an optional control pushed to the right edge. trailing may
// be null, as for the photo section, and the header then ends with the stretch.
QWidget* UserDetailSheet::sectionHeader(const QString& title, AppIcon icon, QWidget* trailing) {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 8, 0, 4);
    row->setSpacing(8);
    const QColor primary = themeOf(this).colors.primary;
    auto* glyph = new QLabel(header);
    glyph->setPixmap(appIconPixmap(icon, primary, 20, devicePixelRatioF()));
    row->addWidget(glyph);
    auto* text = new QLabel(title, header);
    text->setProperty("vkText", QStringLiteral("titleMedium"));
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, primary);
    text->setPalette(p);
    row->addWidget(text);
    row->addStretch(1);
    if (trailing) {
        // The control was created with another parent; from here the header owns it. A control
        // that is itself a container keeps its own children, which renderIdentity() relies on when
        // it reaches the edit buttons' container.
        trailing->setParent(header);
        row->addWidget(trailing);
    }
    return header;
}

// Runs once, from the constructor. It creates the fixed widgets and their connections and leaves
// the record's values to render(). Only the documents block and the two payment slots get their
// content later.
void UserDetailSheet::build() {
    namespace d = user_detail_sheet_detail;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    m_close = new QToolButton(bar);
    m_close->setObjectName(QStringLiteral("detailClose"));
    setButtonAppIcon(m_close, AppIcon::close, QStringLiteral("Fechar"));
    m_close->setAutoRaise(true);
    barRow->addWidget(m_close);
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setProperty("vkText", QStringLiteral("titleLarge"));
    barRow->addWidget(m_title, 1);
    m_edit = new QToolButton(bar);
    m_edit->setObjectName(QStringLiteral("detailEdit"));
    setButtonAppIcon(m_edit, AppIcon::edit, QStringLiteral("Editar dados do usuário"));
    m_edit->setAutoRaise(true);
    barRow->addWidget(m_edit);
    root->addWidget(bar);
    connect(m_close, &QToolButton::clicked, this, [this] { closeSheet(); });
    connect(m_edit, &QToolButton::clicked, this, [this] { m_controller->startEditing(); });

    // Page order is a contract: the busy page is added first and gets index 0, the scrollable
    // content gets index 1. render() and showsBusy() use these numbers directly, so a new page
    // must go after them.
    m_stack = new QStackedWidget(this);
    auto* busyPage = new QWidget(m_stack);
    auto* busyColumn = new QVBoxLayout(busyPage);
    auto* spinner = new QProgressBar(busyPage);
    spinner->setObjectName(QStringLiteral("detailBusy"));
    // A range of 0 to 0 turns the progress bar into an endless animation, since the length of the
    // work is unknown.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 4);
    busyColumn->addStretch();
    busyColumn->addWidget(spinner, 0, Qt::AlignCenter);
    busyColumn->addStretch();
    m_stack->addWidget(busyPage);

    auto* scroll = new PageScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("detailScroll"));
    // Lets the body follow the viewport's width, so the wrapping labels break to fit instead of
    // causing a horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    scroll->setWidget(body);
    m_stack->addWidget(scroll);
    root->addWidget(m_stack, 1);

    // Missing document card.
    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("missingDocumentCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selectors name this card, so the fixed amber background and white text apply to it and
    // its labels only. These colours do not come from the theme, and the icon below is drawn white
    // to match.
    card->setStyleSheet(
        QStringLiteral("#missingDocumentCard { background: #B26A00; border-radius: 12px; }"
                       "#missingDocumentCard QLabel { color: white; }"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 10, 12, 10);
    auto* warn = new QLabel(card);
    warn->setPixmap(appIconPixmap(AppIcon::errorOutline, Qt::white, 24, devicePixelRatioF()));
    cardRow->addWidget(warn);
    auto* cardTexts = new QVBoxLayout;
    auto* cardTitle = new QLabel(QStringLiteral("Este usuário não possui CPF/CNPJ cadastrado"), card);
    QFont bold = cardTitle->font();
    bold.setBold(true);
    cardTitle->setFont(bold);
    cardTexts->addWidget(cardTitle);
    cardTexts->addWidget(new QLabel(QStringLiteral("Cadastro incompleto"), card));
    cardRow->addLayout(cardTexts, 1);
    m_missingCard = card;
    column->addWidget(card);

    // Identity.
    auto* editActions = new QWidget(body);
    auto* actionsRow = new QHBoxLayout(editActions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    m_cancelEdit = new QPushButton(QStringLiteral("Cancelar"), editActions);
    m_cancelEdit->setObjectName(QStringLiteral("detailCancelEdit"));
    m_cancelEdit->setProperty("vkButton", QStringLiteral("text"));
    // Inside a QDialog a push button is auto-default, and Enter in a text field could press it.
    // Each push button on this sheet turns that off, so Enter while typing does not save, cancel
    // or upload.
    m_cancelEdit->setAutoDefault(false);
    m_saveUser = new QPushButton(QStringLiteral("Salvar usuário"), editActions);
    m_saveUser->setObjectName(QStringLiteral("detailSaveUser"));
    m_saveUser->setProperty("vkButton", QStringLiteral("filled"));
    m_saveUser->setAutoDefault(false);
    actionsRow->addWidget(m_cancelEdit);
    actionsRow->addWidget(m_saveUser);
    column->addWidget(sectionHeader(QStringLiteral("Dados do Usuário"), AppIcon::person, editActions));
    connect(m_cancelEdit, &QPushButton::clicked, this, [this] { m_controller->cancelEditing(); });
    connect(m_saveUser, &QPushButton::clicked, this, [this] {
        // text() returns copies, so the values passed are those on screen at the click; typing
        // afterwards does not alter them.
        spawn(m_controller, m_controller->saveUser(m_nome->text(), m_cpf->text(), m_telefone->text()));
    });

    // Index 0 is the read-only page and index 1 the edit page; renderIdentity() picks by these
    // numbers, so the order of the two addWidget calls must hold.
    m_identity = new QStackedWidget(body);
    auto* infoPage = new QWidget(m_identity);
    auto* infoColumn = new QVBoxLayout(infoPage);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(0);
    m_infoNome = d::infoRow(infoColumn, infoPage, QStringLiteral("Nome"), QStringLiteral("infoNome"));
    m_infoCpf = d::infoRow(infoColumn, infoPage, QStringLiteral("CPF/CNPJ"), QStringLiteral("infoCpfCnpj"));
    m_infoTelefone =
        d::infoRow(infoColumn, infoPage, QStringLiteral("Telefone"), QStringLiteral("infoTelefone"));
    infoColumn->addStretch();
    m_identity->addWidget(infoPage);
    auto* editPage = new QWidget(m_identity);
    auto* editColumn = new QVBoxLayout(editPage);
    editColumn->setContentsMargins(0, 0, 0, 0);
    editColumn->setSpacing(4);
    // The edit page carries two alternatives: these read-only boxes for a CNPJ record and
    // m_personFields for the others. Both always exist and renderIdentity() shows exactly one, so
    // no widget pointer is null in either case.
    m_cnpjBoxes = new QWidget(editPage);
    auto* boxes = new QVBoxLayout(m_cnpjBoxes);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(d::readOnlyBox(m_cnpjBoxes, QStringLiteral("Razao social"), AppIcon::work,
                                    QStringLiteral("detailRazao"), &m_razao));
    boxes->addWidget(d::readOnlyBox(m_cnpjBoxes, QStringLiteral("CNPJ"), AppIcon::badge,
                                    QStringLiteral("detailCnpj"), &m_cnpj));
    editColumn->addWidget(m_cnpjBoxes);
    m_personFields = new QWidget(editPage);
    auto* personColumn = new QVBoxLayout(m_personFields);
    personColumn->setContentsMargins(0, 0, 0, 0);
    personColumn->setSpacing(4);
    m_nome = d::field(personColumn, m_personFields, QStringLiteral("Nome completo *"),
                      QStringLiteral("detailNome"));
    // The validator is given the edit as parent, so it is deleted with the edit and needs no
    // member of its own. The document and phone validators follow the same pattern.
    m_nome->setValidator(new UpperCaseTextFormatter(m_nome));
    m_cpf =
        d::field(personColumn, m_personFields, QStringLiteral("CPF/CNPJ *"), QStringLiteral("detailCpfCnpj"));
    m_cpf->setValidator(PaymentMaskFormatter::anyDocument(m_cpf));
    editColumn->addWidget(m_personFields);
    // Added to the edit page itself, outside both alternatives, so the contact stays editable for
    // either kind of record. Its caption is kept in m_contatoLabel because the required mark
    // depends on the kind.
    m_telefone = d::field(editColumn, editPage, QStringLiteral("Contato *"), QStringLiteral("detailTelefone"),
                          &m_contatoLabel);
    m_telefone->setValidator(PaymentMaskFormatter::phone(m_telefone));
    // Only a hint that lets on-screen keyboards offer a dial pad; what is accepted is decided by
    // the validator above.
    m_telefone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_cnpjNote = d::smallText(QStringLiteral("Somente o contato pode ser alterado em cadastros CNPJ"),
                              QStringLiteral("detailCnpjNote"), editPage);
    editColumn->addWidget(m_cnpjNote);
    m_identity->addWidget(editPage);
    column->addWidget(m_identity);

    // Photo.
    column->addWidget(d::divider(body));
    column->addWidget(sectionHeader(QStringLiteral("Foto de identificacao"), AppIcon::photoCamera, nullptr));
    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(12);
    // Created with id 0 and empty texts as placeholders; render() supplies the real payee through
    // setPayee() before the constructor ends.
    m_avatar = new UsuarioPagamentoAvatar(0, QString(), false, QString(), 36, body);
    m_avatar->setObjectName(QStringLiteral("detailAvatar"));
    photoRow->addWidget(m_avatar);
    m_foto = new QPushButton(QStringLiteral("Foto (câmera/galeria)"), body);
    m_foto->setObjectName(QStringLiteral("detailFoto"));
    m_foto->setProperty("vkButton", QStringLiteral("tonal"));
    m_foto->setIcon(appIcon(AppIcon::photoCamera, palette().color(QPalette::ButtonText), 18));
    m_foto->setAutoDefault(false);
    photoRow->addWidget(m_foto);
    m_removeFoto = new QPushButton(QStringLiteral("Remover"), body);
    m_removeFoto->setObjectName(QStringLiteral("detailRemoveFoto"));
    m_removeFoto->setProperty("vkButton", QStringLiteral("outlined"));
    m_removeFoto->setAutoDefault(false);
    photoRow->addWidget(m_removeFoto);
    photoRow->addStretch(1);
    column->addLayout(photoRow);
    connect(m_foto, &QPushButton::clicked, this,
            [this] { spawn(m_controller, m_controller->pickAndUploadFoto()); });
    connect(m_removeFoto, &QPushButton::clicked, this,
            [this] { spawn(m_controller, m_controller->removeFoto()); });

    // Address.
    column->addWidget(d::divider(body));
    // Created ahead of its section header because sectionHeader() takes it as the trailing control
    // and places it beside the title.
    m_saveEndereco = new QPushButton(QStringLiteral("Salvar"), body);
    m_saveEndereco->setObjectName(QStringLiteral("detailSaveEndereco"));
    m_saveEndereco->setProperty("vkButton", QStringLiteral("filled"));
    m_saveEndereco->setAutoDefault(false);
    column->addWidget(sectionHeader(QStringLiteral("Endereco"), AppIcon::place, m_saveEndereco));
    m_endereco = new EnderecoFormFields(true, body);
    m_endereco->setObjectName(QStringLiteral("detailEndereco"));
    column->addWidget(m_endereco);
    connect(m_saveEndereco, &QPushButton::clicked, this, [this] {
        // The form may have no reference field, in which case referencia() is null. An empty
        // string is then sent, so saveEndereco() receives both arguments either way.
        const QString referencia = m_endereco->referencia() ? m_endereco->referencia()->text() : QString();
        spawn(m_controller, m_controller->saveEndereco(m_endereco->campos(), referencia));
    });

    // Documents.
    column->addWidget(d::divider(body));
    // This header button is visible only to users who may view documents. The others get a
    // labelled button inside the block, created by renderDocuments(), and both start the same
    // upload.
    m_uploadDoc = new QToolButton(body);
    m_uploadDoc->setObjectName(QStringLiteral("detailUploadDocumento"));
    setButtonAppIcon(m_uploadDoc, AppIcon::outbox, QStringLiteral("Enviar PDF/JPG"));
    column->addWidget(
        sectionHeader(QStringLiteral("Documentos (criptografados)"), AppIcon::shield, m_uploadDoc));
    connect(m_uploadDoc, &QToolButton::clicked, this,
            [this] { spawn(m_controller, m_controller->pickAndUploadDocumento()); });
    m_docsNote = d::smallText(QString(), QStringLiteral("detailDocsNote"), body);
    column->addWidget(m_docsNote);
    // The block and its layout are permanent, while everything inside is thrown away and rebuilt
    // on each render. Do not keep pointers to widgets placed in it.
    m_docsBlock = new QWidget(body);
    m_docsBlock->setObjectName(QStringLiteral("detailDocsBlock"));
    auto* docsColumn = new QVBoxLayout(m_docsBlock);
    docsColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_docsBlock);

    // PIX keys and bank accounts: their sections fill these places.
    column->addWidget(d::divider(body));
    auto* pix = new QWidget(body);
    pix->setObjectName(QStringLiteral("detailPixSlot"));
    // Only the layouts are kept as members; the containers stay reachable through their object
    // names. The slots are empty until renderPaymentSections() runs at the end of render().
    m_pixSlot = new QVBoxLayout(pix);
    m_pixSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pix);
    column->addWidget(d::divider(body));
    auto* contas = new QWidget(body);
    contas->setObjectName(QStringLiteral("detailContasSlot"));
    m_contasSlot = new QVBoxLayout(contas);
    m_contasSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(contas);
    column->addSpacing(32);
    // Takes up spare height when the window is taller than the content, so the sections stay
    // packed at the top.
    column->addStretch(1);
}

// Answers from the page on display rather than from the controller's state, so it reflects the
// last render. Index 0 is the busy page.
bool UserDetailSheet::showsBusy() const {
    return m_stack->currentIndex() == 0;
}

// Brings every widget in line with the controller's state. It runs once at construction and again
// on each stateChanged, so plain labels and visibility are simply overwritten, while the editable
// fields are guarded by revision numbers.
void UserDetailSheet::render() {
    const UserDetailSheetState& s = m_controller->state();
    m_title->setText(m_controller->title());
    m_edit->setVisible(!s.editing);
    m_stack->setCurrentIndex(s.busy ? 0 : 1);
    m_missingCard->setVisible(m_controller->documentMissing());
    renderIdentity();
    const qint64 id = m_controller->userId();
    const QString fotoUrl = s.user.text("foto_url");
    // The avatar is told there is a photo if either the flag or the URL says so: with the flag off
    // and a URL present, it still gets true. The remove button below follows the flag alone.
    m_avatar->setPayee(id, m_controller->displayName(), m_controller->hasPhotoFlag() || !fotoUrl.isEmpty(),
                       fotoUrl);
    m_removeFoto->setVisible(m_controller->hasPhotoFlag());
    // Loads the form only when the controller has published a new address. With 3 stored here and
    // 3 in the state, the form is left alone; at 4 it is overwritten once. Without this test, the
    // render that changes the button to "Salvando..." would also wipe out what the user had typed.
    if (s.endereco.revision != m_enderecoRevision) {
        m_enderecoRevision = s.endereco.revision;
        m_endereco->setCampos(s.endereco.campos);
        if (m_endereco->referencia()) m_endereco->referencia()->setText(s.endereco.referencia);
    }
    m_saveEndereco->setText(s.addressSaving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar"));
    // Disabled while a save is under way, so a second click cannot start another one.
    m_saveEndereco->setEnabled(!s.addressSaving);
    renderDocuments();
    renderPaymentSections();
}

// Fills both identity pages on each render, whichever is showing, so switching between reading and
// editing needs no extra loading step.
void UserDetailSheet::renderIdentity() {
    const UserDetailSheetState& s = m_controller->state();
    const QString name = m_controller->displayName();
    const QString document = m_controller->displayDocument();
    const QString phone = s.user.text("telefone");
    // The parent is the container made in build() for Cancelar and Salvar usuário, so this one
    // call covers both buttons.
    m_cancelEdit->parentWidget()->setVisible(s.editing);
    m_identity->setCurrentIndex(s.editing ? 1 : 0);
    // The stack takes the height of the page shown, not of the tallest one.
    for (int i = 0; i < m_identity->count(); ++i) {
        // A stacked layout sizes itself by the largest hint among its pages, and a page whose
        // vertical policy is Ignored counts as zero height. With pages of 90 and 200, showing the
        // first gives 90 instead of 200, which avoids a gap above the photo section.
        const QSizePolicy::Policy policy =
            i == m_identity->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_identity->widget(i)->setSizePolicy(QSizePolicy::Preferred, policy);
    }
    // Tells the surrounding layout that the size hint has changed, so the sections below move up
    // or down at once.
    m_identity->updateGeometry();
    m_infoNome->setText(name);
    m_infoCpf->setText(document.isEmpty() ? QStringLiteral("—") : document);
    m_infoTelefone->setText(phone.isEmpty() ? QStringLiteral("—") : phone);
    // For a CNPJ record the name and document appear as fixed boxes, the note explains why, and
    // only the contact can be edited. The asterisk goes too, as the contact is not marked as
    // required there.
    const bool cnpj = m_controller->isCnpjRecord();
    m_cnpjBoxes->setVisible(cnpj);
    m_personFields->setVisible(!cnpj);
    m_cnpjNote->setVisible(cnpj);
    m_contatoLabel->setText(cnpj ? QStringLiteral("Contato") : QStringLiteral("Contato *"));
    m_razao->setText(name);
    m_cnpj->setText(document.isEmpty() ? QStringLiteral("-") : document);
    // Same guard as for the address: unsaved edits stay in place through renders caused by other
    // sections, such as a photo or document change, and are replaced only when the controller
    // raises the identity revision.
    if (s.identity.revision != m_identityRevision) {
        m_identityRevision = s.identity.revision;
        m_nome->setText(s.identity.nome);
        m_cpf->setText(s.identity.cpfCnpj);
        m_telefone->setText(s.identity.telefone);
    }
}

// Clears and rebuilds the block according to permission. Without it the block holds a count and an
// upload button; with it, either an empty notice or one row per document. The two early returns
// keep these cases apart.
void UserDetailSheet::renderDocuments() {
    namespace d = user_detail_sheet_detail;
    const bool canView = m_controller->canViewDocuments();
    m_uploadDoc->setVisible(canView);
    m_docsNote->setText(
        canView ? QStringLiteral("Somente Gerente/Master visualizam. Cada abertura e registrada na "
                                 "auditoria.")
                : QStringLiteral("Voce pode enviar documentos; a visualizacao e restrita a "
                                 "Gerente/Master."));
    // The cast is unchecked and holds because build() gives this block a QVBoxLayout. Changing the
    // layout type there means changing it here as well.
    auto* column = static_cast<QVBoxLayout*>(m_docsBlock->layout());
    // If stateChanged arrives while a button of this block is still inside its clicked signal,
    // this line runs beneath that signal. The clear mode matters for that reason: a button has to
    // outlive its own click.
    clearLayout(column, ClearedWidgets::hideThenDelete);
    const QColor iconColor = themeOf(this).colors.onSurfaceVariant;
    if (!canView) {
        // Only the number reaches the screen in this case, with no names and no view or delete
        // buttons. A count of 2 gives "2 documento(s) cadastrado(s)."; a count of 0 adds no line
        // at all.
        const int count = m_controller->storedDocumentCount();
        if (count > 0)
            column->addWidget(
                d::smallText(QString::number(count) + QStringLiteral(" documento(s) cadastrado(s)."),
                             QStringLiteral("detailDocsCount"), m_docsBlock));
        auto* send = new QPushButton(QStringLiteral("Enviar documento"), m_docsBlock);
        send->setObjectName(QStringLiteral("detailEnviarDocumento"));
        send->setProperty("vkButton", QStringLiteral("tonal"));
        send->setIcon(appIcon(AppIcon::outbox, palette().color(QPalette::ButtonText), 18));
        send->setAutoDefault(false);
        column->addWidget(send, 0, Qt::AlignLeft);
        connect(send, &QPushButton::clicked, this,
                [this] { spawn(m_controller, m_controller->pickAndUploadDocumento()); });
        return;
    }
    const QList<JsonObject>& docs = m_controller->state().documentos;
    if (docs.isEmpty()) {
        column->addWidget(d::smallText(QStringLiteral("Nenhum documento. Use o botao de envio."),
                                       QStringLiteral("detailDocsEmpty"), m_docsBlock));
        return;
    }
    for (int i = 0; i < docs.size(); ++i) {
        // A copy on purpose: docs refers to the controller's own list, which may change before the
        // user clicks. The button handlers capture this copy, so each acts on the document its row
        // displays, not on a position in the list.
        const JsonObject doc = docs[i];
        auto* row = new QWidget(m_docsBlock);
        // Rows are numbered from 0, so the third is "detailDocumento2". The view and delete
        // buttons use the same names in every row, so look them up within a row rather than in the
        // whole sheet.
        row->setObjectName(QStringLiteral("detailDocumento%1").arg(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto* glyph = new QLabel(row);
        glyph->setPixmap(appIconPixmap(AppIcon::notes, iconColor, 22, devicePixelRatioF()));
        line->addWidget(glyph);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(
            doc.contains("nome_original") ? doc.text("nome_original") : QStringLiteral("documento"), row);
        // The type falls back to "Documento" whenever its text is empty, while the name above
        // falls back only when its key is absent.
        const QString tipo = doc.text("tipo");
        auto* kind = new QLabel(tipo.isEmpty() ? QStringLiteral("Documento") : tipo, row);
        kind->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(name);
        texts->addWidget(kind);
        line->addLayout(texts, 1);
        auto* view = new QToolButton(row);
        view->setObjectName(QStringLiteral("detailDocumentoVer"));
        setButtonAppIcon(view, AppIcon::visibility, QStringLiteral("Visualizar (auditado)"));
        view->setAutoRaise(true);
        line->addWidget(view);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("detailDocumentoExcluir"));
        remove->setToolTip(QStringLiteral("Excluir"));
        remove->setAccessibleName(QStringLiteral("Excluir"));
        remove->setIcon(appIcon(AppIcon::deleteOutline, themeOf(this).colors.error, 20));
        remove->setAutoRaise(true);
        line->addWidget(remove);
        column->addWidget(row);
        connect(view, &QToolButton::clicked, this,
                [this, doc] { spawn(m_controller, m_controller->abrirDocumento(doc)); });
        connect(remove, &QToolButton::clicked, this,
                [this, doc] { spawn(m_controller, m_controller->deleteDocumento(doc)); });
    }
}

// --- Prompts --------------------------------------------------------------------------------

QCoro::Task<bool> UserDetailSheet::confirmIncompleteData(bool missingContact, bool missingDocument) {
    // Not a coroutine itself: it forwards to the Owned variant, whose OwnedTask is converted to
    // the QCoro::Task that the prompts interface returns. The other awaitable prompts below are
    // split in the same way, so dialog logic belongs in the Owned half.
    return confirmIncompleteDataOwned(missingContact, missingDocument);
}

OwnedTask<bool> UserDetailSheet::confirmIncompleteDataOwned(bool missingContact, bool missingDocument) {
    co_return co_await confirmarAvisoDadosIncompletosProximoPagamento(this, missingContact, missingDocument);
}

QCoro::Task<std::optional<JsonObject>> UserDetailSheet::prepareDocument(QString cpfCnpj, qint64 ignorarId,
                                                                        QString nome, QString telefone) {
    // Strings are moved on into the coroutine's by-value parameters. Those live in its frame, so
    // they stay valid while a dialog is open, even after the caller's own strings are gone.
    return prepareDocumentOwned(std::move(cpfCnpj), ignorarId, std::move(nome), std::move(telefone));
}

OwnedTask<std::optional<JsonObject>> UserDetailSheet::prepareDocumentOwned(QString cpfCnpj, qint64 ignorarId,
                                                                           QString nome, QString telefone) {
    // The sheet is passed as the context for any dialog, and the record with id ignorarId travels
    // along with the document. The result, including an empty optional, goes back to the
    // controller untouched.
    co_return co_await prepararDocumentoBeneficiarioAntesSalvar(this, cpfCnpj, m_dataSource, ignorarId, nome,
                                                                telefone);
}

QCoro::Task<bool> UserDetailSheet::confirmHolderName(QString nome) {
    return confirmHolderNameOwned(std::move(nome));
}

OwnedTask<bool> UserDetailSheet::confirmHolderNameOwned(QString nome) {
    co_return co_await confirmarNomeTitularPixCountdown(this, nome);
}

QCoro::Task<std::optional<JsonObject>> UserDetailSheet::saveExistingPayee(QString cpfCnpj, QString nome,
                                                                          QString telefone,
                                                                          qint64 usuarioId) {
    return saveExistingPayeeOwned(std::move(cpfCnpj), std::move(nome), std::move(telefone), usuarioId);
}

OwnedTask<std::optional<JsonObject>> UserDetailSheet::saveExistingPayeeOwned(QString cpfCnpj, QString nome,
                                                                             QString telefone,
                                                                             qint64 usuarioId) {
    // Turns empty strings into absent values, because the save function takes optionals and can
    // tell "not given" from "given". An empty telefone leaves contato as nullopt, while any other
    // text is passed exactly as received.
    std::optional<QString> documento;
    if (!cpfCnpj.isEmpty()) documento = cpfCnpj;
    std::optional<QString> contato;
    if (!telefone.isEmpty()) contato = telefone;
    co_return co_await salvarUsuarioPagamentoComDesafio(this, documento, m_dataSource, true, nome, contato,
                                                        usuarioId);
}

QCoro::Task<bool> UserDetailSheet::confirm(QString title, QString message, QString confirmLabel) {
    return confirmOwned(std::move(title), std::move(message), std::move(confirmLabel));
}

OwnedTask<bool> UserDetailSheet::confirmOwned(QString title, QString message, QString confirmLabel) {
    // The controller chooses the title, message and confirm label; the cancel label is always
    // "Cancelar".
    co_return co_await showConfirmActionDialog(this, title, message, confirmLabel, QStringLiteral("Cancelar"),
                                               true);
}

QCoro::Task<std::optional<PickedFile>> UserDetailSheet::pickFile(QString title, QStringList extensions) {
    return pickFileOwned(std::move(title), std::move(extensions));
}

OwnedTask<std::optional<PickedFile>> UserDetailSheet::pickFileOwned(QString title, QStringList extensions) {
    FilePicker* picker = FilePicker::instance();
    // There may be no picker instance. The caller then gets nullopt without any window opening, so
    // it must be ready for an empty result.
    if (!picker) co_return std::nullopt;
    co_return co_await picker->pickOne(this, title, extensions);
}

QCoro::Task<void> UserDetailSheet::showDocument(QString title, QString contentType, QByteArray bytes) {
    return showDocumentOwned(std::move(title), std::move(contentType), std::move(bytes));
}

// Chooses the viewer by content type: one containing "pdf", such as "application/pdf", goes to the
// PDF preview and the method ends there. Everything else, "image/jpeg" for instance, is tried as
// an image and shown in an information dialog.
OwnedTask<void> UserDetailSheet::showDocumentOwned(QString title, QString contentType, QByteArray bytes) {
    if (contentType.contains(QLatin1String("pdf"))) {
        co_await showPdfPreview(this, bytes, title);
        co_return;
    }
    // Qt recognises the format from the bytes themselves, not from contentType. Bytes it cannot
    // decode give a null image, and the dialog then carries a sentence in place of the picture.
    const QImage image = QImage::fromData(bytes);
    QWidget* content = nullptr;
    if (image.isNull()) {
        auto* label = new QLabel(QStringLiteral("Nao foi possivel exibir a imagem deste documento."));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        content = label;
    } else {
        auto* scroll = new QScrollArea;  // own-scroll-area: a zoomed image the arrows pan
        scroll->setObjectName(QStringLiteral("documentoImagem"));
        scroll->setAlignment(Qt::AlignCenter);
        // The arrows pan it, so it is a stop of its own: it says what it is, and the ring takes
        // over a clear edge.
        scroll->setAccessibleName(QStringLiteral("Imagem do documento"));
        giveAccessibleRole(scroll, QAccessible::Graphic);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea#documentoImagem { border: 2px solid transparent; }") +
            focusRingRule(QStringLiteral("QScrollArea#documentoImagem"), palette().color(QPalette::Window)));
        scroll->setWidget(new ZoomableImage(image, QSize(420, 420)));
        content = scroll;
    }
    // As wide as the notice lets it and as tall as the window leaves beside its title and button,
    // so the whole frame shows at any scale; the picture pans inside it.
    const int tall = window() ? window()->height() - 340 : 420;
    content->setMinimumWidth(240);
    content->setFixedHeight(std::clamp(tall, 110, 420));
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = title;
    // content was created without a parent and reaches the dialog through this field. No co_await
    // stands between its creation and this point, so it cannot be stranded by a suspension.
    options.details = content;
    options.actions = {{QStringLiteral("Fechar"), QVariant(true), true, false}};
    // There is a single action, so the dialog's answer carries no information and is dropped.
    co_await showVarkenDialog(this, std::move(options));
}

QCoro::Task<std::optional<JsonObject>> UserDetailSheet::showContaForm() {
    return showContaFormOwned();
}

OwnedTask<std::optional<JsonObject>> UserDetailSheet::showContaFormOwned() {
    co_return co_await showContaFormDialog(this, m_dataSource);
}

QCoro::Task<std::optional<JsonObject>> UserDetailSheet::showPixForm(PayeeRegisterUi::PixFormRequest request) {
    return showPixFormOwned(std::move(request));
}

OwnedTask<std::optional<JsonObject>> UserDetailSheet::showPixFormOwned(
    PayeeRegisterUi::PixFormRequest request) {
    // The request is consumed here: it was moved into this frame and is moved on to the dialog, so
    // do not read it after this line.
    co_return co_await showPixFormDialog(this, m_dataSource, std::move(request));
}

QCoro::Task<void> UserDetailSheet::showConflict(std::exception_ptr error) {
    // An exception_ptr shares ownership of the exception, so the error stays alive in the
    // coroutine after the catch block it came from has ended.
    return showConflictOwned(std::move(error));
}

OwnedTask<void> UserDetailSheet::showConflictOwned(std::exception_ptr error) {
    // The error is turned into user-facing text first; the dialog receives only that message, not
    // the exception.
    co_await exibirDialogoConflitoCadastroPagamento(this, mensagemErroCadastroPagamento(error));
}

// Drops the message when the sheet is not visible, which can happen if an operation finishes after
// the user has closed it. It is not queued for later.
void UserDetailSheet::showMessage(const QString& text, bool isError) {
    if (!isShown()) return;
    if (isError)
        SnackBar::show(this, text, SnackBar::defaultDurationMs, VarkenDialog::errorColor());
    else
        SnackBar::show(this, text);
}

void UserDetailSheet::showSaveSuccess(const QString& text) {
    if (isShown()) VarkenFeedback::showSaveSuccessDialog(this, text);
}

// Only announces the wish to close. The sheet neither hides nor deletes itself, so whoever opened
// it must handle closeRequested.
void UserDetailSheet::closeSheet() {
    Q_EMIT closeRequested();
}

// isVisible() also requires every ancestor to be shown, so a sheet inside a hidden window counts
// as not shown. One merely covered by another window still counts as shown.
bool UserDetailSheet::isShown() const {
    return isVisible();
}

}  // namespace vk
