/*
 * Runs a gallery of weighing photos: loading them, moving between them, and saving or sharing the
 * one on screen. The slide list and the state's loaded entries run in parallel, one entry per
 * slide at the same index, and the state's index selects from both. carregarTodos fills the
 * entries one after another, taking each from a local file or from the data source. Saving and
 * sharing first ask motivoIndisponivel whether the current photo is ready, then work on copies of
 * its bytes and name. File reads and writes run on worker threads, and their results are awaited.
 */
#include "presentation/features/orders/controller/galeria_item_pedido_controller.h"
#include "core/async/owned_task.h"

#include "core/async/disk_writer.h"
#include "infrastructure/sales/ops/item_images_ops.h"
#include "platform/file_picker.h"
#include "utils/coupon_sharing.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace vk {

namespace galeria_item_pedido_controller_detail {

// Keeps a missing file apart from one that exists but can't be opened: in the second case existe
// is true and bytes is empty. The two lead to different messages on the slide.
struct LeituraLocal {
    bool existe = false;
    std::optional<QByteArray> bytes;
};

// [[worker]] runs on QtConcurrent::run (the gallery's local read)
LeituraLocal lerArquivoLocal(const QString& path) {
    LeituraLocal result;
    QFile file(path);
    result.existe = file.exists();
    if (!result.existe || !file.open(QIODevice::ReadOnly)) return result;
    result.bytes = file.readAll();
    return result;
}

// Bytes the image readers know; anything else is no photo.
bool legivel(const QByteArray& bytes) {
    // An empty file reads as an empty array, not as a failure, so it is turned away here.
    if (bytes.isEmpty()) return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // canRead() is a quick test of the format and doesn't decode the picture, so a photo cut off
    // further on can still pass.
    return QImageReader(&buffer).canRead();
}

// [[worker]] runs on the disk writer (the gallery's local copy)
bool gravar(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place of the target on commit().
    // Returning early after a failed or short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

}  // namespace galeria_item_pedido_controller_detail

GaleriaItemPedidoController::GaleriaItemPedidoController(SalesItemImagesOps* dataSource,
                                                         QList<ItemPedidoImagemSlide> slides, QString titulo,
                                                         QObject* parent)
    : StateController<GaleriaItemPedidoState>({}, parent),
      m_dataSource(dataSource),
      m_slides(std::move(slides)),
      m_titulo(std::move(titulo)) {
    GaleriaItemPedidoState initial;
    // One entry per slide is made up front, so the other methods can use a slide's index on the
    // loaded list before anything has arrived.
    for (qsizetype i = 0; i < m_slides.size(); ++i) initial.carregados.append(SlideCarregado{});
    setState(std::move(initial));
}

void GaleriaItemPedidoController::mensagem(const QString& text) {
    if (m_showMessage) m_showMessage(text);
}

bool GaleriaItemPedidoController::imagemAtualPronta() const {
    // With no slides there is no current entry, so atual() may be asked for only after this check.
    if (state().carregados.isEmpty()) return false;
    const SlideCarregado& slide = atual();
    return !slide.loading && slide.bytes && !slide.bytes->isEmpty();
}

// Returns the finished entry and leaves storing it to the caller. A slide with a local path is
// settled by that file alone: if it is missing or unreadable, the remote address isn't tried.
OwnedTask<SlideCarregado> GaleriaItemPedidoController::carregarSlide(ItemPedidoImagemSlide slide) {
    namespace d = galeria_item_pedido_controller_detail;
    SlideCarregado result;
    result.loading = false;
    if (slide.caminhoLocal) {
        const QString path = *slide.caminhoLocal;
        // The worker gets its own copy of the path and touches nothing of the controller.
        QFuture<d::LeituraLocal> reading = QtConcurrent::run([path] { return d::lerArquivoLocal(path); });
        const d::LeituraLocal leitura = co_await reading;
        if (!leitura.existe) {
            result.error = kArquivoNaoEncontrado;
        } else if (!leitura.bytes || !d::legivel(*leitura.bytes)) {
            // A file that is there but cannot be read ends its own slide only.
            result.error = kFalhaCarregar;
        } else {
            result.bytes = leitura.bytes;
        }
        co_return result;
    }
    const QString address = slide.reference().trimmed();
    // Without a data source or an address no request is made, and the slide says so.
    if (!m_dataSource || address.isEmpty()) {
        result.error = kUrlAusente;
        co_return result;
    }
    // Shown only: a photo that could not be read says so on its slide, as one that does not open.
    const std::optional<QByteArray> bytes =
        (co_await m_dataSource->fetchItemPedidoImagemBytes(address)).valueOr(std::nullopt);
    // A failed read, an answer without bytes and bytes that are no picture all end in the same
    // message.
    if (!bytes || !d::legivel(*bytes)) {
        result.error = kFalhaCarregar;
    } else {
        result.bytes = bytes;
    }
    co_return result;
}

// Slides load one at a time, in order. An entry that is no longer loading is skipped, and a failed
// one counts as finished too, so calling this again doesn't retry it.
OwnedTask<void> GaleriaItemPedidoController::carregarTodos() {
    const QList<ItemPedidoImagemSlide> slides = m_slides;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        if (!state().carregados.at(i).loading) continue;
        SlideCarregado loaded = co_await carregarSlide(slides.at(i));
        // Each slide is published as soon as it is done, so the first photo can be viewed while
        // later ones are still on their way.
        update([&](GaleriaItemPedidoState& s) { s.carregados[i] = std::move(loaded); });
    }
}

