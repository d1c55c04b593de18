#include "domain/entities/ponto_jornada_config.h"

#include "core/json/json.h"
#include "core/json/json_object.h"

#include <QRegularExpression>

#include <algorithm>

namespace vk {

namespace ponto_jornada_config_detail {

std::optional<qint64> inteiro(const JsonObject& json, JsonObject::Keys keys) {
    const QString text = json.text(keys);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

bool falsoExplicito(const JsonObject& json, const char* key) {
    const QVariant v = json.variant(key);
    return v.typeId() == QMetaType::Bool && !v.toBool();
}

void ordenar(QList<PontoJornadaDiaConfig>& dias) {
    std::stable_sort(dias.begin(), dias.end(),
                     [](const PontoJornadaDiaConfig& a, const PontoJornadaDiaConfig& b) {
                         return a.diaSemana < b.diaSemana;
                     });
}

}  // namespace ponto_jornada_config_detail

namespace pjc_d = ponto_jornada_config_detail;

QString TimeOfDay::toString() const {
    return QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(minuto, 2, 10, QLatin1Char('0'));
}

namespace ponto_config_leitura {

bool lerUsaIntervalo(const JsonObject& json) {
    return !pjc_d::falsoExplicito(json, "usa_intervalo") && !pjc_d::falsoExplicito(json, "usaIntervalo");
}

int lerDiaSemana(const JsonObject& json) {
    const qint64 n = pjc_d::inteiro(json, {"dia_semana", "diaSemana"}).value_or(1);
    return int(std::clamp<qint64>(n, 1, 7));
}

void lerHorarios(const JsonObject& json, TimeOfDay& entrada, TimeOfDay& saidaIntervalo,
                 TimeOfDay& voltaIntervalo, TimeOfDay& saida) {
    entrada = PontoJornadaConfig::parseHora(json.variant({"entrada", "hora_entrada"}), 8);
    saidaIntervalo = PontoJornadaConfig::parseHora(json.variant({"saida_intervalo", "saidaIntervalo"}), 12);
    voltaIntervalo = PontoJornadaConfig::parseHora(json.variant({"volta_intervalo", "voltaIntervalo"}), 13);
    saida = PontoJornadaConfig::parseHora(json.variant({"saida", "hora_saida"}), 18);
}

}  // namespace ponto_config_leitura

namespace pjc_leitura = ponto_config_leitura;

PontoJornadaDiaConfig PontoJornadaDiaConfig::fromJson(const JsonObject& json) {
    PontoJornadaDiaConfig d;
    d.diaSemana = pjc_leitura::lerDiaSemana(json);
    d.trabalha = !pjc_d::falsoExplicito(json, "trabalha");
    pjc_leitura::lerHorarios(json, d.entrada, d.saidaIntervalo, d.voltaIntervalo, d.saida);
    d.usaIntervalo = pjc_leitura::lerUsaIntervalo(json);
    return d;
}

JsonObject PontoJornadaDiaConfig::toJson() const {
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
    return JsonObject(std::move(m));
}

PontoJornadaDiaConfig PontoJornadaDiaConfig::copyWith(std::optional<bool> trabalha_,
                                                      std::optional<TimeOfDay> entrada_,
                                                      std::optional<TimeOfDay> saidaIntervalo_,
                                                      std::optional<TimeOfDay> voltaIntervalo_,
                                                      std::optional<TimeOfDay> saida_,
                                                      std::optional<bool> usaIntervalo_) const {
    PontoJornadaDiaConfig d = *this;
    d.trabalha = trabalha_.value_or(trabalha);
    d.entrada = entrada_.value_or(entrada);
    d.saidaIntervalo = saidaIntervalo_.value_or(saidaIntervalo);
    d.voltaIntervalo = voltaIntervalo_.value_or(voltaIntervalo);
    d.saida = saida_.value_or(saida);
    d.usaIntervalo = usaIntervalo_.value_or(usaIntervalo);
    return d;
}

QString PontoJornadaDiaConfig::rotuloResumo() const {
    if (!trabalha) return QStringLiteral("Folga");
    if (usaIntervalo)
        return entrada.toString() + QStringLiteral(" | ") + saidaIntervalo.toString() + QLatin1Char('-') +
               voltaIntervalo.toString() + QStringLiteral(" | ") + saida.toString();
    return entrada.toString() + QStringLiteral(" - ") + saida.toString();
}

QString PontoJornadaDiaConfig::nomeDia(int diaSemana) {
    static const char* const nomes[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
    if (diaSemana >= 1 && diaSemana <= 7) return QString::fromLatin1(nomes[diaSemana - 1]);
    return QStringLiteral("Dia ") + QString::number(diaSemana);
}

PontoJornadaConfig PontoJornadaConfig::padraoSemanal() {
    PontoJornadaConfig j;
    j.dias = j.diasGerados();
    return j;
}

QList<PontoJornadaDiaConfig> PontoJornadaConfig::diasGerados() const {
    QList<PontoJornadaDiaConfig> out;
    for (int d = 1; d <= 7; ++d)
        out.append({d, d <= 5, entrada, saidaIntervalo, voltaIntervalo, saida, usaIntervalo});
    return out;
}

TimeOfDay PontoJornadaConfig::parseHora(const QVariant& value, int horaPadrao) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const bool semTexto = !value.isValid() || value.isNull() || value.typeId() == QMetaType::QVariantMap ||
                          value.typeId() == QMetaType::QVariantList;
    const QString text = semTexto ? QString() : value.toString().trimmed();
    if (!text.isEmpty()) {
        const QRegularExpressionMatch m = re.match(text);
        if (m.hasMatch()) return {m.captured(1).toInt(), m.captured(2).toInt()};
    }
    return {horaPadrao, 0};
}

PontoJornadaConfig PontoJornadaConfig::fromJson(const JsonObject& json) {
    if (json.isEmpty()) return padraoSemanal();
    PontoJornadaConfig j;
    pjc_leitura::lerHorarios(json, j.entrada, j.saidaIntervalo, j.voltaIntervalo, j.saida);
    j.toleranciaMinutos = int(pjc_d::inteiro(json, {"tolerancia_minutos", "toleranciaMinutos"}).value_or(15));
    j.usaIntervalo = pjc_leitura::lerUsaIntervalo(json);
    const QVariant dias = json.variant({"dias", "items"});
    if (dias.typeId() == QMetaType::QVariantList && !dias.toList().isEmpty()) {
        for (const JsonObject& d : json.list({"dias", "items"}))
            j.dias.append(PontoJornadaDiaConfig::fromJson(d));
        pjc_d::ordenar(j.dias);
    } else {
        j.dias = j.diasGerados();
    }
    return j;
}

JsonObject PontoJornadaConfig::toJson() const {
    Json m = Json::object();
    m["entrada"] = entrada.toString().toStdString();
    m["saida_intervalo"] = saidaIntervalo.toString().toStdString();
    m["volta_intervalo"] = voltaIntervalo.toString().toStdString();
    m["saida"] = saida.toString().toStdString();
    m["tolerancia_minutos"] = toleranciaMinutos;
    m["usa_intervalo"] = usaIntervalo;
    Json lista = Json::array();
    for (const PontoJornadaDiaConfig& d : dias.isEmpty() ? diasGerados() : dias)
        lista.push_back(d.toJson().json());
    m["dias"] = lista;
    return JsonObject(std::move(m));
}

std::optional<PontoJornadaDiaConfig> PontoJornadaConfig::dia(int diaSemana) const {
    for (const PontoJornadaDiaConfig& d : dias)
        if (d.diaSemana == diaSemana) return d;
    return std::nullopt;
}

PontoJornadaConfig PontoJornadaConfig::jornadaParaDia(int diaSemana) const {
    const std::optional<PontoJornadaDiaConfig> d = dia(diaSemana);
    if (!d) return *this;
    PontoJornadaConfig j = *this;
    j.entrada = d->entrada;
    j.saidaIntervalo = d->saidaIntervalo;
    j.voltaIntervalo = d->voltaIntervalo;
    j.saida = d->saida;
    j.usaIntervalo = d->usaIntervalo;
    return j;
}

PontoJornadaConfig PontoJornadaConfig::copyWith(const QList<PontoJornadaDiaConfig>& dias_) const {
    PontoJornadaConfig j = *this;
    j.dias = dias_;
    return j;
}

QString PontoJornadaConfig::rotuloResumo() const {
    if (!dias.isEmpty()) {
        const auto uteis = std::count_if(dias.begin(), dias.end(), [](const auto& d) { return d.trabalha; });
        return QStringLiteral("Horarios por dia (") + QString::number(uteis) +
               QStringLiteral(" dia(s) uteis)");
    }
    if (usaIntervalo)
        return entrada.toString() + QStringLiteral(" | intervalo ") + saidaIntervalo.toString() +
               QLatin1Char('-') + voltaIntervalo.toString() + QStringLiteral(" | saida ") + saida.toString();
    return entrada.toString() + QStringLiteral(" - ") + saida.toString();
}

}  // namespace vk
