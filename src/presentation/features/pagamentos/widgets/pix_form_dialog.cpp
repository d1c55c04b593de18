/*
 * Edits one PIX key and its type and answers a JSON object, or none when cancelled. m_tipo drives
 * the form: whoever changes it calls applyFieldMode() next, which sets the mask, hint and
 * read-only state, and only then fills the key. The form closes with a value by two ways:
 * confirm() returns the checked key for the caller to handle, while captureViaQrCode() may return
 * a payee whose key is already saved. showPixFormDialog() waits for the close and reads m_result.
 */
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "presentation/features/pagamentos/widgets/pix_qr_capture_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "utils/cupom_wedge_detector.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vk {

namespace pix_form_dialog_detail {

VarkenDialogOptions pixFormOptions(bool editing) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = editing ? QStringLiteral("Editar chave PIX") : QStringLiteral("Adicionar chave PIX");
    // Order and values are relied on elsewhere: confirmButton() takes the second button, and the
    // action handler recognises "confirm" by its value.
    options.actions = {{QStringLiteral("Cancelar"), QStringLiteral("cancel"), false, false},
                       {editing ? QStringLiteral("Salvar") : QStringLiteral("Adicionar"),
                        QStringLiteral("confirm"), true, false}};
    return options;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("labelMedium"));
    return label;
}

// Payee dialogs take the screen width minus 16 on narrow screens.
int dialogWidth(int wide) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the assumed 1366 leads to the wide size. A screen 768 wide gives
    // 752, one 769 wide gives the wide value.
    const int width = screen ? screen->availableGeometry().width() : 1366;
    return width <= 768 ? width - 16 : wide;
}

}  // namespace pix_form_dialog_detail

// The base reads request.editMode before the request is moved into m_request. m_documento is then
// built from m_request, so m_request has to be declared ahead of it in the class. The scanner
// pause is a member and therefore lasts as long as the dialog.
PixFormDialog::PixFormDialog(SalesLocalDataSource& dataSource, PayeeRegisterUi::PixFormRequest request,
                             QWidget* parent)
    : VarkenDialog(pix_form_dialog_detail::pixFormOptions(request.editMode), parent, DeferBuild{}),
      m_dataSource(dataSource),
      m_request(std::move(request)),
      m_documento(PixDocumentoCadastro::of(m_request.cpfCnpj)),
      m_scannerPause(std::make_unique<ScopedScannerPause>()) {
    namespace d = pix_form_dialog_detail;
    setObjectName(QStringLiteral("pixFormDialog"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    column->addWidget(d::caption(QStringLiteral("Tipo de chave"), content));
    m_type = new QComboBox(content);
    m_type->setObjectName(QStringLiteral("pixFormType"));
    m_type->setAccessibleName(QStringLiteral("Tipo de chave"));
    m_type->setMinimumHeight(36);
    // Each item shows a label but carries the type itself as data; the rest of the form looks
    // types up by that data and not by the visible text.
    for (const QString& tipo : tiposChavePixDisponiveis(m_documento, m_request.editMode))
        m_type->addItem(rotuloTipoChavePixFormulario(tipo), tipo);
    column->addWidget(m_type);
    m_hint = new QLabel(content);
    m_hint->setObjectName(QStringLiteral("pixFormHint"));
    m_hint->setProperty("vkText", QStringLiteral("bodySmall"));
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    m_capture = new QPushButton(QStringLiteral("Capturar chave Pix via QR Code"), content);
    m_capture->setObjectName(QStringLiteral("pixFormCapture"));
    m_capture->setProperty("vkButton", QStringLiteral("outlined"));
    m_capture->setIcon(appIcon(AppIcon::qrCodeScanner, palette().color(QPalette::ButtonText), 18));
    m_capture->setAutoDefault(false);
    m_capture->setMinimumHeight(36);
    column->addWidget(m_capture);

    auto* keyCaption = d::caption(QStringLiteral("Chave PIX *"), content);
    column->addWidget(keyCaption);
    m_key = new QLineEdit(content);
    m_key->setObjectName(QStringLiteral("pixFormKey"));
    m_key->setAccessibleName(QStringLiteral("Chave PIX *"));
    m_key->setMinimumHeight(36);
    keyCaption->setBuddy(m_key);
    column->addWidget(m_key);
    m_autoNote = new QLabel(QStringLiteral("Preenchida automaticamente do cadastro"), content);
    m_autoNote->setObjectName(QStringLiteral("pixFormAutoNote"));
    m_autoNote->setProperty("vkText", QStringLiteral("bodySmall"));
    column->addWidget(m_autoNote);
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("pixFormError"));
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, themeOf(this).colors.error);
    m_error->setPalette(errorPalette);
    m_error->hide();
    column->addWidget(m_error);

    // Construction of the base was deferred, so the finished content is placed in the options
    // first and build() then uses it.
    mutableOptions().details = content;
    build();
    setBarrierDismissible(false);
    setMinimumWidth(d::dialogWidth(400));

    m_tipo = tipoChavePixInicial(m_documento, m_request.editMode, m_request.currentApiType);
    // The initial type may be absent from the offered list, where findData() gives -1. Taking the
    // first item keeps m_tipo and the combo box in agreement.
    if (m_type->findData(m_tipo) < 0 && m_type->count() > 0) m_tipo = m_type->itemData(0).toString();
    m_type->setCurrentIndex(m_type->findData(m_tipo));
    // Runs before the key is filled, because the mask and the read-only state depend on m_tipo.
    applyFieldMode();
    if (m_request.editMode) {
        const QString current = m_request.currentKey.trimmed();
        if (!current.isEmpty()) {
            // Only a phone with at least 10 digits is reshaped for the field: a stored phone of 11
            // digits goes through chavePixParaCampo(), one of 9 is shown just as it was stored.
            const bool phone = m_tipo == pix_tipos::telefone;
            QString digits;
            for (const QChar c : current)
                if (c.isDigit()) digits.append(c);
            // The stored text as it is: the mask only shapes what is typed from now on.
            const QValidator* mask = m_key->validator();
            // QLineEdit does not own its validator, so detaching the mask does not destroy it and
            // it can be put back after the text is set. For a type without a mask both steps work
            // on null.
            m_key->setValidator(nullptr);
            m_key->setText(phone && digits.size() >= 10 ? chavePixParaCampo(current, m_tipo) : current);
            m_key->setValidator(mask);
        }
    } else {
        fillFromRecord();
    }

    // activated fires only when the operator picks an item. The setCurrentIndex() calls in this
    // class therefore do not run chooseType(), which would clear or refill a key just set by code.
    connect(m_type, &QComboBox::activated, this,
            [this](int index) { chooseType(m_type->itemData(index).toString()); });
    // textEdited ignores setText(), so only the operator's own typing removes the error.
    connect(m_key, &QLineEdit::textEdited, this, [this] { showError(std::nullopt); });
    connect(m_capture, &QPushButton::clicked, this, [this] { captureViaQrCode(); });
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toString() == QLatin1String("confirm")) {
            confirm();
            return;
        }
        // Every action other than "confirm" ends without a result, which the caller sees as none.
        m_result.reset();
        closeWith(action);
    });
    // A CPF or CNPJ key is read-only, so the type is then the first thing the operator can change.
    if (m_key->isReadOnly())
        m_type->setFocus();
    else
        m_key->setFocus();
}

