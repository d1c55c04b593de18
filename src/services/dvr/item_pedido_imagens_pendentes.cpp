/*
 * Keeps the photos of order lines as files in one folder, with a map in memory from line id to the
 * paths of its two photos. restaurarDoDisco fills the map from the file names, salvar writes files
 * and then records their paths, and descartar removes both. Disk work runs on pool threads with
 * copied values, while the map is touched only by the calling coroutine. Readers such as obter
 * look at the map alone, so restaurarDoDisco has to run before photos of an earlier run can be
 * found.
 */
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include "core/io/atomic_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace vk {

namespace item_pedido_imagens_pendentes_detail {

// The queue's state in memory, one for the whole program.
struct QueueState {
    // Holds paths and not bytes. A file can vanish while its path stays here, so temAlguma asks
    // the disk.
    QHash<QString, ItemPedidoImagensOffline> porLinha;
    bool restaurado = false;
    // Folder worked out at the first pastaFila call and kept from then on.
    std::optional<QString> pasta;
};

// There is no lock: code handed to QtConcurrent must receive copies and never call this.
QueueState& queue() {
    static QueueState s;
    return s;
}

bool exists(const std::optional<QString>& path) {
    return path && !path->isEmpty() && QFileInfo::exists(*path);
}

// Photos of an operation (people, plates) are this user's only, like their folder.
bool writeFile(const QString& path, const QByteArray& bytes) {
    // The folder is not created here because salvar has already prepared it with owner-only
    // access.
    io::AtomicWriteOptions options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    options.createFolder = false;
    return io::writeFileAtomically(path, bytes, nullptr, options);
}

// Does nothing for a line without that photo, so callers need not check which of the two exist.
void removeFile(const std::optional<QString>& path) {
    if (path && !path->isEmpty()) QFile::remove(*path);
}

// Brings photos from the former temporary folder into the queue folder. Runs before listFolder, so
// that what it copies is listed in the same pass.
void migrateOldCache(const QString& oldFolder, const QString& folder) {
    const QDir old(oldFolder);
    if (!old.exists()) return;
    if (!QDir().mkpath(folder)) return;
    const QFileInfoList files = old.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : files) {
        const QString target = folder + QLatin1Char('/') + info.fileName();
        // A file already in the queue folder wins over the old one of the same name.
        if (!QFileInfo::exists(target)) QFile::copy(info.filePath(), target);
    }
}

// The folder's lines; throws when the folder cannot be read.
QHash<QString, ItemPedidoImagensOffline> listFolder(const QString& folder) {
    // Rebuilds the entries from file names alone: the name without its suffix is the line id, and
    // the suffix says which photo it is. A line's two files meet in one entry, since the first
    // creates it and the second fills in the other path.
    QHash<QString, ItemPedidoImagensOffline> result;
    if (!QDir().mkpath(folder)) throw std::runtime_error("pasta de fotos pendentes indisponivel");
    QDir dir(folder);
    if (!dir.isReadable()) throw std::runtime_error("pasta de fotos pendentes ilegivel");
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : files) {
        if (!info.exists() || !info.isFile()) continue;
        const QString name = info.fileName();
        const QString path = folder + QLatin1Char('/') + name;
        if (name.endsWith(ItemPedidoImagensPendentes::kSufixoPainel)) {
            const QString line = name.chopped(ItemPedidoImagensPendentes::kSufixoPainel.size());
            // A name that is nothing but the suffix has no line id and is skipped.
            if (!line.isEmpty()) result[line].caminhoPainel = path;
        } else if (name.endsWith(ItemPedidoImagensPendentes::kSufixoPlataforma)) {
            const QString line = name.chopped(ItemPedidoImagensPendentes::kSufixoPlataforma.size());
            if (!line.isEmpty()) result[line].caminhoPlataforma = path;
        }
    }
    return result;
}

// A line id names files in the queue folder: one that could leave it (a separator, "..") is
// never used as a file name.
bool usableLineId(const QString& lineId) {
    return !lineId.isEmpty() && !lineId.contains(QLatin1Char('/')) && !lineId.contains(QLatin1Char('\\')) &&
           lineId != QLatin1String(".") && lineId != QLatin1String("..");
}

}  // namespace item_pedido_imagens_pendentes_detail

