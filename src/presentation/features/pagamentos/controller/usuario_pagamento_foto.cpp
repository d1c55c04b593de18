/*
 * Fetches a payee photo's bytes and keeps them until the photo reference changes. The owner calls
 * setRef and then loadIfNeeded, which starts fetchInto as a spawned coroutine. A counter shared by
 * setRef, loadIfNeeded and fetchInto marks the newest request, so a late answer cannot overwrite
 * newer state.
 */
#include "presentation/features/pagamentos/controller/usuario_pagamento_foto.h"

#include "core/async/guarded_spawn.h"

#include <QPointer>

namespace vk {

UsuarioPagamentoFotoRef UsuarioPagamentoFotoRef::fromValues(qint64 id, bool temFoto, const QString& fotoUrl) {
    UsuarioPagamentoFotoRef ref;
    ref.id = id;
    ref.temFoto = temFoto;
    ref.fotoUrl = fotoUrl;
    return ref;
}

bool UsuarioPagamentoFotoRef::announced() const {
    return temFoto || !fotoUrl.trimmed().isEmpty();
}

bool UsuarioPagamentoFotoRef::expected() const {
    return announced() && id > 0;
}

std::optional<QString> UsuarioPagamentoFotoRef::path() const {
    if (!expected()) return std::nullopt;
    const QString given = fotoUrl.trimmed();
    if (!given.isEmpty()) return given;
    return QStringLiteral("/api/usuarios-pagamento/") + QString::number(id) + QStringLiteral("/foto");
}

UsuarioPagamentoFotoLoader::UsuarioPagamentoFotoLoader(Fetch fetch, QObject* parent)
    : QObject(parent), m_fetch(std::move(fetch)) {}

bool UsuarioPagamentoFotoLoader::setRef(const UsuarioPagamentoFotoRef& ref) {
    if (ref == m_ref) return false;
    m_ref = ref;
    m_bytes.clear();
    m_loadedPath.clear();
    // An answer still on its way belongs to the old photo.
    ++m_ticket;
    // Without this reset loadIfNeeded would refuse the new photo, because the outdated fetch
    // leaves without touching the flag.
    m_loading = false;
    return true;
}

void UsuarioPagamentoFotoLoader::loadIfNeeded() {
    const std::optional<QString> path = m_ref.path();
    if (!path || !m_fetch) return;
    if (*path == m_loadedPath && !m_bytes.isEmpty()) return;
    if (m_loading) return;
    m_loading = true;
    ++m_requests;
    const quint64 ticket = ++m_ticket;
    Q_EMIT loadingStarted();
    spawn(this, fetchInto(*path, ticket));
}

// The path is taken by value because the caller's local is gone once the coroutine waits.
OwnedTask<void> UsuarioPagamentoFotoLoader::fetchInto(QString path, quint64 ticket) {
    std::optional<QByteArray> answer;
    bool failed = false;
    try {
        answer = co_await m_fetch(path);
    } catch (...) {
        failed = true;
    }
    if (ticket != m_ticket) co_return;
    m_loading = false;
    // After an exception m_loadedPath stays unset, and an answer of none leaves the bytes empty;
    // either way the next loadIfNeeded asks again.
    if (!failed) {
        m_bytes = answer.value_or(QByteArray());
        m_loadedPath = path;
    }
    Q_EMIT loaded();
}

}  // namespace vk