bool GaleriaItemPedidoController::proxima() {
    // With three slides the last index is 2, and 2 >= 3 - 1 stops there. An empty gallery compares
    // 0 with -1 and stops as well. False tells the caller that nothing moved.
    if (state().indice >= m_slides.size() - 1) return false;
    irPara(state().indice + 1);
    return true;
}

bool GaleriaItemPedidoController::anterior() {
    if (state().indice <= 0) return false;
    irPara(state().indice - 1);
    return true;
}

void GaleriaItemPedidoController::irPara(int indice) {
    // An index outside the slides is ignored, which keeps the state's index usable for both lists.
    if (indice < 0 || indice >= m_slides.size()) return;
    update([indice](GaleriaItemPedidoState& s) { s.indice = indice; });
}

// No value means the photo can be used. Otherwise a photo still loading asks for patience, while a
// failed one or an empty gallery gets the text for the action wanted.
std::optional<QString> GaleriaItemPedidoController::motivoIndisponivel(bool salvar) const {
    if (imagemAtualPronta()) return std::nullopt;
    if (!state().carregados.isEmpty() && atual().loading) return QStringLiteral("Aguarde carregar a imagem.");
    return salvar ? QStringLiteral("Nenhuma imagem disponivel para salvar.")
                  : QStringLiteral("Nenhuma imagem disponivel para compartilhar.");
}

OwnedTask<void> GaleriaItemPedidoController::salvar() {
    namespace d = galeria_item_pedido_controller_detail;
    if (const std::optional<QString> motivo = motivoIndisponivel(true)) {
        mensagem(*motivo);
        co_return;
    }
    // Bytes and name are fixed before the file picker opens. The user may move to another slide
    // while it is up, and the photo saved must be the one he asked for.
    const QByteArray bytes = *atual().bytes;
    const QString nome = nomeArquivoSugerido(m_slides.at(state().indice).rotulo, state().indice);
    try {
        FilePicker* picker = FilePicker::instance();
        // Thrown so that a missing picker ends in the same log line and message as a failed write.
        if (!picker) throw std::runtime_error("seletor de arquivos indisponível");
        // Built before the wait: string literals inside a co_await's operands trip GCC.
        const QString titulo = QStringLiteral("Salvar imagem");
        QStringList extensoes;
        extensoes << QStringLiteral("jpg") << QStringLiteral("jpeg");
        const std::optional<QString> path = co_await picker->saveOne(m_context, titulo, nome, extensoes);
        // A cancelled picker is no failure, so it ends without a message.
        if (!path || path->isEmpty()) co_return;
        const QString target = *path;
        // The write runs on the disk writer's pool to keep the interface responsive. Capturing the
        // bytes by value shares the QByteArray's data and doesn't copy the picture.
        QFuture<bool> written =
            QtConcurrent::run(&diskWriterPool(), [target, bytes] { return d::gravar(target, bytes); });
        if (!co_await written) throw std::runtime_error("não foi possível gravar o arquivo");
        mensagem(QStringLiteral("Imagem salva com sucesso."));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Erro ao salvar imagem do item: ") + QString::fromUtf8(e.what());
        mensagem(QStringLiteral("Falha ao salvar a imagem."));
    }
}

