#pragma once

#include "domain/entities/ponto_registro.h"
#include "services/ponto/henry_protocol.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The clock's record listing turned into punches: the badge, the time ("yyyy-MM-dd HH:mm:ss",
// local), the identification mode, the record type "marcacao", the record number (NSR) and the
// line itself, what the line lacks left out. A punch found only by its time carries its time
// and its line alone.
class HenryRegistrosParser {
  public:
    HenryRegistrosParser() = delete;

    // One listing reply read whole.
    struct Listagem {
        QList<PontoRegistro> registros;
        // The listing lines that are not blank, read or not: what the clock sent.
        qint64 linhas = 0;
    };

    static QList<PontoRegistro> parseResposta(const QString& text);
    // The listing of an RR reply. The padding strip may have taken the "0"s that ended its last
    // record: its whole last field (a password punch's mode "0" or "00", the strip stopping at the
    // separator) goes back as wide as the other lines write it; a last line that does not read
    // as a whole record ("...11:50" read as "...11:5") is read again with one, two... of the
    // stripped zeros put back, keeping the first that reads best.
    static Listagem parseListagem(const HenryResposta& resposta);
    // One record ("12]0001234]05/03/2024 08:01:07]3"); nothing when it holds no time.
    static std::optional<PontoRegistro> parseBloco(const QString& block);
    // A listing time ("05/03/2024 08:01:07", seconds optional; out-of-range fields roll over as
    // on a calendar), else any ISO time, as "yyyy-MM-dd HH:mm:ss".
    static std::optional<QString> dataHora(const QString& text);
};

}  // namespace vk
