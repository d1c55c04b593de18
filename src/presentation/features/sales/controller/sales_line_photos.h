#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// What the trading controller needs of the weighing photos of order lines: whether photos are
// to be taken now, taking them for one line, and throwing a line's pending photos away. The
// camera services stand behind it; none of these fail.
class SalesLinePhotos {
  public:
    virtual ~SalesLinePhotos() = default;

    // False in the manual quantity mode; else whether the operation's camera channels give
    // at least one channel to capture.
    virtual QCoro::Task<bool> deveCapturarImagensDvr() = 0;
    // Takes the camera photos of one line and keeps them as its pending photos; a call for a
    // line whose capture is running joins it.
    virtual QCoro::Task<void> capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca) = 0;
    // Removes the pending photos of the line.
    virtual QCoro::Task<void> descartar(QString lineId) = 0;
};

// For a yard without cameras: never takes photos, has none to discard.
class NoSalesLinePhotos final : public SalesLinePhotos {
  public:
    QCoro::Task<bool> deveCapturarImagensDvr() override { co_return false; }
    QCoro::Task<void> capturarParaLinha(QString, bool) override { co_return; }
    QCoro::Task<void> descartar(QString) override { co_return; }
};

}  // namespace vk
