#include "services/balanca/balanca_serial_service_io.h"

#include "core/time/clock.h"
#include "platform/serial_port.h"
#include "services/balanca/balanca_parser.h"
#include "services/balanca/balanca_probe.h"

#include <QRegularExpression>

#include <algorithm>

namespace vk {

using balanca_detail::ProbeOutcome;

std::optional<int> BalancaSerialService::numeroCom(const QString& nome) {
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

namespace balanca_serial_service_io_detail {

bool keepsName(const QString& name) {
    if (name.toUpper().startsWith(QLatin1String("COM"))) return true;
#ifndef Q_OS_WIN
    // Serial devices as Linux names them, and pseudo-terminals (virtual serial ports).
    for (const char* prefix : {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM", "/dev/pts/"})
        if (name.startsWith(QLatin1String(prefix))) return true;
#endif
    return false;
}

}  // namespace balanca_serial_service_io_detail

QStringList BalancaSerialService::ordenarEFiltrar(QStringList nomes) {
    // Filtered before sorting: the rule mixes numeric and text order, and names that are
    // dropped anyway (LPT1) could otherwise make it circular.
    QStringList kept;
    for (const QString& name : nomes)
        if (balanca_serial_service_io_detail::keepsName(name)) kept << name;
    std::stable_sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
        const std::optional<int> na = numeroCom(a);
        const std::optional<int> nb = numeroCom(b);
        if (na && nb) return *na < *nb;
        return a < b;
    });
    return kept;
}

QStringList BalancaSerialService::listarPortasCom() {
    try {
        const std::optional<QStringList> names = SerialPorts::instance().listNames();
        if (!names) return {};
        return ordenarEFiltrar(*names);
    } catch (...) {
        return {};
    }
}

QCoro::Task<std::optional<BalancaSerialDescoberta>> BalancaSerialService::sondar(int baudRate, QString porta,
                                                                                 BalancaProtocolo protocolo) {
    std::unique_ptr<SerialPort> port;
    try {
        port = SerialPorts::instance().create(porta);
    } catch (...) {
        port.reset();
    }
    if (!port) co_return std::nullopt;
    if (!port->open(baudRate)) {
        port->close();
        co_return std::nullopt;
    }

    auto outcome = std::make_unique<ProbeOutcome<BalancaSerialDescoberta>>();
    // The unfinished tail: bounded as the network probe's is, and searched for delimiters only
    // where it grew, so a port flooding text without any costs each byte once.
    QString buffer;
    qsizetype procurado = 0;  // the first characters of buffer, known to hold no delimiter
    const auto tentarConcluir = [&] {
        if (outcome->isDone()) return;
        BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(buffer, procurado);
        for (const QString& line : std::as_const(fluxo.linhas)) {
            if (const std::optional<double> peso = BalancaParser::extrairPeso(line, protocolo)) {
                outcome->finish(BalancaSerialDescoberta{porta, line, *peso, baudRate});
                return;
            }
        }
        // Complete lines never change once received: only the tail needs keeping.
        buffer = std::move(fluxo.resto);
        procurado = buffer.size();
        // A scale's line is short: a long tail is read by its newest characters only.
        const QString resto = buffer.right(kTamanhoLinhaParcial).trimmed();
        if (resto.size() >= 3) {
            if (const std::optional<double> peso = BalancaParser::extrairPeso(resto, protocolo)) {
                outcome->finish(BalancaSerialDescoberta{porta, resto, *peso, baudRate});
                return;
            }
        }
    };

    QObject::connect(port.get(), &SerialPort::dataReceived, outcome.get(), [&](const QByteArray& chunk) {
        buffer += QString::fromLatin1(chunk);
        if (buffer.size() > kLimiteResto) {
            const qsizetype descartados = buffer.size() - kLimiteResto;
            buffer.remove(0, descartados);
            procurado = std::max<qsizetype>(0, procurado - descartados);
        }
        tentarConcluir();
    });
    QObject::connect(port.get(), &SerialPort::readFailed, outcome.get(),
                     [&](const QString&) { outcome->finish(std::nullopt); });
    QObject::connect(port.get(), &SerialPort::ended, outcome.get(), [&] { outcome->finish(std::nullopt); });

    Clock& clock = Clock::instance();
    const Clock::TimerId timer = clock.schedule(kEscutaMs, outcome.get(), [&] {
        tentarConcluir();
        outcome->finish(std::nullopt);
    });

    std::optional<BalancaSerialDescoberta> result = co_await *outcome;
    clock.cancel(timer);
    QObject::disconnect(port.get(), nullptr, outcome.get(), nullptr);
    port->close();
    co_return result;
}

QCoro::Task<QList<BalancaSerialDescoberta>> BalancaSerialService::descobrir(
    BalancaProtocolo protocolo, std::optional<QList<int>> baudRates) {
    QList<BalancaSerialDescoberta> finds;
    const QStringList ports = listarPortasCom();
    if (ports.isEmpty()) co_return finds;
    const QList<int> rates = baudRates ? *baudRates : kBaudRatesPadrao;
    for (const QString& port : ports) {
        for (const int rate : rates) {
            std::optional<BalancaSerialDescoberta> found = co_await sondar(rate, port, protocolo);
            if (found) {
                finds.append(std::move(*found));
                break;
            }
        }
    }
    co_return finds;
}

}  // namespace vk
