/*
 * Loads one receivable's details and carries its proofs through picking, reading, uploading,
 * viewing and deleting. Upload and delete change the server first and then run the details read
 * again, so the shown parts come from the server's answer and are not patched locally. Viewing
 * leaves the details alone: it fetches the bytes, checks their content and hands them to a
 * callback. The loading, uploading and openingImage flags in the state mark the waits, and the
 * outcome of an attachment step is told through the snack callback.
 */
#include "presentation/features/caixa/controller/caixa_recebimento_detalhes_controller.h"
#include "core/async/owned_task.h"
#include "core/io/picked_file_read.h"

#include "domain/usecases/order_attachments_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"
#include "presentation/state/checked_read.h"
#include "utils/order_comprovante_picker.h"

#include <QPointer>

namespace vk {

// Nothing is read here: the details stay empty until load() runs.
CaixaRecebimentoDetalhesController::CaixaRecebimentoDetalhesController(qint64 paymentId, QString saleNumber,
                                                                       Services services, QObject* parent)
    : StateController(CaixaRecebimentoDetalhesState{}, parent),
      m_paymentId(paymentId),
      m_saleNumber(std::move(saleNumber)),
      m_services(std::move(services)) {}

void CaixaRecebimentoDetalhesController::snack(const QString& message) {
    if (m_services.snack) m_services.snack(message);
}

QList<JsonObject> CaixaRecebimentoDetalhesController::partes() const {
    return state().details ? state().details->partes : QList<JsonObject>();
}

QList<JsonObject> CaixaRecebimentoDetalhesController::summary() const {
    return state().details ? state().details->summary : QList<JsonObject>();
}

// A missing data source, an exception and an empty answer all end in the same error text. Only a
// successful read assigns details, so a failed reload leaves the earlier parts in the state beside
// the error.
OwnedTask<void> CaixaRecebimentoDetalhesController::load() {
    update([](CaixaRecebimentoDetalhesState& s) {
        s.loading = true;
        s.error.reset();
    });
    SalesLocalDataSource* dataSource = m_services.dataSource;
    std::optional<CashReceivableDetails> details;
    try {
        if (dataSource) details = co_await dataSource->fetchCashReceivableDetails(m_paymentId);
    } catch (...) {
        // The data source's own wording is not shown here.
    }
    update([&](CaixaRecebimentoDetalhesState& s) {
        s.loading = false;
        if (details)
            s.details = std::move(details);
        else
            s.error = QStringLiteral("Nao foi possivel carregar os detalhes.");
    });
}

OwnedTask<void> CaixaRecebimentoDetalhesController::uploadComprovante(JsonObject parte) {
    if (state().uploading) co_return;
    // A part without a number counts as 0 and is refused below, because the upload names its part
    // by that number. A missing or empty methodKey falls back to "transferencia".
    const qint64 number = parte.integer("parte", 0);
    const QString methodKey = parte.contains("methodKey") && !parte.text("methodKey").isEmpty()
                                  ? parte.text("methodKey")
                                  : QStringLiteral("transferencia");
    if (number <= 0) co_return;
    FilePicker* picker = m_services.filePicker ? m_services.filePicker : FilePicker::instance();
    if (!picker) co_return;
    const QStringList kinds{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                            QStringLiteral("png")};
    const QString title = QStringLiteral("Selecionar comprovante");
    const std::optional<PickedFile> file = co_await picker->pickOne(m_services.pickerContext, title, kinds);
    if (!file) co_return;
    // The sending face shows from the read on: a file on a share can take a while to arrive.
    update([](CaixaRecebimentoDetalhesState& s) { s.uploading = true; });
    const io::PickedFileRead read = co_await io::readPickedFile(*file, io::pickedFileCap::kDocumentBytes);
    // The flag has to drop on this exit too, or the check at the top would refuse later uploads.
    // Only the size limit brings its own message; other read failures share one text.
    if (!read.ok()) {
        update([](CaixaRecebimentoDetalhesState& s) { s.uploading = false; });
        snack(read.failure == io::PickedFileRead::Failure::tooLarge
                  ? read.message
                  : QStringLiteral("Arquivo invalido ou vazio."));
        co_return;
    }
    const QByteArray* bytes = &read.bytes;
    SalesLocalDataSource* dataSource = m_services.dataSource;
    // Stays empty without a data source or when the upload gives nothing back; both are told as a
    // failed upload.
    std::optional<JsonObject> answer;
    if (dataSource)
        answer = co_await dataSource->uploadOrderAttachment(
            *bytes, file->name, comprovanteContentType(file->name), m_saleNumber, QStringLiteral("pix"),
            static_cast<int>(number), methodKey);
    if (answer) {
        // Reloaded before the message, so the cashier reads it with the parts already refreshed.
        // uploading stays true through the reload, which keeps a second upload out until then.
        co_await load();
        snack(QStringLiteral("Comprovante anexado."));
    } else {
        snack(QStringLiteral("Falha ao enviar comprovante."));
    }
    update([](CaixaRecebimentoDetalhesState& s) { s.uploading = false; });
}

// The name picks the route: an image name is decoded to a QImage for showImage, while other names
// must pass the PDF check on their bytes before showPdf gets them.
OwnedTask<void> CaixaRecebimentoDetalhesController::openComprovante(JsonObject comprovante) {
    const QString name = comprovante.text("name");
    if (name.isEmpty()) co_return;
    const QString url = comprovante.text("url");
    const std::optional<QString> publicUrl = url.isEmpty() ? std::nullopt : std::optional<QString>(url);
    SalesLocalDataSource* dataSource = m_services.dataSource;
    if (!dataSource) co_return;
    if (order_attachments::isImageName(name)) {
        update([](CaixaRecebimentoDetalhesState& s) { s.openingImage = true; });
        const ReadResult<std::optional<QByteArray>> read =
            co_await dataSource->fetchOrderAttachmentImageBytes(name, publicUrl, m_saleNumber);
        // Cleared before the result is looked at, so none of the exits below can leave the flag
        // on.
        update([](CaixaRecebimentoDetalhesState& s) { s.openingImage = false; });
        // A failed read ends here, so value() is taken only from a successful one. That one may
        // still hold no bytes, which the next check covers.
        if (failedAndTold(read, this, &CaixaRecebimentoDetalhesController::snack)) co_return;
        const std::optional<QByteArray>& bytes = read.value();
        QImage image;
        // Decoding is part of the test: a file named like a picture whose bytes Qt cannot read
        // gets the same message as an empty one.
        if (!bytes || bytes->isEmpty() || !image.loadFromData(*bytes)) {
            snack(QStringLiteral("Nao foi possivel carregar o comprovante."));
            co_return;
        }
        if (m_services.showImage) co_await m_services.showImage(name, image);
        co_return;
    }
    const ReadResult<std::optional<QByteArray>> read =
        co_await dataSource->fetchOrderAttachmentImageBytes(name, publicUrl, m_saleNumber);
    if (failedAndTold(read, this, &CaixaRecebimentoDetalhesController::snack)) co_return;
    const std::optional<QByteArray>& bytes = read.value();
    if (!bytes || bytes->isEmpty()) {
        snack(QStringLiteral("Nao foi possivel abrir o comprovante."));
        co_return;
    }
    // Only a real PDF is shown, inside the program; a stored file is never run.
    if (!caixa_recebimentos::looksLikePdf(*bytes) || !m_services.showPdf) {
        snack(QStringLiteral("Nao foi possivel abrir o arquivo."));
        co_return;
    }
    co_await m_services.showPdf(name, *bytes);
}

OwnedTask<void> CaixaRecebimentoDetalhesController::deleteComprovante(JsonObject comprovante) {
    const QString name = comprovante.text("name");
    // Without a confirmation callback nothing is deleted, since the question could not be asked.
    if (name.isEmpty() || !m_services.confirmDelete) co_return;
    const bool sure = co_await m_services.confirmDelete();
    if (!sure) co_return;
    SalesLocalDataSource* dataSource = m_services.dataSource;
    // Starts false, so a missing data source is told as a failed deletion and the details are
    // reloaded only after a real one.
    bool deleted = false;
    if (dataSource) deleted = co_await dataSource->deleteOrderAttachment(name, m_saleNumber);
    if (!deleted) {
        snack(QStringLiteral("Falha ao excluir comprovante."));
        co_return;
    }
    co_await load();
    snack(QStringLiteral("Comprovante excluido."));
}

}  // namespace vk
