#include "utils/order_comprovante_picker.h"

#include "platform/file_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

namespace vk {

QCoro::Task<std::optional<QString>> pickComprovanteSourceDialog() {
    co_return QStringLiteral("file");
}

QString comprovanteContentType(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QStringLiteral("pdf") : fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

std::optional<QByteArray> readPickedFileBytes(const QByteArray& delivered, const QString& path) {
    if (!delivered.isEmpty()) return delivered;
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(trimmed).isFile()) return std::nullopt;
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante(QObject* context, FilePicker* picker) {
    QPointer<QObject> screen(context);
    const std::optional<QString> source = co_await pickComprovanteSourceDialog();
    if (!source || (context && !screen) || !picker) co_return std::nullopt;
    const QString title = QStringLiteral("Comprovante de pagamento");
    const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("png")};
    const std::optional<PickedFile> file = co_await picker->pickOne(context, title, extensions);
    if (!file) co_return std::nullopt;
    const std::optional<QByteArray> bytes = readPickedFileBytes(file->bytes, file->path);
    if (!bytes) co_return std::nullopt;
    co_return ComprovantePickResult{*bytes, file->name, comprovanteContentType(file->name)};
}

}  // namespace vk
