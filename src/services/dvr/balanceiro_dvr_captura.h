#pragma once

#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/dvr_config.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the weigher's capture picker closes with: the chosen profile and its two photos as
// JPEG files in the system's temporary folder (the receiver owns and removes them).
struct BalanceiroDvrPerfilCapturaResult {
    BalancaDvrPerfil perfil;
    QString arquivoPainel;
    QString arquivoPlataforma;
    bool operator==(const BalanceiroDvrPerfilCapturaResult&) const = default;
};

// The weigher's photo of one recorder channel, tried hard: each attempt asks the recorder's
// HTTP snapshot, then a playing live view's screenshot (waiting a little for one to serve the
// channel), then the order-line capture service; four attempts 250 ms apart. UI thread only.
class BalanceiroDvrCaptura {
  public:
    static constexpr int kTentativas = 4;
    static constexpr qint64 kPausaTentativaMs = 250;
    static constexpr int kSnapshotTimeoutMs = 3000;
    static constexpr int kVerificacoesRegistro = 8;
    static constexpr qint64 kIntervaloRegistroMs = 150;

    // None at once for a channel below 1, and after the last failed attempt. Empty bytes
    // never count as a photo.
    static QCoro::Task<std::optional<QByteArray>> capturarCanalComRetentativas(std::optional<DvrConfig> dvr,
                                                                               std::optional<QString> senha,
                                                                               int canal);
    // The recorder's snapshot with the picker's recorder and password; none without them.
    static QCoro::Task<std::optional<QByteArray>> capturarSnapshotHttp(std::optional<DvrConfig> dvr,
                                                                       std::optional<QString> senha,
                                                                       int canal);
    // Waits until a live view serves the channel: up to 8 checks 150 ms apart, ending as soon as
    // one does. True when one does.
    static QCoro::Task<bool> aguardarCanalRegistrado(int canal);
    // Writes the bytes to <temp>/<prefix>_<epoch ms>.jpg and gives the path. Whatever stands
    // at that name (a file or a link) is removed first and the file is made new, so no link
    // is ever followed. Throws std::runtime_error when the file cannot be written.
    static QCoro::Task<QString> salvarJpegTemporario(QString prefixo, QByteArray bytes);
    // The path salvarJpegTemporario writes for the prefix at the clock's moment.
    static QString caminhoTemporario(const QString& prefixo, qint64 epochMs);
};

}  // namespace vk