PixFormDialog::~PixFormDialog() = default;

QPushButton* PixFormDialog::confirmButton() const {
    const QList<QPushButton*> buttons = actionButtons();
    // Index 1 is the confirm action as ordered in pixFormOptions(); null is returned when the
    // dialog has fewer than two buttons.
    return buttons.size() > 1 ? buttons.at(1) : nullptr;
}

void PixFormDialog::applyFieldMode() {
    // CPF and CNPJ keys are the payee's own document, taken from the record, so the field is
    // locked and the note beside it explains where the value came from.
    const bool fixed = m_tipo == pix_tipos::cpf || m_tipo == pix_tipos::cnpj;
    m_key->setReadOnly(fixed);
    m_autoNote->setVisible(fixed);
    m_hint->setText(dicaTipoChavePix(m_tipo, m_documento));
    // Taken before a new mask replaces it; the const_cast is needed because validator() returns a
    // const pointer and the object is deleted below.
    QValidator* previous = const_cast<QValidator*>(m_key->validator());
    if (m_tipo == pix_tipos::cpf)
        m_key->setValidator(PaymentMaskFormatter::cpfDocument(m_key));
    else if (m_tipo == pix_tipos::cnpj)
        m_key->setValidator(new PaymentMaskFormatter(applyPaymentCnpjMask, 14, true, m_key));
    else if (m_tipo == pix_tipos::telefone)
        // A key with the country code ("+55 41 ...") is a phone key too.
        m_key->setValidator(
            new PaymentMaskFormatter([](const QString& text) { return aplicarMascaraChavePixTelefone(text); },
                                     0, false, m_key, PaymentMaskFormatter::Keep::digitsAndPlus));
    else
        m_key->setValidator(nullptr);
    // Deleted only after the field has let go of it. Without this, each change of type would leave
    // another unused mask behind as a child of m_key.
    if (previous) previous->deleteLater();
    m_key->setInputMethodHints(m_tipo == pix_tipos::email      ? Qt::ImhEmailCharactersOnly
                               : m_tipo == pix_tipos::telefone ? Qt::ImhDialableCharactersOnly
                                                               : Qt::ImhNone);
}

