/*
 * Holds one payee's record together with the editable copies of its identity and address, and runs
 * the actions of the detail sheet on them. An action typically asks its questions through Prompts,
 * calls the data source, and then either reloads the record or merges the answer into it. Because
 * the sheet can close during a wait, alive() is asked again after waiting and before the state or
 * the screen is touched. The onChanged callback tells the opener of a stored change to the
 * identity, address or photo. Address saving has its own flag, apart from the busy flag used by
 * the identity save and file transfers.
 */
#include "presentation/features/pagamentos/controller/user_detail_sheet_controller.h"
#include "core/async/owned_task.h"
#include "core/io/picked_file_read.h"

#include "core/http/http_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/cnpj_utils.h"
#include "utils/order_comprovante_picker.h"
#include "utils/payment_beneficiary_rules.h"

#include <QVariantMap>

#include <cmath>

namespace vk {

namespace user_detail_sheet_detail {

// Reads the HTTP status out of a caught exception by throwing it again. A null pointer or another
// kind of error gives 0, which matches none of the statuses the callers look for.
int statusOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        return e.statusCode();
    } catch (...) {
    }
    return 0;
}

// Missing and null values become an empty text; other values use the variant's own conversion, so
// a house number sent as the number 120 shows as "120".
QString variantText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    return value.toString();
}

}  // namespace user_detail_sheet_detail

UserDetailSheetController::UserDetailSheetController(Services services, JsonObject user, bool openInEditMode,
                                                     bool closeAfterAddressSave, QObject* parent)
    : StateController(UserDetailSheetState{}, parent),
      m_services(std::move(services)),
      m_closeAfterAddressSave(closeAfterAddressSave) {
    // The record must be moved in first, as both helpers fill the editable fields from s.user.
    update([&](UserDetailSheetState& s) {
        s.user = std::move(user);
        s.editing = openInEditMode;
        resetIdentity(s);
        applyEnderecoFromUser(s);
    });
}

// False when no prompts are set or the sheet is gone. The actions themselves dereference prompts
// before they ask this, so it must be set before any of them runs.
bool UserDetailSheetController::alive() const {
    return m_services.prompts && m_services.prompts->isShown();
}

void UserDetailSheetController::setBusy(bool busy) {
    update([busy](UserDetailSheetState& s) { s.busy = busy; });
}

qint64 UserDetailSheetController::userId() const {
    return state().user.integer("id");
}

QString UserDetailSheetController::displayName() const {
    return PaymentBeneficiaryRules::formatNameDisplay(state().user.text("nome_completo"));
}

QString UserDetailSheetController::displayDocument() const {
    return formatCpfOrCnpjDisplay(state().user.text("cpf_cnpj"));
}

bool UserDetailSheetController::isCnpjRecord() const {
    return isValidCnpj(state().user.text("cpf_cnpj"));
}

// Without a permission callback the answer is no.
bool UserDetailSheetController::canViewDocuments() const {
    return m_services.canViewDocuments && m_services.canViewDocuments();
}

QString UserDetailSheetController::title() const {
    const QString name = displayName();
    return name.isEmpty() ? QStringLiteral("Usuário de Pagamento") : name;
}

int UserDetailSheetController::storedDocumentCount() const {
    const double count = state().user.number("documentos_count");
    // The finite check comes first because converting NaN or infinity to int is undefined. A
    // fraction is cut, so 2.9 counts as 2.
    return std::isfinite(count) ? static_cast<int>(std::trunc(count)) : 0;
}

// Accepts a real boolean and nothing else: a 1 or the text "true" in the record counts as no
// photo.
bool UserDetailSheetController::hasPhotoFlag() const {
    const QVariant flag = state().user.variant("tem_foto");
    return flag.typeId() == QMetaType::Bool && flag.toBool();
}

