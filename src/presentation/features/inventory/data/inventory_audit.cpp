#include "presentation/features/inventory/data/inventory_audit.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace inventory_audit_detail {

// A value in its text form, not trimmed; empty when absent or null.
QString textForm(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    return value.toString();
}

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

bool nameBefore(const InventoryAuditItem& a, const InventoryAuditItem& b) {
    // Code unit order of the lower-cased names: accented first letters come after "z".
    return a.material.toLower() < b.material.toLower();
}

}  // namespace inventory_audit_detail

// --- Kinds ----------------------------------------------------------------------------------------

QString AuditMovementKindUi::label(AuditMovementKind kind) {
    switch (kind) {
        case AuditMovementKind::todos:
            return QStringLiteral("Todos");
        case AuditMovementKind::compra:
            return QStringLiteral("Compra");
        case AuditMovementKind::venda:
            return QStringLiteral("Venda");
        case AuditMovementKind::ajusteEntrada:
            return QStringLiteral("Ajuste (+)");
        case AuditMovementKind::ajusteSaida:
            return QStringLiteral("Ajuste (-)");
        case AuditMovementKind::outro:
            return QStringLiteral("Outros");
    }
    return {};
}

QColor AuditMovementKindUi::color(AuditMovementKind kind) {
    switch (kind) {
        case AuditMovementKind::todos:
            return QColor(0xFF455A64u);
        case AuditMovementKind::compra:
            return QColor(0xFF388E3Cu);
        case AuditMovementKind::venda:
            return QColor(0xFFD32F2Fu);
        case AuditMovementKind::ajusteEntrada:
            return QColor(0xFF00796Bu);
        case AuditMovementKind::ajusteSaida:
            return QColor(0xFFEF6C00u);
        case AuditMovementKind::outro:
            return QColor(0xFF546E7Au);
    }
    return {};
}

const QList<AuditMovementKind>& AuditMovementKindUi::filterValues() {
    static const QList<AuditMovementKind> kinds{AuditMovementKind::todos,         AuditMovementKind::compra,
                                                AuditMovementKind::venda,         AuditMovementKind::ajusteEntrada,
                                                AuditMovementKind::ajusteSaida, AuditMovementKind::outro};
    return kinds;
}

// --- Items ----------------------------------------------------------------------------------------

InventoryAuditItem InventoryAuditItem::fromMap(const JsonObject& map) {
    namespace a = inventory_audit;
    InventoryAuditItem item;
    item.materialId = a::toInt(map.variant("materialId"));
    item.codigo = inventory_audit_detail::textForm(map.variant("codigo"));
    const QVariant name = map.variant("material");
    item.material = name.isValid() && !name.isNull() ? name.toString() : QStringLiteral("Sem nome");
    item.estoqueAtual = a::toDouble(map.variant("estoqueAtual"));
    item.saldoCalculado = a::toDouble(map.variant("saldoCalculado"));
    item.diferenca = a::toDouble(map.variant("diferenca"));
    item.totalCompras = a::toDouble(map.variant("totalCompras"));
    item.totalVendas = a::toDouble(map.variant("totalVendas"));
    item.totalAjusteEntrada = a::toDouble(map.variant("totalAjusteEntrada"));
    item.totalAjusteSaida = a::toDouble(map.variant("totalAjusteSaida"));
    item.totalOutrosEntrada = a::toDouble(map.variant("totalOutrosEntrada"));
    item.totalOutrosSaida = a::toDouble(map.variant("totalOutrosSaida"));
    item.status = a::statusFromApi(inventory_audit_detail::textForm(map.variant("status")));
    return item;
}

QString InventoryAuditItem::displayName() const {
    if (codigo.isEmpty()) return material;
    return material + QStringLiteral(" (") + codigo + QLatin1Char(')');
}

bool InventoryAuditItem::isNegative() const {
    return estoqueAtual < -0.0001;
}

bool InventoryAuditItem::hasKind(AuditMovementKind kind) const {
    using inventory_audit::isNonZero;
    switch (kind) {
        case AuditMovementKind::todos:
            return true;
        case AuditMovementKind::compra:
            return isNonZero(totalCompras);
        case AuditMovementKind::venda:
            return isNonZero(totalVendas);
        case AuditMovementKind::ajusteEntrada:
            return isNonZero(totalAjusteEntrada);
        case AuditMovementKind::ajusteSaida:
            return isNonZero(totalAjusteSaida);
        case AuditMovementKind::outro:
            return isNonZero(totalOutrosEntrada) || isNonZero(totalOutrosSaida);
    }
    return true;
}

// --- Summary and answer ---------------------------------------------------------------------------

InventoryAuditSummary InventoryAuditSummary::fromMap(const JsonObject& resumo) {
    InventoryAuditSummary summary;
    summary.materiaisNegativos = static_cast<int>(inventory_audit::toInt(resumo.variant("materiaisNegativos")));
    const QString last = inventory_audit_detail::textForm(resumo.variant("ultimoAjusteRealizadoEm")).trimmed();
    if (!last.isEmpty())
        if (const std::optional<QDateTime> at = parseIsoDateTime(last)) summary.ultimoAjuste = at->date();
    return summary;
}

