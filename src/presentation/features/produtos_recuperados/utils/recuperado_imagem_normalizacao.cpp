/*
 * Takes a picture from the file chooser to a bounded JPEG ready for upload. selecionarArquivoLocal
 * drives the steps in order: a short wait, the chooser, reading the bytes, then
 * montarSelecaoLocal, which runs the decoding and encoding on a worker thread. Problems travel as
 * RecuperadoImagemPickerException carrying the sentence to show, except across the worker's
 * future, where the sentence travels as a plain value. A cancelled chooser is not a failure and
 * gives an empty result.
 */
#include "presentation/features/produtos_recuperados/utils/recuperado_imagem_normalizacao.h"
#include "core/async/owned_task.h"

#include "core/io/picked_file_read.h"
#include "core/time/clock.h"
#include "platform/file_picker.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

#include <qcoro/qcorofuture.h>

namespace vk::recuperado_imagem {

namespace normalizacao_detail {

QString processar() {
    return QStringLiteral("Não foi possível processar a imagem selecionada.");
}

// Each side is rounded on its own and kept at 1 px or more: a 5000 x 1 strip scaled by 0.32 would
// otherwise round to a height of 0 and give a null image. The ratio is already in w and h, so
// scaled() is told to ignore it.
QImage scaledBy(const QImage& image, double factor) {
    const int w = std::max(1, static_cast<int>(std::lround(image.width() * factor)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height() * factor)));
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // JPEG has no alpha channel, so the picture is brought to plain RGB first.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw RecuperadoImagemPickerException(processar());
    return out;
}

}  // namespace normalizacao_detail

QByteArray normalizarImagemRecuperado(const QByteArray& bytes, qint64 maxJpegBytes) {
    namespace d = normalizacao_detail;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright; the
    // JPEG is written from the turned pixels.
    reader.setAutoTransform(true);
    // Must come before read(): the size is taken from the header, so an oversized picture is
    // refused without being decoded. A format that cannot tell its size is refused too.
    const QSize declared = reader.size();
    // The width is widened to 64 bits before multiplying, so huge sides cannot overflow an int.
    // 10000 x 6000 is exactly the limit and passes.
    if (!declared.isValid() || declared.isEmpty() ||
        static_cast<qint64>(declared.width()) * declared.height() > kMaxPixels)
        throw RecuperadoImagemPickerException(d::processar());
    QImage image = reader.read();
    if (image.isNull()) throw RecuperadoImagemPickerException(d::processar());
    const int longest = std::max(image.width(), image.height());
    // Only shrinks: 4000 x 3000 is scaled by 0.4 to 1600 x 1200, and a picture within the limit
    // keeps its size.
    if (longest > kPrimeiroLado) image = d::scaledBy(image, static_cast<double>(kPrimeiroLado) / longest);
    QByteArray first = d::jpeg(image, kPrimeiraQualidade);
    if (first.size() <= maxJpegBytes) return first;
    const int side = std::max(image.width(), image.height());
    // Works from the pixels of the first pass, not from its JPEG, so compression losses do not add
    // up. 1600 x 1200 becomes 1200 x 900.
    const QImage second = d::scaledBy(image, static_cast<double>(kSegundoLado) / side);
    QByteArray again = d::jpeg(second, kSegundaQualidade);
    if (again.size() <= maxJpegBytes) return again;
    throw RecuperadoImagemPickerException(QStringLiteral("A imagem processada excede o limite de 8 MB."));
}

QString normalizarNomeArquivo(const QString& nome) {
    QString name = nome;
    if (name.trimmed().isEmpty()) name = QStringLiteral("recuperado.jpg");
    // Guarantees a dot for the cut below: "Motor" becomes "Motor.jpg", loses that ending and gets
    // it back. Without a dot, lastIndexOf would give -1.
    if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".jpg");
    return name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".jpg");
}

