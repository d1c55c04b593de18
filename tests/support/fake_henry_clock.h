#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace vk::test {

// A Henry time clock on a loopback address (any 127.0.0.x), port 0 unless one is given. It
// speaks the real frames: RB (its serial), RA (an RSA public key made by OpenSSL), EA (checks the
// login inside the RSA block and takes the AES session key), then encrypted RQ (the record count)
// and RR (records from a start number), its replies padded with "0" as a clock pads them. It can
// misbehave on request: split its replies, send junk or a false start first, stay silent, answer
// a status such as 009 or 015, refuse the login, or hang up.
class FakeHenryClock : public QObject {
    Q_OBJECT
  public:
    enum class Comportamento {
        Normal,
        Silencioso,          // takes the connection, reads, never answers
        DesligarNoComando,   // hangs up when the first frame arrives
        DesligarAoConectar,  // hangs up at once
    };

    explicit FakeHenryClock(const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0,
                            QObject* parent = nullptr);
    ~FakeHenryClock() override;

    bool isListening() const { return m_server.isListening(); }
    QString host() const { return m_server.serverAddress().toString(); }
    quint16 port() const { return m_server.serverPort(); }

    // What it answers.
    QString serial = QStringLiteral("00014003750012345");
    QString usuario = QStringLiteral("izttxmta");
    QString senha = QStringLiteral("580263");
    // Listing lines; record number (NSR) i + 1 is registros[i].
    QStringList registros;
    // The lines of each RR (how many were asked for, from which record number) instead of
    // those of registros: a clock that answers something else than what it was asked.
    std::function<QStringList(int quantos, int inicio)> listagem;
    // The RQ payload instead of the number of records.
    std::optional<QString> contagem;
    // Status per command code ("RB", "RA", "EA", "RQ", "RR") instead of "000".
    QHash<QString, QString> status;
    // Command codes it never answers.
    QSet<QString> semResposta;
    Comportamento comportamento = Comportamento::Normal;
    // Replies written in pieces of this many bytes (0: whole).
    int fatia = 0;
    // Bytes before each reply frame.
    QByteArray lixoAntes;
    // A frame-like start that does not end in 0x03 before each reply.
    bool falsoInicio = false;
    // The RA key with line breaks inside the Base64 text, or without its "=" padding.
    bool chaveComQuebras = false;
    bool chaveSemPreenchimento = false;
    // After a successful login, bytes nobody asked for (false frame starts among junk) sent as
    // fast as the connection takes them, up to this many; 0: none.
    qint64 inundarAposLogin = 0;
    // The IV of every encrypted reply instead of a random one (16 bytes).
    QByteArray ivFixo;
    qint64 inundados() const { return m_inundados; }

    // What it saw: every command text (decrypted), the logins tried, the connections.
    QStringList comandos;
    QStringList loginsRecebidos;  // "user]password"
    int conexoes() const { return m_conexoes; }
    int conexoesAbertas() const;
    // Connections the program closed (not the clock).
    int fechadasPeloPrograma() const { return m_fechadasPeloPrograma; }

    // Spins the event loop until the condition holds (real loopback I/O, no fake time).
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

    // The reply as the clock frames it.
    static QByteArray frame(const QByteArray& payload);

  private:
    struct Conexao;
    void onConnection();
    void onFrame(Conexao& c, const QByteArray& frame);
    void reply(Conexao& c, const QString& text, bool encrypted);
    void write(QTcpSocket* socket, const QByteArray& bytes);

    QTcpServer m_server;
    int m_conexoes = 0;
    int m_fechadasPeloPrograma = 0;
    qint64 m_inundados = 0;
    void inundar(QTcpSocket* socket);
    QHash<QTcpSocket*, Conexao*> m_abertas;
};

}  // namespace vk::test
