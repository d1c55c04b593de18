#include "domain/entities/ponto_dispositivo_config.h"

#include "core/config/time_clock_factory_defaults.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"

#include <QRegularExpression>

#include <limits>

namespace vk {

PontoProtocolo PontoProtocolo::fromId(const std::optional<QString>&) {
    return henryEvo;
}

const QList<PontoProtocolo>& PontoProtocolo::values() {
    static const QList<PontoProtocolo> all{henryEvo};
    return all;
}

PontoDispositivoConfig::PontoDispositivoConfig()
    : usuarioLogin(TimeClockFactoryDefaults::usuarioIntegracao()),
      senhaLogin(TimeClockFactoryDefaults::senhaIntegracao()) {}

bool PontoDispositivoConfig::operator==(const PontoDispositivoConfig& o) const {
    return id == o.id && nome == o.nome && host == o.host && porta == o.porta &&
           protocolo.value == o.protocolo.value && numeroSerie == o.numeroSerie &&
           usuarioLogin == o.usuarioLogin && senhaLogin == o.senhaLogin && usuarioWeb == o.usuarioWeb &&
           senhaWeb == o.senhaWeb && padrao == o.padrao && ativo == o.ativo && observacao == o.observacao &&
           modoRegistroRep == o.modoRegistroRep && apiId == o.apiId &&
           importarRegistrosDesde == o.importarRegistrosDesde;
}

namespace ponto_dispositivo_config_detail {

// A decimal integer with an optional sign, blanks around allowed; nothing otherwise.
std::optional<qint64> integerText(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// An integer as it is; anything else through its text.
std::optional<qint64> integerOf(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) {
        const quint64 u = value->get<quint64>();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (value->is_number_integer()) return value->get<qint64>();
    return integerText(json::textForm(*value));
}

std::optional<QString> textOf(const Json& map, std::initializer_list<const char*> keys) {
    const Json* v = json::firstPresent(map, keys);
    if (!v) return std::nullopt;
    return json::textForm(*v);
}

// The number 1 (or 0) in any numeric form.
bool isNumber(const Json* v, double n) {
    return v && v->is_number() && v->get<double>() == n;
}

std::optional<QDate> dayOf(const Json* value) {
    if (!value) return std::nullopt;
    const QString text = json::textForm(*value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    // A zoned time reads as UTC here, a plain one as local: the day is the one written down
    // (UTC for a zoned time), never shifted into this machine's zone.
    return parsed->date();
}

}  // namespace ponto_dispositivo_config_detail

std::optional<qint64> PontoDispositivoConfig::dispositivoApiId() const {
    if (apiId) return apiId;
    return ponto_dispositivo_config_detail::integerText(id);
}

QString PontoDispositivoConfig::rotuloConexao() const {
    return host + QLatin1Char(':') + QString::number(porta);
}

PontoDispositivoConfig PontoDispositivoConfig::copyWith(const Changes& c) const {
    PontoDispositivoConfig copy = *this;
    if (c.id) copy.id = *c.id;
    if (c.apiId) copy.apiId = c.apiId;
    if (c.numeroSerie) copy.numeroSerie = *c.numeroSerie;
    if (c.padrao) copy.padrao = *c.padrao;
    if (c.importarRegistrosDesde) copy.importarRegistrosDesde = c.importarRegistrosDesde;
    return copy;
}

JsonObject PontoDispositivoConfig::toJson() const {
    Json map = Json::object();
    if (apiId) map["id"] = *apiId;
    map["local_id"] = toStd(id);
    map["nome"] = toStd(nome);
    map["host"] = toStd(host);
    map["porta"] = porta;
    map["protocolo"] = "henry_evo";
    map["numero_serie"] = toStd(numeroSerie);
    map["usuario_login"] = toStd(usuarioLogin);
    map["senha_login"] = toStd(senhaLogin);
    if (!usuarioWeb.isEmpty()) map["usuario_web"] = toStd(usuarioWeb);
    if (!senhaWeb.isEmpty()) map["senha_web"] = toStd(senhaWeb);
    map["padrao"] = padrao;
    map["ativo"] = ativo;
    map["observacao"] = toStd(observacao);
    if (modoRegistroRep && !modoRegistroRep->isEmpty()) map["modo_registro_rep"] = toStd(*modoRegistroRep);
    if (importarRegistrosDesde)
        map["importar_registros_desde"] = toStd(importarRegistrosDesde->toString(Qt::ISODate));
    return JsonObject(std::move(map));
}

PontoDispositivoConfig PontoDispositivoConfig::fromJson(const JsonObject& holder) {
    using namespace ponto_dispositivo_config_detail;
    const Json& map = holder.json();
    PontoDispositivoConfig c;
    if (!map.is_object()) return c;
    c.apiId = integerOf(json::firstPresent(map, {"id"}));
    const QString localId =
        ponto_dispositivo_config_detail::textOf(map, {"local_id", "localId"}).value_or(QString());
    c.id = !localId.isEmpty() ? localId : (c.apiId ? QString::number(*c.apiId) : QString());
    c.nome = ponto_dispositivo_config_detail::textOf(map, {"nome"}).value_or(QString());
    c.host = ponto_dispositivo_config_detail::textOf(map, {"host"}).value_or(c.host);
    const Json* porta = json::firstPresent(map, {"porta"});
    const std::optional<qint64> port = integerOf(porta);
    c.porta = port && *port >= std::numeric_limits<int>::min() && *port <= std::numeric_limits<int>::max()
                  ? static_cast<int>(*port)
                  : 3000;
    c.protocolo = PontoProtocolo::fromId(ponto_dispositivo_config_detail::textOf(map, {"protocolo"}));
    c.numeroSerie =
        ponto_dispositivo_config_detail::textOf(map, {"numero_serie", "numeroSerie"}).value_or(QString());
    c.usuarioLogin = ponto_dispositivo_config_detail::textOf(map, {"usuario_login", "usuarioLogin"})
                         .value_or(c.usuarioLogin);
    c.senhaLogin =
        ponto_dispositivo_config_detail::textOf(map, {"senha_login", "senhaLogin"}).value_or(c.senhaLogin);
    c.usuarioWeb =
        ponto_dispositivo_config_detail::textOf(map, {"usuario_web", "usuarioWeb"}).value_or(QString());
    c.senhaWeb = ponto_dispositivo_config_detail::textOf(map, {"senha_web", "senhaWeb"}).value_or(QString());
    const Json* padrao = json::firstPresent(map, {"padrao"});
    c.padrao = (padrao && padrao->is_boolean() && padrao->get<bool>()) || isNumber(padrao, 1);
    const Json* ativo = json::firstPresent(map, {"ativo"});
    c.ativo = !((ativo && ativo->is_boolean() && !ativo->get<bool>()) || isNumber(ativo, 0));
    c.observacao = ponto_dispositivo_config_detail::textOf(map, {"observacao"}).value_or(QString());
    c.modoRegistroRep =
        ponto_dispositivo_config_detail::textOf(map, {"modo_registro_rep", "modoRegistroRep"});
    c.importarRegistrosDesde =
        dayOf(json::firstPresent(map, {"importar_registros_desde", "importarRegistrosDesde"}));
    return c;
}

QString PontoDispositivoConfig::listaParaArmazenar(const QList<PontoDispositivoConfig>& lista) {
    Json array = Json::array();
    for (const PontoDispositivoConfig& record : lista) {
        Json map = record.toJson().json();
        map.erase("senha_login");
        map.erase("senha_web");
        array.push_back(std::move(map));
    }
    return QString::fromUtf8(dumpJson(array));
}

QList<PontoDispositivoConfig> PontoDispositivoConfig::listaArmazenada(const QString& texto) {
    QList<PontoDispositivoConfig> lista;
    const Json decoded = parseJson(texto.toUtf8());
    if (!decoded.is_array()) return lista;
    for (const Json& element : decoded) {
        if (!element.is_object()) continue;
        PontoDispositivoConfig record = fromJson(JsonObject(element));
        if (record.id.isEmpty()) continue;
        lista.append(std::move(record));
    }
    return lista;
}

PontoDispositivoLido PontoDispositivoLido::fromJson(const JsonObject& map) {
    PontoDispositivoLido lido;
    lido.dispositivo = PontoDispositivoConfig::fromJson(map);
    lido.trouxeSenhaLogin = map.contains({"senha_login", "senhaLogin"});
    lido.trouxeSenhaWeb = map.contains({"senha_web", "senhaWeb"});
    return lido;
}

}  // namespace vk