QCoro::Task<RecuperadoImagemSelecao> montarSelecaoLocal(QByteArray bytes, QString nome) {
    if (bytes.size() > kMaxArquivoBytes)
        throw RecuperadoImagemPickerException(
            QStringLiteral("A imagem selecionada excede o limite de 30 MB."));
    // Even a small file can hold a picture of many megapixels: decoding never runs here.
    // The worker gets its own copy and shares nothing with this thread.
    // Only QException crosses a QFuture, so the worker hands back the bytes or the sentence.
    QByteArray copy(bytes.constData(), bytes.size());
    // The lambda owns its copy of the bytes, so it does not depend on the coroutine's frame. The
    // second member of the pair is the failure sentence; empty means success, so each failing
    // branch must return a non-empty one.
    auto worker = QtConcurrent::run([copy]() -> std::pair<QByteArray, QString> {
        try {
            return {normalizarImagemRecuperado(copy), QString()};
        } catch (const RecuperadoImagemPickerException& e) {
            return {QByteArray(), e.message()};
        } catch (...) {
            return {QByteArray(), QStringLiteral("Não foi possível selecionar a imagem. Tente novamente.")};
        }
    });
    const std::pair<QByteArray, QString> result = co_await worker;
    if (!result.second.isEmpty()) throw RecuperadoImagemPickerException(result.second);
    RecuperadoImagemSelecao selecao;
    selecao.source = QStringLiteral("local");
    selecao.bytes = result.first;
    selecao.fileName = normalizarNomeArquivo(nome);
    selecao.mimeType = QStringLiteral("image/jpeg");
    co_return selecao;
}

QCoro::Task<std::optional<QByteArray>> lerBytesArquivo(PickedFile file) {
    // Bytes already delivered are returned without a size check here; montarSelecaoLocal applies
    // the 30 MiB limit to them.
    if (!file.bytes.isEmpty()) co_return file.bytes;
    const io::PickedFileRead read = co_await io::readPickedFile(std::move(file), kMaxArquivoBytes);
    if (read.failure == io::PickedFileRead::Failure::tooLarge)
        throw RecuperadoImagemPickerException(
            QStringLiteral("A imagem selecionada excede o limite de 30 MB."));
    // Other read failures become an empty result, which selecionarArquivoLocal turns into its own
    // sentence.
    if (!read.ok()) co_return std::nullopt;
    co_return read.bytes;
}

QCoro::Task<void> aguardarJanelaNativa() {
    co_await Clock::instance().sleep(kEsperaJanelaNativaMs);
}

OwnedTask<std::optional<RecuperadoImagemSelecao>> selecionarArquivoLocal(QObject* context,
                                                                         FilePicker* picker) {
    const QString falha = QStringLiteral("Não foi possível selecionar a imagem. Tente novamente.");
    if (!picker) throw RecuperadoImagemPickerException(falha);
    std::optional<PickedFile> chosen;
    try {
        co_await aguardarJanelaNativa();
        const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("png"), QStringLiteral("webp"),
                                        QStringLiteral("bmp"), QStringLiteral("gif")};
        chosen =
            co_await picker->pickOne(context, QStringLiteral("Selecionar imagem do produto"), extensions);
    } catch (...) {
        throw RecuperadoImagemPickerException(falha);
    }
    if (!chosen) co_return std::nullopt;
    // Passes a copy of the file, because chosen->name is still needed afterwards.
    const std::optional<QByteArray> bytes = co_await lerBytesArquivo(*chosen);
    if (!bytes || bytes->isEmpty())
        throw RecuperadoImagemPickerException(QStringLiteral("Não foi possível ler a imagem selecionada."));
    const QString nome = chosen->name.trimmed().isEmpty() ? QStringLiteral("recuperado.jpg") : chosen->name;
    RecuperadoImagemSelecao selecao;
    try {
        selecao = co_await montarSelecaoLocal(*bytes, nome);
    } catch (const RecuperadoImagemPickerException&) {
        // Rethrown untouched so that the specific sentence, such as the one on size, is not
        // replaced by the general one below.
        throw;
    } catch (...) {
        throw RecuperadoImagemPickerException(falha);
    }
    co_return selecao;
}

}  // namespace vk::recuperado_imagem
