#pragma once

// Readers of the vehicle-weighing records from server JSON. Include from .cpp files only.
#include "core/json/json.h"
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_ticket_operacional.h"

namespace vk {

// The ticket from the answer's "ticket" object, or the whole answer when "ticket" is null or
// missing; throws std::invalid_argument when "ticket" is something else.
PesagemTicketOperacional pesagemTicketFromJson(const Json& answer);
// Never fails; an id that does not read as an integer literal (12.0 included) is 0.
MotoristaItem motoristaFromJson(const Json& object);

}  // namespace vk
