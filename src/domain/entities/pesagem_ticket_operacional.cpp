#include "domain/entities/pesagem_ticket_operacional.h"

#include "core/json/json_readers.h"

namespace vk {

qint64 PesagemTicketOperacional::ticketId() const {
    const auto it = ticket.json().find("id");
    if (it == ticket.json().end() || it->is_null()) return 0;
    if (it->is_number_integer() || it->is_number_unsigned()) return json::parseInt(*it);
    // Anything else counts only when its text is an integer literal (12.0 is not).
    return json::parseIntText(json::textForm(*it));
}

QString PesagemTicketOperacional::status() const {
    const auto it = ticket.json().find("status");
    if (it == ticket.json().end()) return {};
    return json::textForm(*it);
}

std::optional<JsonObject> PesagemTicketOperacional::ultimaPesagem() const {
    if (pesagens.isEmpty()) return std::nullopt;
    return pesagens.last();
}

}  // namespace vk
