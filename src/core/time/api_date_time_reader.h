#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace vk {

// Reads many server date-times in a row: the same answers as parseApiDateTime(text), each with
// its epoch time. A local reading costs several time-zone lookups (its day's local midnight,
// the reading itself, and its epoch time again at every use, since Qt keeps no offset for a
// local date-time): the reader works local midnight out once per calendar day it meets and
// hands the epoch time with the reading. One reader serves one batch of readings on one thread.
class ApiDateTimeReader {
  public:
    struct Reading {
        QDateTime at;
        qint64 epochMs = 0;  // at.toMSecsSinceEpoch()
    };

    std::optional<Reading> read(const QString& text);
    // parseIsoDateTime(text), with its epoch time.
    std::optional<Reading> readIsoDateTime(const QString& text);

  private:
    std::optional<QDateTime> readIso(const QString& text, qint64* epochMs);

    QHash<qint64, qint64> m_midnightMs;  // Julian day → epoch time of its valid local midnight
};

}  // namespace vk
