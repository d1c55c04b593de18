#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

#include <memory>
#include <optional>

namespace vk::http {

// Request and answer headers: kept in insertion order, names compared case-insensitively.
class Headers {
  public:
    void set(const QByteArray& name, const QByteArray& value);
    void remove(const QByteArray& name);
    bool contains(const QByteArray& name) const;
    // First value of that name, or nothing.
    std::optional<QByteArray> value(const QByteArray& name) const;
    QByteArray valueOr(const QByteArray& name, const QByteArray& fallback = {}) const;
    const QList<QPair<QByteArray, QByteArray>>& entries() const { return m_entries; }
    void append(const QByteArray& name, const QByteArray& value) { m_entries.append({name, value}); }
    bool isEmpty() const { return m_entries.isEmpty(); }

  private:
    QList<QPair<QByteArray, QByteArray>> m_entries;
};

struct MultipartFile {
    QString field;
    QByteArray data;
    QString fileName;
    QByteArray contentType = "application/octet-stream";
};

struct MultipartForm {
    QList<QPair<QString, QString>> fields;
    QList<MultipartFile> files;
};

// What a request carries. JSON bodies are held already encoded, so what is signed is exactly
// what goes on the wire.
struct Body {
    enum class Kind { none, json, text, bytes, multipart };
    Kind kind = Kind::none;
    QByteArray data;         // json: the encoded JSON; text: UTF-8; bytes: raw
    QByteArray contentType;  // bytes: its type (default application/octet-stream)
    std::shared_ptr<MultipartForm> multipart;

    static Body none() { return {}; }
    static Body jsonBytes(QByteArray encodedJson) { return Body{Kind::json, std::move(encodedJson), {}, {}}; }
    static Body text(const QString& s) { return Body{Kind::text, s.toUtf8(), {}, {}}; }
    static Body bytes(QByteArray b, QByteArray type = "application/octet-stream") {
        return Body{Kind::bytes, std::move(b), std::move(type), {}};
    }
    static Body form(MultipartForm f) {
        return Body{Kind::multipart, {}, {}, std::make_shared<MultipartForm>(std::move(f))};
    }
    bool isMultipart() const { return kind == Kind::multipart; }
};

// Cancels the requests that carry it.
class CancelToken {
  public:
    void cancel(const QString& reason = QStringLiteral("cancelado"));
    bool isCancelled() const { return m_cancelled; }
    QString reason() const { return m_reason; }
    // Called once on cancel (the client hooks itself here while a request runs).
    void setOnCancel(std::function<void()> fn) { m_onCancel = std::move(fn); }

  private:
    bool m_cancelled = false;
    QString m_reason;
    std::function<void()> m_onCancel;
};

struct RequestOptions {
    QString method = QStringLiteral("GET");
    // Relative to the client's base address (joined as base + path), or an absolute address.
    QString path;
    // Query parameters in the order given; values are encoded when the address is built.
    QList<QPair<QString, QString>> query;
    Headers headers;
    Body body;
    // Per-request extras read by interceptors ("idempotencyKey", "skipWriteConfirm", ...).
    QVariantMap extra;
    std::optional<int> connectTimeoutMs;
    std::optional<int> sendTimeoutMs;
    std::optional<int> receiveTimeoutMs;
    // The whole request, redirects and body included, from the hand-over to the network to the
    // last byte; a peer that keeps sending cannot hold it past this. 0: no limit.
    std::optional<int> totalTimeoutMs;
    // The most body bytes taken from the answer; a longer one (or one announcing more) is cut
    // off at once and fails. 0: no limit.
    std::optional<qint64> maxBodyBytes;
    std::shared_ptr<CancelToken> cancelToken;
    // Filled by the client: the base address it was sent against.
    QString baseUrl;

    bool extraFlag(const QString& key) const { return extra.value(key).toBool(); }
    // The full address: base (one trailing "/" removed) + path, plus the query.
    QUrl uri() const;
};

struct HttpResponse {
    int statusCode = 0;
    QString statusMessage;
    QByteArray body;
    Headers headers;
    RequestOptions request;

    QString text() const { return QString::fromUtf8(body); }
};

}  // namespace vk::http
