#pragma once

#include "domain/entities/ponto_registro.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What a cut reading of an AFD file keeps: the punches from the day on, and how many readable
// punches came before it (counted, never built).
struct EvoAfdLeitura {
    QList<PontoRegistro> registros;
    qsizetype anteriores = 0;
    qsizetype lidos() const { return registros.size() + anteriores; }
};

// The punches of an AFD file (the record file an EVO clock exports): type-3 lines become punches
// (the time in local time, the CPF as badge and CPF, the name from the type-5 lines when known,
// the record type "3", the record number and the line itself), in the file's order. Other
// lines, and punches whose time cannot be read, are left out.
class EvoAfdParser {
  public:
    EvoAfdParser() = delete;
    static QList<PontoRegistro> parse(const QString& text);
    // The same reading cut at a day: only punches from that day at 00:00 (local time) on are
    // built, so a year's file kept to its last month costs the memory of that month. Without a
    // day every punch is kept.
    static EvoAfdLeitura parse(const QString& text, std::optional<QDate> desde);
};

}  // namespace vk
