#include "services/dvr/balanceiro_dvr_captura.h"

#include "core/async/disk_writer.h"
#include "core/time/clock.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"

#include <QDir>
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
bool escreverNovo(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (!QFile::remove(path)) return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.close();
        QFile::remove(path);
        return false;
    }
    return true;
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
    return QDir::tempPath() + QLatin1Char('/') + prefixo + QLatin1Char('_') + QString::number(epochMs) +
           QStringLiteral(".jpg");
}

QCoro::Task<QString> BalanceiroDvrCaptura::salvarJpegTemporario(QString prefixo, QByteArray bytes) {
    const QString path = caminhoTemporario(prefixo, Clock::instance().now().toMSecsSinceEpoch());
    QFuture<bool> written = QtConcurrent::run(&diskWriterPool(), [path, bytes] {
        return balanceiro_dvr_captura_detail::escreverNovo(path, bytes);
    });
    if (!co_await written) throw std::runtime_error("não foi possível gravar a foto no disco");
    co_return path;
}

}  // namespace vk
