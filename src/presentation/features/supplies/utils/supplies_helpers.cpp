#include "presentation/features/supplies/utils/supplies_helpers.h"

#include "core/json/json_readers.h"
#include "core/theme/monochrome_theme.h"
#include "core/theme/resolved_theme.h"
#include "presentation/features/finance/utils/finance_palette.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace supplies_helpers_detail {

const Json* memberOf(const JsonObject& record, const char* key) {
    const Json& object = record.json();
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString textOf(const Json* value) {
    return value ? json::textForm(*value) : QString();
}

std::optional<qint64> wholeNumber(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number_unsigned()) return static_cast<qint64>(value->get<quint64>());
    bool ok = false;
    const qint64 parsed = json::textForm(*value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(opacity);
    return color;
}

FinancePalette paletteOf(const ResolvedTheme& theme) {
    return FinancePalette::of(theme);
}

}  // namespace supplies_helpers_detail

bool suppliesTabsCompact(int windowWidth) {
    return windowWidth < 600;
}

QString formatSuppliesMoeda(double amount) {
    return QStringLiteral("R$ ") +
           QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatSuppliesQuantidade(double quantity) {
    if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::fabs(quantity) < 9e15)
        return QString::number(static_cast<qint64>(quantity));
    return QString::number(quantity, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString rotuloUnidadeSuprimentos(const std::optional<QString>& unit) {
    static const QRegularExpression bareNumber(QStringLiteral("^\\d+([.,]\\d+)?$"));
    const QString trimmed = unit.value_or(QString()).trimmed();
    if (trimmed.isEmpty() || bareNumber.match(trimmed).hasMatch()) return QStringLiteral("un");
    return trimmed.toUpper();
}

// In the normal look the cards stand on the finance panels: their main text takes the panel's
// text colour (white on the dark navy), so the light look stays readable too.
QColor suppliesCardPrimaryText(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.onSurface;
    return supplies_helpers_detail::paletteOf(theme).text;
}

QColor suppliesCardSecondaryText(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.onSurfaceVariant;
    return supplies_helpers_detail::withAlpha(supplies_helpers_detail::paletteOf(theme).text, 0.82);
}

QColor suppliesValueAccent(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.onSurface;
    // The light red of the dark look; a deeper red keeps its contrast on the light panels.
    return FinancePalette::isDark(theme) ? QColor::fromRgba(0xFFFF5252) : QColor::fromRgba(0xFFC62828);
}

QColor suppliesCardBorder(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.outlineVariant;
    return supplies_helpers_detail::withAlpha(supplies_helpers_detail::paletteOf(theme).text, 0.45);
}

QColor suppliesAvatarBackground(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme))
        return supplies_helpers_detail::withAlpha(theme.colors.onSurface, 0.12);
    return supplies_helpers_detail::withAlpha(supplies_helpers_detail::paletteOf(theme).text, 0.14);
}

QColor suppliesChipBackground(const ResolvedTheme& theme, const QColor& color) {
    if (MonochromeVisual::isMonochromeVisual(theme))
        return supplies_helpers_detail::withAlpha(theme.colors.onSurface, 0.10);
    return supplies_helpers_detail::withAlpha(color, 0.15);
}

QColor suppliesTipoColor(const ResolvedTheme& theme, const QString& origem) {
    QColor color = QColor::fromRgba(0xFF2196F3);
    if (origem == QLatin1String("EPI_FUNCIONARIO"))
        color = QColor::fromRgba(0xFFFF9800);
    else if (origem == QLatin1String("AJUSTE"))
        color = QColor::fromRgba(0xFF9C27B0);
    return MonochromeVisual::monoStatusColor(theme, color);
}

// --- Expense records --------------------------------------------------------------------

QString suppliesTextOf(const JsonObject& record, const char* key) {
    return supplies_helpers_detail::textOf(supplies_helpers_detail::memberOf(record, key));
}

std::optional<qint64> suppliesWholeNumber(const JsonObject& record, const char* key) {
    return supplies_helpers_detail::wholeNumber(supplies_helpers_detail::memberOf(record, key));
}

