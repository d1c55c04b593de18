#include "domain/entities/ponto_data_hora.h"

#include "core/time/api_date_time.h"

#include <QRegularExpression>

namespace vk {

namespace ponto_data_hora_detail {

// The year the text opens with: its first four characters when they are digits and the run of
// digits there is four long (a dash or "T" follows) or eight long (a compact date); none for a
// sign, a shorter or a longer run.
std::optional<int> anoEscrito(const QString& text) {
    qsizetype run = 0;
    while (run < text.size() && text.at(run) >= QLatin1Char('0') && text.at(run) <= QLatin1Char('9')) ++run;
    if (run != 4 && run != 8) return std::nullopt;
    return QStringView(text).left(4).toInt();
}

// The reading kept only when both the written year and the date it gives are real.
std::optional<QDateTime> comAnoReal(const QString& text, std::optional<QDateTime> when) {
    if (!when || !when->isValid()) return std::nullopt;
    const std::optional<int> ano = anoEscrito(text);
    if (!ano || !PontoDataHora::anoReal(*ano) || !PontoDataHora::anoReal(when->date().year()))
        return std::nullopt;
    return when;
}

}  // namespace ponto_data_hora_detail

std::optional<QDateTime> PontoDataHora::parseRegistro(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) return std::nullopt;
        QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
        if (!anoReal(local.date().year())) return std::nullopt;
        return local;
    }
    return parseRegistro(value.toString());
}

std::optional<QDateTime> PontoDataHora::parseRegistro(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    if (parsed->timeSpec() == Qt::LocalTime) return ponto_data_hora_detail::comAnoReal(text, parsed);
    return ponto_data_hora_detail::comAnoReal(text, parsed->toLocalTime());
}

std::optional<PontoDataHoraLeitor::Leitura> PontoDataHoraLeitor::lerRegistro(const QVariant& value) {
    // PontoDataHora::parseRegistro, step for step.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        std::optional<QDateTime> at = PontoDataHora::parseRegistro(value);
        if (!at) return std::nullopt;
        const qint64 epochMs = at->toMSecsSinceEpoch();
        return Leitura{*std::move(at), epochMs};
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    std::optional<ApiDateTimeReader::Reading> parsed = m_iso.readIsoDateTime(text);
    if (!parsed || !parsed->at.isValid()) return std::nullopt;
    if (parsed->at.timeSpec() == Qt::LocalTime) {
        std::optional<QDateTime> at = ponto_data_hora_detail::comAnoReal(text, std::move(parsed->at));
        if (!at) return std::nullopt;
        return Leitura{*std::move(at), parsed->epochMs};
    }
    std::optional<QDateTime> at = ponto_data_hora_detail::comAnoReal(text, parsed->at.toLocalTime());
    if (!at) return std::nullopt;
    const qint64 epochMs = at->toMSecsSinceEpoch();
    return Leitura{*std::move(at), epochMs};
}

std::optional<QDateTime> PontoDataHora::parseAfd(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    static const QRegularExpression compactOffset(QStringLiteral("([+-])(\\d{2})(\\d{2})$"));
    QString iso = text;
    const QRegularExpressionMatch m = compactOffset.match(iso);
    if (m.hasMatch())
        iso = iso.left(m.capturedStart()) + m.captured(1) + m.captured(2) + QLatin1Char(':') + m.captured(3);
    const std::optional<QDateTime> parsed = parseIsoDateTime(iso);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    static const QRegularExpression zeroOffset(QStringLiteral("([+-]00:?00|Z)$"));
    namespace d = ponto_data_hora_detail;
    if (zeroOffset.match(text).hasMatch())
        return d::comAnoReal(text, QDateTime(parsed->date(), parsed->time(), Qt::LocalTime));
    if (parsed->timeSpec() == Qt::LocalTime) return d::comAnoReal(text, parsed);
    return d::comAnoReal(text, parsed->toLocalTime());
}

}  // namespace vk