void PixFormDialog::fillFromRecord() {
    if (const std::optional<QString> key = chavePixDoCadastro(m_tipo, m_documento, m_request.phone))
        m_key->setText(*key);
}

// The new type is stored first because applyFieldMode() reads m_tipo, and the old error is dropped
// since it was about the previous type. The key changes last, under the mask of the new type.
void PixFormDialog::chooseType(const QString& tipo) {
    m_tipo = tipo;
    showError(std::nullopt);
    applyFieldMode();
    // These three types can be read from the payee's record; for the others the field is emptied
    // for the operator to type.
    if (tipo == pix_tipos::cpf || tipo == pix_tipos::cnpj || tipo == pix_tipos::telefone)
        fillFromRecord();
    else
        m_key->clear();
}

// Passing nullopt both empties and hides the label, so callers use the same method to show and to
// clear an error.
void PixFormDialog::showError(const std::optional<QString>& text) {
    m_error->setText(text.value_or(QString()));
    m_error->setVisible(text.has_value());
}

void PixFormDialog::confirm() {
    const std::optional<QString> problem = validarChavePixFormulario(m_tipo, m_key->text(), m_documento);
    // The form stays open with the text untouched, so the operator can correct it.
    if (problem) {
        showError(problem);
        return;
    }
    JsonObject map;
    // The field holds the key in its typing format, so it goes through chavePixParaGravar() before
    // being returned, paired with the type now chosen.
    map.set("chave_pix", chavePixParaGravar(m_key->text(), m_tipo)).set("tipo_chave_pix", m_tipo);
    // m_result is set before closing, since showPixFormDialog() reads it once the dialog has
    // finished.
    m_result = std::move(map);
    closeWith({QString(), QStringLiteral("confirm")});
}

void PixFormDialog::captureViaQrCode() {
    spawn(this, showPixQrCaptureDialog(m_request.cpfCnpj, this, m_dataSource, m_request.usuarioId),
          [this](std::optional<PixQrCaptureResult> captured) {
              // The capture ends later, when this form may already be closed; a late or cancelled
              // capture then changes nothing.
              if (!isVisible() || !captured) return;
              // The capture already saved the key, so the form closes at once. The "saved" entry
              // and the payee under "usuario" set this answer apart from the one confirm() gives.
              if (captured->saved && captured->payee) {
                  JsonObject map;
                  map.set("saved", true)
                      .set("usuario", *captured->payee)
                      .set("chave_pix", captured->key)
                      .set("tipo_chave_pix", captured->keyType)
                      .set("definido_como_principal", captured->madeMain);
                  m_result = std::move(map);
                  closeWith({QString(), QStringLiteral("saved")});
                  return;
              }
              // A key that was only read is not returned yet: it fills the form, and the operator
              // still has to confirm it.
              const ChavePixResolvida resolvida =
                  resolverChavePixCapturada(m_request.cpfCnpj, captured->keyType, captured->key);
              m_tipo = resolvida.tipo;
              // As in the constructor, a type the list does not offer gives way to the first item.
              if (m_type->findData(m_tipo) < 0 && m_type->count() > 0)
                  m_tipo = m_type->itemData(0).toString();
              m_type->setCurrentIndex(m_type->findData(m_tipo));
              showError(std::nullopt);
              // The mask and read-only state of the new type must be in place before the key is
              // written, and the key is formatted for m_tipo after the fallback above.
              applyFieldMode();
              m_key->setText(chavePixParaCampo(resolvida.chave, m_tipo));
              SnackBar::show(this, QStringLiteral("Chave PIX recebida. Confira e toque em Adicionar."), 4000);
          });
}

OwnedTask<std::optional<JsonObject>> showPixFormDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                                       PayeeRegisterUi::PixFormRequest request) {
    QPointer<PixFormDialog> dialog = new PixFormDialog(dataSource, std::move(request), context);
    // The dialog has to outlive its own closing so that its result can still be read; it is
    // released by deleteLater() below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<JsonObject> result;
    // If the wait did not end normally or the dialog is gone, the answer stays none, the same as
    // for a cancel.
    if (finished && dialog) result = dialog->result();
    if (dialog) dialog->deleteLater();
    co_return result;
}

}  // namespace vk
