#pragma once

#include "domain/entities/balanca_config.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// Cuts scale text into lines and reads a weight in kilograms (never negative) and, where the
// line form says it, the stability flag. Stateless; any bytes are safe input.
class BalancaParser {
  public:
    struct Fluxo {
        QStringList linhas;  // complete lines, cleaned, none empty
        QString resto;       // the unfinished tail
        bool operator==(const Fluxo&) const = default;
    };

    // One or more of CR, LF, STX, ETX, EOT, ENQ, VT.
    static const QRegularExpression& delimitadoresFluxo();

    static Fluxo dividirFluxo(const QString& texto);
    // The same cut for a text whose first inicio characters are known to hold no delimiter (an
    // unfinished tail with new text after it): only the rest is searched, so a stream is
    // searched once however long its tail waits.
    static Fluxo dividirFluxo(const QString& texto, qsizetype inicio);
    static std::optional<double> extrairPeso(const QString& linha, BalancaProtocolo protocolo);
    static std::optional<bool> extrairEstabilidadeProtocolo(const QString& linha, BalancaProtocolo protocolo);
    // The typed read command with its backslash escapes (\r\n, \n, \r, \t) turned into bytes.
    static QString expandirComando(const QString& texto);

    // The steps, public for their tests.
    static QString limparLinha(const QString& texto);
    static std::optional<double> extrairToledoPrix(const QString& linha);
    static std::optional<double> extrairPesoRotuloEsp(const QString& linha);
    static std::optional<double> extrairFilizola(const QString& linha);
    static bool linhaPareceLogEsp(const QString& linha);
    static std::optional<double> extrairNumerico(const QString& linha);
    static std::optional<double> parseNumero(const QString& texto);
    static std::optional<bool> extrairEstabilidadeToledo(const QString& linha);
};

}  // namespace vk
