#pragma once

#include "infrastructure/sales/sales_data_source_core.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

class JsonObject;

// Which trading tab an existing order belongs to. On a PC that still holds the old local
// database file "banco_dados.db", that file alone answers (its tables "compras" and
// "vendas"); only where there is no such file is the order read from the server. The file is
// opened read-only for each lookup, on a worker thread, and never written or created.
class SalesLegacyOrderFlowOps : public virtual SalesDataSourceCore {
  public:
    // "purchase", "sale", "partner", or nothing when it cannot be told. The legacy file never
    // makes it fail; without one, the server order reading's failures come through.
    QCoro::Task<std::optional<QString>> detectOrderFlow(QString orderNumber);

    // The absolute path of the first legacy file found, remembered once found (a search that
    // finds nothing is made again next time).
    std::optional<QString> resolveDatabasePath();
    std::optional<QString> cachedLegacyDatabasePath() const { return m_legacyDatabasePath; }

    // Where the file is looked for, in order, without repeats.
    static QStringList legacyDatabaseCandidates();
    // The flow told by a server order: its header's "type", else its lines' unit prices.
    static std::optional<QString> flowFromServerOrder(const JsonObject& order);
    // The flow told by the legacy file at path (nothing when the order is in neither table or
    // the file cannot be read). Blocks while it reads: call it off the UI thread.
    static std::optional<QString> flowFromLegacyDatabase(const QString& path, const QString& orderNumber);

  private:
    QCoro::Task<std::optional<JsonObject>> fetchOrderForFlow(QString orderNumber);

    std::optional<QString> m_legacyDatabasePath;
};

}  // namespace vk
