#pragma once

#include "core/config/setting.h"
#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "domain/entities/balanca_config.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QTcpSocket;

namespace vk {

class SerialPort;

// Keeps one scale connection open, cuts the incoming bytes into lines and reports every weight
// read, with the stability flag its line carries. Reconnects by itself 3 s after any failure
// until stopped; reports every change of the connection with a short status text. No error
// reaches the owner. After parar nothing is reported and nothing stays open.
class BalancaLiveReader : public QObject {
    Q_OBJECT
  public:
    using OnPeso = std::function<void(double pesoKg, std::optional<bool> estavel)>;
    using OnStatus = std::function<void(bool conectada, std::optional<QString> mensagem)>;

    static constexpr qint64 kReconexaoMs = 3000;
    static constexpr qint64 kConexaoTcpMs = 4000;
    static constexpr qsizetype kLimiteBuffer = 4096;
    static constexpr qsizetype kBufferMantido = 2048;
    static inline const QByteArray kComandoTcpPadrao = QByteArrayLiteral("W\r\n");
    static constexpr int kSilencioFimQuadroMs = 30;

    // How long the line must stay silent before an unfinished tail counts as a whole frame
    // (milliseconds; the preference "balanca_silencio_fim_quadro_ms", 30 unless set). Protocols
    // with no end byte (frames led by STX alone, a label such as "Peso: 12,340 kg" with no
    // delimiter) are read then, instead of when the next frame starts. Read at iniciar.
    static Setting<int>& silencioFimQuadroSetting();

    BalancaLiveReader(OnPeso onPeso, OnStatus onStatus, QObject* parent = nullptr);
    ~BalancaLiveReader() override;

    // Stops whatever runs, then starts connecting; returns once the first attempt has begun.
    QCoro::Task<void> iniciar(BalancaConfig config);
    QCoro::Task<void> parar();

    // A short-lived reader on config for duracaoMs; stopped afterwards, also when an error
    // escapes (the error is then passed on).
    static QCoro::Task<void> lerPorDuracao(BalancaConfig config, qint64 duracaoMs, OnPeso onPeso,
                                           OnStatus onStatus);

    // One chunk handled as if the open connection had delivered it; for tests and benchmarks
    // that need exact chunk boundaries.
    void receberBytes(const QByteArray& bytes) { _processarBytes(bytes); }
    // For tests: the unfinished text waiting for its delimiter.
    const QString& bufferPendente() const { return m_buffer; }
    bool parado() const { return m_parado; }

    // Whether a text, cleaned as lines are, holds both "peso:" and "kg" in any case, read as it
    // grows: only the characters added since the last look are scanned, and cutting its start
    // off forgets what was found there. A tail waiting for its delimiter costs per new byte,
    // not per byte kept.
    class BuscaRotulo {
      public:
        // Scans texto from where the last look stopped.
        void avancar(const QString& texto);
        // The first n characters of the text were cut off.
        void descartarInicio(qsizetype n);
        bool achou() const { return m_ultimoPeso >= 0 && m_ultimoKg >= 0; }

      private:
        qsizetype m_lido = 0;
        // Characters of "peso:" matched so far, where that match starts, and where the last
        // whole one starts (-1: none); the same for "kg".
        int m_emPeso = 0;
        qsizetype m_inicioPeso = -1;
        qsizetype m_ultimoPeso = -1;
        int m_emKg = 0;
        qsizetype m_inicioKg = -1;
        qsizetype m_ultimoKg = -1;
    };

  private:
    void _conectar();
    void _conectarSerial(const BalancaConfig& config);
    void _conectarTcp(const BalancaConfig& config);
    void _agendarReconexao(const QString& mensagem);
    void _limparConexoes();
    void _processarBytes(const QByteArray& bytes);
    void _limparBuffer();
    static QString _bytesParaTexto(const QByteArray& bytes);
    void _processarLinha(const QString& linha, bool parcial = false);
    void _armarSilencio();
    void _aoSilencio();
    static QByteArray _encodeComando(const QString& comando);

    void reportarStatus(bool conectada, std::optional<QString> mensagem);
    void lerSocket(quint64 geracao);

    OnPeso m_onPeso;
    OnStatus m_onStatus;
    std::optional<BalancaConfig> m_config;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<SerialPort> m_porta;
    Clock::TimerId m_timerReconexao = 0;
    Clock::TimerId m_timerConexaoTcp = 0;
    // Held while a TCP connection is being made (not while it streams).
    std::optional<PendingIo::Scope> m_conectandoTcp;
    Clock::TimerId m_timerSilencio = 0;
    qint64 m_ultimoByteMs = 0;
    QString m_buffer;
    // The label search over m_buffer, kept in step with it.
    BuscaRotulo m_rotulo;
    bool m_parado = false;
    // Every connection attempt has its own number; events of an older one are ignored.
    quint64 m_geracao = 0;
};

}  // namespace vk
