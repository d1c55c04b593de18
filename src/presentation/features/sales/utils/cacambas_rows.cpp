/*
 * Turns loosely typed server values into ids, numbers, dates, colours and display text. The scalar
 * readers come first: toText brings a value to trimmed text, and the number and date readers build
 * on it, so nulls and blanks are settled early. The row functions then choose a key and pass its
 * value to those readers. A value that does not read ends as 0, an empty optional, a placeholder
 * or its own text, not as an exception raised here. No state is kept between calls besides the
 * constant palette.
 */
#include "presentation/features/sales/utils/cacambas_rows.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace vk::cacambas {

namespace cacambas_rows_detail {

// A bool is not listed, so toInt reads one through its text form.
bool ehInteiro(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool ehReal(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

qint64 arredondadoPositivo(double value) {
    if (!std::isfinite(value) || value > 9.0e18) return 0;
    const qint64 rounded = std::llround(value);
    return rounded >= 1 ? rounded : 0;
}

std::optional<QDateTime> lerIso(const QString& text) {
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid()) return dt;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // startOfDay gives the first moment that exists on that date in local time, which is not 00:00
    // where the clocks change at midnight.
    if (date.isValid()) return date.startOfDay();
    return std::nullopt;
}

std::optional<int> lerInteiro(const QString& text) {
    bool ok = false;
    // Base 10, so "08" reads as 8. Stray letters or an overflow clear ok and give nothing.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace cacambas_rows_detail

const QList<Cor>& paletaCores() {
    static const QList<Cor> cores = {0xFFFF6D00u, 0xFFE53935u, 0xFF43A047u, 0xFF1E88E5u, 0xFF8E24AAu,
                                     0xFFFDD835u, 0xFF00ACC1u, 0xFF6D4C41u, 0xFF3949ABu, 0xFFD81B60u};
    // Built once on the first call, so the returned reference stays valid between calls.
    return cores;
}

QString toText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    if (cacambas_rows_detail::ehReal(value)) {
        // The shortest precision asks for the fewest digits that still read back as the same
        // double. taraParaCampo relies on the decimal point written here.
        return fmt::pointDecimal(value.toDouble(), QLocale::FloatingPointShortest);
    }
    return value.toString().trimmed();
}

QString taraParaCampo(const QVariant& value) {
    QString text = toText(value);
    // The type of the original value decides, not its text: a double 450.125 becomes "450,125",
    // but a tare that arrived as the text "1.250" keeps its point.
    if (cacambas_rows_detail::ehReal(value)) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

qint64 toInt(const QVariant& value) {
    using namespace cacambas_rows_detail;
    if (!value.isValid() || value.isNull()) return 0;
    if (ehInteiro(value)) {
        const qint64 v = value.toLongLong();
        return v > 0 ? v : 0;
    }
    if (ehReal(value)) return arredondadoPositivo(value.toDouble());
    const QString text = toText(value);
    if (text.isEmpty()) return 0;
    bool ok = false;
    // Integer reading goes first so that a long id keeps all its digits, since a double is exact
    // only up to 2^53. "12" ends here; "12.0" goes on to the number reading below.
    const qint64 asInt = text.toLongLong(&ok);
    if (ok) return asInt > 0 ? asInt : 0;
    return arredondadoPositivo(json::readNumberText(text).value_or(0.0));
}

std::optional<double> toDouble(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (cacambas_rows_detail::ehReal(value) || cacambas_rows_detail::ehInteiro(value)) {
        const double v = value.toDouble();
        // Zero and negatives are kept, unlike in toInt, because a coordinate may be either. NaN
        // and infinity count as no value.
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    // Coordinates above all: in the point notation, so "-23.550" is -23.55 and never grouped.
    return json::readPointDecimal(toText(value));
}

qint64 firstPositiveInt(const JsonObject& row, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // A null, zero, negative or unreadable value does not end the search: with "alocacao_id" 0
        // and "id" 7 the result is 7.
        const qint64 v = toInt(row.variant(key));
        if (v > 0) return v;
    }
    return 0;
}

qint64 idAlocacaoDaLinha(const JsonObject& row) {
    // The generic "id" stands last, so a row carrying both keys gives its allocation id.
    return firstPositiveInt(row, {"alocacao_id", "alocacaoId", "id_alocacao", "id"});
}

qint64 idCacambaDaLinha(const JsonObject& row) {
    return firstPositiveInt(row, {"cacamba_id", "id"});
}

Cor corMarcadorDaLinha(const JsonObject& row, const QMap<qint64, Cor>& cores) {
    const qint64 id = idCacambaDaLinha(row);
    if (id < 1) return kCorPadrao;
    // An id without an entry in the map gets the same default colour as a row without an id.
    return cores.value(id, kCorPadrao);
}

std::optional<QDateTime> parseDateFlexible(const QString& raw) {
    using namespace cacambas_rows_detail;
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (auto iso = lerIso(text)) return iso;
    // Works on a copy, because the slashed form below still needs the blank to part date from
    // time. "2025-03-05 09:07" is tried as "2025-03-05T09:07".
    if (auto iso = lerIso(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')))) return iso;
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList dmy = pieces.value(0).split(QLatin1Char('/'));
    // "05/03/2025 09:07" gets here as the pieces "05/03/2025" and "09:07", and its date splits
    // into day 5, month 3 and year 2025.
    if (dmy.size() != 3) return std::nullopt;
    const std::optional<int> day = lerInteiro(dmy[0]);
    const std::optional<int> month = lerInteiro(dmy[1]);
    const std::optional<int> year = lerInteiro(dmy[2]);
    if (!day || !month || !year) return std::nullopt;
    int hour = 0;
    int minute = 0;
    if (pieces.size() >= 2) {
        const QStringList hm = pieces[1].split(QLatin1Char(':'));
        // The time is optional: without exactly two parts midnight stands, and a part that is not
        // a number counts as 0.
        if (hm.size() == 2) {
            hour = lerInteiro(hm[0]).value_or(0);
            minute = lerInteiro(hm[1]).value_or(0);
        }
    }
    const QDate date(*year, *month, *day);
    const QTime time(hour, minute);
    // QDate and QTime do not roll over, so "31/02/2025" or an hour of 25 rejects the whole text
    // instead of shifting to another day.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

std::optional<QDateTime> parseDateTimeAny(const QVariant& value) {
    const QString text = toText(value);
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> dt = parseDateFlexible(text);
    if (!dt) return std::nullopt;
    // An ISO text may carry "Z" or an offset, so it is brought to local time here. The slashed
    // form is local already.
    return dt->toLocalTime();
}

QString formatDateTime(const QVariant& value) {
    const QString text = toText(value);
    if (text.isEmpty()) return QStringLiteral("-");
    // Only the ISO forms are reformatted. A text already in the slashed form fails both attempts
    // and comes back as it is, so "05/03/2025" gains no "00:00".
    std::optional<QDateTime> dt = cacambas_rows_detail::lerIso(text);
    if (!dt) dt = cacambas_rows_detail::lerIso(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')));
    if (!dt) return text;
    return dt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString formatDateTimeCurto(const QVariant& value) {
    // The slashed form is read here, unlike in formatDateTime, so "05/03/2025 09:07" becomes
    // "05/03 09:07".
    const std::optional<QDateTime> dt = parseDateFlexible(toText(value));
    if (!dt) return QStringLiteral("-");
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .toString(dt->toLocalTime(), QStringLiteral("dd/MM HH:mm"));
}

bool ehAlocacaoFinalizada(const JsonObject& row) {
    // Any non-blank finish date is enough. It is not parsed, and it outweighs whatever the status
    // says.
    if (!toText(row.variant("data_finalizacao")).isEmpty()) return true;
    const QString status = toText(row.variant("status")).toLower();
    return status == QLatin1String("finalizada") || status == QLatin1String("finalizado");
}

QList<JsonObject> cacambasFinalizadas(const QList<JsonObject>& historico) {
    QList<JsonObject> out;
    for (const JsonObject& row : historico)
        if (ehAlocacaoFinalizada(row)) out.append(row);
    return out;
}

QString statusDaCacamba(const JsonObject& row) {
    const QString status = toText(row.variant("status")).toLower();
    return status.isEmpty() ? QStringLiteral("disponivel") : status;
}

bool cacambaTravada(const JsonObject& row) {
    // Read through toInt, so an id sent as the text "12" locks the skip just as the number does,
    // while null or 0 does not.
    return toInt(row.variant("alocacao_id")) >= 1;
}

}  // namespace vk::cacambas