// Overwrites the identity fields with the stored record, so text typed but not saved is lost.
void UserDetailSheetController::resetIdentity(UserDetailSheetState& s) const {
    s.identity.nome = PaymentBeneficiaryRules::formatNameDisplay(s.user.text("nome_completo"));
    s.identity.cpfCnpj = normalizeCpfOrCnpj(s.user.text("cpf_cnpj"));
    s.identity.telefone = s.user.text("telefone");
    // Grows on each reset even when the texts come out the same, so a reader of the state can tell
    // that the fields were set again.
    ++s.identity.revision;
}

// Fills the address fields from the record's "endereco" map and takes over its document list. When
// the address is missing or is not a map, the fields all become empty, so nothing of an earlier
// address remains.
void UserDetailSheetController::applyEnderecoFromUser(UserDetailSheetState& s) const {
    namespace d = user_detail_sheet_detail;
    const QVariantMap user = s.user.toVariantMap();
    const QVariant raw = user.value(QStringLiteral("endereco"));
    const QVariantMap e = raw.typeId() == QMetaType::QVariantMap ? raw.toMap() : QVariantMap();
    s.endereco.campos.cep = d::variantText(e.value(QStringLiteral("cep")));
    s.endereco.campos.logradouro = d::variantText(e.value(QStringLiteral("logradouro")));
    s.endereco.campos.numero = d::variantText(e.value(QStringLiteral("numero")));
    s.endereco.campos.complemento = d::variantText(e.value(QStringLiteral("complemento")));
    s.endereco.campos.bairro = d::variantText(e.value(QStringLiteral("bairro")));
    s.endereco.campos.cidade = d::variantText(e.value(QStringLiteral("cidade")));
    // The presence of "estado" decides, not its content: a record with a null "estado" and a
    // filled "uf" gives an empty state. "uf" is read when the other key is absent.
    s.endereco.campos.uf = e.contains(QStringLiteral("estado"))
                               ? d::variantText(e.value(QStringLiteral("estado")))
                               : d::variantText(e.value(QStringLiteral("uf")));
    s.endereco.referencia = d::variantText(e.value(QStringLiteral("referencia")));
    ++s.endereco.revision;
    const QVariant docs = user.value(QStringLiteral("documentos"));
    // A record without a document list keeps the one already shown, while an empty list clears it.
    if (docs.typeId() == QMetaType::QVariantList) s.documentos = s.user.list("documentos");
}

void UserDetailSheetController::startEditing() {
    update([](UserDetailSheetState& s) { s.editing = true; });
}

// Puts the stored identity back. The address fields are left as they are.
void UserDetailSheetController::cancelEditing() {
    update([this](UserDetailSheetState& s) {
        s.editing = false;
        resetIdentity(s);
    });
}

// Reads the record again after a change on the server. The identity fields are deliberately not
// reset here, so a photo or document change leaves a name or phone being edited untouched. Errors
// end inside, so callers go on to their success step even when the reload failed.
OwnedTask<void> UserDetailSheetController::refreshUser() {
    namespace d = user_detail_sheet_detail;
    const qint64 id = userId();
    try {
        // A record that could not be read again leaves the one shown.
        const ReadResult<std::optional<JsonObject>> read =
            co_await m_services.dataSource->getUsuarioPagamentoResult(id);
        if (!read || !alive()) co_return;
        std::optional<JsonObject> fresh = read.value();
        if (!fresh) co_return;
        update([&](UserDetailSheetState& s) {
            s.user = std::move(*fresh);
            applyEnderecoFromUser(s);
        });
    } catch (...) {
    }
}

