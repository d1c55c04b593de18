#pragma once

#include "core/routing/route_location.h"
#include "domain/entities/employee.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

// A payment reminder link of the notification bell ("open_payment_for" and its companions).
struct LembretePagamentoLink {
    qint64 codigo = 0;
    std::optional<qint64> lembreteId;
    std::optional<double> valorPrevisto;
    std::optional<QDateTime> dataVencimento;

    bool operator==(const LembretePagamentoLink&) const = default;
};

namespace employees_screen {

constexpr int kSearchDebounceMs = 300;
constexpr int kPagingDistancePx = 200;
constexpr int kReminderDelayMs = 120;

// The link's employee code (an integer, not blank) with what else it carries; none otherwise.
std::optional<LembretePagamentoLink> lerLembretePagamento(const RouteLocation& location);

// The avatar's letter: the name's first character in upper case, or "-".
QString avatar(const Employee& e);
// The document and the place ("city / UF") joined by " • "; empty when both are missing.
QString subtitulo(const Employee& e);

}  // namespace employees_screen

}  // namespace vk
