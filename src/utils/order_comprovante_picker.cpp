/*
 * Obtains one proof of payment for a screen and hands back its bytes, name and content type. The
 * steps run in order with a suspension at each: the source, the file choice, then the reading of
 * its content. The type is taken from the name alone; the bytes are not looked at.
 */
#include "utils/order_comprovante_picker.h"

#include "core/io/picked_file_read.h"
#include "platform/file_picker.h"

#include <QPointer>
#include <QStringList>

namespace vk {

QCoro::Task<std::optional<QString>> pickComprovanteSourceDialog() {
    co_return QStringLiteral("file");
}

QString comprovanteContentType(const QString& fileName) {
    // Only the text after the last point counts: "nota.final.PNG" gives "png", and a name ending
    // in a point gives an empty extension, hence a JPEG.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QStringLiteral("pdf") : fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante(QObject* context, FilePicker* picker,
                                                                  std::function<void(const QString&)> refused,
                                                                  std::function<void(bool)> reading) {
    // Becomes null if the screen is destroyed during a suspension, while the raw context keeps its
    // old value. A null context means there is no screen to watch.
    QPointer<QObject> screen(context);
    const std::optional<QString> source = co_await pickComprovanteSourceDialog();
    if (!source || (context && !screen) || !picker) co_return std::nullopt;
    const QString title = QStringLiteral("Comprovante de pagamento");
    const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("png")};
    const std::optional<PickedFile> file = co_await picker->pickOne(context, title, extensions);
    if (!file) co_return std::nullopt;
    const QString name = file->name;
    if (reading) reading(true);
    const io::PickedFileRead read = co_await io::readPickedFile(*file, io::pickedFileCap::kDocumentBytes);
    // Must come before the callbacks below, which would otherwise run for a screen that is gone.
    if (context && !screen) co_return std::nullopt;
    if (reading) reading(false);
    if (!read.ok()) {
        if (refused) refused(read.message);
        co_return std::nullopt;
    }
    co_return ComprovantePickResult{read.bytes, name, comprovanteContentType(name)};
}

}  // namespace vk
