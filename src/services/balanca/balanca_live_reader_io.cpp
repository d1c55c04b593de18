#include "services/balanca/balanca_live_reader_io.h"

#include "platform/serial_port.h"
#include "services/balanca/balanca_parser.h"

#include <QPointer>
#include <QTcpSocket>

#include <exception>
#include <utility>

namespace vk {

namespace {

// A socket or port taken out of use inside one of its own handlers is freed from the event
// loop, once that handler has returned.
template <typename T>
void liberarDepois(std::unique_ptr<T> objeto) {
    if (objeto) objeto.release()->deleteLater();
}

}  // namespace

BalancaLiveReader::BalancaLiveReader(OnPeso onPeso, OnStatus onStatus, QObject* parent)
    : QObject(parent), m_onPeso(std::move(onPeso)), m_onStatus(std::move(onStatus)) {}

BalancaLiveReader::~BalancaLiveReader() {
    m_parado = true;
    ++m_geracao;
    Clock& clock = Clock::instance();
    if (m_timerReconexao) clock.cancel(m_timerReconexao);
    if (m_timerConexaoTcp) clock.cancel(m_timerConexaoTcp);
    _limparConexoes();
}

QCoro::Task<void> BalancaLiveReader::iniciar(BalancaConfig config) {
    co_await parar();
    m_config = std::move(config);
    m_parado = false;
    _conectar();
}

QCoro::Task<void> BalancaLiveReader::parar() {
    m_parado = true;
    ++m_geracao;
    Clock& clock = Clock::instance();
    if (m_timerReconexao) clock.cancel(std::exchange(m_timerReconexao, 0));
    if (m_timerConexaoTcp) clock.cancel(std::exchange(m_timerConexaoTcp, 0));
    // Aborting closes at once, a connection still being made included.
    _limparConexoes();
    co_return;
}

QCoro::Task<void> BalancaLiveReader::lerPorDuracao(BalancaConfig config, qint64 duracaoMs, OnPeso onPeso,
                                                   OnStatus onStatus) {
    auto leitor = std::make_unique<BalancaLiveReader>(std::move(onPeso), std::move(onStatus));
    std::exception_ptr erro;
    try {
        co_await leitor->iniciar(std::move(config));
        co_await Clock::instance().sleep(duracaoMs);
    } catch (...) {
        erro = std::current_exception();
    }
    co_await leitor->parar();
    if (erro) std::rethrow_exception(erro);
}

void BalancaLiveReader::reportarStatus(bool conectada, std::optional<QString> mensagem) {
    if (m_onStatus) m_onStatus(conectada, std::move(mensagem));
}

void BalancaLiveReader::_conectar() {
    if (!m_config || m_parado) return;
    if (m_config->tipo == BalancaTipoConexao::tcp)
        _conectarTcp(*m_config);
    else
        _conectarSerial(*m_config);
}

void BalancaLiveReader::_conectarSerial(const BalancaConfig& config) {
    const quint64 geracao = ++m_geracao;
    const QString nome = config.portaSerial;
    reportarStatus(false, QStringLiteral("Abrindo %1 @ %2...").arg(nome).arg(config.baudRate));
    if (geracao != m_geracao) return;  // stopped from inside the report

    std::unique_ptr<SerialPort> porta;
    try {
        porta = SerialPorts::instance().create(nome);
    } catch (...) {
        porta.reset();
    }
    if (!porta) {
        _agendarReconexao(QStringLiteral("Falha ao abrir porta COM"));
        return;
    }
    if (!porta->open(config.baudRate)) {
        const QString erro = porta->lastError().trimmed();
        porta->close();
        _agendarReconexao(erro.isEmpty() ? QStringLiteral("Nao foi possivel abrir ") + nome : erro);
        return;
    }
    SerialPort* p = porta.get();
    m_porta = std::move(porta);
    m_buffer.clear();
    connect(p, &SerialPort::dataReceived, this, [this, geracao](const QByteArray& chunk) {
        if (geracao == m_geracao) _processarBytes(chunk);
    });
    connect(p, &SerialPort::readFailed, this, [this, geracao](const QString&) {
        if (geracao == m_geracao) _agendarReconexao(QStringLiteral("Erro na porta serial"));
    });
    connect(p, &SerialPort::ended, this, [this, geracao] {
        if (geracao == m_geracao) _agendarReconexao(QStringLiteral("Porta serial encerrada"));
    });

    reportarStatus(true, config.rotuloConexao());
    if (geracao != m_geracao) return;

    const QByteArray comando =
        _encodeComando(BalancaParser::expandirComando(config.comandoLeitura.trimmed()));
    // A command that cannot be sent is ignored: many scales stream without one.
    if (!comando.isEmpty()) p->write(comando);
}

void BalancaLiveReader::_conectarTcp(const BalancaConfig& config) {
    const quint64 geracao = ++m_geracao;
    reportarStatus(false, QStringLiteral("Conectando %1:%2...").arg(config.host).arg(config.porta));
    if (geracao != m_geracao) return;

    m_socket = std::make_unique<QTcpSocket>();
    QTcpSocket* s = m_socket.get();
    auto conectado = std::make_shared<bool>(false);

    connect(s, &QTcpSocket::connected, this, [this, s, geracao, conectado, config] {
        if (geracao != m_geracao) return;
        *conectado = true;
        if (m_timerConexaoTcp) Clock::instance().cancel(std::exchange(m_timerConexaoTcp, 0));
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_buffer.clear();
        reportarStatus(true, config.rotuloConexao());
        if (geracao != m_geracao) return;
        const QByteArray comando =
            _encodeComando(BalancaParser::expandirComando(config.comandoLeitura.trimmed()));
        s->write(comando.isEmpty() ? kComandoTcpPadrao : comando);
        // What arrived before this handler ran.
        if (s->bytesAvailable() > 0) lerSocket(geracao);
    });
    connect(s, &QTcpSocket::readyRead, this, [this, geracao, conectado] {
        if (geracao == m_geracao && *conectado) lerSocket(geracao);
    });
    connect(s, &QTcpSocket::errorOccurred, this,
            [this, s, geracao, conectado](QAbstractSocket::SocketError e) {
                if (geracao != m_geracao) return;
                if (!*conectado) {
                    _agendarReconexao(QStringLiteral("Falha ao conectar TCP"));
                    return;
                }
                // The last lines before the peer hung up still count.
                if (s->bytesAvailable() > 0) lerSocket(geracao);
                if (geracao != m_geracao) return;
                _agendarReconexao(e == QAbstractSocket::RemoteHostClosedError
                                      ? QStringLiteral("Conexao TCP encerrada")
                                      : QStringLiteral("Erro na conexao TCP"));
            });
    connect(s, &QTcpSocket::disconnected, this, [this, s, geracao, conectado] {
        if (geracao != m_geracao || !*conectado) return;
        if (s->bytesAvailable() > 0) lerSocket(geracao);
        if (geracao != m_geracao) return;
        _agendarReconexao(QStringLiteral("Conexao TCP encerrada"));
    });

    m_timerConexaoTcp = Clock::instance().schedule(kConexaoTcpMs, this, [this, geracao, conectado] {
        if (geracao != m_geracao) return;
        m_timerConexaoTcp = 0;
        if (!*conectado) _agendarReconexao(QStringLiteral("Falha ao conectar TCP"));
    });
    s->connectToHost(config.host.trimmed(), static_cast<quint16>(config.porta));
}

void BalancaLiveReader::lerSocket(quint64 geracao) {
    if (!m_socket) return;
    const QByteArray bytes = m_socket->readAll();
    if (geracao == m_geracao) _processarBytes(bytes);
}

void BalancaLiveReader::_agendarReconexao(const QString& mensagem) {
    if (m_parado) return;
    // Events of the connection that failed are ignored from here on.
    const quint64 geracao = ++m_geracao;
    Clock& clock = Clock::instance();
    if (m_timerConexaoTcp) clock.cancel(std::exchange(m_timerConexaoTcp, 0));
    reportarStatus(false, mensagem);
    if (geracao != m_geracao || m_parado) return;
    _limparConexoes();
    if (m_timerReconexao) clock.cancel(m_timerReconexao);
    m_timerReconexao = clock.schedule(kReconexaoMs, this, [this, geracao] {
        m_timerReconexao = 0;
        if (geracao != m_geracao || m_parado) return;
        _conectar();
    });
}

void BalancaLiveReader::_limparConexoes() {
    if (m_socket) {
        m_socket->disconnect(this);
        try {
            m_socket->abort();
        } catch (...) {
        }
        liberarDepois(std::move(m_socket));
    }
    if (m_porta) {
        m_porta->disconnect(this);
        try {
            m_porta->close();
        } catch (...) {
        }
        liberarDepois(std::move(m_porta));
    }
    m_buffer.clear();
}

QString BalancaLiveReader::_bytesParaTexto(const QByteArray& bytes) {
    // One character per byte, its code the byte's value; scales do not speak UTF-8.
    return QString::fromLatin1(bytes);
}

QByteArray BalancaLiveReader::_encodeComando(const QString& comando) {
    return comando.toUtf8();
}

void BalancaLiveReader::_processarBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const quint64 geracao = m_geracao;
    m_buffer += _bytesParaTexto(bytes);
    if (m_buffer.size() > kLimiteBuffer) m_buffer = m_buffer.right(kBufferMantido);
    BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(m_buffer);
    m_buffer = std::move(fluxo.resto);
    for (const QString& linha : std::as_const(fluxo.linhas)) {
        _processarLinha(linha);
        if (geracao != m_geracao) return;  // the owner stopped the reader meanwhile
    }
    if (!m_buffer.trimmed().isEmpty()) _processarLinha(m_buffer, true);
}

void BalancaLiveReader::_processarLinha(const QString& linha, bool parcial) {
    const QString limpa = BalancaParser::limparLinha(linha);
    if (limpa.isEmpty()) return;
    if (parcial) {
        // Only a labelled weight is read before its delimiter; other tails may still grow.
        const QString minusculas = limpa.toLower();
        if (!minusculas.contains(QLatin1String("peso:")) || !minusculas.contains(QLatin1String("kg"))) return;
    }
    if (!m_config) return;
    const std::optional<double> peso = BalancaParser::extrairPeso(limpa, m_config->protocolo);
    if (!peso) return;
    const std::optional<bool> estavel =
        BalancaParser::extrairEstabilidadeProtocolo(limpa, m_config->protocolo);
    if (m_onPeso) m_onPeso(*peso, estavel);
}

}  // namespace vk
