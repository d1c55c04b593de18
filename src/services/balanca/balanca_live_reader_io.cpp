#include "services/balanca/balanca_live_reader_io.h"

#include "platform/serial_port.h"
#include "services/balanca/balanca_parser.h"
#include "utils/preference_setting.h"

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <exception>
#include <utility>

namespace vk {

namespace balanca_live_reader_io_detail {

// A socket or port taken out of use inside one of its own handlers is freed from the event
// loop, once that handler has returned.
template <typename T>
void liberarDepois(std::unique_ptr<T> objeto) {
    if (objeto) objeto.release()->deleteLater();
}

}  // namespace balanca_live_reader_io_detail

BalancaLiveReader::BalancaLiveReader(OnPeso onPeso, OnStatus onStatus, QObject* parent)
    : QObject(parent), m_onPeso(std::move(onPeso)), m_onStatus(std::move(onStatus)) {}

BalancaLiveReader::~BalancaLiveReader() {
    m_parado = true;
    ++m_geracao;
    Clock& clock = Clock::instance();
    if (m_timerReconexao) clock.cancel(m_timerReconexao);
    if (m_timerConexaoTcp) clock.cancel(m_timerConexaoTcp);
    if (m_timerSilencio) clock.cancel(std::exchange(m_timerSilencio, 0));
    _limparConexoes();
}

QCoro::Task<void> BalancaLiveReader::iniciar(BalancaConfig config) {
    co_await parar();
    co_await silencioFimQuadroSetting().load();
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
    _limparBuffer();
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
    // A port that does not take the command within its deadline has nobody reading at the other
    // end: the scale is offline, and the connection is tried again later. The write never
    // holds the screen longer than the port's deadline.
    if (!comando.isEmpty() && !p->write(comando))
        _agendarReconexao(QStringLiteral("Balanca nao recebeu o comando de leitura"));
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
        m_conectandoTcp.reset();
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        _limparBuffer();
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
        m_conectandoTcp.reset();
        if (!*conectado) _agendarReconexao(QStringLiteral("Falha ao conectar TCP"));
    });
    m_conectandoTcp.emplace();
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
    m_conectandoTcp.reset();
    if (m_socket) {
        m_socket->disconnect(this);
        try {
            m_socket->abort();
        } catch (...) {
        }
        balanca_live_reader_io_detail::liberarDepois(std::move(m_socket));
    }
    if (m_porta) {
        m_porta->disconnect(this);
        try {
            m_porta->close();
        } catch (...) {
        }
        balanca_live_reader_io_detail::liberarDepois(std::move(m_porta));
    }
    _limparBuffer();
    if (m_timerSilencio) Clock::instance().cancel(std::exchange(m_timerSilencio, 0));
}

QString BalancaLiveReader::_bytesParaTexto(const QByteArray& bytes) {
    // One character per byte, its code the byte's value; scales do not speak UTF-8.
    return QString::fromLatin1(bytes);
}

QByteArray BalancaLiveReader::_encodeComando(const QString& comando) {
    return comando.toUtf8();
}

namespace balanca_live_reader_io_detail {

// The character as the label search compares it: lower case, in one step for ASCII (the
// whole alphabet of the label) and through Qt for the rest.
char16_t minuscula(char16_t u) {
    if (u < 0x80) return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
    return QChar(u).toLower().unicode();
}

// Whether the text, cleaned as lines are, holds both "peso:" and "kg" in any case.
bool pareceRotuloComUnidade(const QString& texto) {
    BalancaLiveReader::BuscaRotulo busca;
    busca.avancar(texto);
    return busca.achou();
}

}  // namespace balanca_live_reader_io_detail

void BalancaLiveReader::BuscaRotulo::avancar(const QString& texto) {
    using balanca_live_reader_io_detail::minuscula;
    static const char16_t peso[] = u"peso:";
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.constData());
    const qsizetype n = texto.size();
    for (qsizetype i = std::min(m_lido, n); i < n; ++i) {
        const char16_t u = d[i];
        if (u <= 0x08 || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F) continue;  // cleaned away
        const char16_t l = minuscula(u);
        // Neither word has a proper prefix that is also its suffix: a mismatch starts over,
        // from this character when it is the word's first.
        if (l == peso[m_emPeso]) {
            if (m_emPeso == 0) m_inicioPeso = i;
            if (++m_emPeso == 5) {
                m_ultimoPeso = m_inicioPeso;
                m_emPeso = 0;
            }
        } else if (l == peso[0]) {
            m_emPeso = 1;
            m_inicioPeso = i;
        } else {
            m_emPeso = 0;
        }
        if (m_emKg == 1 && l == u'g') {
            m_ultimoKg = m_inicioKg;
            m_emKg = 0;
        } else if (l == u'k') {
            m_emKg = 1;
            m_inicioKg = i;
        } else {
            m_emKg = 0;
        }
    }
    m_lido = n;
}

