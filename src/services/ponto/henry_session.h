#pragma once

#include "services/ponto/henry_protocol.h"
#include "services/ponto/henry_socket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

namespace balanca_detail {
template <typename T>
class ProbeOutcome;
}

// One authenticated, encrypted conversation with a Henry clock on one TCP connection: the clock
// hands out its RSA key, the program answers with the login and a fresh AES session key, and
// every later command and reply travels AES-128-CBC encrypted inside the frames. One read at a
// time; every wait is bounded by kTimeoutMs on the Clock. Errors are HenryError (state errors
// with the Portuguese message) or HenryConexaoError (the connection itself). The login and the
// session key are never written anywhere. Bytes that arrive while no command waits for its reply
// are dropped as they come, and what is held for a reply never passes kBufferMaximo, so a clock
// that keeps sending cannot grow the program's memory.
class HenrySession : public QObject {
  public:
    static constexpr qint64 kTimeoutMs = 6000;
    // Room for the longest frame twice over.
    static constexpr qsizetype kBufferMaximo = 2 * (HenryProtocol::kPayloadMaximo + 5);

    HenrySession(QString host, int porta, QString usuarioLogin, QString senhaLogin);
    ~HenrySession() override;

    // Opens the connection (after closing any earlier one).
    QCoro::Task<void> conectar();
    // RA, then EA with the login and the session key.
    QCoro::Task<void> autenticar();
    // An encrypted command ("01+RQ+00+R"); nothing when no readable reply came.
    QCoro::Task<std::optional<HenryResposta>> comando(QString text);
    // Closes everything (a pending read ends with nothing); never fails.
    void desconectar();

    bool conectado() const { return m_socket != nullptr; }
    bool autenticado() const { return m_autenticado; }
    // Bytes held for the reply awaited now, and bytes dropped because no command asked for them.
    qsizetype bytesRetidos() const { return m_buffer.bytes().size(); }
    qint64 bytesDescartados() const { return m_descartados; }

  private:
    using PendingRead = balanca_detail::ProbeOutcome<QByteArray>;

    QCoro::Task<std::optional<HenryResposta>> enviarELer(QByteArray frame);
    std::optional<HenryResposta> lerResposta(const QByteArray& received) const;
    void onReadyRead();
    void onStreamEnd();
    void completeRead(QByteArray bytes);

    QString m_host;
    int m_porta;
    QString m_usuarioLogin;
    QString m_senhaLogin;
    HenrySocket m_socket;
    HenryFrameBuffer m_buffer;
    bool m_streamEnded = false;
    PendingRead* m_pending = nullptr;
    quint64 m_timer = 0;
    QByteArray m_chave;
    bool m_autenticado = false;
    qint64 m_descartados = 0;
    // Shared with running sends, so a send resumed after the session is gone touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace vk