OwnedTask<void> GaleriaItemPedidoController::compartilhar() {
    if (const std::optional<QString> motivo = motivoIndisponivel(false)) {
        mensagem(*motivo);
        co_return;
    }
    // Label, name and bytes are taken before the wait, so changing slides during the share doesn't
    // change what is sent.
    const QString rotulo = m_slides.at(state().indice).rotulo;
    CouponWhatsAppAttachment file;
    file.name = nomeArquivoSugerido(rotulo, state().indice);
    file.bytes = *atual().bytes;
    file.mimeType = QStringLiteral("image/jpeg");
    // Handlers are tried in order, so the one for OwnerGone has to stand before the general one; a
    // closed screen then passes on and shows no failure message.
    try {
        ReceiptShareUi* share = ReceiptShareUi::instance();
        if (!share) throw std::runtime_error("compartilhamento indisponível");
        const QString legenda = legendaCompartilhamento(m_titulo, rotulo);
        const QString assunto = m_titulo.trimmed();
        QList<CouponWhatsAppAttachment> files;
        files.append(file);
        co_await share->shareWithAttachments(m_context, legenda, assunto, files);
    } catch (const OwnerGone&) {
        throw;  // the gallery's screen went: nothing failed
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Erro ao compartilhar imagem do item: ") +
                                  QString::fromUtf8(e.what());
        mensagem(QStringLiteral("Falha ao compartilhar a imagem."));
    }
}

// "Cobre " gives "Fotos - Cobre"; a blank title gives "Fotos da pesagem".
QString GaleriaItemPedidoController::tituloGaleria(const QString& titulo) {
    const QString trimmed = titulo.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Fotos da pesagem") : QStringLiteral("Fotos - ") + trimmed;
}

// Letters a to z and digits stay, and each run of other characters, accented letters included,
// becomes one underscore. "Peso Líquido (2)" at index 0 turns into "peso_l_quido_2_", loses the
// last underscore and ends as "pesagem_1_peso_l_quido_2.jpg".
QString GaleriaItemPedidoController::nomeArquivoSugerido(const QString& rotulo, int indice) {
    const QString lower = rotulo.toLower();
    QString folded;
    bool inRun = false;
    for (const QChar c : lower) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (keep) {
            folded.append(c);
            inRun = false;
        } else if (!inRun) {
            folded.append(QLatin1Char('_'));
            inRun = true;
        }
    }
    // Runs are already folded, so at most one underscore stands at either end and removing one is
    // enough. A label such as "***" becomes "_", then nothing, and falls back to "foto".
    if (folded.startsWith(QLatin1Char('_'))) folded.remove(0, 1);
    if (folded.endsWith(QLatin1Char('_'))) folded.chop(1);
    if (folded.isEmpty()) folded = QStringLiteral("foto");
    // The number counts from 1, and it keeps the suggested names of slides with the same label
    // apart.
    return QStringLiteral("pesagem_") + QString::number(indice + 1) + QLatin1Char('_') + folded +
           QStringLiteral(".jpg");
}

// Title "Cobre" and label "Foto 1" give "Material: Cobre" with "Foto 1" on the next line; with a
// blank title the label stands alone.
QString GaleriaItemPedidoController::legendaCompartilhamento(const QString& titulo, const QString& rotulo) {
    const QString trimmed = titulo.trimmed();
    if (trimmed.isEmpty()) return rotulo;
    return QStringLiteral("Material: ") + trimmed + QLatin1Char('\n') + rotulo;
}

}  // namespace vk