QString InventoryAuditSummary::lastAdjustmentLabel() const {
    return ultimoAjuste ? fmt::date(*ultimoAjuste) : QStringLiteral("Sem registro");
}

InventoryAuditAnswer InventoryAuditAnswer::read(const JsonObject& answer) {
    InventoryAuditAnswer out;
    for (const JsonObject& entry : answer.list("materiais")) out.items.append(InventoryAuditItem::fromMap(entry));
    out.summary = InventoryAuditSummary::fromMap(answer.object("resumo"));
    // The data source's stand-in for a failed request is read-only and lists nothing.
    out.failed = answer.boolean("somenteLeitura") && out.items.isEmpty();
    return out;
}

// --- Movements ------------------------------------------------------------------------------------

InventoryAuditMovement InventoryAuditMovement::fromMap(const JsonObject& map, NumberReader toDouble) {
    namespace d = inventory_audit_detail;
    const NumberReader number = toDouble ? toDouble : &inventory_audit::toDouble;
    InventoryAuditMovement m;
    m.tipo = d::textForm(map.variant("tipo"));
    m.quantidade = number(map.variant("quantidade"));
    m.origem = d::textForm(map.variant("origem"));
    m.referenciaId = d::textForm(map.variant("referenciaId"));
    m.usuario = d::textForm(map.variant("usuario"));
    m.data = parseApiDateTime(map.variant("data"));
    m.saldoAposMovimentacao = number(map.variant("saldoAposMovimentacao"));
    m.classificacao = d::textForm(map.variant("classificacao")).trimmed().toLower();
    return m;
}

bool InventoryAuditMovement::isEntrada() const {
    const QString type = tipo.trimmed().toLower();
    return type.startsWith(QStringLiteral("entrada")) || type == QStringLiteral("ajuste_entrada");
}

bool InventoryAuditMovement::isSaida() const {
    const QString type = tipo.trimmed().toLower();
    return type.startsWith(QStringLiteral("saida")) || type.startsWith(QStringLiteral("saída")) ||
           type == QStringLiteral("ajuste_saida");
}

AuditMovementKind InventoryAuditMovement::kind() const {
    if (classificacao == QStringLiteral("compra")) return AuditMovementKind::compra;
    if (classificacao == QStringLiteral("venda")) return AuditMovementKind::venda;
    if (classificacao == QStringLiteral("ajuste_entrada")) return AuditMovementKind::ajusteEntrada;
    if (classificacao == QStringLiteral("ajuste_saida")) return AuditMovementKind::ajusteSaida;
    if (classificacao == QStringLiteral("outro")) return AuditMovementKind::outro;

    const QString origin = origem.trimmed().toLower();
    const QString type = tipo.trimmed().toLower();
    if (origin.contains(QStringLiteral("ajuste")) || origin.contains(QStringLiteral("inventario")) ||
        origin.contains(QStringLiteral("inventário")) || type == QStringLiteral("ajuste_entrada") ||
        type == QStringLiteral("ajuste_saida"))
        return isSaida() ? AuditMovementKind::ajusteSaida : AuditMovementKind::ajusteEntrada;

    static const QStringList purchases{QStringLiteral("compra"), QStringLiteral("pedido_compra"),
                                       QStringLiteral("reconstrucao_compra")};
    if ((purchases.contains(origin) || type == QStringLiteral("entrada_compra")) && !isSaida())
        return AuditMovementKind::compra;

    static const QStringList sales{QStringLiteral("venda"), QStringLiteral("pedido_venda"),
                                   QStringLiteral("venda_sem_estoque"), QStringLiteral("venda_recuperado"),
                                   QStringLiteral("reconstrucao_venda")};
    if (sales.contains(origin) || type == QStringLiteral("saida_venda"))
        return isEntrada() ? AuditMovementKind::outro : AuditMovementKind::venda;

    return AuditMovementKind::outro;
}

QString InventoryAuditMovement::origemLabel() const {
    const QString trimmed = origem.trimmed();
    const QString origin = trimmed.toLower();
    if (origin.isEmpty()) return QStringLiteral("Movimentação");
    if (origin == QStringLiteral("inventario_inicial") || origin == QStringLiteral("saldo_inicial"))
        return QStringLiteral("Saldo inicial");
    if (origin == QStringLiteral("reconstrucao_compra") || origin == QStringLiteral("pedido_compra") ||
        origin == QStringLiteral("compra"))
        return QStringLiteral("Compra");
    if (origin == QStringLiteral("reconstrucao_venda") || origin == QStringLiteral("pedido_venda") ||
        origin == QStringLiteral("venda") || origin == QStringLiteral("venda_sem_estoque") ||
        origin == QStringLiteral("venda_recuperado"))
        return QStringLiteral("Venda");
    if (origin.contains(QStringLiteral("ajuste")) || origin.contains(QStringLiteral("inventario")))
        return QStringLiteral("Ajuste");
    if (origin == QStringLiteral("transferencia") || origin == QStringLiteral("transferência"))
        return QStringLiteral("Transferência");
    return trimmed;
}

