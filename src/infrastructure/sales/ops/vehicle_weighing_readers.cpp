/*
 * Builds ticket and driver values from parsed server answers. Missing fields become empty lists,
 * zero weights or absent texts, but a ticket answer of the wrong shape throws
 * std::invalid_argument, which callers must be ready to catch.
 */
#include "infrastructure/sales/ops/vehicle_weighing_readers.h"

#include "core/json/json_readers.h"
#include "infrastructure/sales/sales_support.h"

#include <cmath>
#include <stdexcept>

namespace vk::sales {

namespace {

QList<JsonObject> objectListOf(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end()) return {};
    return objectList(*it);
}

// A number as it is; a text with a decimal comma or point; 0 otherwise (null included).
double weightOf(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end()) return 0.0;
    return json::readNumber(*it).value_or(0.0);
}

// Keeps "not given" (missing or null) apart from a text that is present.
std::optional<QString> optionalText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return json::textForm(*it);
}

}  // namespace

PesagemTicketOperacional pesagemTicketFromJson(const Json& answer) {
    if (!answer.is_object()) throw std::invalid_argument("ticket answer is not a JSON object");
    PesagemTicketOperacional out;
    const auto ticket = answer.find("ticket");
    // Without a "ticket" the whole answer stands for it; any other non-object there throws.
    if (ticket == answer.end() || ticket->is_null()) {
        out.ticket = JsonObject(answer);
    } else if (ticket->is_object()) {
        out.ticket = JsonObject(*ticket);
    } else {
        throw std::invalid_argument("\"ticket\" is not a JSON object");
    }
    // The lists and weights are read beside "ticket", from the outer answer, even when the ticket
    // is nested.
    out.pesagens = objectListOf(answer, "pesagens");
    out.descargas = objectListOf(answer, "descargas");
    out.eventos = objectListOf(answer, "eventos");
    out.midias = objectListOf(answer, "midias");
    out.pesoAnterior = weightOf(answer, "peso_anterior");
    out.ultimaDiferenca = weightOf(answer, "ultima_diferenca");
    return out;
}

MotoristaItem motoristaItemFromJson(const Json& object) {
    MotoristaItem out;
    // A non-object gives a default driver instead of throwing, so callers test the shape first.
    if (!object.is_object()) return out;
    const auto id = object.find("id");
    // Going through text lets numeric and textual ids share one parser.
    if (id != object.end() && !id->is_null()) out.id = json::parseIntText(json::textForm(*id));
    out.nome = json::stringOf(object, {"nome"});
    out.cpf = optionalText(object, "cpf");
    out.telefone = optionalText(object, "telefone");
    out.placaVeiculoPadrao = optionalText(object, "placa_veiculo_padrao");
    return out;
}

}  // namespace vk::sales
