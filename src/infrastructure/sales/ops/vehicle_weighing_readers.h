#pragma once

// Readers of the vehicle-weighing records in server answers. Include from .cpp files only.
#include "core/json/json.h"
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_ticket_operacional.h"

namespace vk::sales {

// The ticket from the answer's "ticket" object, or the whole answer when "ticket" is null or
// missing; throws std::invalid_argument when "ticket" (or the answer) is something else.
PesagemTicketOperacional pesagemTicketFromJson(const Json& answer);
// Never fails; an id whose text is not an integer literal (12.0 included) reads 0, the name is
// trimmed, and CPF, phone and default plate are absent when missing or null.
MotoristaItem motoristaItemFromJson(const Json& object);

}  // namespace vk::sales