QString InventoryAuditMovement::referenceLabel() const {
    return referenciaId.trimmed().isEmpty() ? QStringLiteral("-") : referenciaId;
}

QString InventoryAuditMovement::userLabel() const {
    return usuario.trimmed().isEmpty() ? QStringLiteral("-") : usuario;
}

QString InventoryAuditMovement::dateLabel() const {
    return data ? fmt::dateTime(*data) : QStringLiteral("-");
}

// --- Rules ----------------------------------------------------------------------------------------

namespace inventory_audit {

double toDouble(const QVariant& value) {
    return parseNumeric(value);
}

qint64 toInt(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (inventory_audit_detail::isNumber(value)) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double v = value.toDouble();
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
            return static_cast<qint64>(std::trunc(v));
        }
        return value.toLongLong();
    }
    return json::parseIntText(value.toString());
}

QString formatQuantity(double value) {
    return fmt::compactNumber(value, 3);
}

bool auditoriaEhMobile(int width) {
    return width < kNarrowWidth;
}

InventoryAuditStatus statusFromApi(const QString& text) {
    const QString status = text.trimmed().toUpper();
    if (status == QStringLiteral("ESTOQUE_NEGATIVO")) return InventoryAuditStatus::negative;
    if (status == QStringLiteral("POSSIVEL_MATERIAL_RELACIONADO")) return InventoryAuditStatus::possibleRelated;
    if (status == QStringLiteral("SOBRA_ELEVADA")) return InventoryAuditStatus::highSurplus;
    return InventoryAuditStatus::ok;
}

QColor statusTint(InventoryAuditStatus status) {
    QColor c;
    switch (status) {
        case InventoryAuditStatus::ok:
            c = QColor(0xFF4CAF50u);
            break;
        case InventoryAuditStatus::negative:
            c = QColor(0xFFF44336u);
            break;
        case InventoryAuditStatus::possibleRelated:
            c = QColor(0xFF2196F3u);
            break;
        case InventoryAuditStatus::highSurplus:
            c = QColor(0xFFFFC107u);
            break;
    }
    c.setAlphaF(0.12f);
    return c;
}

QString sortOrderLabel(InventoryAuditSortOrder order) {
    return order == InventoryAuditSortOrder::nameAsc ? QStringLiteral("Nome (A–Z)")
                                                     : QStringLiteral("Estoque negativo");
}

QList<InventoryAuditItem> displayedItems(const QList<InventoryAuditItem>& items, const QString& search,
                                         AuditMovementKind kind, InventoryAuditSortOrder order) {
    const QString query = search.trimmed().toLower();
    QList<InventoryAuditItem> out;
    out.reserve(items.size());
    for (const InventoryAuditItem& item : items) {
        if (!query.isEmpty() && !item.material.toLower().contains(query) && !item.codigo.toLower().contains(query))
            continue;
        if (!item.hasKind(kind)) continue;
        out.append(item);
    }
    if (order == InventoryAuditSortOrder::nameAsc) {
        std::stable_sort(out.begin(), out.end(), inventory_audit_detail::nameBefore);
    } else {
        std::stable_sort(out.begin(), out.end(), [](const InventoryAuditItem& a, const InventoryAuditItem& b) {
            if (a.estoqueAtual != b.estoqueAtual) return a.estoqueAtual < b.estoqueAtual;
            return inventory_audit_detail::nameBefore(a, b);
        });
    }
    return out;
}

std::pair<QDateTime, QDateTime> periodOfRange(QDate first, QDate last) {
    return {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

std::pair<QDate, QDate> pickerBounds(QDate today) {
    return {QDate(today.year() - 5, 1, 1), QDate(today.year() + 1, 12, 31)};
}

QString periodLabel(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                    const QString& whole) {
    if (!start || !end) return whole;
    return fmt::date(start->date()) + QStringLiteral(" até ") + fmt::date(end->date());
}

QList<InventoryAuditMovement> filtered(const QList<InventoryAuditMovement>& movements, AuditMovementKind kind,
                                       const std::optional<QDateTime>& start,
                                       const std::optional<QDateTime>& end) {
    QList<InventoryAuditMovement> out;
    const bool period = start || end;
    for (const InventoryAuditMovement& m : movements) {
        if (kind != AuditMovementKind::todos && m.kind() != kind) continue;
        if (period && !m.data) continue;
        if (start && m.data && *m.data < *start) continue;
        if (end && m.data && *m.data > *end) continue;
        out.append(m);
    }
    return out;
}

double sumByKind(const QList<InventoryAuditMovement>& movements, AuditMovementKind kind) {
    double sum = 0.0;
    for (const InventoryAuditMovement& m : movements)
        if (m.kind() == kind) sum += m.quantidade;
    return sum;
}

bool isNonZero(double value) {
    return std::fabs(value) > 0.0001;
}

}  // namespace inventory_audit

}  // namespace vk
