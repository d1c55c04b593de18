/*
 * Takes the photos of order lines through the recorder, stores them in the disk queue and uploads
 * them once the server has an item id for each line. A capture runs from capturarParaLinha through
 * runCapture and capturarAgora to capturarCanalDvr, and ends in
 * ItemPedidoImagensPendentes::salvar. An upload runs from enviarPendentes or tentarNovamente
 * through enviarPares, which queues the sendings, to enviarLinha, which discards a line's files
 * after success. Two static values are shared without a lock: the map of running captures and the
 * future of the last sending. The failed lines live in a JSON file, so they outlast the program.
 */
#include "services/dvr/item_pedido_imagem_captura_service.h"

#include "core/async/spawn.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_frame_normalizer.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/dvr/item_image_uploader.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFont>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPromise>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <memory>

namespace vk {

namespace item_pedido_imagem_captura_detail {

// Lies in the same folder as the photos; listFolder picks photos by their suffix.
const QString kFalhosArquivo = QStringLiteral("envios_falhos.json");

// One capture in progress, shared by the coroutine that takes the photos and the callers that wait
// for it. The future says only that the capture has ended, not that a photo was stored.
struct Running {
    QPromise<void> done;
    QFuture<void> future;
};

// Holds a line only while its capture runs: capturarParaLinha inserts the entry and runCapture
// removes it. An absent line therefore means nothing to wait for, not that its photos exist.
QHash<QString, std::shared_ptr<Running>>& capturasEmAndamento() {
    static QHash<QString, std::shared_ptr<Running>> map;
    return map;
}

QString falhosPath() {
    return ItemPedidoImagensPendentes::pastaFila() + QLatin1Char('/') + kFalhosArquivo;
}

// The failed lines as stored beside the photos: {"line id": item id}.
QCoro::Task<QHash<QString, qint64>> lerFalhos() {
    // Worked out before the lambda, because falhosPath reads the queue's static state, which has
    // no lock and must not be touched from the pool thread.
    const QString path = falhosPath();
    auto work = [path] {
        QHash<QString, qint64> result;
        QFile file(path);
        // No file is the normal state when nothing has failed, so it gives an empty list, as does
        // a document that is not an object. Entries whose value is not an integer are skipped one
        // by one.
        if (!file.open(QIODevice::ReadOnly)) return result;
        const Json doc = parseJson(file.readAll());
        if (!doc.is_object()) return result;
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it->is_number_integer()) result.insert(toQString(it.key()), it->get<qint64>());
        return result;
    };
    QFuture<QHash<QString, qint64>> read = QtConcurrent::run(work);
    co_return co_await read;
}

// Replaces the whole stored list, so the caller must pass all the failed lines and not just the
// changed ones.
QCoro::Task<void> gravarFalhos(QHash<QString, qint64> falhos) {
    const QString path = falhosPath();
    auto work = [path, falhos] {
        // An empty list is stored as no file at all, which lerFalhos reads back as empty.
        if (falhos.isEmpty()) {
            QFile::remove(path);
            return;
        }
        Json doc = Json::object();
        QStringList keys = falhos.keys();
        // A hash has no fixed order; sorting handles the lines in a stable one.
        keys.sort();
        for (const QString& key : keys) doc[toStd(key)] = falhos.value(key);
        // QSaveFile writes to a temporary file and replaces the real one at commit, so an
        // interrupted write leaves the previous list in place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(dumpJson(doc));
        file.commit();
    };
    QFuture<void> written = QtConcurrent::run(work);
    co_await written;
}

// A path in the queue entry is not proof of a photo: the file may have been deleted since, so the
// disk is asked each time.
bool fileExists(const std::optional<QString>& path) {
    return path && !path->isEmpty() && QFile::exists(*path);
}

// Lets both channels be started the same way even when one is not configured: a missing channel or
// one below 1 gives no photo and costs no wait.
QCoro::Task<std::optional<QByteArray>> optionalCapture(std::optional<int> canal) {
    if (!canal || *canal < 1) co_return std::nullopt;
    co_return co_await ItemPedidoImagemCapturaService::capturarCanalDvr(*canal);
}

// Captures and stores one line's photos. One configured channel is enough, and one photo is enough
// to store; with neither, it ends without touching the queue.
QCoro::Task<void> capturarAgora(QString lineId, bool manual) {
    const BalancaDvrCanaisResolvido canais = co_await BalancaDvrOperacaoSessao::resolverCanaisCaptura();
    const bool painelOk = canais.canalPainel.value_or(0) >= 1;
    const bool plataformaOk = canais.canalPlataforma.value_or(0) >= 1;
    if (!painelOk && !plataformaOk) co_return;
    // Both channels at once: the two photos show the same moment on the scale.
    QCoro::Task<std::optional<QByteArray>> painelTask = optionalCapture(canais.canalPainel);
    QCoro::Task<std::optional<QByteArray>> plataformaTask = optionalCapture(canais.canalPlataforma);
    // QCoro tasks start when they are called, so both captures are already under way here, and
    // waiting for them in turn takes about as long as the slower one.
    std::optional<QByteArray> painel = co_await std::move(painelTask);
    std::optional<QByteArray> plataforma = co_await std::move(plataformaTask);
    const bool temPainel = painel && !painel->isEmpty();
    const bool temPlataforma = plataforma && !plataforma->isEmpty();
    if (!temPainel && !temPlataforma) co_return;
    // The banner goes on before storing, so the file in the queue, and any later upload of it,
    // already carries the warning.
    if (manual) {
        if (temPainel) painel = ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(*painel);
        if (temPlataforma)
            plataforma = ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(*plataforma);
    }
    // A photo that was not taken is passed as empty, and salvar then leaves that side of the line
    // as it was.
    co_await ItemPedidoImagensPendentes::salvar(lineId, painel, plataforma);
}

// Wraps the capture so that it always reaches the end: errors are logged and not passed on,
// because the callers waiting on the future must be released whether or not photos were taken.
QCoro::Task<void> runCapture(QString lineId, bool manual, std::shared_ptr<Running> running) {
    try {
        co_await capturarAgora(lineId, manual);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("ItemPedidoImagens: captura falhou: ") +
                                    QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("ItemPedidoImagens: captura falhou");
    }
    auto& map = capturasEmAndamento();
    // Removes the entry only if it is still this capture's own. After resetForTests a new capture
    // may be registered under the same line, and that one must stay.
    if (map.value(lineId) == running) map.remove(lineId);
    // Comes after the removal, so a caller woken by the future no longer finds this capture in the
    // map and can start a new one.
    running->done.finish();
}

// Desktop builds carry no photo compressor: the stored bytes are sent as they are.
std::optional<QByteArray> comprimirJpeg(const QByteArray&) {
    return std::nullopt;
}

// Uploads one photo, and gives true as soon as the server answers with an object. An empty answer
// counts as a failed attempt; an exception from the uploader is not caught here and ends the
// attempts.
QCoro::Task<bool> enviarImagemComRetentativas(ItemImageUploader& dataSource, QByteArray bytes,
                                              QString fileName, qint64 itemId, QString tipo) {
    if (const std::optional<QByteArray> compressed = comprimirJpeg(bytes);
        compressed && !compressed->isEmpty())
        bytes = *compressed;
    // Each wait is a named task: no temporary of the loop's statements lives across a wait.
    for (int attempt = 1; attempt <= ItemPedidoImagemCapturaService::kUploadAttempts; ++attempt) {
        QCoro::Task<std::optional<JsonObject>> upload =
            dataSource.uploadItemPedidoImagem(bytes, fileName, itemId, tipo);
        const std::optional<JsonObject> answer = co_await upload;
        if (answer) co_return true;
        // The wait grows with the attempt: 400 ms after the first and 800 ms after the second.
        // After the third there is nothing to wait for, so a photo that fails costs 1.2 s of
        // pauses besides the uploads themselves.
        if (attempt < ItemPedidoImagemCapturaService::kUploadAttempts) {
            QCoro::Task<void> pause = Clock::instance().sleep(400LL * attempt);
            co_await pause;
        }
    }
    co_return false;
}

// Sends one line's photos as the item's; true when nothing of it is left to send.
QCoro::Task<bool> enviarLinha(ItemImageUploader& dataSource, qint64 itemId, QString lineId) {
    // A line without an entry or without files on disk has nothing left to send and counts as
    // done, so it does not stay in the failed list for good.
    const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(lineId);
    if (!entry) co_return true;
    if (!fileExists(entry->caminhoPainel) && !fileExists(entry->caminhoPlataforma)) co_return true;
    const std::optional<QByteArray> painel =
        co_await ItemPedidoImagensPendentes::lerBytes(entry->caminhoPainel);
    const std::optional<QByteArray> plataforma =
        co_await ItemPedidoImagensPendentes::lerBytes(entry->caminhoPlataforma);
    // Both start as true so that a line with just one photo is judged by that photo alone.
    bool painelSent = true;
    bool plataformaSent = true;
    const QString id = QString::number(itemId);
    if (painel && !painel->isEmpty())
        painelSent = co_await enviarImagemComRetentativas(
            dataSource, *painel, QStringLiteral("painel_") + id + QStringLiteral(".jpg"), itemId,
            QStringLiteral("painel_balanca"));
    if (plataforma && !plataforma->isEmpty())
        plataformaSent = co_await enviarImagemComRetentativas(
            dataSource, *plataforma, QStringLiteral("plataforma_") + id + QStringLiteral(".jpg"), itemId,
            QStringLiteral("plataforma_pesagem"));
    // descartar deletes both files, so it has to wait until both sides are done. If the panel is
    // sent but the platform fails, both files stay and the next try sends both again.
    if (painelSent && plataformaSent) {
        co_await ItemPedidoImagensPendentes::descartar(lineId);
        co_return true;
    }
    co_return false;
}

// The sending that ran last; the next one waits for it to end.
std::optional<QFuture<void>>& ultimoEnvio() {
    static std::optional<QFuture<void>> last;
    return last;
}

QCoro::Task<void> enviarParesAgora(ItemImageUploader& dataSource,
                                   std::optional<QList<QPair<qint64, QString>>> pares);

// Each sending reads the failed list and writes it back: one at a time, or a line that failed in
// one would be dropped from the list by the other, and its photos later thrown away. No pairs:
// the failed lines themselves are sent again.
QCoro::Task<void> enviarPares(ItemImageUploader& dataSource,
                              std::optional<QList<QPair<qint64, QString>>> pares) {
    // Shared, because the future handed to the next sending refers to this promise's state. The
    // uploader is held by reference across the wait, so the caller must keep it alive until the
    // task ends.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Puts this sending at the end of the queue before the first wait. With A running, B waits for
    // A, and a C that arrives meanwhile finds B's future here and waits for B, so they run in
    // order of arrival.
    const std::optional<QFuture<void>> previous = std::exchange(ultimoEnvio(), done->future());
    if (previous && !previous->isFinished()) co_await *previous;
    try {
        co_await enviarParesAgora(dataSource, std::move(pares));
    } catch (...) {
        // Finished on failure too, or each later sending would wait forever. The error goes to
        // this sending's caller; the next one only sees that its turn has come.
        done->finish();
        throw;
    }
    done->finish();
}

// Does the sending once its turn has come. The failed list is read here and not before the wait,
// so it includes what the previous sending wrote.
QCoro::Task<void> enviarParesAgora(ItemImageUploader& dataSource,
                                   std::optional<QList<QPair<qint64, QString>>> pedidos) {
    QHash<QString, qint64> falhos = co_await lerFalhos();
    // Kept for comparison at the end, so the file is rewritten only when the list has changed.
    const QHash<QString, qint64> before = falhos;
    QList<QPair<qint64, QString>> pares;
    // Given pairs are sent as they are, and failed lines not among them stay listed. Without
    // pairs, the list itself says what to send, with the item id stored for each line.
    if (pedidos) {
        pares = std::move(*pedidos);
    } else {
        QStringList lines = falhos.keys();
        lines.sort();
        // Lines whose photos are gone leave the list too.
        for (const QString& line : lines) {
            if (ItemPedidoImagensPendentes::temImagens(line))
                pares.append({falhos.value(line), line});
            else
                falhos.remove(line);
        }
    }
    // Updates the list line by line. With {a: 10} stored and the pair (11, b) to send, a failure
    // of b gives {a: 10, b: 11}, while a success leaves {a: 10}.
    for (const auto& [itemId, lineId] : pares) {
        const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(lineId);
        // Looked up again for each pair, since the line may have been discarded while an earlier
        // one was uploading.
        if (!entry || !entry->temAlguma()) {
            falhos.remove(lineId);
            continue;
        }
        const bool done = co_await enviarLinha(dataSource, itemId, lineId);
        if (done) {
            falhos.remove(lineId);
        } else {
            // Insert replaces an older entry, so the line keeps the item id of the latest sending.
            falhos.insert(lineId, itemId);
            qWarning().noquote() << QStringLiteral("ItemPedidoImagens: envio das fotos da linha ") + lineId +
                                        QStringLiteral(" falhou; ficam na fila para tentar de novo");
        }
    }
    if (falhos != before) co_await gravarFalhos(falhos);
}

// Paints on the image in place. It needs a non-null image in a format QPainter can draw on and
// that holds colour; aplicarAvisoQuantidadeManual converts to RGB32 first.
void drawBanner(QImage& image) {
    const int band = ItemPedidoImagemCapturaService::alturaFaixaAviso(image.height());
    // For a 720 px high photo the band is 101 px, so it starts at 619; the large text gets the
    // rows from 629 and the small text those from 659.
    const int top = image.height() - band;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An alpha of 230 out of 255 lets a little of the photo show through the red.
    painter.fillRect(QRect(0, top, image.width(), band), QColor(170, 0, 0, 230));
    painter.setPen(QColor(255, 255, 255, 255));
    QFont big(QStringLiteral("Sans Serif"));
    big.setStyleHint(QFont::SansSerif);
    big.setPixelSize(24);
    painter.setFont(big);
    // The text starts 16 px from the left, and the width is held at zero or more for images
    // narrower than that margin.
    painter.drawText(QRect(16, top + 10, std::max(0, image.width() - 16), 30), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("QUANTIDADE MANUAL"));
    QFont small = big;
    small.setPixelSize(14);
    painter.setFont(small);
    painter.drawText(QRect(16, top + 40, std::max(0, image.width() - 16), 20), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Nao capturada pela balanca conectada ao PC"));
}

}  // namespace item_pedido_imagem_captura_detail

QCoro::Task<void> ItemPedidoImagemCapturaService::capturarParaLinha(QString lineId,
                                                                    bool quantidadeManualSemBalanca) {
    namespace d = item_pedido_imagem_captura_detail;
    auto& map = d::capturasEmAndamento();
    std::shared_ptr<d::Running> running = map.value(lineId);
    if (!running) {
        // Registered before the capture is spawned: a QCoro task runs at once up to its first real
        // wait, so a capture that ends right away must already find its entry to remove.
        running = std::make_shared<d::Running>();
        running->future = running->done.future();
        running->done.start();
        map.insert(lineId, running);
        spawn(d::runCapture(lineId, quantidadeManualSemBalanca, running));
    }
    // A copy held by this coroutine, so the wait does not depend on the map entry, which
    // runCapture removes before it finishes the promise.
    QFuture<void> future = running->future;
    if (!future.isFinished()) co_await future;
}

// Waits for captures already running and starts none. They run side by side, so waiting in turn
// takes as long as the slowest. Failed captures end their wait like the others.
QCoro::Task<void> ItemPedidoImagemCapturaService::aguardarCapturasPendentes(QStringList lineIds) {
    namespace d = item_pedido_imagem_captura_detail;
    for (const QString& lineId : lineIds) {
        const std::shared_ptr<d::Running> running = d::capturasEmAndamento().value(lineId);
        if (!running) continue;
        QFuture<void> future = running->future;
        if (!future.isFinished()) co_await future;
    }
}

QCoro::Task<void> ItemPedidoImagemCapturaService::garantirCapturasOffline(QStringList lineIds) {
    namespace d = item_pedido_imagem_captura_detail;
    if (lineIds.isEmpty()) co_return;
    // A capture still running may be about to store the very photo that would look missing below,
    // so these end first.
    co_await aguardarCapturasPendentes(lineIds);
    const BalancaDvrCanaisResolvido canais = co_await BalancaDvrOperacaoSessao::resolverCanaisCaptura();
    const bool querPainel = canais.canalPainel.value_or(0) >= 1;
    const bool querPlataforma = canais.canalPlataforma.value_or(0) >= 1;
    // With no channel configured nothing can be missing, and the lines are left as they are.
    if (!querPainel && !querPlataforma) co_return;
    for (const QString& lineId : lineIds) {
        co_await ItemPedidoImagensPendentes::restaurarDoDisco();
        const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(lineId);
        const bool painelNoDisco = entry && d::fileExists(entry->caminhoPainel);
        const bool plataformaNoDisco = entry && d::fileExists(entry->caminhoPlataforma);
        // A side is missing only if its channel is configured and its file is not on disk. With
        // both channels set and just the panel file there, only the platform is photographed.
        const bool faltaPainel = querPainel && !painelNoDisco;
        const bool faltaPlataforma = querPlataforma && !plataformaNoDisco;
        if (!faltaPainel && !faltaPlataforma) continue;
        // With one photo already there, only the other is taken, and salvar gets nothing for the
        // existing side, so that file is not rewritten. The channel holds a value here, since a
        // side is missing only when its channel is at least 1.
        if (painelNoDisco || plataformaNoDisco) {
            if (faltaPainel) {
                const std::optional<QByteArray> foto = co_await capturarCanalDvr(*canais.canalPainel);
                if (foto && !foto->isEmpty())
                    co_await ItemPedidoImagensPendentes::salvar(lineId, foto, std::nullopt);
            }
            if (faltaPlataforma) {
                const std::optional<QByteArray> foto = co_await capturarCanalDvr(*canais.canalPlataforma);
                if (foto && !foto->isEmpty())
                    co_await ItemPedidoImagensPendentes::salvar(lineId, std::nullopt, foto);
            }
        } else {
            // Neither photo exists, so the normal capture takes both together, without the manual
            // banner.
            co_await capturarParaLinha(lineId, false);
        }
    }
}

// Pairs by rank, so lineIds must be in the order in which the lines were numbered as items.
// Positions 2, 0 and 1 are taken as 1, 2, 0, because anything below 1 counts as 999999. The longer
// list's surplus is left out.
QList<QPair<InsertedOrderItem, QString>> ItemPedidoImagemCapturaService::parear(
    QList<InsertedOrderItem> items, const QStringList& lineIds) {
    constexpr qint64 kSemPosicao = 999999;
    auto position = [](const InsertedOrderItem& item) {
        return item.position < 1 ? kSemPosicao : item.position;
    };
    std::stable_sort(items.begin(), items.end(), [&](const InsertedOrderItem& a, const InsertedOrderItem& b) {
        if (position(a) != position(b)) return position(a) < position(b);
        return a.id < b.id;
    });
    QList<QPair<InsertedOrderItem, QString>> pares;
    const qsizetype n = std::min(items.size(), lineIds.size());
    for (qsizetype i = 0; i < n; ++i) pares.append({items.at(i), lineIds.at(i)});
    return pares;
}

QCoro::Task<void> ItemPedidoImagemCapturaService::enviarPendentes(ItemImageUploader& dataSource,
                                                                  QList<InsertedOrderItem> items,
                                                                  QStringList lineIds) {
    if (items.isEmpty() || lineIds.isEmpty()) co_return;
    // Loads the photos left by an earlier run of the program; without it their lines would look
    // empty and be skipped.
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    QList<QPair<qint64, QString>> pares;
    for (const auto& [item, lineId] : parear(std::move(items), lineIds)) pares.append({item.id, lineId});
    co_await item_pedido_imagem_captura_detail::enviarPares(dataSource, std::move(pares));
}

// Reads the list without changing it: lines whose photos are gone are just left out here, and
// tentarNovamente is what removes them from the file.
QCoro::Task<QList<ItemPedidoEnvioFalho>> ItemPedidoImagemCapturaService::enviosFalhos() {
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    const QHash<QString, qint64> falhos = co_await item_pedido_imagem_captura_detail::lerFalhos();
    QList<ItemPedidoEnvioFalho> result;
    QStringList keys = falhos.keys();
    keys.sort();
    for (const QString& line : keys)
        if (ItemPedidoImagensPendentes::temImagens(line)) result.append({line, falhos.value(line)});
    co_return result;
}

// Passing no pairs makes enviarParesAgora take the lines from the stored list.
QCoro::Task<void> ItemPedidoImagemCapturaService::tentarNovamente(ItemImageUploader& dataSource) {
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    co_await item_pedido_imagem_captura_detail::enviarPares(dataSource, std::nullopt);
}

// Counts files, not lines: one failed line with both photos and another with just the platform
// give 3.
QCoro::Task<int> ItemPedidoImagemCapturaService::fotosAguardandoEnvio() {
    int fotos = 0;
    for (const ItemPedidoEnvioFalho& f : co_await enviosFalhos()) {
        const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(f.lineId);
        if (!entry) continue;
        if (item_pedido_imagem_captura_detail::fileExists(entry->caminhoPainel)) ++fotos;
        if (item_pedido_imagem_captura_detail::fileExists(entry->caminhoPlataforma)) ++fotos;
    }
    co_return fotos;
}

QCoro::Task<std::optional<QByteArray>> ItemPedidoImagemCapturaService::capturarCanalDvr(int canal) {
    if (canal < 1) co_return std::nullopt;
    // Stays empty when there is no active recorder, no address, no password or no snapshot; each
    // of these leads to the live view below instead of ending the capture.
    std::optional<QByteArray> foto;
    const std::optional<DvrConfig> dvr = co_await DvrPreferences::carregarAtivo();
    if (dvr && !dvr->ip.trimmed().isEmpty()) {
        const QString senha = co_await DvrPreferences::carregarSenha(dvr->id);
        if (!senha.trimmed().isEmpty()) {
            std::optional<QByteArray> snapshot = co_await IntelbrasDvrService::capturarSnapshotJpeg(
                canal, dvr->ip, dvr->usuario, senha, kSnapshotTimeoutMs);
            // Builds a deep copy, so foto owns its bytes.
            if (snapshot && !snapshot->isEmpty()) foto = QByteArray(snapshot->constData(), snapshot->size());
        }
    }
    if (!foto) {
        // Up to 20 waits of 400 ms, 8 s in all; a channel already served by a view is not waited
        // for.
        for (int poll = 0; poll < kRegistryPolls && !DvrStreamSnapshotRegistry::canalDisponivel(canal);
             ++poll)
            co_await Clock::instance().sleep(kRegistryPollMs);
        // The loop also ends when the polls run out, so the channel is checked once more to tell
        // the two cases apart.
        if (!DvrStreamSnapshotRegistry::canalDisponivel(canal)) co_return std::nullopt;
        const std::optional<QByteArray> screenshot = co_await DvrStreamSnapshotRegistry::capturarCanal(canal);
        if (!screenshot || screenshot->isEmpty()) co_return std::nullopt;
        foto = screenshot;
    }
    const std::optional<QByteArray> normalizada = DvrStreamFrameNormalizer::prepararJpegCaptura(*foto);
    // If the normaliser gives nothing, the photo is kept as it came.
    co_return normalizada ? *normalizada : *foto;
}

// Rounds 14% and then applies the limits: 300 px gives 42, raised to 56; 720 gives 101; 1080 gives
// 151, lowered to 140.
int ItemPedidoImagemCapturaService::alturaFaixaAviso(int imageHeight) {
    const int band = static_cast<int>(std::lround(imageHeight * 0.14));
    return std::clamp(band, 56, 140);
}

// A photo is not lost because the banner could not be drawn: bytes that do not decode come back
// normalised or as given, and a failed encoding returns the photo as given.
QByteArray ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(const QByteArray& photo) {
    if (photo.isEmpty()) return photo;
    const std::optional<QByteArray> normalised = DvrStreamFrameNormalizer::prepararJpegCaptura(photo);
    const QByteArray source = normalised.value_or(photo);
    QImage image = QImage::fromData(source);
    if (image.isNull()) return source;
    // A grey JPEG loads in a format that cannot hold the red band, so the image is converted
    // before painting.
    image = image.convertToFormat(QImage::Format_RGB32);
    item_pedido_imagem_captura_detail::drawBanner(image);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(88);
    if (!writer.write(image) || out.isEmpty()) return photo;
    return out;
}

// Captures still running are not stopped: each holds its own Running and still finishes its
// promise.
void ItemPedidoImagemCapturaService::resetForTests() {
    item_pedido_imagem_captura_detail::capturasEmAndamento().clear();
    item_pedido_imagem_captura_detail::ultimoEnvio().reset();
}

}  // namespace vk
