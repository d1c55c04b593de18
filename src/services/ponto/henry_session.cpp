#include "services/ponto/henry_session.h"

#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/balanca/balanca_probe.h"
#include "services/ponto/henry_crypto.h"

#include <QTcpSocket>

namespace vk {

HenrySession::HenrySession(QString host, int porta, QString usuarioLogin, QString senhaLogin)
    : m_host(std::move(host)),
      m_porta(porta),
      m_usuarioLogin(std::move(usuarioLogin)),
      m_senhaLogin(std::move(senhaLogin)) {}

HenrySession::~HenrySession() {
    *m_alive = false;
    desconectar();
}

QCoro::Task<void> HenrySession::conectar() {
    desconectar();
    const std::shared_ptr<bool> alive = m_alive;
    HenrySocket socket = co_await HenrySocketConnector::conectar(m_host, m_porta, kTimeoutMs);
    if (!*alive) co_return;
    desconectar();  // a second conectar that finished first gives way to this one
    m_socket = std::move(socket);
    m_buffer.clear();
    m_streamEnded = false;
    // The socket itself holds no more than this before the clock is made to wait.
    m_socket->setReadBufferSize(kBufferMaximo);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &HenrySession::onReadyRead);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { onStreamEnd(); });
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &HenrySession::onStreamEnd);
}

void HenrySession::onReadyRead() {
    if (!m_socket) return;
    const QByteArray arrived = m_socket->readAll();
    if (!m_pending) {
        // No command asked for these (a late reply, or a clock that talks on its own).
        m_descartados += arrived.size();
        return;
    }
    m_buffer.append(arrived);
    if (std::optional<QByteArray> frame = m_buffer.takeFrame()) {
        // One reply per command: whatever came with it belongs to no command.
        m_descartados += m_buffer.bytes().size();
        m_buffer.clear();
        completeRead(std::move(*frame));
        return;
    }
    // Without a whole frame the buffer holds at most one frame's start; a larger one means the
    // clock sent more than a reply can be: the oldest bytes go.
    if (m_buffer.bytes().size() > kBufferMaximo) {
        const QByteArray tail = m_buffer.bytes().right(kBufferMaximo);
        m_descartados += m_buffer.bytes().size() - tail.size();
        m_buffer.clear();
        m_buffer.append(tail);
    }
}

void HenrySession::onStreamEnd() {
    if (m_streamEnded || !m_socket) return;
    // What arrived with the close still counts.
    if (m_socket->bytesAvailable() > 0) onReadyRead();
    m_streamEnded = true;
    QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
    const QByteArray rest = m_buffer.bytes();
    m_buffer.clear();
    if (m_pending) completeRead(rest);
}

void HenrySession::completeRead(QByteArray bytes) {
    Clock::instance().cancel(m_timer);
    m_timer = 0;
    if (PendingRead* pending = std::exchange(m_pending, nullptr)) pending->finish(std::move(bytes));
}

void HenrySession::desconectar() {
    m_autenticado = false;
    m_chave.fill('\0');
    m_chave.clear();
    if (m_pending) completeRead(QByteArray());
    m_buffer.clear();
    if (m_socket) {
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket.reset();
    }
}

QCoro::Task<std::optional<HenryResposta>> HenrySession::enviarELer(QByteArray frame) {
    if (m_pending) throw HenryError(QStringLiteral("Leitura TCP pendente na sessao Henry."));
    const PendingIo::Scope awaitingAnswer;
    const std::shared_ptr<bool> alive = m_alive;
    PendingRead pending;
    // What is left of an earlier reply belongs to no command: this reply starts afresh.
    m_descartados += m_buffer.bytes().size();
    m_buffer.clear();
    m_pending = &pending;
    if (m_streamEnded) {
        // The clock has hung up: nothing more can arrive.
        completeRead(QByteArray());
    } else {
        m_timer = Clock::instance().schedule(kTimeoutMs, &pending, [this, alive] {
            if (!*alive || !m_pending) return;
            const QByteArray held = m_buffer.bytes();
            m_buffer.clear();
            completeRead(held);
        });
        m_socket->write(frame);
        m_socket->flush();
    }
    const QByteArray received = (co_await pending).value_or(QByteArray());
    if (!*alive) co_return std::nullopt;
    co_return lerResposta(received);
}

std::optional<HenryResposta> HenrySession::lerResposta(const QByteArray& received) const {
    const std::optional<QByteArray> payload = HenryProtocol::payloadRecebido(received);
    if (!payload) return std::nullopt;
    const QString latin = QString::fromLatin1(*payload);
    // The session decides, not the bytes: once authenticated every reply of more than an IV is
    // encrypted, whatever its first bytes look like (a cipher text may well start "01+"). Only
    // one that cannot be decrypted is read as it came.
    QString text = latin;
    int zeros = 0;
    if (m_autenticado && !m_chave.isEmpty() && payload->size() > 16) {
        if (std::optional<HenryCrypto::TextoDecifrado> read =
                HenryCrypto::decifrarResposta(m_chave, *payload)) {
            text = std::move(read->texto);
            zeros = read->zerosRetirados;
        }
    }
    if (text.isEmpty()) return std::nullopt;
    std::optional<HenryResposta> reply = HenryProtocol::interpretar(text);
    if (reply) reply->zerosRetirados = zeros;
    return reply;
}

QCoro::Task<void> HenrySession::autenticar() {
    if (!m_socket) throw HenryError(QStringLiteral("Socket nao conectado"));
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<HenryResposta> ra =
        co_await enviarELer(HenryProtocol::montarFrame(HenryCommands::kChavePublica));
    if (!*alive) co_return;
    if (!ra || !ra->sucesso())
        throw HenryError(QStringLiteral("Falha RA: ") + (ra ? ra->status : QStringLiteral("sem resposta")));
    const HenryChavePublica chave = HenryCrypto::parseChavePublica(ra->payload);
    m_chave = HenryCrypto::gerarChaveAes();
    const QString bloco = HenryCrypto::criptografarAuthRsa(
        chave, HenryCrypto::montarPacoteAuth(m_chave, m_usuarioLogin, m_senhaLogin));
    if (!m_socket) throw HenryError(QStringLiteral("Socket nao conectado"));
    const std::optional<HenryResposta> ea =
        co_await enviarELer(HenryProtocol::montarFrame(HenryCommands::kAutenticacao + bloco));
    if (!*alive) co_return;
    if (!ea) throw HenryError(QStringLiteral("Falha EA: sem resposta"));
    if (!ea->sucesso())
        throw HenryError(QStringLiteral("Falha EA: ") + ea->status + QStringLiteral(" (") + ea->bruto +
                         QLatin1Char(')'));
    m_autenticado = true;
}

QCoro::Task<std::optional<HenryResposta>> HenrySession::comando(QString text) {
    if (!m_autenticado || m_chave.isEmpty()) throw HenryError(QStringLiteral("Sessao nao autenticada."));
    if (!m_socket) throw HenryError(QStringLiteral("Socket nao conectado"));
    const QByteArray payload = HenryCrypto::criptografarAes(m_chave, text, HenryCrypto::gerarIv());
    co_return co_await enviarELer(HenryProtocol::montarFrameBytes(payload));
}

}  // namespace vk
