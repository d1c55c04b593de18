#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The pending photos of one order line: the scale panel's and the weighing platform's JPEG
// files, either possibly missing.
struct ItemPedidoImagensOffline {
    std::optional<QString> caminhoPainel;
    std::optional<QString> caminhoPlataforma;

    // Whether a set path names a file that exists now.
    bool temAlguma() const;
    bool operator==(const ItemPedidoImagensOffline&) const = default;
};

// The on-disk queue of order-line photos not yet uploaded: "<line id>_painel.jpg" and
// "<line id>_plataforma.jpg" in "item_pedido_imagens_offline" under the application support
// folder. A photo leaves it only once it was sent or its line is discarded, so a failed
// upload waits here, across restarts, for the next try. UI thread only; file work runs on
// the thread pool.
class ItemPedidoImagensPendentes {
  public:
    static inline const QString kPasta = QStringLiteral("item_pedido_imagens_offline");
    static inline const QString kSufixoPainel = QStringLiteral("_painel.jpg");
    static inline const QString kSufixoPlataforma = QStringLiteral("_plataforma.jpg");

    // Rebuilds the map from the folder, once per run (the old temporary-folder cache is
    // copied in first). Throws when the folder cannot be listed; the map then stays.
    static QCoro::Task<void> restaurarDoDisco();
    // Stores the non-empty photos as the line's files; a photo not given keeps its old file.
    static QCoro::Task<void> salvar(QString lineId, std::optional<QByteArray> painel,
                                    std::optional<QByteArray> plataforma);
    static std::optional<ItemPedidoImagensOffline> obter(const QString& lineId);
    static bool temImagens(const QString& lineId);
    static QCoro::Task<std::optional<QByteArray>> lerBytes(std::optional<QString> path);
    static QCoro::Task<void> descartar(QString lineId);
    static QCoro::Task<void> removerForaDasLinhas(QSet<QString> lineIds);
    // Every line now in the map.
    static QStringList linhas();

    // The queue folder and the old cache folder.
    static QString pastaFila();
    static QString pastaCacheAntiga();

    static void resetForTests();
};

}  // namespace vk
