#include "services/dvr/balanceiro_dvr_captura.h"

#include "core/async/disk_writer.h"
#include "core/io/private_files.h"
#include "core/time/clock.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace vk {

namespace balanceiro_dvr_captura_detail {

bool temFoto(const std::optional<QByteArray>& bytes) {
    return bytes && !bytes->isEmpty();
}

// Removes what stands at the path (a link is removed itself, never its target), then creates
// the file new: the exclusive create refuses anything that appeared in between.
// A new owner-only file: a file or a link left at that name is removed first, never written
// through.
bool escreverNovo(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (!QFile::remove(path)) return false;
    }
    return io::writeNewOwnerOnlyFile(path, bytes);
}

}  // namespace balanceiro_dvr_captura_detail

QCoro::Task<std::optional<QByteArray>> BalanceiroDvrCaptura::capturarSnapshotHttp(
    std::optional<DvrConfig> dvr, std::optional<QString> senha, int canal) {
    if (!dvr || !senha || senha->isEmpty() || canal < 1) co_return std::nullopt;
    const std::optional<QByteArray> snapshot = co_await IntelbrasDvrService::capturarSnapshotJpeg(
        canal, dvr->ip, dvr->usuario, *senha, kSnapshotTimeoutMs);
    if (!snapshot) co_return std::nullopt;
    co_return QByteArray(snapshot->constData(), snapshot->size());
}

QCoro::Task<bool> BalanceiroDvrCaptura::aguardarCanalRegistrado(int canal) {
    for (int check = 1; check <= kVerificacoesRegistro; ++check) {
        if (DvrStreamSnapshotRegistry::canalDisponivel(canal)) co_return true;
        if (check < kVerificacoesRegistro) co_await Clock::instance().sleep(kIntervaloRegistroMs);
    }
    co_return false;
}

QCoro::Task<std::optional<QByteArray>> BalanceiroDvrCaptura::capturarCanalComRetentativas(
    std::optional<DvrConfig> dvr, std::optional<QString> senha, int canal) {
    namespace d = balanceiro_dvr_captura_detail;
    if (canal < 1) co_return std::nullopt;
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        std::optional<QByteArray> foto = co_await capturarSnapshotHttp(dvr, senha, canal);
        if (d::temFoto(foto)) co_return foto;
        if (!DvrStreamSnapshotRegistry::canalDisponivel(canal)) co_await aguardarCanalRegistrado(canal);
        foto = co_await DvrStreamSnapshotRegistry::capturarCanal(canal);
        if (d::temFoto(foto)) co_return foto;
        foto = co_await ItemPedidoImagemCapturaService::capturarCanalDvr(canal);
        if (d::temFoto(foto)) co_return foto;
        co_await Clock::instance().sleep(kPausaTentativaMs);
    }
    co_return std::nullopt;
}

QString BalanceiroDvrCaptura::caminhoTemporario(const QString& prefixo, qint64 epochMs) {
    // The program's own scratch folder (0700), never the machine's shared temporary folder: the
    // photos show the yard's scale and who stands at it.
    const QString folder = io::privateFolder(io::PrivateArea::scratch);
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + prefixo + QLatin1Char('_') + QString::number(epochMs) +
           QStringLiteral(".jpg");
}

QCoro::Task<QString> BalanceiroDvrCaptura::salvarJpegTemporario(QString prefixo, QByteArray bytes) {
    const QString path = caminhoTemporario(prefixo, Clock::instance().now().toMSecsSinceEpoch());
    if (path.isEmpty()) throw std::runtime_error("não foi possível gravar a foto no disco");
    QFuture<bool> written = QtConcurrent::run(&diskWriterPool(), [path, bytes] {
        return balanceiro_dvr_captura_detail::escreverNovo(path, bytes);
    });
    if (!co_await written) throw std::runtime_error("não foi possível gravar a foto no disco");
    co_return path;
}

}  // namespace vk
