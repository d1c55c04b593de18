/*
 * Plays the clock's side of the protocol on loopback sockets. Each accepted socket gets a Conexao
 * in m_abertas, and handlers look it up again by socket because a hang-up deletes it. Received
 * bytes gather in its frame buffer; onFrame logs each whole frame's command, picks the answer from
 * the public fields and passes it to reply, which encrypts if asked and frames it for write.
 * Output leaves through a queue that the bytesWritten handler drains. A connection starts in plain
 * text and gains an AES key only through a successful EA, so RQ and RR need that login first.
 */
#include "support/fake_henry_clock.h"

#include "core/crypto/crypto.h"
#include "services/ponto/henry_crypto.h"
#include "services/ponto/henry_protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>

namespace vk::test {

namespace fake_henry_clock_detail {

// One key pair for the whole run: made once, it keeps each test fast under the sanitizers.
struct KeyPair {
    // Owned here. If generation fails it stays null, and number() then returns empty arrays.
    EVP_PKEY* key = nullptr;
    QByteArray modulus;
    QByteArray exponent;

    KeyPair() {
        key = EVP_RSA_gen(1024);
        modulus = number(OSSL_PKEY_PARAM_RSA_N);
        exponent = number(OSSL_PKEY_PARAM_RSA_E);
    }
    ~KeyPair() { EVP_PKEY_free(key); }

    // Reads one key number as big-endian bytes without leading zeros: 128 bytes for the 1024-bit
    // modulus. bn starts null so that OpenSSL allocates it, which is why it is freed here.
    QByteArray number(const char* name) const {
        BIGNUM* bn = nullptr;
        if (!key || EVP_PKEY_get_bn_param(key, name, &bn) != 1) return {};
        QByteArray out(BN_num_bytes(bn), Qt::Uninitialized);
        BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
        BN_free(bn);
        return out;
    }

    std::optional<QByteArray> decrypt(const QByteArray& block) const {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key, nullptr),
                                                                        &EVP_PKEY_CTX_free);
        if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
            EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
            return std::nullopt;
        size_t length = 0;
        const auto* in = reinterpret_cast<const unsigned char*>(block.constData());
        // With a null output this call only reports the largest possible size. The second call
        // stores the real one, so the array has to be truncated afterwards or it would end in
        // uninitialized bytes.
        if (EVP_PKEY_decrypt(ctx.get(), nullptr, &length, in, static_cast<size_t>(block.size())) != 1)
            return std::nullopt;
        QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
        if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, in,
                             static_cast<size_t>(block.size())) != 1)
            return std::nullopt;
        out.truncate(static_cast<qsizetype>(length));
        return out;
    }
};

const KeyPair& keyPair() {
    static const KeyPair pair;
    return pair;
}

// The 128-byte modulus becomes 172 characters, the last one "=". With breaks that is eight lines
// of 20 and one of 12, each followed by CRLF, the last included.
QString base64(const QByteArray& bytes, bool withPadding, bool withBreaks) {
    QString text = QString::fromLatin1(bytes.toBase64());
    if (!withPadding) {
        while (text.endsWith(QLatin1Char('='))) text.chop(1);
    }
    if (withBreaks) {
        QString broken;
        for (qsizetype i = 0; i < text.size(); i += 20) broken += text.mid(i, 20) + QStringLiteral("\r\n");
        text = broken;
    }
    return text;
}

}  // namespace fake_henry_clock_detail

struct FakeHenryClock::Conexao {
    QTcpSocket* socket = nullptr;
    HenryFrameBuffer buffer;
    // Empty until EA succeeds; onFrame decrypts frames only once it is set.
    QByteArray chave;
    // Must be set before the clock hangs up: the disconnected handler reads it to tell who closed,
    // and may run inside disconnectFromHost().
    bool closedByClock = false;
    // Pieces still to send. While writing is true one piece is with the socket, and the
    // bytesWritten handler takes the next.
    QList<QByteArray> queue;
    bool writing = false;
    bool inundando = false;
};

// The key pair is made here, before any client connects, so its cost does not fall inside the
// first RA exchange.
FakeHenryClock::FakeHenryClock(const QString& address, quint16 port, QObject* parent) : QObject(parent) {
    (void)fake_henry_clock_detail::keyPair();
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHenryClock::onConnection);
    m_server.listen(QHostAddress(address), port);
}

// The handlers are disconnected before abort(), which emits disconnected at once: that handler
// would take the entry out of m_abertas during this loop and delete the Conexao a second time.
FakeHenryClock::~FakeHenryClock() {
    for (auto it = m_abertas.begin(); it != m_abertas.end(); ++it) {
        QObject::disconnect(it.key(), nullptr, this, nullptr);
        it.key()->abort();
        delete it.value();
    }
    m_abertas.clear();
}