// Saves the identity in stages, each of which can end it: validation, the question about
// incomplete data, the preparation of a complete document, the confirmation of a changed name, and
// the save itself. Nothing is sent to saveExistingPayee before the earlier stages have passed.
OwnedTask<void> UserDetailSheetController::saveUser(QString nomeCampo, QString cpfCnpj,
                                                    QString telefoneCampo) {
    namespace d = user_detail_sheet_detail;
    using R = PaymentBeneficiaryRules;
    Prompts& prompts = *m_services.prompts;
    const QString storedName = state().user.text("nome_completo");
    // With a valid CNPJ the name already stored wins over the typed one; the typed name counts
    // when the record has none.
    QString nome = (isValidCnpj(cpfCnpj) && !storedName.isEmpty()) ? storedName : nomeCampo;
    nome = R::normalizeNameForSave(nome);
    // The checks run in order and stop at the first problem, so one message is shown at a time.
    std::optional<QString> problem = R::validateHolderNameForDocument(cpfCnpj, nome);
    if (!problem) problem = R::validateDocumentIfPresent(cpfCnpj);
    if (!problem) problem = R::validateContactIfPresent(telefoneCampo);
    if (!problem) problem = R::validateAtLeastOneOfDocumentOrContact(telefoneCampo, cpfCnpj);
    if (problem) {
        prompts.showMessage(*problem, true);
        co_return;
    }
    const bool documentComplete = R::isDocumentComplete(cpfCnpj);
    const bool contactComplete = R::isContactComplete(telefoneCampo);
    const bool cnpj = isValidCnpj(cpfCnpj);
    // An incomplete document always leads to the question; an incomplete contact does so unless
    // the document is a valid CNPJ. A CPF without a phone is therefore asked about, a complete
    // CNPJ without a phone is not.
    if (!documentComplete || (!contactComplete && !cnpj)) {
        const bool ok = co_await prompts.confirmIncompleteData(!contactComplete, !documentComplete);
        if (!ok || !alive()) co_return;
    }
    QString telefone = telefoneCampo.trimmed();
    const qint64 id = userId();
    // A complete document passes through prepareDocument, which can hand back a different name or
    // phone. No answer ends the save quietly; an exception shows the error message.
    if (documentComplete) {
        std::optional<JsonObject> prepared;
        try {
            prepared = co_await prompts.prepareDocument(cpfCnpj, id, nome, telefone);
        } catch (...) {
            if (alive()) prompts.showMessage(QStringLiteral("Erro ao salvar usuário."), true);
            co_return;
        }
        if (!alive() || !prepared) co_return;
        if (prepared->contains("nome_completo"))
            nome = R::normalizeNameForSave(prepared->text("nome_completo"));
        const QString preparedPhone = prepared->text("telefone");
        // An empty prepared phone does not erase the typed one, while a name is taken over
        // whenever its key is present.
        if (!preparedPhone.isEmpty()) telefone = preparedPhone;
        // The prepared values go into the visible fields before the name question, so the form
        // shows what is about to be saved.
        update([&](UserDetailSheetState& s) {
            s.identity.nome = nome;
            if (!telefone.isEmpty()) s.identity.telefone = telefone;
            ++s.identity.revision;
        });
    }
    // state().user still holds the stored record here, so this compares with the name before the
    // edit. A save that changes just the phone normally skips the question.
    if (nome != displayName()) {
        const bool confirmed = co_await prompts.confirmHolderName(nome);
        if (!confirmed || !alive()) co_return;
    }
    setBusy(true);
    const QString documento = cpfCnpj.trimmed();
    std::optional<JsonObject> saved = co_await prompts.saveExistingPayee(documento, nome, telefone, id);
    if (!alive()) co_return;
    if (!saved) {
        // After a failed save editing stays on and the identity fields keep their values, so the
        // user can try again.
        prompts.showMessage(QStringLiteral("Erro ao salvar usuário."), true);
    } else {
        // The record is replaced before resetIdentity, which reads from it; the other way round
        // the fields would show the old data.
        update([&](UserDetailSheetState& s) {
            s.user = std::move(*saved);
            s.editing = false;
            resetIdentity(s);
        });
        if (m_services.onChanged) m_services.onChanged();
        prompts.showSaveSuccess(QStringLiteral("Dados salvos com sucesso."));
        // Busy is cleared before the sheet closes, and the method returns without touching the
        // state after closeSheet.
        setBusy(false);
        prompts.closeSheet();
        co_return;
    }
    setBusy(false);
}

