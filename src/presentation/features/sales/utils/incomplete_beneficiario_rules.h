#pragma once

// The rules of the stop before a purchase is paid to a payee whose registration lacks a
// document or a contact: the four-digit code the operator types to go on anyway, drawn from
// the secure random source without bias, and how a register id is picked from search rows.
#include "core/json/json_object.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

// count bytes from a random source; the program uses the cryptographically secure one.
using RandomByteSource = std::function<QByteArray(int count)>;
RandomByteSource secureRandomByteSource();

// 1000 plus a uniform integer below 9000, as decimal text. Rejection sampling keeps every code
// equally likely; a source that keeps failing yields "1000" after many tries rather than loop.
QString drawIncompleteBeneficiarioCode(const RandomByteSource& source);

QString incompleteBeneficiarioWrongCodeMessage(const QString& code);

// The first row whose "id" is a positive integer; rows without a positive id are skipped, and a
// row whose "id" is present but not an integer ends the walk with none.
std::optional<qint64> firstUsuarioPagamentoIdFromRows(const QList<JsonObject>& rows);

}  // namespace vk
