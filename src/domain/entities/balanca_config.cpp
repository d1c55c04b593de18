/*
 * Turns scale registrations into stored JSON and back, and supplies the ids and labels of the
 * connection kinds and protocols. Writing stores ids, and reading finds them again by searching
 * the same values() lists, so both directions depend on id(). Reading passes each field through
 * small helpers that treat missing and null alike, with toInt as the single gate for whole
 * numbers, so an odd value costs only its own field and not the record.
 */
#include "domain/entities/balanca_config.h"

#include "core/json/json_object.h"
#include "core/json/json_readers.h"

#include <QRegularExpression>

#include <limits>

namespace vk {

QString BalancaTipoConexao::id() const {
    return value == tcp ? QStringLiteral("tcp") : QStringLiteral("serial");
}

QString BalancaTipoConexao::rotulo() const {
    return value == tcp ? QStringLiteral("Rede") : QStringLiteral("Serial");
}

QString BalancaTipoConexao::toString() const {
    return QStringLiteral("BalancaTipoConexao.") +
           (value == tcp ? QStringLiteral("tcp") : QStringLiteral("serial"));
}

// Built once and shared, so the reference stays valid. fromId searches this list, and a kind left
// out of it could not be read back from its stored id.
const QList<BalancaTipoConexao>& BalancaTipoConexao::values() {
    static const QList<BalancaTipoConexao> all{serial, tcp};
    return all;
}

BalancaTipoConexao BalancaTipoConexao::fromId(const QString& id) {
    if (id.isEmpty()) return serial;
    for (const BalancaTipoConexao v : values())
        if (v.id() == id) return v;
    return serial;
}

QString BalancaProtocolo::id() const {
    // The automatic case leaves the switch and shares the final return, which also gives a result
    // for a value outside the enumeration.
    switch (value) {
        case linhaNumerica:
            return QStringLiteral("linha_numerica");
        case toledoPrix:
            return QStringLiteral("toledo_prix");
        case automatico:
            break;
    }
    return QStringLiteral("automatico");
}

QString BalancaProtocolo::rotulo() const {
    switch (value) {
        case linhaNumerica:
            return QStringLiteral("Linha numerica");
        case toledoPrix:
            return QStringLiteral("Toledo / Prix");
        case automatico:
            break;
    }
    return QStringLiteral("Automatico");
}

QString BalancaProtocolo::toString() const {
    switch (value) {
        case linhaNumerica:
            return QStringLiteral("BalancaProtocolo.linhaNumerica");
        case toledoPrix:
            return QStringLiteral("BalancaProtocolo.toledoPrix");
        case automatico:
            break;
    }
    return QStringLiteral("BalancaProtocolo.automatico");
}

const QList<BalancaProtocolo>& BalancaProtocolo::values() {
    static const QList<BalancaProtocolo> all{automatico, linhaNumerica, toledoPrix};
    return all;
}

// Compares against id(), the text toJson writes, so a stored "toledo_prix" comes back as
// toledoPrix, while the label "Toledo / Prix" would give automatico.
BalancaProtocolo BalancaProtocolo::fromId(const QString& id) {
    if (id.isEmpty()) return automatico;
    for (const BalancaProtocolo v : values())
        if (v.id() == id) return v;
    return automatico;
}

QString BalancaConfig::rotuloConexao() const {
    if (tipo == BalancaTipoConexao::tcp) return host + QLatin1Char(':') + QString::number(porta);
    return portaSerial + QStringLiteral(" @ ") + QString::number(baudRate) + QStringLiteral(" bps");
}

// Writes the fields of both connection kinds whatever tipo is, so switching a scale from serial to
// network and back loses neither setting. The keys must match those fromJson reads.
JsonObject BalancaConfig::toJson() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["nome"] = toStd(nome);
    map["tipo"] = toStd(tipo.id());
    map["porta_serial"] = toStd(portaSerial);
    map["baud_rate"] = baudRate;
    map["host"] = toStd(host);
    map["porta"] = porta;
    map["protocolo"] = toStd(protocolo.id());
    map["comando_leitura"] = toStd(comandoLeitura);
    return JsonObject(std::move(map));
}

namespace balanca_config_detail {

// Gives nullptr for a map that is no object, an absent key and a null value, so callers have one
// case to default. An empty text counts as present. The pointer belongs to the map and must not
// outlive it.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

QString textOr(const Json& map, const char* key, const QString& fallback) {
    const Json* v = member(map, key);
    return v ? json::textForm(*v) : fallback;
}

// Wraps the value in a JsonObject because the public toInt takes one.
int toIntOf(const Json* value, int defaultValue) {
    if (!value) return defaultValue;
    return BalancaConfig::toInt(JsonObject(*value), defaultValue);
}

}  // namespace balanca_config_detail

int BalancaConfig::toInt(const JsonObject& holder, int defaultValue) {
    const Json& value = holder.json();
    constexpr qint64 lo = std::numeric_limits<int>::min();
    constexpr qint64 hi = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        // Unsigned values are checked on their own because a huge one read as signed would wrap:
        // 18446744073709551615 would become -1 and pass the range test below. Here it exceeds the
        // int maximum and gives the default.
        if (value.is_number_unsigned()) {
            const quint64 u = value.get<quint64>();
            return u <= static_cast<quint64>(hi) ? static_cast<int>(u) : defaultValue;
        }
        const qint64 v = value.get<qint64>();
        return v >= lo && v <= hi ? static_cast<int>(v) : defaultValue;
    }
    if (value.is_null() || value.is_discarded()) return defaultValue;
    const QString text = json::textForm(value).trimmed();
    // Only digits with an optional sign pass: " +4001 " is trimmed and gives 4001, while "0x10",
    // "96 00" and an empty text give the default.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch()) return defaultValue;
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    // The pattern does not limit the length, so the conversion itself catches overflow:
    // "3000000000" matches but does not fit an int, and the default is returned.
    return ok ? parsed : defaultValue;
}

// When the holder is no object, each lookup finds nothing and the result is a record of defaults
// with empty id and name.
BalancaConfig BalancaConfig::fromJson(const JsonObject& holder) {
    const Json& map = holder.json();
    BalancaConfig c;
    c.id = balanca_config_detail::textOr(map, "id", QString());
    c.nome = balanca_config_detail::textOr(map, "nome", QString());
    c.tipo = BalancaTipoConexao::fromId(balanca_config_detail::textOr(map, "tipo", QString()));
    // The serial port is trimmed and a blank one becomes COM1: " COM3 " gives "COM3" and "  "
    // gives "COM1". The host gets no such treatment, so a stored empty host stays empty.
    const QString porta = balanca_config_detail::textOr(map, "porta_serial", QString()).trimmed();
    c.portaSerial = porta.isEmpty() ? QStringLiteral("COM1") : porta;
    c.baudRate = balanca_config_detail::toIntOf(balanca_config_detail::member(map, "baud_rate"), 9600);
    c.host = balanca_config_detail::textOr(map, "host", QStringLiteral("127.0.0.1"));
    c.porta = balanca_config_detail::toIntOf(balanca_config_detail::member(map, "porta"), 4001);
    c.protocolo = BalancaProtocolo::fromId(balanca_config_detail::textOr(map, "protocolo", QString()));
    c.comandoLeitura = balanca_config_detail::textOr(map, "comando_leitura", QString());
    return c;
}

}  // namespace vk
