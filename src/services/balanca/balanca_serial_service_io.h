#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// One scale found on a serial port: the port, the line (or unfinished tail) that read as a
// weight, that weight and the rate it was read at.
struct BalancaSerialDescoberta {
    QString porta;
    QString linha;
    double pesoKg = 0.0;
    int baudRate = 0;
    bool operator==(const BalancaSerialDescoberta&) const = default;
};

// Serial ports and the serial scale search. Nothing here throws: a port that fails counts as
// no find on it.
class BalancaSerialService {
  public:
    static inline const QList<int> kBaudRatesPadrao{9600, 4800, 2400, 19200, 115200};
    static constexpr qint64 kEscutaMs = 2000;
    // The unfinished tail a probe keeps (its newest characters), and how much of it is read for
    // a weight before its delimiter.
    static constexpr qsizetype kLimiteResto = 4096;
    static constexpr qsizetype kTamanhoLinhaParcial = 256;

    // The COM ports (and, outside Windows, the serial devices under /dev/), COM names by
    // number; empty when listing fails.
    static QStringList listarPortasCom();
    // Each port at each rate in turn, one port open at a time; at most one find per port, in
    // port order. A silent port costs 2 s per rate.
    static QCoro::Task<QList<BalancaSerialDescoberta>> descobrir(
        BalancaProtocolo protocolo, std::optional<QList<int>> baudRates = std::nullopt);
    // Listens to one port at one rate for 2 s; sends nothing.
    static QCoro::Task<std::optional<BalancaSerialDescoberta>> sondar(int baudRate, QString porta,
                                                                      BalancaProtocolo protocolo);
    // 3 for "COM3" (any case, blanks around ignored); none for other names.
    static std::optional<int> numeroCom(const QString& nome);
    // The listing's order and filter applied to given names.
    static QStringList ordenarEFiltrar(QStringList nomes);
};

}  // namespace vk
