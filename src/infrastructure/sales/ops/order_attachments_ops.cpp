/*
 * Uploads, lists, downloads and deletes the files attached to an order, and deletes whole orders,
 * over the HTTP client of the base class. The methods are coroutines: each builds a request,
 * awaits it and answers a problem with an empty, false or failed result, the two reads by way of
 * the checked-get helpers. Attachment requests share one path builder and one timeout helper.
 * Order deletion has a second stage: once the server call has returned, a snapshot given by the
 * caller is handed to the disk-writer pool, which appends it to a JSON log.
 */
#include "infrastructure/sales/ops/order_attachments_ops.h"

#include "core/async/disk_writer.h"
#include "core/io/atomic_file.h"
#include "core/json/json.h"
#include "core/json/json_variant.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace order_attachments_detail {

void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// Takes seconds and stores milliseconds, so 45 becomes 45000; the other options keep their
// defaults.
http::RequestOptions receiveTimeout(int seconds) {
    http::RequestOptions options;
    options.receiveTimeoutMs = seconds * 1000;
    return options;
}

QString attachmentsPath(const QString& orderNumber) {
    return QStringLiteral("/api/orders/") + json::pathSegment(orderNumber) + QStringLiteral("/attachments");
}

// Appends one deletion record to the log. The whole list is rewritten atomically, so a crash
// mid-write leaves the previous log intact; a log that is not a readable list is kept aside
// under a new name (ending in `stamp`) instead of being overwritten, so no deletion history is
// lost. Runs on the one disk-writer thread, so two appends never interleave.
// [[worker]] runs on the disk writer (the deletion's append job)
void cacheOrderDeletion(const Json& record, const QString& stamp) {
    try {
        QDir dir(QDir::current());
        if (!dir.exists(QStringLiteral("data")) && !dir.mkpath(QStringLiteral("data"))) return;
        const QString path = dir.filePath(QStringLiteral("data/order_deletions.json"));
        // With no log file yet, this empty array is what the first record is appended to.
        Json list = Json::array();
        QFile file(path);
        if (file.exists()) {
            bool readable = file.open(QIODevice::ReadOnly);
            const QByteArray text = readable ? file.readAll() : QByteArray();
            file.close();
            // A file that cannot be opened gives a null value here. It fails the array test below
            // just as an object or a number does, so it is moved aside too.
            const Json decoded = readable ? parseJson(text) : Json();
            if (decoded.is_array()) {
                list = decoded;
            } else {
                const QString aside = path + QStringLiteral(".damaged-") + stamp;
                // QFile::rename does not replace an existing file, so a log set aside earlier is
                // kept. Stopping on failure matters: going on would write a list with one record
                // over the old log at the same path.
                if (!QFile::rename(path, aside)) {
                    qDebug() << "SalesLocalDataSource: could not keep the unreadable deletion log aside";
                    return;
                }
                qDebug().noquote() << "SalesLocalDataSource: unreadable deletion log kept as" << aside;
            }
        }
        list.push_back(record);
        QString error;
        if (!io::writeFileAtomically(path, dumpJson(list), &error))
            qDebug().noquote() << "SalesLocalDataSource: deletion log not written, previous log kept:"
                               << error;
    } catch (const std::exception& e) {
        // An exception that left this function would travel with the job's future to the awaiting
        // deletion, after the server call had already returned.
        logFailure("_cacheOrderDeletion", e);
    }
}

}  // namespace order_attachments_detail