bool despesaRecorrente(const JsonObject& despesa) {
    namespace d = supplies_helpers_detail;
    if (const Json* flag = d::memberOf(despesa, "recorrente")) {
        if (flag->is_boolean() && flag->get<bool>()) return true;
        if (flag->is_number() && flag->get<double>() == 1.0) return true;
        if (flag->is_string()) {
            const QString text = toQString(flag->get<std::string>());
            if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t"))
                return true;
        }
    }
    const Json* id = d::memberOf(despesa, "recorrente_id");
    if (!id) id = d::memberOf(despesa, "recorrenteId");
    if (id && !d::textOf(id).trimmed().isEmpty()) return true;
    return suppliesTextOf(despesa, "observacao").contains(QLatin1String("recorrente"), Qt::CaseInsensitive);
}

std::optional<qint64> diaRecorrenciaDespesa(const JsonObject& despesa) {
    namespace d = supplies_helpers_detail;
    const Json* value = d::memberOf(despesa, "dia_recorrencia");
    if (!value) value = d::memberOf(despesa, "diaRecorrencia");
    if (value) {
        if (value->is_number_integer() || value->is_number_unsigned()) return d::wholeNumber(value);
        if (const std::optional<qint64> day = d::wholeNumber(value); day && *day >= 1 && *day <= 31)
            return day;
    }
    static const QRegularExpression inNote(QStringLiteral("recorrente:?\\s*(?:todo\\s+dia\\s+)?(\\d{1,2})"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only a note that says "recorrente" can hold the day (most notes do not: the pattern is
    // not run on them).
    const QString note = suppliesTextOf(despesa, "observacao");
    if (!note.contains(QLatin1String("recorrente"), Qt::CaseInsensitive)) return std::nullopt;
    const QRegularExpressionMatch match = inNote.match(note);
    if (match.hasMatch()) return match.captured(1).toLongLong();
    return std::nullopt;
}

QString nomeExibicaoDespesa(const JsonObject& despesa, const QString& itemNome) {
    QString text = suppliesTextOf(despesa, "observacao").trimmed();
    const qsizetype recurring = text.indexOf(QStringLiteral(" • Recorrente"));
    if (recurring > 0) text = text.left(recurring).trimmed();
    const qsizetype separator = text.indexOf(QStringLiteral(" • "));
    if (separator > 0) text = text.left(separator).trimmed();
    if (despesaRecorrente(despesa) && !text.isEmpty()) return text;
    if (!itemNome.isEmpty()) return itemNome;
    if (!text.isEmpty()) return text;
    return QStringLiteral("Despesa #") + suppliesTextOf(despesa, "id");
}

std::optional<QString> categoriaNomeDespesa(const JsonObject& despesa, const QList<JsonObject>& categorias,
                                            const std::optional<QString>& preferido) {
    if (preferido && !preferido->trimmed().isEmpty()) return preferido->trimmed();
    const std::optional<qint64> id = suppliesWholeNumber(despesa, "categoria_id");
    if (!id) return std::nullopt;
    for (const JsonObject& categoria : categorias) {
        if (suppliesWholeNumber(categoria, "id") != id) continue;
        const QString nome = suppliesTextOf(categoria, "nome").trimmed();
        if (nome.isEmpty()) return std::nullopt;
        return nome;
    }
    return std::nullopt;
}

double valorTotalDespesa(const JsonObject& despesa) {
    const Json* value = supplies_helpers_detail::memberOf(despesa, "valor_total");
    return value && value->is_number() ? value->get<double>() : 0.0;
}

double numeroItemDespesa(const JsonObject& item, const char* key) {
    const Json* value = supplies_helpers_detail::memberOf(item, key);
    if (!value) return 0.0;
    if (value->is_number()) return value->get<double>();
    bool ok = false;
    const double parsed = json::textForm(*value).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0.0;
}

QList<JsonObject> itensDespesa(const JsonObject& despesa) {
    return despesa.list("itens");
}

// --- Withdrawal records -----------------------------------------------------------------

QString crachaRetirada(const JsonObject& movimento) {
    for (const char* key : {"matricula_ponto", "funcionario_matricula", "cracha"})
        if (const Json* value = supplies_helpers_detail::memberOf(movimento, key))
            return supplies_helpers_detail::textOf(value).trimmed();
    return QString();
}

QString destinatarioRetirada(const JsonObject& movimento) {
    const QString nome = suppliesTextOf(movimento, "funcionario_nome").trimmed();
    if (!nome.isEmpty()) return nome;
    return suppliesTextOf(movimento, "usuario_login").trimmed();
}

}  // namespace vk