// Builds the request from the form's texts. Each field is trimmed and sent even when empty, and
// the state goes out in capitals under "estado", the key applyEnderecoFromUser looks for first:
// "sp " is sent as "SP".
JsonObject UserDetailSheetController::enderecoBody(const EnderecoCamposTexto& c, const QString& referencia) {
    JsonObject map;
    map.set("cep", c.cep.trimmed())
        .set("logradouro", c.logradouro.trimmed())
        .set("numero", c.numero.trimmed())
        .set("complemento", c.complemento.trimmed())
        .set("bairro", c.bairro.trimmed())
        .set("cidade", c.cidade.trimmed())
        .set("estado", c.uf.trimmed().toUpper())
        .set("referencia", referencia.trimmed());
    return map;
}

OwnedTask<void> UserDetailSheetController::saveEndereco(EnderecoCamposTexto campos, QString referencia) {
    namespace d = user_detail_sheet_detail;
    const qint64 id = userId();
    // A record without an id cannot take an address, and a second save during the first is
    // ignored.
    if (id <= 0 || state().addressSaving) co_return;
    Prompts& prompts = *m_services.prompts;
    update([](UserDetailSheetState& s) { s.addressSaving = true; });
    const JsonObject body = enderecoBody(campos, referencia);
    try {
        std::optional<JsonObject> saved =
            co_await m_services.dataSource->saveUsuarioPagamentoEndereco(id, body);
        if (!alive()) co_return;
        if (!saved) {
            prompts.showMessage(QStringLiteral("Falha ao salvar endereco."), true);
        } else {
            update([&](UserDetailSheetState& s) {
                // The server's answer replaces just the address inside the record, and the fields
                // are then filled again from it, so they show what was stored and not what was
                // typed.
                s.user.set("endereco", *saved);
                applyEnderecoFromUser(s);
                // Cleared in this update because the success path returns before the last line of
                // the method, which clears it for the failures.
                s.addressSaving = false;
            });
            if (m_services.onChanged) m_services.onChanged();
            // In this mode a stored address ends the sheet. A failed save leaves it open in both
            // modes.
            if (m_closeAfterAddressSave) {
                prompts.showMessage(QStringLiteral("Endereço salvo com sucesso."), false);
                prompts.closeSheet();
            } else {
                prompts.showSaveSuccess(QStringLiteral("Endereço salvo com sucesso."));
            }
            co_return;
        }
    } catch (...) {
        if (!alive()) co_return;
        prompts.showMessage(QStringLiteral("Falha ao salvar endereco."), true);
    }
    update([](UserDetailSheetState& s) { s.addressSaving = false; });
}

// Picks a photo, reads it under a size cap, uploads it and reloads the record. Closing the picker
// without a file changes nothing, as busy is set after the choice.
OwnedTask<void> UserDetailSheetController::pickAndUploadFoto() {
    namespace d = user_detail_sheet_detail;
    const qint64 id = userId();
    if (id <= 0) co_return;
    Prompts& prompts = *m_services.prompts;
    const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    std::optional<PickedFile> file =
        co_await prompts.pickFile(QStringLiteral("Foto de identificacao"), extensions);
    if (!alive() || !file) co_return;
    setBusy(true);
    try {
        const io::PickedFileRead read = co_await io::readPickedFile(*file, io::pickedFileCap::kPhotoBytes);
        if (!alive()) co_return;
        // A file over the cap gets the reader's own message. Other read failures are thrown, so
        // they share the general upload message of the handler below.
        if (read.failure == io::PickedFileRead::Failure::tooLarge) {
            prompts.showMessage(read.message, true);
            setBusy(false);
            co_return;
        }
        if (!read.ok()) throw std::runtime_error("arquivo vazio");
        // Points into read, which lives in the coroutine until it ends, so the bytes stay valid
        // across the upload.
        const QByteArray* bytes = &read.bytes;
        // A picked file with a blank name is sent as "foto.jpg".
        const QString name = file->name.trimmed().isEmpty() ? QStringLiteral("foto.jpg") : file->name;
        const bool sent = co_await m_services.dataSource->uploadUsuarioPagamentoFoto(id, *bytes, name);
        if (!alive()) co_return;
        if (sent) {
            // The reload comes before onChanged and the success message, so both normally find the
            // new photo flag in the state.
            co_await refreshUser();
            if (!alive()) co_return;
            if (m_services.onChanged) m_services.onChanged();
            prompts.showSaveSuccess(QStringLiteral("Foto atualizada com sucesso."));
        } else {
            prompts.showMessage(QStringLiteral("Falha ao enviar foto."), true);
        }
    } catch (...) {
        if (!alive()) co_return;
        prompts.showMessage(QStringLiteral("Falha ao enviar foto."), true);
    }
    setBusy(false);
}

