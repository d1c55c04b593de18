#include "domain/usecases/fornecedor_comportamento_calculator.h"

#include "core/json/json.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"

#include <cmath>
#include <limits>

namespace vk {

namespace fornecedor_calc_detail {

QString variantText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

bool isWholeType(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            return true;
        default:
            return false;
    }
}

bool isRealType(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

QString localIsoWithMillis(const QDateTime& now) {
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The row refreshed at `now` (local), `calculatedAt` being that moment's text.
JsonObject refreshStaleAt(const JsonObject& row, const QDateTime& now, const std::string& calculatedAt);

}  // namespace fornecedor_calc_detail

FornecedorComportamentoClassificacao FornecedorComportamentoCalculator::classify(qint64 dias,
                                                                                 std::optional<double> usual,
                                                                                 qint64 compras) {
    if (compras < 1)
        return {QStringLiteral("sem_historico"), QStringLiteral("nenhuma"), std::nullopt,
                QStringLiteral("Cliente nunca negociou.")};
    if (compras == 1)
        return {QStringLiteral("insuficiente"), QStringLiteral("nenhuma"), std::nullopt,
                QStringLiteral("Historico insuficiente para estimar o ritmo de visitas.")};
    const double reference = usual && *usual > 0 ? *usual : 1.0;
    const double ratio = static_cast<double>(dias) / reference;
    FornecedorComportamentoClassificacao out;
    out.confiabilidade = compras >= 8   ? QStringLiteral("alta")
                         : compras >= 4 ? QStringLiteral("media")
                                        : QStringLiteral("baixa");
    out.indiceComportamental = std::round(ratio * 10000.0) / 10000.0;
    if (ratio <= 1.2) {
        out.status = QStringLiteral("normal");
        out.alerta =
            QStringLiteral("Dentro do ritmo usual de entrega de materiais (media dos ultimos 30 dias).");
    } else if (ratio > 1.2 && ratio <= 1.8) {
        out.status = QStringLiteral("atencao");
        out.alerta = QStringLiteral("Esta demorando um pouco mais que o ritmo medio dos ultimos 30 dias.");
    } else {
        // Above 1.8, or a ratio that is not a number.
        out.status = QStringLiteral("risco");
        out.alerta = QStringLiteral(
            "Ritmo bem abaixo do usual deste fornecedor (comparado a media dos ultimos 30 dias). Vale "
            "acompanhar a proxima entrega de materiais.");
    }
    return out;
}

JsonObject FornecedorComportamentoCalculator::refreshStale(const JsonObject& row) {
    return refreshStale(row, Clock::instance().now());
}

JsonObject FornecedorComportamentoCalculator::refreshStale(const JsonObject& row, const QDateTime& nowAny) {
    const QDateTime now = nowAny.toLocalTime();
    return fornecedor_calc_detail::refreshStaleAt(
        row, now, fornecedor_calc_detail::localIsoWithMillis(now).toStdString());
}

JsonObject fornecedor_calc_detail::refreshStaleAt(const JsonObject& row, const QDateTime& now,
                                                  const std::string& calculatedAt) {
    using Calculator = FornecedorComportamentoCalculator;
    JsonObject copy = row;
    if (!copy.json().is_object()) copy = JsonObject();
    const qint64 compras = Calculator::asInt(row.variant({"qtdComprasAnalisadas", "qtd_compras_analisadas"}));
    const std::optional<QDateTime> last =
        Calculator::parseDate(row.variant({"ultimaCompra", "ultima_compra"}));
    qint64 dias = Calculator::asInt(row.variant({"diasSemNegociar", "dias_sem_negociar"}));
    if (last) {
        // The calendar day as the text held it (in UTC when it carried a zone), counted from
        // that day's local midnight.
        const QDate day = last->timeSpec() == Qt::LocalTime ? last->date() : last->toUTC().date();
        const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
        const qint64 ms = midnight.msecsTo(now);
        dias = ms / 86'400'000;  // truncated toward zero
        if (dias < 0) dias = 0;
    }
    std::optional<double> usual = Calculator::asDouble(row.variant({"freqMediaDias", "freq_media_dias"}));
    if (!usual) usual = Calculator::asDouble(row.variant({"freqMedianaDias", "freq_mediana_dias"}));
    const FornecedorComportamentoClassificacao result = Calculator::classify(dias, usual, compras);

    Json& out = copy.json();
    out["diasSemNegociar"] = dias;
    out["dias_sem_negociar"] = dias;
    out["status"] = result.status.toStdString();
    out["confiabilidade"] = result.confiabilidade.toStdString();
    out["alerta"] = result.alerta.toStdString();
    if (result.indiceComportamental) {
        out["indiceComportamental"] = *result.indiceComportamental;
        out["indice_comportamental"] = *result.indiceComportamental;
    } else {
        out["indiceComportamental"] = nullptr;
        out["indice_comportamental"] = nullptr;
    }
    out["calculadoLocalEm"] = calculatedAt;
    return copy;
}

QList<JsonObject> FornecedorComportamentoCalculator::refreshLista(const QList<JsonObject>& rows) {
    const QDateTime now = Clock::instance().now().toLocalTime();
    // One moment for the whole list: its text is written once, not once a row.
    const std::string stamp = fornecedor_calc_detail::localIsoWithMillis(now).toStdString();
    QList<JsonObject> out;
    out.reserve(rows.size());
    for (const JsonObject& row : rows) out.append(fornecedor_calc_detail::refreshStaleAt(row, now, stamp));
    return out;
}

FornecedorComportamentoResumo FornecedorComportamentoCalculator::resumoOf(const QList<JsonObject>& rows) {
    FornecedorComportamentoResumo r;
    for (const JsonObject& row : rows) {
        const QVariant v = row.variant("status");
        const QString s =
            (!v.isValid() || v.isNull()) ? QString() : fornecedor_calc_detail::variantText(v).toLower();
        if (s == QLatin1String("normal"))
            ++r.normal;
        else if (s == QLatin1String("atencao"))
            ++r.atencao;
        else if (s == QLatin1String("risco"))
            ++r.risco;
        else if (s == QLatin1String("insuficiente"))
            ++r.insuficiente;
        else
            ++r.semHistorico;
    }
    r.total = static_cast<int>(rows.size());
    return r;
}

qint64 FornecedorComportamentoCalculator::asInt(const QVariant& value) {
    if (fornecedor_calc_detail::isWholeType(value)) return value.toLongLong();
    if (fornecedor_calc_detail::isRealType(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return static_cast<qint64>(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = fornecedor_calc_detail::variantText(value).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<double> FornecedorComportamentoCalculator::asDouble(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (fornecedor_calc_detail::isWholeType(value) || fornecedor_calc_detail::isRealType(value))
        return value.toDouble();
    QString text = fornecedor_calc_detail::variantText(value).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

std::optional<QDateTime> FornecedorComportamentoCalculator::parseDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    const QString text = fornecedor_calc_detail::variantText(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return parseIsoDateTime(text);
}

}  // namespace vk