int FakeHenryClock::conexoesAbertas() const {
    return static_cast<int>(m_abertas.size());
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0.
bool FakeHenryClock::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QByteArray FakeHenryClock::frame(const QByteArray& payload) {
    return HenryProtocol::montarFrameBytes(payload);
}

void FakeHenryClock::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_conexoes;
        auto* c = new Conexao;
        c->socket = socket;
        m_abertas.insert(socket, c);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            Conexao* gone = m_abertas.take(socket);
            if (gone && !gone->closedByClock) ++m_fechadasPeloPrograma;
            delete gone;
            socket->deleteLater();
        });
        // Queued replies go ahead of the flood, which continues only when the socket has nothing
        // left to write, so unsent flood bytes never pile up beyond one chunk.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            Conexao* conn = m_abertas.value(socket);
            if (!conn) return;
            conn->writing = false;
            if (!conn->queue.isEmpty()) {
                conn->writing = true;
                socket->write(conn->queue.takeFirst());
            } else if (conn->inundando && socket->bytesToWrite() == 0) {
                inundar(socket);
            }
        });
        if (comportamento == Comportamento::DesligarAoConectar) {
            c->closedByClock = true;
            socket->disconnectFromHost();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            Conexao* conn = m_abertas.value(socket);
            if (!conn) return;
            conn->buffer.append(socket->readAll());
            while (std::optional<QByteArray> f = conn->buffer.takeFrame()) {
                onFrame(*conn, *f);
                // onFrame may have hung up, which deletes conn; it must not be touched again, even
                // if more frames were buffered.
                if (!m_abertas.contains(socket)) return;
            }
        });
    }
}

// Drops the three bytes before the payload and the two after it. A "00+" prefix marks plain text
// and is removed; anything else is decrypted once there is a session key. Text that fails to
// decrypt becomes empty and is answered as an unknown command.
void FakeHenryClock::onFrame(Conexao& c, const QByteArray& frameBytes) {
    const QByteArray payload = frameBytes.mid(3, frameBytes.size() - 5);
    QString text = QString::fromLatin1(payload);
    bool encrypted = false;
    if (text.startsWith(QLatin1String("00+"))) {
        text = text.mid(3);
    } else if (!c.chave.isEmpty()) {
        text = HenryCrypto::descriptografarAes(c.chave, payload).value_or(QString());
        encrypted = true;
    }
    // Logged before any misbehaviour applies, so a silent or hanging-up clock still shows what it
    // was sent.
    comandos.append(text);
    if (comportamento == Comportamento::Silencioso) return;
    if (comportamento == Comportamento::DesligarNoComando) {
        c.closedByClock = true;
        c.socket->disconnectFromHost();
        return;
    }
    const QStringList parts = text.split(QLatin1Char('+'));
    // Plain text has lost its prefix, so "RB" is part 0; decrypted text keeps it, so in "01+RQ"
    // the code is part 1.
    const QString code = encrypted ? parts.value(1) : parts.value(0);
    if (semResposta.contains(code)) return;
    const QString st = status.value(code, QStringLiteral("000"));
    const bool ok = st == QLatin1String("000");

    if (code == QLatin1String("RB")) {
        reply(c, QStringLiteral("00+RB+") + st + (ok ? QStringLiteral("+") + serial : QString()), false);
    } else if (code == QLatin1String("RA")) {
        const auto& pair = fake_henry_clock_detail::keyPair();
        const QString key =
            fake_henry_clock_detail::base64(pair.modulus, !chaveSemPreenchimento, chaveComQuebras) +
            QLatin1Char(']') + fake_henry_clock_detail::base64(pair.exponent, !chaveSemPreenchimento, false);
        reply(c, QStringLiteral("00+RA+") + st + (ok ? QStringLiteral("+") + key : QString()), false);
    } else if (code == QLatin1String("EA")) {
        // Cut by position and not taken from parts, because Base64 text may itself contain "+".
        const QString block = text.mid(QStringLiteral("EA+00+").size());
        const std::optional<QByteArray> auth =
            fake_henry_clock_detail::keyPair().decrypt(QByteArray::fromBase64(block.toLatin1()));
        const QStringList fields = auth ? QString::fromLatin1(*auth).split(QLatin1Char(']')) : QStringList();
        // The block holds "0]user]password]key", the key in Base64. The login is recorded even
        // when it is then refused.
        if (fields.size() == 4) loginsRecebidos.append(fields.at(1) + QLatin1Char(']') + fields.at(2));
        const bool credentials = fields.size() == 4 && fields.at(0) == QLatin1String("0") &&
                                 fields.at(1) == usuario && fields.at(2) == senha;
        const QByteArray chave =
            fields.size() == 4 ? QByteArray::fromBase64(fields.at(3).toLatin1()) : QByteArray();
        // A scripted status wins over the credentials check; with none, a wrong login or a key
        // that is not 16 bytes gets 009. The reply goes out in plain text, and the flood waits for
        // its bytesWritten.
        if (ok && credentials && chave.size() == 16) {
            reply(c, QStringLiteral("00+EA+000"), false);
            c.chave = chave;
            if (inundarAposLogin > 0) c.inundando = true;
        } else {
            reply(c, QStringLiteral("00+EA+") + (ok ? QStringLiteral("009") : st), false);
        }
    } else if (code == QLatin1String("RQ") && encrypted) {
        const QString count = contagem.value_or(QString::number(registros.size()));
        reply(c, QStringLiteral("01+RQ+") + st + (ok ? QStringLiteral("+") + count : QString()), true);
    } else if (code == QLatin1String("RR") && encrypted) {
        // "01+RR+00+N]n]start"
        const QStringList args = parts.value(3).split(QLatin1Char(']'));
        const int n = args.value(1).toInt();
        // Record numbers start at 1 and the list at 0: n = 10 and start = 11 give registros[10] to
        // registros[19]. A missing or zero start counts as 1, and a start past the end gives an
        // empty listing.
        const int start = qMax(1, args.value(2).toInt());
        const QStringList lines = listagem ? listagem(n, start) : registros.mid(start - 1, n);
        reply(c,
              QStringLiteral("01+RR+") + st +
                  (ok ? QStringLiteral("+") + lines.join(QStringLiteral("\r\n")) : QString()),
              true);
    } else {
        // Unknown codes land here, and so do RQ and RR before login. The status table is not used
        // for them.
        reply(c, (encrypted ? QStringLiteral("01+") : QStringLiteral("00+")) + code + QStringLiteral("+009"),
              encrypted);
    }
}

