#include "domain/entities/pesagem_ticket_operacional.h"

#include "core/json/json_readers.h"

#include <QHash>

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

namespace pesagem_ticket_operacional_detail {

QString texto(const JsonObject& map, const char* key) {
    const auto it = map.json().find(key);
    if (it == map.json().end()) return {};
    return json::textForm(*it);
}

std::optional<qint64> idOpcional(const JsonObject& map, const char* key) {
    const auto it = map.json().find(key);
    if (it == map.json().end() || it->is_null()) return std::nullopt;
    const qint64 id = it->is_number_integer() || it->is_number_unsigned()
                          ? json::parseInt(*it)
                          : json::parseIntText(json::textForm(*it));
    if (id <= 0) return std::nullopt;
    return id;
}

}  // namespace pesagem_ticket_operacional_detail

QString PesagemTicketOperacional::codigoTicket() const {
    return pesagem_ticket_operacional_detail::texto(ticket, "codigo_ticket");
}

QString PesagemTicketOperacional::placaVeiculo() const {
    return pesagem_ticket_operacional_detail::texto(ticket, "placa_veiculo");
}

QString PesagemTicketOperacional::placaCarreta() const {
    return pesagem_ticket_operacional_detail::texto(ticket, "placa_carreta");
}

QString PesagemTicketOperacional::motoristaNome() const {
    return pesagem_ticket_operacional_detail::texto(ticket, "motorista_nome");
}

QString PesagemTicketOperacional::transportadoraNome() const {
    return pesagem_ticket_operacional_detail::texto(ticket, "transportadora_nome");
}

std::optional<qint64> PesagemTicketOperacional::motoristaId() const {
    return pesagem_ticket_operacional_detail::idOpcional(ticket, "motorista_id");
}

std::optional<qint64> PesagemTicketOperacional::clienteId() const {
    return pesagem_ticket_operacional_detail::idOpcional(ticket, "cliente_id");
}

bool PesagemTicketOperacional::aguardandoConfirmarDescarga() const {
    return status() == QLatin1String("CONFIRMAR_DESCARGA");
}

bool PesagemTicketOperacional::encerrado() const {
    const QString s = status();
    return s == QLatin1String("FINALIZADO") || s == QLatin1String("CANCELADO");
}

double PesagemTicketOperacional::pesoUltimaCaptura() const {
    const std::optional<JsonObject> ultima = ultimaPesagem();
    if (!ultima) return 0.0;
    const auto it = ultima->json().find("peso_atual");
    if (it == ultima->json().end()) return 0.0;
    if (it->is_number()) return it->get<double>();
    // Any other value through its text, in the server's pt_BR or plain form; unreadable is 0.
    return json::readNumberText(json::textForm(*it)).value_or(0.0);
}

QString rotuloStatusPesagem(const QString& status) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("AGUARDANDO_ENTRADA"), QStringLiteral("Aguardando entrada")},
        {QStringLiteral("PRIMEIRA_PESAGEM"), QStringLiteral("Primeira pesagem")},
        {QStringLiteral("DESCARREGANDO"), QStringLiteral("Descarregando")},
        {QStringLiteral("AGUARDANDO_RETORNO"), QStringLiteral("Aguardando retorno")},
        {QStringLiteral("CONFIRMAR_DESCARGA"), QStringLiteral("Confirmar descarga")},
        {QStringLiteral("FINALIZADO"), QStringLiteral("Finalizado")},
        {QStringLiteral("CANCELADO"), QStringLiteral("Cancelado")},
    };
    return labels.value(status, status);
}

}  // namespace vk