// Asks the disk and not just the paths, so it turns false once both files are gone.
bool ItemPedidoImagensOffline::temAlguma() const {
    return item_pedido_imagens_pendentes_detail::exists(caminhoPainel) ||
           item_pedido_imagens_pendentes_detail::exists(caminhoPlataforma);
}

// AppDataLocation depends on the application's name, which must be set before the first call
// because the result is kept.
QString ItemPedidoImagensPendentes::pastaFila() {
    auto& q = item_pedido_imagens_pendentes_detail::queue();
    if (!q.pasta) {
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        q.pasta = support + QLatin1Char('/') + kPasta;
    }
    return *q.pasta;
}

QString ItemPedidoImagensPendentes::pastaCacheAntiga() {
    return QDir::tempPath() + QLatin1Char('/') + kPasta;
}

// Reads the folder once per run; later calls return at once, so any method that needs the map can
// call it first.
QCoro::Task<void> ItemPedidoImagensPendentes::restaurarDoDisco() {
    namespace d = item_pedido_imagens_pendentes_detail;
    if (d::queue().restaurado) co_return;
    // Set before the first wait, so that a call made during the listing does not start a second
    // one.
    d::queue().restaurado = true;
    const QString folder = pastaFila();
    const QString oldFolder = pastaCacheAntiga();
    auto work = [folder, oldFolder] {
        d::migrateOldCache(oldFolder, folder);
        return d::listFolder(folder);
    };
    QFuture<QHash<QString, ItemPedidoImagensOffline>> listed = QtConcurrent::run(work);
    // A listing error reaches the caller through the future; the map stays as it was.
    QHash<QString, ItemPedidoImagensOffline> found = co_await listed;
    d::queue().porLinha = std::move(found);
}

// Stores one or both photos of a line. An empty photo counts as not given, and the side not given
// keeps its file and path.
QCoro::Task<void> ItemPedidoImagensPendentes::salvar(QString lineId, std::optional<QByteArray> painel,
                                                     std::optional<QByteArray> plataforma) {
    namespace d = item_pedido_imagens_pendentes_detail;
    const bool comPainel = painel && !painel->isEmpty();
    const bool comPlataforma = plataforma && !plataforma->isEmpty();
    if (!comPainel && !comPlataforma) co_return;
    if (!d::usableLineId(lineId)) {
        qWarning().noquote() << QStringLiteral("ItemPedidoImagens: id de linha invalido para fotos");
        co_return;
    }
    // Starts from a copy of the known entry: with the panel stored earlier, saving only the
    // platform leaves an entry with both paths.
    ItemPedidoImagensOffline entry = d::queue().porLinha.value(lineId);
    const QString folder = pastaFila();
    const QString painelPath = folder + QLatin1Char('/') + lineId + kSufixoPainel;
    const QString plataformaPath = folder + QLatin1Char('/') + lineId + kSufixoPlataforma;
    // A restored photo may have another path than the one used now; the worker removes it only if
    // the paths differ, so it never deletes the file it is replacing.
    const std::optional<QString> oldPainel = entry.caminhoPainel;
    const std::optional<QString> oldPlataforma = entry.caminhoPlataforma;
    const QByteArray painelBytes = comPainel ? *painel : QByteArray();
    const QByteArray plataformaBytes = comPlataforma ? *plataforma : QByteArray();
    // Captures by copy, so the worker shares no variables with the coroutine. The two flags come
    // back separately because one photo may be written while the other fails.
    auto work = [=]() -> std::pair<bool, bool> {
        // The error reaches the caller at the co_await below, before the map is changed.
        if (!io::ensureOwnerOnlyFolder(folder))
            throw std::runtime_error("pasta de fotos pendentes indisponivel");
        bool okPainel = false;
        bool okPlataforma = false;
        if (comPainel) {
            if (oldPainel && *oldPainel != painelPath) d::removeFile(oldPainel);
            okPainel = d::writeFile(painelPath, painelBytes);
        }
        if (comPlataforma) {
            if (oldPlataforma && *oldPlataforma != plataformaPath) d::removeFile(oldPlataforma);
            okPlataforma = d::writeFile(plataformaPath, plataformaBytes);
        }
        return {okPainel, okPlataforma};
    };
    QFuture<std::pair<bool, bool>> written = QtConcurrent::run(work);
    const std::pair<bool, bool> ok = co_await written;
    // A path is recorded only after its file was written; after a failed write the entry keeps
    // what it had.
    if (comPainel && ok.first) entry.caminhoPainel = painelPath;
    if (comPlataforma && ok.second) entry.caminhoPlataforma = plataformaPath;
    if ((comPainel && !ok.first) || (comPlataforma && !ok.second))
        qWarning().noquote() << QStringLiteral("ItemPedidoImagens: falha ao gravar foto da linha ") + lineId;
    d::queue().porLinha.insert(lineId, entry);
}