// Sends one chunk per call, 32768 bytes at most: a limit of 50000 goes out as 32768 and then
// 17232. m_inundados belongs to the clock, not the connection, so later logins share the same
// limit.
void FakeHenryClock::inundar(QTcpSocket* socket) {
    Conexao* c = m_abertas.value(socket);
    if (!c || m_inundados >= inundarAposLogin) {
        if (c) c->inundando = false;
        return;
    }
    // False starts that declare long frames, among junk: what a confused clock might emit.
    static const QByteArray chunk = [] {
        QByteArray bytes;
        while (bytes.size() < 32 * 1024) bytes += QByteArray("\x02\xF0\x7F", 3) + QByteArray(61, 'j');
        return bytes;
    }();
    const QByteArray piece =
        chunk.left(static_cast<qsizetype>(qMin<qint64>(chunk.size(), inundarAposLogin - m_inundados)));
    m_inundados += piece.size();
    c->writing = true;
    socket->write(piece);
}

// The junk and the false start join the frame in one array, so fatia slices across all of it. An
// ivFixo of any length but 16 is ignored in favour of a random IV.
void FakeHenryClock::reply(Conexao& c, const QString& text, bool encrypted) {
    const QByteArray payload = encrypted
                                   ? HenryCrypto::criptografarAes(
                                         c.chave, text, ivFixo.size() == 16 ? ivFixo : HenryCrypto::gerarIv())
                                   : text.toLatin1();
    QByteArray bytes = lixoAntes;
    // The explicit 8 keeps the zero byte inside the literal and also takes its closing zero, which
    // stands where a real frame has 0x03.
    if (falsoInicio) bytes += QByteArray("\x02\x03\x00XYZ\x7F", 8);
    bytes += frame(payload);
    write(c.socket, bytes);
}

// With fatia = 4, ten bytes are queued as 4, 4 and 2. Only the first piece can be sent here, and
// only if none is in flight; the bytesWritten handler sends the rest.
void FakeHenryClock::write(QTcpSocket* socket, const QByteArray& bytes) {
    Conexao* c = m_abertas.value(socket);
    if (!c) return;
    if (fatia <= 0) {
        c->queue.append(bytes);
    } else {
        for (qsizetype i = 0; i < bytes.size(); i += fatia) c->queue.append(bytes.mid(i, fatia));
    }
    if (!c->writing && !c->queue.isEmpty()) {
        c->writing = true;
        socket->write(c->queue.takeFirst());
    }
}

}  // namespace vk::test