OwnedTask<void> UserDetailSheetController::removeFoto() {
    namespace d = user_detail_sheet_detail;
    const qint64 id = userId();
    if (id <= 0) co_return;
    Prompts& prompts = *m_services.prompts;
    const bool ok =
        co_await prompts.confirm(QStringLiteral("Remover foto"),
                                 QStringLiteral("Remover a foto do cadastro?"), QStringLiteral("Remover"));
    if (!ok || !alive()) co_return;
    // An exception and a negative answer are treated alike: both leave this false and lead to one
    // message, with the record not reloaded.
    bool removed = false;
    try {
        removed = co_await m_services.dataSource->deleteUsuarioPagamentoFoto(id);
    } catch (...) {
        removed = false;
    }
    if (!alive()) co_return;
    if (!removed) {
        prompts.showMessage(QStringLiteral("Falha ao remover foto."), true);
        co_return;
    }
    co_await refreshUser();
    if (!alive()) co_return;
    if (m_services.onChanged) m_services.onChanged();
}

// Decided by the extension alone, in either case: "RG.PDF" gives application/pdf. Whatever is
// neither PDF nor PNG counts as JPEG, which covers the jpg and jpeg files the picker offers.
QString UserDetailSheetController::documentContentType(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".pdf"))) return QStringLiteral("application/pdf");
    if (lower.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

OwnedTask<void> UserDetailSheetController::pickAndUploadDocumento() {
    namespace d = user_detail_sheet_detail;
    const qint64 id = userId();
    if (id <= 0) co_return;
    Prompts& prompts = *m_services.prompts;
    const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                 QStringLiteral("pdf")};
    std::optional<PickedFile> file =
        co_await prompts.pickFile(QStringLiteral("Documento de identidade"), extensions);
    if (!alive() || !file) co_return;
    // Busy from the read on: a document on a share can take a while to arrive.
    setBusy(true);
    const io::PickedFileRead read = co_await io::readPickedFile(*file, kMaxDocumentBytes);
    if (!alive()) co_return;
    // Both read failures end here, before any request; the size failure has its own text naming
    // the 20 MB limit.
    if (!read.ok()) {
        setBusy(false);
        prompts.showMessage(read.failure == io::PickedFileRead::Failure::tooLarge
                                ? QStringLiteral("Arquivo muito grande (máximo de 20 MB).")
                                : QStringLiteral("Nao foi possivel ler o arquivo."),
                            true);
        co_return;
    }
    const QByteArray* bytes = &read.bytes;
    const QString contentType = documentContentType(file->name);
    try {
        std::optional<JsonObject> sent = co_await m_services.dataSource->uploadUsuarioPagamentoDocumento(
            id, *bytes, file->name, contentType);
        if (!alive()) co_return;
        if (!sent) {
            prompts.showMessage(QStringLiteral("Falha ao enviar documento."), true);
        } else {
            // The document list comes from the record, so the new document appears through this
            // reload and not from the upload's answer.
            co_await refreshUser();
            if (!alive()) co_return;
            prompts.showMessage(QStringLiteral("Documento enviado (criptografado)."), false);
        }
    } catch (...) {
        if (!alive()) co_return;
        // The current exception has to be taken inside the handler. A 403 means the server refused
        // the user, which gets its own text; anything else, including 0 for an error without a
        // status, gets the general one.
        const int status = d::statusOf(std::current_exception());
        prompts.showMessage(status == 403 ? QStringLiteral("Sem permissao para documentos.")
                                          : QStringLiteral("Falha ao enviar documento."),
                            true);
    }
    setBusy(false);
}

