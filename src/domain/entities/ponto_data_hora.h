#pragma once

#include "core/time/api_date_time_reader.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

// Readings of punch times into local date-times. Never throws: what cannot be read is none.
class PontoDataHora {
  public:
    PontoDataHora() = delete;

    // Any stored punch time: ISO 8601 (date alone, or a time after a blank or "T", optional
    // seconds, fraction and zone, compact forms too). A zoned time is converted to local time,
    // one without a zone is taken as local time. A date-time value is taken as local time.
    static std::optional<QDateTime> parseRegistro(const QVariant& value);
    static std::optional<QDateTime> parseRegistro(const QString& text);

    // The times of an AFD file ("2024-03-05T08:00:00-0300"): an offset may lack its colon; a zero
    // offset (or "Z") means the clock wrote its own local time, kept as written; any other
    // offset is converted to local time.
    static std::optional<QDateTime> parseAfd(const QString& text);

    // Every reading above refuses a punch whose year is not a real one of a clock: the text must
    // open with a four-digit year (or a compact date of eight digits) from kAnoMinimo to
    // kAnoMaximo, and so must the date read. "0024-01-02", a nine-digit field or a signed year
    // give none, never another date.
    static constexpr int kAnoMinimo = 1970;
    static constexpr int kAnoMaximo = 2099;
    static bool anoReal(int ano) { return ano >= kAnoMinimo && ano <= kAnoMaximo; }
};

// Reads the times of many punches in a row: the same answers as PontoDataHora::parseRegistro,
// each with its epoch time. A local reading's day midnight is worked out once per calendar day
// (see ApiDateTimeReader), so a month of punches costs one time-zone lookup per punch instead of
// several. One reader serves one batch on one thread.
class PontoDataHoraLeitor {
  public:
    struct Leitura {
        QDateTime dataHora;
        qint64 epochMs = 0;  // dataHora.toMSecsSinceEpoch()
    };

    std::optional<Leitura> lerRegistro(const QVariant& value);

  private:
    ApiDateTimeReader m_iso;
};

}  // namespace vk