void BalancaLiveReader::BuscaRotulo::descartarInicio(qsizetype n) {
    if (n <= 0) return;
    const auto deslocar = [n](qsizetype& posicao) { posicao = posicao < n ? -1 : posicao - n; };
    m_lido = std::max<qsizetype>(0, m_lido - n);
    deslocar(m_ultimoPeso);
    deslocar(m_ultimoKg);
    // A word begun in the part cut off starts over (its later letters cannot begin it again).
    deslocar(m_inicioPeso);
    if (m_inicioPeso < 0) m_emPeso = 0;
    deslocar(m_inicioKg);
    if (m_inicioKg < 0) m_emKg = 0;
}

Setting<int>& BalancaLiveReader::silencioFimQuadroSetting() {
    static Setting<int> setting{preferenceStoreBackend(), QStringLiteral("balanca_silencio_fim_quadro_ms"),
                                kSilencioFimQuadroMs};
    return setting;
}

void BalancaLiveReader::_processarBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const quint64 geracao = m_geracao;
    // The tail kept from before holds no delimiter: only the new text is searched.
    qsizetype inicio = m_buffer.size();
    m_buffer += _bytesParaTexto(bytes);
    if (m_buffer.size() > kLimiteBuffer) {
        const qsizetype descartados = m_buffer.size() - kBufferMantido;
        m_buffer.remove(0, descartados);
        m_rotulo.descartarInicio(descartados);
        inicio = std::max<qsizetype>(0, inicio - descartados);
    }
    BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(m_buffer, inicio);
    // The rest is what follows the last delimiter.
    m_rotulo.descartarInicio(m_buffer.size() - fluxo.resto.size());
    m_buffer = std::move(fluxo.resto);
    m_ultimoByteMs = Clock::instance().monotonicMs();
    for (const QString& linha : std::as_const(fluxo.linhas)) {
        _processarLinha(linha);
        if (geracao != m_geracao) return;  // the owner stopped the reader meanwhile
    }
    m_rotulo.avancar(m_buffer);
    if (m_rotulo.achou()) {
        _processarLinha(m_buffer, true);
        if (geracao != m_geracao) return;
    }
    _armarSilencio();
}

void BalancaLiveReader::_limparBuffer() {
    m_buffer.clear();
    m_rotulo = BuscaRotulo();
}

void BalancaLiveReader::_armarSilencio() {
    if (m_timerSilencio || m_buffer.isEmpty() || m_parado) return;
    const qint64 silencio = std::max(1, silencioFimQuadroSetting().value());
    const qint64 passado = Clock::instance().monotonicMs() - m_ultimoByteMs;
    const quint64 geracao = m_geracao;
    m_timerSilencio =
        Clock::instance().schedule(std::max<qint64>(1, silencio - passado), this, [this, geracao] {
            m_timerSilencio = 0;
            if (geracao != m_geracao || m_parado) return;
            _aoSilencio();
        });
}

void BalancaLiveReader::_aoSilencio() {
    // Bytes kept arriving: the frame is not over yet; wait the rest of the silence.
    const qint64 silencio = std::max(1, silencioFimQuadroSetting().value());
    if (Clock::instance().monotonicMs() - m_ultimoByteMs < silencio) {
        _armarSilencio();
        return;
    }
    // A frame whose end the line does not mark (led by STX alone, a bare label) is over once
    // the line falls silent: it is read now, not when the next frame starts.
    const QString quadro = std::exchange(m_buffer, QString());
    m_rotulo = BuscaRotulo();
    if (!quadro.trimmed().isEmpty()) _processarLinha(quadro);
}

void BalancaLiveReader::_processarLinha(const QString& linha, bool parcial) {
    const QString limpa = BalancaParser::limparLinha(linha);
    if (limpa.isEmpty()) return;
    if (parcial) {
        // Only a labelled weight is read before its delimiter; other tails may still grow.
        if (!balanca_live_reader_io_detail::pareceRotuloComUnidade(limpa)) return;
    }
    if (!m_config) return;
    const std::optional<double> peso = BalancaParser::extrairPeso(limpa, m_config->protocolo);
    if (!peso) return;
    const std::optional<bool> estavel =
        BalancaParser::extrairEstabilidadeProtocolo(limpa, m_config->protocolo);
    if (m_onPeso) m_onPeso(*peso, estavel);
}

}  // namespace vk