// Reads the id through its text form. A missing id or one that is not a whole number gives 0,
// which the callers treat as nothing to act on: "12" gives 12, "abc" gives 0.
qint64 UserDetailSheetController::documentId(const JsonObject& documento) {
    bool ok = false;
    const qint64 id = documento.text("id").toLongLong(&ok);
    return ok ? id : 0;
}

// Fetches the document's bytes and hands them to the viewer without changing the record.
OwnedTask<void> UserDetailSheetController::abrirDocumento(JsonObject documento) {
    namespace d = user_detail_sheet_detail;
    const qint64 id = documentId(documento);
    if (id <= 0) co_return;
    Prompts& prompts = *m_services.prompts;
    setBusy(true);
    try {
        std::optional<QByteArray> bytes =
            co_await m_services.dataSource->fetchUsuarioPagamentoDocumentoBytes(id);
        if (!alive()) co_return;
        // An empty body counts as a failure, so the viewer is not opened with nothing to show.
        if (!bytes || bytes->isEmpty()) {
            prompts.showMessage(QStringLiteral("Nao foi possivel abrir o documento."), true);
        } else {
            const QString contentType = documento.text("content_type").toLower();
            // The fallback title applies when the key is absent; a name that is present but empty
            // is passed on as it is.
            const QString title = documento.contains("nome_original") ? documento.text("nome_original")
                                                                      : QStringLiteral("documento");
            // Cleared before the viewer opens, because the wait on showDocument would otherwise
            // keep the sheet busy for as long as it lasts.
            setBusy(false);
            co_await prompts.showDocument(title, contentType, *bytes);
            if (!alive()) co_return;
            prompts.showMessage(QStringLiteral("Visualizacao registrada na auditoria."), false);
            co_return;
        }
    } catch (...) {
        if (!alive()) co_return;
        const int status = d::statusOf(std::current_exception());
        prompts.showMessage(status == 403
                                ? QStringLiteral("Somente Gerente/Master podem visualizar documentos.")
                                : QStringLiteral("Falha ao abrir documento."),
                            true);
    }
    setBusy(false);
}

OwnedTask<void> UserDetailSheetController::deleteDocumento(JsonObject documento) {
    namespace d = user_detail_sheet_detail;
    const qint64 id = documentId(documento);
    if (id <= 0) co_return;
    Prompts& prompts = *m_services.prompts;
    const bool ok =
        co_await prompts.confirm(QStringLiteral("Excluir documento"),
                                 QStringLiteral("Excluir este documento?"), QStringLiteral("Excluir"));
    if (!ok || !alive()) co_return;
    // As with the photo, an exception counts as not deleted, and the list is left alone.
    bool deleted = false;
    try {
        deleted = co_await m_services.dataSource->deleteUsuarioPagamentoDocumento(id);
    } catch (...) {
        deleted = false;
    }
    if (!alive()) co_return;
    if (!deleted) {
        prompts.showMessage(QStringLiteral("Falha ao excluir documento."), true);
        co_return;
    }
    // Nothing is removed from the list locally; the deleted document goes away when the reloaded
    // record brings its new list.
    co_await refreshUser();
    if (!alive()) co_return;
    prompts.showMessage(QStringLiteral("Documento excluido."), false);
}

// Names what is missing, the document first: with both missing the text reads "Falta: CPF/CNPJ e
// contato". The arguments come in the order contact, document, the same in which saveUser passes
// them to confirmIncompleteData.
QString UserDetailSheetController::incompleteWarningMessage(bool missingContact, bool missingDocument) {
    QStringList missing;
    if (missingDocument) missing << QStringLiteral("CPF/CNPJ");
    if (missingContact) missing << QStringLiteral("contato");
    return QStringLiteral("Você informou apenas parte dos dados. Falta: ") +
           missing.join(QStringLiteral(" e ")) +
           QStringLiteral(
               ".\n\nNa próxima vez que este beneficiário for receber um pagamento, será obrigatório "
               "informar CPF/CNPJ e contato completos.");
}

}  // namespace vk