QCoro::Task<std::optional<JsonObject>> SalesOrderAttachmentsOps::uploadOrderAttachment(
    QByteArray bytes, QString fileName, QString contentType, QString orderNumber, QString tipo,
    std::optional<int> parte, std::optional<QString> metodo) {
    // A content type that does not parse ends the upload before a request is made, with the same
    // empty result as a failed one.
    const std::optional<QString> type = sales::parseMediaType(contentType);
    if (!type) co_return std::nullopt;
    http::MultipartForm form;
    form.fields.append({QStringLiteral("tipo"), tipo});
    // Optional fields are sent only when they say something: a parte of 0 or below and a blank
    // metodo are left out like absent ones, while tipo goes as given.
    if (parte && *parte > 0) form.fields.append({QStringLiteral("parte"), QString::number(*parte)});
    if (metodo && !metodo->trimmed().isEmpty())
        form.fields.append({QStringLiteral("metodo"), metodo->trimmed()});
    form.files.append(http::MultipartFile{QStringLiteral("file"), bytes, fileName, type->toUtf8()});
    try {
        const http::Body body = http::Body::form(std::move(form));
        const http::RequestOptions options = order_attachments_detail::receiveTimeout(60);
        const http::HttpResponse response =
            co_await client().post(order_attachments_detail::attachmentsPath(orderNumber), body, options);
        Json answer = sales::bodyJson(response);
        // Both conditions are needed: a 200, or a 201 whose body is not an object, falls through
        // to the empty result at the end.
        if (response.statusCode == 201 && answer.is_object()) {
            std::optional<JsonObject> out = JsonObject(std::move(answer));
            co_return out;
        }
    } catch (const std::exception& e) {
        order_attachments_detail::logFailure("uploadOrderAttachment", e);
    }
    co_return std::nullopt;
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesOrderAttachmentsOps::fetchOrderAttachments(
    QString orderNumber) {
    // The parser below tells an unreadable answer (an empty optional) from an order without
    // attachments (an empty list). The empty list passed after it is the value for a 404.
    co_return co_await sales::checkedGet<QList<JsonObject>>(
        client(), order_attachments_detail::attachmentsPath(orderNumber), {},
        QStringLiteral("os anexos do pedido %1").arg(orderNumber.trimmed()), "fetchOrderAttachments",
        [](const Json& answer) -> std::optional<QList<JsonObject>> {
            if (!answer.is_object()) return std::nullopt;
            const auto list = answer.find("attachments");
            // A missing or null list means no attachments. A value of another type, such as a
            // string, is refused instead of passing for an empty list.
            if (list == answer.end() || list->is_null()) return QList<JsonObject>();
            if (!list->is_array()) return std::nullopt;
            return sales::objectList(*list);
        },
        QList<JsonObject>(), order_attachments_detail::receiveTimeout(45));
}

namespace order_attachments_detail {

// The bytes at one address: none for a 404, the failure for anything else that is not a 200.
QCoro::Task<ReadResult<std::optional<QByteArray>>> bytesAt(http::HttpClient& client, QString path,
                                                           QList<QPair<QString, QString>> query,
                                                           int timeoutSeconds, QString what) {
    // The client is held by reference while the read is suspended, so it must outlive this task;
    // the path, query and wording are owned here and moved on.
    co_return co_await sales::checkedGetBytes(client, std::move(path), std::move(query),
                                              receiveTimeout(timeoutSeconds), std::move(what),
                                              "fetchOrderAttachmentImageBytes");
}

}  // namespace order_attachments_detail

QCoro::Task<ReadResult<std::optional<QByteArray>>> SalesOrderAttachmentsOps::fetchOrderAttachmentImageBytes(
    QString name, std::optional<QString> publicUrl, QString orderNumber) {
    const QString what = QStringLiteral("o anexo %1 do pedido %2").arg(name, orderNumber.trimmed());
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("name"), name});
    const QString path = order_attachments_detail::attachmentsPath(orderNumber) + QStringLiteral("/content");
    ReadResult<std::optional<QByteArray>> stored =
        co_await order_attachments_detail::bytesAt(client(), path, query, 30, what);
    // Two tests in one: whether the read worked, and whether it found bytes. Both a failure and a
    // 404 go on to the public address.
    if (stored && stored.value()) co_return stored;
    const QString address = sales::normalizePublicAttachmentUrl(publicUrl.value_or(QString()));
    // With no address to try, the first result stands, be it a failure or none.
    if (address.isEmpty()) co_return stored;
    // The pipeline attaches the session headers only when this goes to the API server.
    ReadResult<std::optional<QByteArray>> shared =
        co_await order_attachments_detail::bytesAt(client(), address, {}, 45, what);
    if (shared && shared.value()) co_return shared;
    // Neither had it: "none" only when both said so.
    if (!stored) co_return stored;
    // Only reached when the server said 404. If the public address then timed out, this is that
    // failure; if it gave a 404 as well, this is none.
    co_return shared;
}

