#pragma once

#include "core/async/owned_task.h"

// One payee in the detail sheet: the identity data with its save, and the photo, address and
// documents sections. Every change goes to the server at once; the sheet keeps the record
// the server answers. The sheet answers the questions through Prompts.
#include "core/state/state_controller.h"
#include "platform/file_picker.h"
#include "presentation/features/pagamentos/controller/payee_register_ui.h"
#include "presentation/features/pagamentos/state/payee_register_state.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

class UserDetailSheetController : public StateController<UserDetailSheetState> {
    Q_OBJECT
  public:
    // Larger files are refused before they are sent: the server keeps identity documents, and
    // a scan past this is almost always the wrong file.
    static constexpr qint64 kMaxDocumentBytes = 20 * 1024 * 1024;

    class Prompts {
      public:
        virtual ~Prompts() = default;
        virtual QCoro::Task<bool> confirmIncompleteData(bool missingContact, bool missingDocument) = 0;
        // The CNPJ registry lookup and the duplicate check before an update; none stops.
        virtual QCoro::Task<std::optional<JsonObject>> prepareDocument(QString cpfCnpj, qint64 ignorarId,
                                                                       QString nome, QString telefone) = 0;
        virtual QCoro::Task<bool> confirmHolderName(QString nome) = 0;
        virtual QCoro::Task<std::optional<JsonObject>> saveExistingPayee(QString cpfCnpj, QString nome,
                                                                         QString telefone,
                                                                         qint64 usuarioId) = 0;
        // A yes/no question; true for the confirm label.
        virtual QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel) = 0;
        // Images only ("jpg", "jpeg", "png") / documents ("jpg", "jpeg", "png", "pdf").
        virtual QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) = 0;
        // The document opened: a PDF in the preview, a picture in the viewer; until closed.
        virtual QCoro::Task<void> showDocument(QString title, QString contentType, QByteArray bytes) = 0;
        // The bank-account and PIX key dialogs: their answer maps, none when cancelled.
        virtual QCoro::Task<std::optional<JsonObject>> showContaForm() { co_return std::nullopt; }
        virtual QCoro::Task<std::optional<JsonObject>> showPixForm(PayeeRegisterUi::PixFormRequest request) {
            (void)request;
            co_return std::nullopt;
        }
        // "Dados já vinculados" with the text of a refused account or key.
        virtual QCoro::Task<void> showConflict(std::exception_ptr error) {
            (void)error;
            co_return;
        }
        virtual void showMessage(const QString& text, bool isError) = 0;
        virtual void showSaveSuccess(const QString& text) = 0;
        virtual void closeSheet() = 0;
        virtual bool isShown() const = 0;
    };

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        Prompts* prompts = nullptr;
        std::function<void()> onChanged;
        // Whether the signed-in user may view documents.
        std::function<bool()> canViewDocuments;
    };

    UserDetailSheetController(Services services, JsonObject user, bool openInEditMode,
                              bool closeAfterAddressSave, QObject* parent = nullptr);

    qint64 userId() const;
    QString displayName() const;
    QString displayDocument() const;
    bool documentMissing() const { return displayDocument().isEmpty(); }
    bool isCnpjRecord() const;
    bool canViewDocuments() const;
    bool closeAfterAddressSave() const { return m_closeAfterAddressSave; }
    QString title() const;
    int storedDocumentCount() const;
    bool hasPhotoFlag() const;

    void startEditing();
    void cancelEditing();

    OwnedTask<void> refreshUser();
    OwnedTask<void> saveUser(QString nome, QString cpfCnpj, QString telefone);
    OwnedTask<void> saveEndereco(EnderecoCamposTexto campos, QString referencia);
    OwnedTask<void> pickAndUploadFoto();
    OwnedTask<void> removeFoto();
    OwnedTask<void> pickAndUploadDocumento();
    OwnedTask<void> abrirDocumento(JsonObject documento);
    OwnedTask<void> deleteDocumento(JsonObject documento);

    // Bank accounts and PIX keys: each answer of the server is the whole payee, which replaces
    // the sheet's copy.
    OwnedTask<void> addConta();
    OwnedTask<void> deleteConta(qint64 contaId);
    OwnedTask<void> setContaPrincipal(qint64 contaId);
    OwnedTask<void> addPix();
    OwnedTask<void> editPix(JsonObject entry);
    OwnedTask<void> deletePix(qint64 pixId);
    OwnedTask<void> setPixPrincipal(qint64 pixId);

    QList<JsonObject> pixEntries() const { return state().user.list("pix"); }
    QList<JsonObject> contaEntries() const { return state().user.list("contas"); }
    // Only the value true marks the principal entry.
    static bool isPrincipal(const JsonObject& entry);
    // The options of a key's menu, in order: "principal", "editar", "remover".
    static QStringList pixMenuActions(const JsonObject& entry);
    static bool isDocumentPixType(const QString& tipo);
    static QString contaTitle(const JsonObject& conta);
    // "Ag: 0001 • Conta: 12345-6 • Corrente"
    static QString contaSubtitle(const JsonObject& conta);

    // "Você informou apenas parte dos dados. Falta: CPF/CNPJ e contato. ..."
    static QString incompleteWarningMessage(bool missingContact, bool missingDocument);
    // The media type a picked document is sent with, from its name.
    static QString documentContentType(const QString& fileName);
    // The fields the address is sent with: all eight keys, the state upper-cased.
    static JsonObject enderecoBody(const EnderecoCamposTexto& campos, const QString& referencia);
    static qint64 documentId(const JsonObject& documento);

  private:
    void applyEnderecoFromUser(UserDetailSheetState& s) const;
    void resetIdentity(UserDetailSheetState& s) const;
    void setBusy(bool busy);
    bool alive() const;
    enum class OnThrow { conflict, snack };
    // An account or key write the caller has started (with the sheet busy): once it answers,
    // and only while the sheet is still there, the answer's record, or the failure's message.
    OwnedTask<void> awaitPaymentWrite(QCoro::Task<std::optional<JsonObject>> write, QString failureText,
                                      QString successText, OnThrow onThrow);
    void replaceUser(JsonObject user);

    Services m_services;
    bool m_closeAfterAddressSave = false;
};

}  // namespace vk
