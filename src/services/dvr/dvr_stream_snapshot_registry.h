#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The live views on screen offer a screenshot of their current frame per recorder channel.
// The view that started playing last serves its channel; removing the channel (any view
// disposed or restarting) leaves it without a screenshot until a view registers again.
// UI thread only.
class DvrStreamSnapshotRegistry {
  public:
    using Screenshot = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    static void registrar(int canal, Screenshot operacao);
    static void remover(int canal);
    static bool canalDisponivel(int canal);
    // What the channel's operation gives; none for a channel without an entry or below 1, or
    // when the operation fails.
    static QCoro::Task<std::optional<QByteArray>> capturarCanal(int canal);

    static void resetForTests();
};

}  // namespace vk
