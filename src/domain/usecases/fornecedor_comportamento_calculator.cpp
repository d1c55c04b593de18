/*
 * Recomputes, for supplier rows held as JSON, how many days have passed since the last purchase
 * and how that compares with the usual interval, then writes the resulting status, reliability,
 * alert and index back into a copy of the row. refreshStale and refreshLista both build a Moment
 * and hand it to refreshStaleAt, which reads the members, calls classify and stores the result.
 * The Moment fixes one "now" and caches parsed dates, so the rows of a list are measured against
 * the same instant. resumoOf then counts rows by their stored status, so it reflects a refresh
 * only when given the refreshed rows.
 */
#include "domain/usecases/fornecedor_comportamento_calculator.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <string_view>

namespace vk {

namespace fornecedor_calc_detail {

// A missing or null value turns into the word "null", not an empty string. parseDate and resumoOf
// therefore test for null before calling it, while asInt relies on "null" failing to parse as a
// number, which gives 0.
QString variantText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// Types listed here are read by asInt straight as integers; a type in neither this list nor
// isRealType goes through its text instead.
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

// The text carries no zone suffix, so whoever reads it back has to take it as local time.
QString localIsoWithMillis(const QDateTime& now) {
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// What the rows of one list share: the moment, its text, and what was worked out for the dates
// met so far (a list of 2,000 suppliers holds a few hundred days; each local midnight asked the
// time zone, a file read by the C library, again for every row).
struct Moment {
    Moment(const QDateTime& localNow, std::string stamp)
        : now(localNow), nowMs(localNow.toMSecsSinceEpoch()), calculatedAt(std::move(stamp)) {}

    // The calendar day of the last purchase as its text held it (in UTC when it carried a zone).
    std::optional<QDate> dayOf(const QVariant& value) {
        // Only text values are cached, under their exact untrimmed text; a value of another type
        // is parsed on each call.
        if (value.typeId() != QMetaType::QString)
            return dayOfDate(FornecedorComportamentoCalculator::parseDate(value));
        const QString text = value.toString();
        const auto it = days.constFind(text);
        // A stored nullopt is a hit too, so a text that gives no date is parsed only once per
        // Moment.
        if (it != days.constEnd()) return *it;
        const std::optional<QDate> day = dayOfDate(FornecedorComportamentoCalculator::parseDate(value));
        days.insert(text, day);
        return day;
    }

    static std::optional<QDate> dayOfDate(const std::optional<QDateTime>& last) {
        if (!last) return std::nullopt;
        // A local time keeps its own calendar day, while other time specs are converted to UTC
        // first. A value of 23:30 at offset -03:00 is 02:30 UTC, so it yields the following day.
        return last->timeSpec() == Qt::LocalTime ? last->date() : last->toUTC().date();
    }

    // QDateTime::msecsTo from that day's local midnight to now (0 when either is not valid).
    qint64 msecsFromMidnight(const QDate& day) {
        // Keyed by Julian day number, so different texts that fall on the same day share one
        // midnight.
        auto it = midnights.constFind(day.toJulianDay());
        if (it == midnights.constEnd()) {
            const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
            it = midnights.insert(day.toJulianDay(), midnight.isValid()
                                                         ? std::optional<qint64>(midnight.toMSecsSinceEpoch())
                                                         : std::nullopt);
        }
        // The result is negative for a day after today; the caller clamps it.
        return *it && now.isValid() ? nowMs - **it : 0;
    }

    QDateTime now;
    qint64 nowMs = 0;
    std::string calculatedAt;
    QHash<QString, std::optional<QDate>> days;
    QHash<qint64, std::optional<qint64>> midnights;
};

// The row refreshed at the moment.
JsonObject refreshStaleAt(const JsonObject& row, Moment& moment);

}  // namespace fornecedor_calc_detail

// The purchase count decides first: below 1 there is no history, and exactly 1 gives no interval
// to compare, so both return with no index. From 2 purchases on, the status comes from dias
// divided by the usual interval. With 10 days, a usual interval of 7 and 5 purchases, the ratio is
// 1.4286: status atencao, reliability media.
FornecedorComportamentoClassificacao FornecedorComportamentoCalculator::classify(qint64 dias,
                                                                                 std::optional<double> usual,
                                                                                 qint64 compras) {
    if (compras < 1)
        return {QStringLiteral("sem_historico"), QStringLiteral("nenhuma"), std::nullopt,
                QStringLiteral("Cliente nunca negociou.")};
    if (compras == 1)
        return {QStringLiteral("insuficiente"), QStringLiteral("nenhuma"), std::nullopt,
                QStringLiteral("Historico insuficiente para estimar o ritmo de visitas.")};
    // A missing, zero or negative interval is replaced by 1 day, which avoids dividing by zero and
    // makes the ratio equal to dias.
    const double reference = usual && *usual > 0 ? *usual : 1.0;
    const double ratio = static_cast<double>(dias) / reference;
    FornecedorComportamentoClassificacao out;
    out.confiabilidade = compras >= 8   ? QStringLiteral("alta")
                         : compras >= 4 ? QStringLiteral("media")
                                        : QStringLiteral("baixa");
    // Only the stored index is rounded to four decimals; the thresholds below test the unrounded
    // ratio. A ratio of 1.20001 is stored as 1.2 and still classed as atencao.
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

// The moment is made local before its text and milliseconds are taken, so a caller may pass a time
// in any zone.
JsonObject FornecedorComportamentoCalculator::refreshStale(const JsonObject& row, const QDateTime& nowAny) {
    const QDateTime now = nowAny.toLocalTime();
    fornecedor_calc_detail::Moment moment(now, fornecedor_calc_detail::localIsoWithMillis(now).toStdString());
    return fornecedor_calc_detail::refreshStaleAt(row, moment);
}

// Works on a copy, leaving the caller's row untouched, in three steps: locate the known members,
// compute from them, then write. Members it does not know are kept as they are. The Moment is
// changed along the way, as its caches fill up.
JsonObject fornecedor_calc_detail::refreshStaleAt(const JsonObject& row, Moment& moment) {
    using Calculator = FornecedorComportamentoCalculator;
    JsonObject copy = row;
    // A row that is not an object is replaced by an empty one, so the pointer taken next is not
    // null. Such a row ends up as sem_historico with 0 days.
    if (!copy.json().is_object()) copy = JsonObject();
    Json::object_t& out = *copy.json().get_ptr<Json::object_t*>();
    // Room for the members written below, made before any of them is pointed at.
    out.reserve(out.size() + 8);

    // Every member read or written, found in one walk over the row: a row's keys are unique,
    // so the member met is the one a lookup by name finds. Read: present and not null.
    enum class Slot {
        compras,
        comprasSnake,
        ultima,
        ultimaSnake,
        dias,
        diasSnake,
        media,
        mediaSnake,
        mediana,
        medianaSnake,
        status,
        confiabilidade,
        alerta,
        indice,
        indiceSnake,
        calculado
    };
    // This count holds only while calculado is the last enumerator.
    constexpr int slotCount = static_cast<int>(Slot::calculado) + 1;
    // Indexed by Slot, so the names must stay in the order of the enumerators; a swapped pair
    // would read and overwrite the wrong member.
    static constexpr std::string_view kNames[slotCount] = {"qtdComprasAnalisadas",
                                                           "qtd_compras_analisadas",
                                                           "ultimaCompra",
                                                           "ultima_compra",
                                                           "diasSemNegociar",
                                                           "dias_sem_negociar",
                                                           "freqMediaDias",
                                                           "freq_media_dias",
                                                           "freqMedianaDias",
                                                           "freq_mediana_dias",
                                                           "status",
                                                           "confiabilidade",
                                                           "alerta",
                                                           "indiceComportamental",
                                                           "indice_comportamental",
                                                           "calculadoLocalEm"};
    // Pointers into the object's own storage, null for a member the row lacks. They stay valid
    // because at most 8 members are appended below, the number reserved above; a ninth put for a
    // new name needs a larger reserve.
    Json* found[slotCount] = {};
    for (auto& member : out) {
        const std::string_view key = member.first;
        for (int slot = 0; slot < slotCount; ++slot) {
            if (key.size() == kNames[slot].size() && key == kNames[slot]) {
                found[slot] = &member.second;
                break;
            }
        }
    }
    // JsonObject::variant: the first spelling present and not null.
    const auto read = [&found](Slot firstSpelling, Slot secondSpelling) {
        const Json* first = found[static_cast<int>(firstSpelling)];
        // The camelCase spelling wins when both hold a value; a null there falls through to the
        // snake_case one.
        const Json* value = first && !first->is_null() ? first : found[static_cast<int>(secondSpelling)];
        return value && !value->is_null() ? json::toVariant(*value) : QVariant();
    };

    const qint64 compras = Calculator::asInt(read(Slot::compras, Slot::comprasSnake));
    const std::optional<QDate> day = moment.dayOf(read(Slot::ultima, Slot::ultimaSnake));
    // The stored day count matters only when the row has no readable last purchase date; otherwise
    // it is overwritten below.
    qint64 dias = Calculator::asInt(read(Slot::dias, Slot::diasSnake));
    if (day) {
        // Counted from that day's local midnight.
        const qint64 ms = moment.msecsFromMidnight(*day);
        // Whole days since midnight of the purchase day: a purchase on the 1st, seen on the 4th at
        // 09:00, is 81 hours, hence 3 days. The hour of the purchase plays no part.
        dias = ms / 86'400'000;  // truncated toward zero
        // A purchase dated after today counts as 0 days.
        if (dias < 0) dias = 0;
    }
    std::optional<double> usual = Calculator::asDouble(read(Slot::media, Slot::mediaSnake));
    // The median stands in only when no average could be read. An average of 0 is kept, and
    // classify then uses 1 day.
    if (!usual) usual = Calculator::asDouble(read(Slot::mediana, Slot::medianaSnake));
    const FornecedorComportamentoClassificacao result = Calculator::classify(dias, usual, compras);

    // Each member replaced where it stands, else appended, in this order, as operator[] writes it.
    const auto put = [&out, &found](Slot slot, Json value) {
        // found is not updated after an append, so each slot must be put only once; a second put
        // of an absent member would append a duplicate key.
        if (Json* member = found[static_cast<int>(slot)]) {
            *member = std::move(value);
            return;
        }
        out.emplace_back(std::string(kNames[static_cast<int>(slot)]), std::move(value));
    };
    // Both spellings are written with the same value, so a reader of either one sees the fresh
    // figure.
    put(Slot::dias, dias);
    put(Slot::diasSnake, dias);
    put(Slot::status, result.status.toStdString());
    put(Slot::confiabilidade, result.confiabilidade.toStdString());
    put(Slot::alerta, result.alerta.toStdString());
    if (result.indiceComportamental) {
        put(Slot::indice, *result.indiceComportamental);
        put(Slot::indiceSnake, *result.indiceComportamental);
    } else {
        // Null is written explicitly, otherwise an index left from an earlier refresh would remain
        // beside a status that has none.
        put(Slot::indice, nullptr);
        put(Slot::indiceSnake, nullptr);
    }
    put(Slot::calculado, moment.calculatedAt);
    return copy;
}

// Returns the rows in their input order, one output per input. Sharing the Moment also keeps a
// list refreshed around midnight from mixing two different days.
QList<JsonObject> FornecedorComportamentoCalculator::refreshLista(const QList<JsonObject>& rows) {
    const QDateTime now = Clock::instance().now().toLocalTime();
    // One moment for the whole list: its text is written once, not once a row.
    fornecedor_calc_detail::Moment moment(now, fornecedor_calc_detail::localIsoWithMillis(now).toStdString());
    QList<JsonObject> out;
    out.reserve(rows.size());
    for (const JsonObject& row : rows) out.append(fornecedor_calc_detail::refreshStaleAt(row, moment));
    return out;
}

// Counts the stored status without recomputing it, ignoring letter case.
FornecedorComportamentoResumo FornecedorComportamentoCalculator::resumoOf(const QList<JsonObject>& rows) {
    FornecedorComportamentoResumo r;
    for (const JsonObject& row : rows) {
        // A text status (what refreshLista writes) read as it is; any other value as a Qt value.
        const Json* status = json::firstPresent(row.json(), {"status"});
        QString s;
        // Reads the string in place, which skips the conversion to a QVariant for the usual case.
        if (status && status->is_string()) {
            s = toQString(status->get_ref<const std::string&>()).toLower();
        } else {
            const QVariant v = row.variant("status");
            s = (!v.isValid() || v.isNull()) ? QString() : fornecedor_calc_detail::variantText(v).toLower();
        }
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
    // Each row raises exactly one counter, with a missing or unknown status falling to
    // semHistorico, so the five counters add up to total.
    r.total = static_cast<int>(rows.size());
    return r;
}

qint64 FornecedorComportamentoCalculator::asInt(const QVariant& value) {
    if (fornecedor_calc_detail::isWholeType(value)) return value.toLongLong();
    if (fornecedor_calc_detail::isRealType(value)) {
        const double d = value.toDouble();
        // Casting a double outside the qint64 range is undefined behaviour; 9.2e18 sits just under
        // the maximum of about 9.223e18. NaN and infinities are caught here too.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return static_cast<qint64>(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = fornecedor_calc_detail::variantText(value).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<double> FornecedorComportamentoCalculator::asDouble(const QVariant& value) {
    return json::readNumberVariant(value);
}

// Gives nullopt for null, blank text or an invalid QDateTime, which makes refreshStaleAt fall back
// to the stored day count. A valid QDateTime is returned with its time spec intact, which
// dayOfDate depends on.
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
