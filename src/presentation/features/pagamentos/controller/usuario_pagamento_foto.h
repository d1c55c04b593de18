#pragma once

#include "core/async/owned_task.h"

// Which photo a payee has and when to fetch it again: shared by the avatar and the framed
// preview, which each hold their own bytes (nothing is cached between them).
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct UsuarioPagamentoFotoRef {
    qint64 id = 0;
    bool temFoto = false;
    QString fotoUrl;  // as the record gives it; blank: the standard path

    bool operator==(const UsuarioPagamentoFotoRef&) const = default;

    // The record's "id", "tem_foto" and "foto_url".
    static UsuarioPagamentoFotoRef fromValues(qint64 id, bool temFoto, const QString& fotoUrl);
    // A photo is expected: the flag or an address, and a real id.
    bool expected() const;
    // The flag or an address, whatever the id (the avatar's preview rule).
    bool announced() const;
    // The address to fetch: the given one trimmed, else "/api/usuarios-pagamento/<id>/foto";
    // none when no photo is expected.
    std::optional<QString> path() const;
};

// The bytes of one payee photo, fetched again only when the payee, the flag or the address
// change. The fetch answers none for any failure; an exception only ends the loading.
class UsuarioPagamentoFotoLoader : public QObject {
    Q_OBJECT
  public:
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString address)>;

    explicit UsuarioPagamentoFotoLoader(Fetch fetch, QObject* parent = nullptr);

    // New parameters: a change of the payee or of its photo drops the held bytes first.
    // Returns whether they were dropped.
    bool setRef(const UsuarioPagamentoFotoRef& ref);
    const UsuarioPagamentoFotoRef& ref() const { return m_ref; }
    // Fetches unless the same path is already held (or no photo is expected).
    void loadIfNeeded();

    const QByteArray& bytes() const { return m_bytes; }
    bool hasBytes() const { return !m_bytes.isEmpty(); }
    bool loading() const { return m_loading; }
    QString loadedPath() const { return m_loadedPath; }
    int requestCount() const { return m_requests; }

  Q_SIGNALS:
    void loadingStarted();
    void loaded();

  private:
    OwnedTask<void> fetchInto(QString path, quint64 ticket);

    Fetch m_fetch;
    UsuarioPagamentoFotoRef m_ref;
    QByteArray m_bytes;
    QString m_loadedPath;
    bool m_loading = false;
    quint64 m_ticket = 0;
    int m_requests = 0;
};

}  // namespace vk
