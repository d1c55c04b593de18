#include "domain/entities/ponto_escala_config.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"

#include <algorithm>

namespace vk {

namespace ponto_escala_config_detail {

std::optional<qint64> inteiro(const JsonObject& json, JsonObject::Keys keys) {
    const QString text = json.text(keys);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A number as is; a text in the server's pt_BR or plain form ("150,50"); anything else none.
std::optional<double> real(const JsonObject& json, JsonObject::Keys keys) {
    const QVariant v = json.variant(keys);
    const int type = v.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int ||
        type == QMetaType::ULongLong)
        return v.toDouble();
    return json::readNumberText(json.text(keys));
}

}  // namespace ponto_escala_config_detail

namespace pec_d = ponto_escala_config_detail;

PontoEscalaDiaConfig PontoEscalaDiaConfig::fromJson(const JsonObject& json) {
    PontoEscalaDiaConfig d;
    d.diaSemana = ponto_config_leitura::lerDiaSemana(json);
    ponto_config_leitura::lerHorarios(json, d.entrada, d.saidaIntervalo, d.voltaIntervalo, d.saida);
    // A roster day is worked only when it says so; a journey day is worked unless it says not.
    const QVariant trabalha = json.variant("trabalha");
    d.trabalha = trabalha.typeId() == QMetaType::Bool && trabalha.toBool();
    d.usaIntervalo = ponto_config_leitura::lerUsaIntervalo(json);
    if (json.contains({"modo_valor_diaria", "modoValorDiaria"}))
        d.modoValorDiaria = json.variant({"modo_valor_diaria", "modoValorDiaria"}).toString();
    d.valorDiaria = pec_d::real(json, {"valor_diaria", "valorDiaria"});
    return d;
}

PontoEscalaDiaConfig PontoEscalaDiaConfig::fromJornadaDia(const PontoJornadaDiaConfig& dia) {
    PontoEscalaDiaConfig d;
    d.diaSemana = dia.diaSemana;
    d.trabalha = dia.trabalha;
    d.entrada = dia.entrada;
    d.saidaIntervalo = dia.saidaIntervalo;
    d.voltaIntervalo = dia.voltaIntervalo;
    d.saida = dia.saida;
    d.usaIntervalo = dia.usaIntervalo;
    return d;
}

JsonObject PontoEscalaDiaConfig::toJson() const {
    Json m = Json::object();
    m["dia_semana"] = diaSemana;
    m["trabalha"] = trabalha;
    if (trabalha) {
        m["entrada"] = entrada.toString().toStdString();
        m["saida_intervalo"] = saidaIntervalo.toString().toStdString();
        m["volta_intervalo"] = voltaIntervalo.toString().toStdString();
        m["saida"] = saida.toString().toStdString();
    }
    m["usa_intervalo"] = usaIntervalo;
    m["modo_valor_diaria"] = modoValorDiaria.toStdString();
    if (valorDiaria) m["valor_diaria"] = *valorDiaria;
    return JsonObject(std::move(m));
}

PontoJornadaConfig PontoEscalaDiaConfig::toJornada(int toleranciaMinutos) const {
    PontoJornadaConfig j;
    j.entrada = entrada;
    j.saidaIntervalo = saidaIntervalo;
    j.voltaIntervalo = voltaIntervalo;
    j.saida = saida;
    j.usaIntervalo = usaIntervalo;
    j.toleranciaMinutos = toleranciaMinutos;
    return j;
}

PontoEscalaDiaConfig PontoEscalaDiaConfig::copyWith(const QString& modo, std::optional<double> valor) const {
    PontoEscalaDiaConfig d = *this;
    d.modoValorDiaria = modo;
    if (valor) d.valorDiaria = valor;
    return d;
}

std::chrono::microseconds PontoEscalaDiaConfig::cargaEsperada() const {
    if (!trabalha) return std::chrono::microseconds(0);
    const auto carga = usaIntervalo ? (saidaIntervalo.minutos() - entrada.minutos()) +
                                          (saida.minutos() - voltaIntervalo.minutos())
                                    : saida.minutos() - entrada.minutos();
    return std::chrono::duration_cast<std::chrono::microseconds>(carga);
}

PontoEscalaConfig PontoEscalaConfig::fromJson(const JsonObject& json) {
    PontoEscalaConfig e;
    if (json.isEmpty()) return e;
    if (json.variant({"dias", "items"}).typeId() == QMetaType::QVariantList) {
        for (const JsonObject& d : json.list({"dias", "items"}))
            e.dias.append(PontoEscalaDiaConfig::fromJson(d));
        std::stable_sort(e.dias.begin(), e.dias.end(),
                         [](const auto& a, const auto& b) { return a.diaSemana < b.diaSemana; });
    }
    e.id = pec_d::inteiro(json, {"id"});
    e.codigoFuncionario = pec_d::inteiro(json, {"codigo_funcionario", "codigoFuncionario"});
    if (!json.text("nome").isEmpty()) {
        const QVariant nome = json.variant("nome");
        e.nome = nome.typeId() == QMetaType::QString ? nome.toString() : json.text("nome");
    }
    const std::optional<qint64> tolerancia =
        pec_d::inteiro(json, {"tolerancia_minutos", "toleranciaMinutos"});
    if (tolerancia) e.toleranciaMinutos = int(*tolerancia);
    return e;
}

JsonObject PontoEscalaConfig::toJson() const {
    Json m = Json::object();
    if (id) m["id"] = *id;
    if (codigoFuncionario) m["codigo_funcionario"] = *codigoFuncionario;
    if (nome) m["nome"] = nome->toStdString();
    if (toleranciaMinutos) m["tolerancia_minutos"] = *toleranciaMinutos;
    Json lista = Json::array();
    for (const PontoEscalaDiaConfig& d : dias) lista.push_back(d.toJson().json());
    m["dias"] = lista;
    return JsonObject(std::move(m));
}

PontoEscalaConfig PontoEscalaConfig::padraoSemanal(std::optional<qint64> codigoFuncionario,
                                                   const PontoJornadaConfig& jornada) {
    PontoEscalaConfig e;
    e.codigoFuncionario = codigoFuncionario;
    e.nome = QStringLiteral("Padrao seg-sex");
    e.toleranciaMinutos = jornada.toleranciaMinutos;
    const QList<PontoJornadaDiaConfig> dias =
        jornada.dias.isEmpty() ? PontoJornadaConfig::padraoSemanal().dias : jornada.dias;
    for (const PontoJornadaDiaConfig& d : dias) e.dias.append(PontoEscalaDiaConfig::fromJornadaDia(d));
    return e;
}

std::optional<PontoEscalaDiaConfig> PontoEscalaConfig::dia(int diaSemana) const {
    for (const PontoEscalaDiaConfig& d : dias)
        if (d.diaSemana == diaSemana) return d;
    return std::nullopt;
}

}  // namespace vk
