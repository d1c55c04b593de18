#pragma once

// What the offline screens' benchmarks share: a store of queued purchases, made once.
#include "bench_support.h"
#include "core/json/json_object.h"
#include "offline/storage/offline_database.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vk::bench {

// A store in `dir` holding `count` queued purchases of supplier 7 with the given payload.
inline std::unique_ptr<OfflineDatabase> queuedOfflineStore(const QTemporaryDir& dir, int count,
                                                           const QByteArray& payload, double total) {
    auto db = std::make_unique<OfflineDatabase>(dir.filePath(QStringLiteral("offline.db")));
    const JsonObject parsed = JsonObject::parse(payload);
    for (int i = 0; i < count; ++i) waitForTask(db->insertOrder(parsed, 7, QStringLiteral("Silva"), total));
    return db;
}

}  // namespace vk::bench
