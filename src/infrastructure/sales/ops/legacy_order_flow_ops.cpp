#include "infrastructure/sales/ops/legacy_order_flow_ops.h"

#include "core/db/database.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "infrastructure/sales/ops/order_read_ops.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace {

const QString kFileName = QStringLiteral("banco_dados.db");

void logLine(const QString& line) {
    qDebug().noquote() << line;
}

// The table's column names (empty for an unknown table or on any error).
QSet<QString> fetchColumnNames(db::Database& database, const QString& table) {
    QSet<QString> names;
    try {
        db::Statement statement =
            database.prepare(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        const int nameColumn = statement.columnIndex(QStringLiteral("name"));
        while (statement.step()) {
            const QString name = nameColumn >= 0 ? statement.text(nameColumn) : QString();
            if (!name.isEmpty()) names.insert(name);
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("SalesLocalDataSource: não foi possível recuperar colunas de ") + table +
                QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return {};
    }
    return names;
}

// Whether table holds the order. The table name is one of this file's fixed words; the order
// number only ever travels as a bound parameter.
bool orderExistsInTable(db::Database& database, const QString& table, const QString& orderNumber) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch()) return false;
    const QSet<QString> columns = fetchColumnNames(database, table);
    if (columns.isEmpty()) return false;
    QString column;
    for (const char* candidate : {"numero_pedido", "pedido", "numero", "id_pedido"}) {
        if (columns.contains(QLatin1String(candidate))) {
            column = QLatin1String(candidate);
            break;
        }
    }
    if (column.isEmpty()) return false;
    try {
        db::Statement statement =
            database.prepare(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + column +
                             QStringLiteral(" = ? LIMIT 1"));
        statement.bind(1, orderNumber);
        return statement.step();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("SalesLocalDataSource: falha ao consultar ") + table + QStringLiteral(": ") +
                QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace

QStringList SalesLegacyOrderFlowOps::legacyDatabaseCandidates() {
    const QString sep = QDir::separator();
    QStringList candidates;
    const auto add = [&candidates](const QString& path) {
        if (!candidates.contains(path)) candidates.append(path);
    };
    add(kFileName);
    add(QStringLiteral(".") + sep + kFileName);
    add(QStringLiteral("..") + sep + kFileName);
    add(QStringLiteral("../") + kFileName);
    add(QDir::toNativeSeparators(QFileInfo(kFileName).absoluteFilePath()));
    add(QDir::toNativeSeparators(QDir::currentPath()) + sep + kFileName);
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty()) {
            add(QDir::toNativeSeparators(exeDir) + sep + kFileName);
            const QString parent = QFileInfo(exeDir).dir().absolutePath();
            add(QDir::toNativeSeparators(parent) + sep + kFileName);
        }
    }
    return candidates;
}

std::optional<QString> SalesLegacyOrderFlowOps::resolveDatabasePath() {
    if (m_legacyDatabasePath) return m_legacyDatabasePath;
    for (const QString& candidate : legacyDatabaseCandidates()) {
        const QFileInfo info(candidate);
        if (info.isFile()) {
            m_legacyDatabasePath = info.absoluteFilePath();
            return m_legacyDatabasePath;
        }
    }
    return std::nullopt;
}

std::optional<QString> SalesLegacyOrderFlowOps::flowFromLegacyDatabase(const QString& path,
                                                                       const QString& orderNumber) {
    bool inPurchases = false;
    bool inSales = false;
    try {
        // Read-only: the file belongs to another program and is never changed or created here.
        db::Database database = db::Database::open(path, db::OpenMode::readOnly);
        inPurchases = orderExistsInTable(database, QStringLiteral("compras"), orderNumber);
        inSales = orderExistsInTable(database, QStringLiteral("vendas"), orderNumber);
        database.close();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("SalesLocalDataSource: detectOrderFlow local falhou: ") +
                QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (inPurchases && inSales) return QStringLiteral("partner");
    if (inSales) return QStringLiteral("sale");
    if (inPurchases) return QStringLiteral("purchase");
    return std::nullopt;
}

std::optional<QString> SalesLegacyOrderFlowOps::flowFromServerOrder(const JsonObject& order) {
    const Json& o = order.json();
    QString type;
    if (o.is_object()) {
        const auto header = o.find("header");
        if (header != o.end() && header->is_object()) {
            const auto t = header->find("type");
            if (t != header->end()) type = json::stringValue(*t);
        }
    }
    // English words after lower-casing; the Portuguese ones only as written.
    const QString lower = type.toLower();
    if (lower.contains(QLatin1String("sale")) || type.contains(QLatin1String("venda")))
        return QStringLiteral("sale");
    if (lower.contains(QLatin1String("purchase")) || type.contains(QLatin1String("compra")))
        return QStringLiteral("purchase");
    if (lower.contains(QLatin1String("partner")) || type.contains(QLatin1String("socio")))
        return QStringLiteral("partner");
    if (o.is_object()) {
        const auto items = o.find("items");
        if (items != o.end() && items->is_array()) {
            for (const Json& item : *items) {
                if (item.is_object() &&
                    (item.contains("purchaseUnitPrice") || item.contains("saleUnitPrice")))
                    return QStringLiteral("partner");
            }
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> SalesLegacyOrderFlowOps::detectOrderFlow(QString orderNumber) {
    std::optional<QString> path;
    try {
        path = resolveDatabasePath();
    } catch (...) {
        // A file system failure while looking gives no answer; the desk then uses its own rules.
        co_return std::nullopt;
    }
    if (path) {
        // A found file answers alone, even when reading it fails: the server is not asked. Its
        // tables are large and unindexed, so the lookup runs on a worker thread; each lookup
        // opens its own connection.
        QFuture<std::optional<QString>> lookup =
            QtConcurrent::run(&SalesLegacyOrderFlowOps::flowFromLegacyDatabase, *path, orderNumber);
        const std::optional<QString> flow = co_await lookup;
        co_return flow;
    }
    const std::optional<JsonObject> order = co_await fetchOrderForFlow(orderNumber);
    if (!order) co_return std::nullopt;
    const std::optional<QString> flow = flowFromServerOrder(*order);
    co_return flow;
}

// The one place the server is asked: the order as the order-reading family reads it (the
// "header" object and the "items" list). Its failures give no order.
QCoro::Task<std::optional<JsonObject>> SalesLegacyOrderFlowOps::fetchOrderForFlow(QString orderNumber) {
    auto* reader = dynamic_cast<SalesOrderReadOps*>(static_cast<SalesDataSourceCore*>(this));
    if (!reader) co_return std::nullopt;
    const ReadResult<std::optional<JsonObject>> order = co_await reader->fetchOrder(orderNumber);
    // read-default: a second source only; the editor then tells the flow by the order's own
    // fields, which it read itself just before and stops on when they did not read
    if (!order) co_return std::nullopt;
    co_return order.value();
}

}  // namespace vk
