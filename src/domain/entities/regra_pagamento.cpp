/*
 * Reads a pay rule from JSON and writes its set members back. Reading goes through QVariant, whose
 * type decides what is accepted: texto takes strings, inteiro takes numbers and numeric texts, and
 * dia parses what texto returns. A member of the wrong kind becomes none without stopping the
 * rest, and toJson skips none, so such a value is not written back. salarioInformado only records
 * what was read and is not written.
 */
#include "domain/entities/regra_pagamento.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/dia_de_texto.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vk {

namespace regra_pagamento_detail {

bool ehNumero(const QVariant& v) {
    // Booleans are left out on purpose of type, since QVariant would otherwise turn true into 1.
    // Strings are also refused here and go through readNumberText in the callers.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

std::optional<QString> texto(const JsonObject& json, JsonObject::Keys keys) {
    const QVariant v = json.variant(keys);
    // The type is tested before the conversion because toString would turn the number 5 into "5"
    // and pass it as a text.
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

// The integer part of a number or of a numeric text; none for anything else.
std::optional<int> inteiro(const JsonObject& json, const char* key) {
    const QVariant v = json.variant(key);
    double n = 0.0;
    if (ehNumero(v)) {
        n = v.toDouble();
    } else if (v.typeId() == QMetaType::QString) {
        const std::optional<double> lido = json::readNumberText(v.toString());
        if (!lido) return std::nullopt;
        n = *lido;
    } else {
        return std::nullopt;
    }
    // This has to precede the cast: clamp lets NaN through, and converting NaN to int is
    // undefined.
    if (!std::isfinite(n)) return std::nullopt;
    // Truncation goes towards zero, so 5.9 gives 5 and -1.5 gives -1. The clamp comes before the
    // cast so the value fits an int: 3e9 becomes 1000000.
    return int(std::clamp(std::trunc(n), -1.0e6, 1.0e6));
}

std::optional<QDate> dia(const JsonObject& json, const char* key) {
    const std::optional<QString> t = texto(json, {key});
    return t ? diaDeTexto(*t) : std::nullopt;
}

}  // namespace regra_pagamento_detail

namespace rp_d = regra_pagamento_detail;

RegraPagamento RegraPagamento::fromJson(const JsonObject& json) {
    RegraPagamento r;
    r.nome = rp_d::texto(json, {"nome"});
    const QVariant salario = json.variant("salario_base");
    // Taken from presence, before any parsing: "abc" gives true here with salarioBase none, and a
    // missing member gives false with none.
    r.salarioInformado = salario.isValid();
    if (rp_d::ehNumero(salario))
        r.salarioBase = salario.toDouble();
    else if (salario.typeId() == QMetaType::QString)
        r.salarioBase = json::readNumberText(salario.toString());
    r.periodicidade = rp_d::texto(json, {"periodicidade", "periodicidade_pagamento"});
    r.diaPagamento = rp_d::inteiro(json, "dia_pagamento");
    r.diaMes1 = rp_d::inteiro(json, "dia_mes_1");
    r.diaSemanaPagamento = rp_d::inteiro(json, "dia_semana_pagamento");
    r.dataAncora = rp_d::dia(json, "data_ancora");
    r.modoCalendario = rp_d::texto(json, {"modo_calendario"});
    r.modoPeriodo = rp_d::texto(json, {"modo_periodo"});
    r.tipoRemuneracao = rp_d::texto(json, {"tipo_remuneracao", "tipoRemuneracao"});
    return r;
}

JsonObject RegraPagamento::toJson() const {
    Json p = Json::object();
    if (nome) p["nome"] = toStd(*nome);
    // The test asks whether a salary is set, not whether it is above zero, so a salary of 0 is
    // still written.
    if (salarioBase) p["salario_base"] = *salarioBase;
    if (periodicidade) p["periodicidade_pagamento"] = toStd(*periodicidade);
    if (diaPagamento) p["dia_pagamento"] = *diaPagamento;
    if (diaMes1) p["dia_mes_1"] = *diaMes1;
    if (diaSemanaPagamento) p["dia_semana_pagamento"] = *diaSemanaPagamento;
    // Written in the form dia reads back; a time that followed the date in the server's text is
    // not kept.
    if (dataAncora) p["data_ancora"] = toStd(dataAncora->toString(QStringLiteral("yyyy-MM-dd")));
    if (modoCalendario) p["modo_calendario"] = toStd(*modoCalendario);
    if (modoPeriodo) p["modo_periodo"] = toStd(*modoPeriodo);
    if (tipoRemuneracao) p["tipo_remuneracao"] = toStd(*tipoRemuneracao);
    return JsonObject(std::move(p));
}

}  // namespace vk