// Gives a copy, which stays valid when the map changes during a later wait, but does not follow
// that change.
std::optional<ItemPedidoImagensOffline> ItemPedidoImagensPendentes::obter(const QString& lineId) {
    const auto& map = item_pedido_imagens_pendentes_detail::queue().porLinha;
    const auto it = map.constFind(lineId);
    if (it == map.constEnd()) return std::nullopt;
    return *it;
}

// False both for an unknown line and for one whose files were deleted behind the queue's back.
bool ItemPedidoImagensPendentes::temImagens(const QString& lineId) {
    const std::optional<ItemPedidoImagensOffline> entry = obter(lineId);
    return entry && entry->temAlguma();
}

// Nothing means no path or no file that could be opened. An empty file gives an empty array
// instead, so callers test for both.
QCoro::Task<std::optional<QByteArray>> ItemPedidoImagensPendentes::lerBytes(std::optional<QString> path) {
    if (!path || path->isEmpty()) co_return std::nullopt;
    const QString file = *path;
    auto work = [file]() -> std::optional<QByteArray> {
        QFile f(file);
        if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
        return f.readAll();
    };
    QFuture<std::optional<QByteArray>> read = QtConcurrent::run(work);
    co_return co_await read;
}

// Forgets the line and deletes its files; for an unknown line it does nothing.
QCoro::Task<void> ItemPedidoImagensPendentes::descartar(QString lineId) {
    namespace d = item_pedido_imagens_pendentes_detail;
    const std::optional<ItemPedidoImagensOffline> entry = obter(lineId);
    // Removed from the map before the wait, so no one is offered the line while its files are
    // being deleted. The copy above still holds the paths.
    d::queue().porLinha.remove(lineId);
    if (!entry) co_return;
    auto work = [entry] {
        d::removeFile(entry->caminhoPainel);
        d::removeFile(entry->caminhoPlataforma);
    };
    QFuture<void> removed = QtConcurrent::run(work);
    co_await removed;
}

// Discards the lines not in the given set; an empty set discards the whole queue. The failed list
// is not touched, but enviosFalhos leaves out lines without photos.
QCoro::Task<void> ItemPedidoImagensPendentes::removerForaDasLinhas(QSet<QString> lineIds) {
    co_await restaurarDoDisco();
    // A separate list of ids, because descartar changes the map during the loop.
    const QStringList lines = linhas();
    for (const QString& line : lines)
        if (!lineIds.contains(line)) co_await descartar(line);
}

// Sorted, since the hash gives its keys in no fixed order.
QStringList ItemPedidoImagensPendentes::linhas() {
    QStringList lines = item_pedido_imagens_pendentes_detail::queue().porLinha.keys();
    lines.sort();
    return lines;
}

// Clears the memory only and leaves the files, so the next restaurarDoDisco reads the folder
// again.
void ItemPedidoImagensPendentes::resetForTests() {
    auto& q = item_pedido_imagens_pendentes_detail::queue();
    q.porLinha.clear();
    q.restaurado = false;
    q.pasta.reset();
}

}  // namespace vk