QCoro::Task<bool> SalesOrderAttachmentsOps::deleteOrderAttachment(QString name, QString orderNumber) {
    try {
        http::RequestOptions options = order_attachments_detail::receiveTimeout(60);
        options.method = QStringLiteral("DELETE");
        options.path = order_attachments_detail::attachmentsPath(orderNumber);
        // The attachment is named in the query, not in the path, so listing, uploading and
        // deleting share one path.
        options.query.append({QStringLiteral("name"), name});
        const http::HttpResponse response = co_await client().fetch(options);
        // Exactly 200 counts as deleted; a 204 would give false.
        co_return response.statusCode == 200;
    } catch (const std::exception& e) {
        order_attachments_detail::logFailure("deleteOrderAttachment", e);
    }
    co_return false;
}

QCoro::Task<OrderDeletionResult> SalesOrderAttachmentsOps::deleteOrderCascade(
    QString orderNumber, QString confirmation, QString reason, QString user,
    bool proceedWithInsufficientStock, std::optional<JsonObject> snapshot) {
    Json payload = Json::object();
    // The confirmation goes out under two keys with the same text, so a change to one belongs in
    // the other too.
    payload["confirmation"] = json::fromQString(confirmation);
    payload["confirmacao"] = json::fromQString(confirmation);
    payload["usuario"] = json::fromQString(user);
    payload["senha"] = "";
    payload["motivo"] = json::fromQString(reason);
    // When the caller did not ask for this, the key is absent rather than false.
    if (proceedWithInsufficientStock) payload["proceedWithInsufficientStock"] = true;
    const QString path = QStringLiteral("/api/orders/") + json::pathSegment(orderNumber);
    OrderDeletionResult result;
    try {
        const http::Body body = sales::jsonBody(payload);
        co_await client().del(path, body);
        // Reached only if the call above did not throw, so a deletion that threw leaves no record
        // in the log.
        if (snapshot) {
            Json record = Json::object();
            record["orderNumber"] = json::fromQString(orderNumber);
            record["user"] = json::fromQString(user);
            record["reason"] = json::fromQString(reason);
            record["timestamp"] = json::fromQString(
                Clock::instance().now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
            record["data"] = snapshot->json();
            // Reading, parsing and rewriting the whole log is file work: it runs on the disk
            // writer's thread while the UI thread waits here.
            const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
            // The job owns its record and stamp, so the writer thread shares no locals with this
            // coroutine.
            const auto append = [record = std::move(record), stamp] {
                order_attachments_detail::cacheOrderDeletion(record, stamp);
            };
            QFuture<void> written = QtConcurrent::run(&diskWriterPool(), append);
            // The result waits for the log job but does not depend on it: cacheOrderDeletion
            // reports its own problems as debug output and returns nothing.
            co_await written;
        }
        result.ok = true;
        co_return result;
    } catch (const http::HttpError& e) {
        // Handlers are tried in order, and this one comes first because only it can reach the
        // server's answer and the explanation in it.
        qDebug().noquote() << QStringLiteral("SalesLocalDataSource: erro em deleteOrderCascade: %1")
                                  .arg(QString::fromUtf8(e.what()));
        // The error may come without a response; the text then stays empty and the general message
        // below is used.
        const QString message = e.response() ? sales::extrairMensagemErroApi(e.response()->body) : QString();
        if (!message.isEmpty()) result.message = message;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesLocalDataSource: erro em deleteOrderCascade: %1")
                                  .arg(QString::fromUtf8(e.what()));
    }
    // Serves both handlers, so a failed result has a message even when the server sent none.
    if (!result.message) result.message = QStringLiteral("Falha de comunicacao ao excluir pedido.");
    result.ok = false;
    co_return result;
}

}  // namespace vk
