#include "services/dvr/dvr_stream_snapshot_registry.h"

#include <QHash>

namespace vk {

namespace dvr_stream_snapshot_registry_detail {

QHash<int, DvrStreamSnapshotRegistry::Screenshot>& porCanal() {
    static QHash<int, DvrStreamSnapshotRegistry::Screenshot> map;
    return map;
}

}  // namespace dvr_stream_snapshot_registry_detail

void DvrStreamSnapshotRegistry::registrar(int canal, Screenshot operacao) {
    if (canal < 1 || !operacao) return;
    dvr_stream_snapshot_registry_detail::porCanal().insert(canal, std::move(operacao));
}

void DvrStreamSnapshotRegistry::remover(int canal) {
    if (canal < 1) return;
    dvr_stream_snapshot_registry_detail::porCanal().remove(canal);
}

bool DvrStreamSnapshotRegistry::canalDisponivel(int canal) {
    return dvr_stream_snapshot_registry_detail::porCanal().contains(canal);
}

QCoro::Task<std::optional<QByteArray>> DvrStreamSnapshotRegistry::capturarCanal(int canal) {
    if (canal < 1) co_return std::nullopt;
    // A copy: the view may go away, or register again, while its screenshot runs.
    const Screenshot operacao = dvr_stream_snapshot_registry_detail::porCanal().value(canal);
    if (!operacao) co_return std::nullopt;
    try {
        co_return co_await operacao();
    } catch (...) {
        co_return std::nullopt;
    }
}

void DvrStreamSnapshotRegistry::resetForTests() {
    dvr_stream_snapshot_registry_detail::porCanal().clear();
}

}  // namespace vk
