/*
 * Turns the server's stock audit answer and a material's movements into plain value structs, then
 * classifies, filters, sorts, sums and labels them for display. Data enters through the fromMap
 * and read functions, which replace missing fields with defaults, so later steps work on complete
 * values. Materials then go to displayedItems, which relies on hasKind and the totals the server
 * sent. Movements go to filtered and sumByKind, which both rely on kind() to derive a category
 * from the texts of the movement. Nothing here changes its input or keeps state between calls;
 * results are new values, apart from one constant list of kinds.
 */
#include "presentation/features/inventory/data/inventory_audit.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace vk {

namespace inventory_audit_detail {

// A value in its text form, not trimmed; empty when absent or null.
QString textForm(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    return value.toString();
}

// A bool or a text does not count as a number here, so toInt reads such a value through its text
// form instead.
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
    // Reached only with a value outside the enumerators; the label is then empty.
    return {};
}

QColor AuditMovementKindUi::color(AuditMovementKind kind) {
    switch (kind) {
        case AuditMovementKind::todos:
            // The constants are written 0xAARRGGBB, but this QColor constructor ignores the alpha
            // byte and yields an opaque colour.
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
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QList<AuditMovementKind> kinds{
        AuditMovementKind::todos,         AuditMovementKind::compra,      AuditMovementKind::venda,
        AuditMovementKind::ajusteEntrada, AuditMovementKind::ajusteSaida, AuditMovementKind::outro};
    return kinds;
}

// --- Items ----------------------------------------------------------------------------------------

InventoryAuditItem InventoryAuditItem::fromMap(const JsonObject& map) {
    namespace a = inventory_audit;
    InventoryAuditItem item;
    item.materialId = a::toInt(map.variant("materialId"));
    item.codigo = inventory_audit_detail::textForm(map.variant("codigo"));
    // The fallback name covers an absent or null value only; an empty text stays empty. Search and
    // sorting then use the fallback like a real name, so such a material is found by "sem nome"
    // and sorts under "s".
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
    // A missing or unknown status ends up as ok, because statusFromApi receives an empty text and
    // matches nothing.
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

// Decides from the totals in the audit answer, without looking at single movements, so it works
// before any history has been read.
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
            // The two directions are tested apart: added together, 5 and -5 would cancel out and
            // hide the material.
            return isNonZero(totalOutrosEntrada) || isNonZero(totalOutrosSaida);
    }
    return true;
}

// --- Summary and answer ---------------------------------------------------------------------------

InventoryAuditSummary InventoryAuditSummary::fromMap(const JsonObject& resumo) {
    InventoryAuditSummary summary;
    summary.materiaisNegativos =
        static_cast<int>(inventory_audit::toInt(resumo.variant("materiaisNegativos")));
    const QString last =
        inventory_audit_detail::textForm(resumo.variant("ultimoAjusteRealizadoEm")).trimmed();
    // The parse is tried only on a text that is not blank, and a failed parse leaves the date
    // unset, which lastAdjustmentLabel shows as "Sem registro".
    if (!last.isEmpty())
        if (const std::optional<QDateTime> at = parseIsoDateTime(last)) summary.ultimoAjuste = at->date();
    return summary;
}

QString InventoryAuditSummary::lastAdjustmentLabel() const {
    return ultimoAjuste ? fmt::date(*ultimoAjuste) : QStringLiteral("Sem registro");
}

InventoryAuditAnswer InventoryAuditAnswer::read(const JsonObject& answer) {
    InventoryAuditAnswer out;
    // Items keep the order of the answer, which matters later: displayedItems uses it to break
    // ties.
    for (const JsonObject& entry : answer.list("materiais"))
        out.items.append(InventoryAuditItem::fromMap(entry));
    out.summary = InventoryAuditSummary::fromMap(answer.object("resumo"));
    return out;
}

// --- Movements ------------------------------------------------------------------------------------

InventoryAuditMovement InventoryAuditMovement::fromMap(const JsonObject& map, NumberReader toDouble) {
    namespace d = inventory_audit_detail;
    // A null reader selects the audit's own number rule. Whichever is chosen reads both the
    // quantity and the balance, so the two figures of a movement follow the same rule.
    const NumberReader number = toDouble ? toDouble : &inventory_audit::toDouble;
    InventoryAuditMovement m;
    m.tipo = d::textForm(map.variant("tipo"));
    m.quantidade = number(map.variant("quantidade"));
    m.origem = d::textForm(map.variant("origem"));
    m.referenciaId = d::textForm(map.variant("referenciaId"));
    m.usuario = d::textForm(map.variant("usuario"));
    m.data = parseApiDateTime(map.variant("data"));
    m.saldoAposMovimentacao = number(map.variant("saldoAposMovimentacao"));
    // Normalised once here so that kind() can compare it exactly. The type and origin are stored
    // as received, which is why the rules that read them trim and ignore case themselves.
    m.classificacao = d::textForm(map.variant("classificacao")).trimmed().toLower();
    return m;
}

// The rules below run for every movement on every rebuild (a list and five sums over up to
// 1,500 movements), so they compare without building lower-cased copies.
namespace inventory_audit_detail {

bool is(QStringView text, QLatin1StringView word) {
    return text.compare(word, Qt::CaseInsensitive) == 0;
}

bool has(QStringView text, QStringView word) {
    return text.contains(word, Qt::CaseInsensitive);
}

// The words are read as Latin-1, so they must be plain ASCII: an accented letter in UTF-8 source
// would become two characters and never match. Accented words are compared through u"" literals
// instead.
bool oneOf(QStringView text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (is(text, QLatin1StringView(w))) return true;
    return false;
}

}  // namespace inventory_audit_detail

// The prefix test accepts longer types such as "entrada_compra"; "ajuste_entrada" needs its own
// test because the direction comes last. A type can be neither entrada nor saida, but never both.
bool InventoryAuditMovement::isEntrada() const {
    const QStringView type = QStringView(tipo).trimmed();
    return type.startsWith(QLatin1StringView("entrada"), Qt::CaseInsensitive) ||
           inventory_audit_detail::is(type, QLatin1StringView("ajuste_entrada"));
}

bool InventoryAuditMovement::isSaida() const {
    const QStringView type = QStringView(tipo).trimmed();
    // Ignoring case does not ignore accents, so both spellings of the prefix are tested.
    return type.startsWith(QLatin1StringView("saida"), Qt::CaseInsensitive) ||
           type.startsWith(u"saída", Qt::CaseInsensitive) ||
           inventory_audit_detail::is(type, QLatin1StringView("ajuste_saida"));
}

AuditMovementKind InventoryAuditMovement::kind() const {
    namespace d = inventory_audit_detail;
    // An unknown classification is not an error; it falls through to the rules below. For example
    // "transferencia" with origin "venda" and type "saida" ends as venda.
    if (!classificacao.isEmpty()) {
        if (classificacao == QLatin1StringView("compra")) return AuditMovementKind::compra;
        if (classificacao == QLatin1StringView("venda")) return AuditMovementKind::venda;
        if (classificacao == QLatin1StringView("ajuste_entrada")) return AuditMovementKind::ajusteEntrada;
        if (classificacao == QLatin1StringView("ajuste_saida")) return AuditMovementKind::ajusteSaida;
        if (classificacao == QLatin1StringView("outro")) return AuditMovementKind::outro;
    }
    const QStringView origin = QStringView(origem).trimmed();
    const QStringView type = QStringView(tipo).trimmed();
    // Adjustments come first and match any origin containing the word, so "ajuste_venda" is an
    // adjustment and not a sale. Whatever is not a saida counts as an entrada, including a type
    // without direction: "inventario_inicial" with type "entrada" gives ajusteEntrada.
    if (d::has(origin, u"ajuste") || d::has(origin, u"inventario") || d::has(origin, u"inventário") ||
        d::oneOf(type, {"ajuste_entrada", "ajuste_saida"}))
        return isSaida() ? AuditMovementKind::ajusteSaida : AuditMovementKind::ajusteEntrada;
    // The inner parentheses make the direction test apply to both alternatives. Goods leaving
    // under a purchase origin are not a purchase: "pedido_compra" with type "saida" passes on and
    // ends as outro.
    if ((d::oneOf(origin, {"compra", "pedido_compra", "reconstrucao_compra"}) ||
         d::is(type, QLatin1StringView("entrada_compra"))) &&
        !isSaida())
        return AuditMovementKind::compra;
    // The mirror case: a sale origin with an incoming type, such as "pedido_venda" with "entrada",
    // is outro, so it does not enter the sum of sales. A type without direction still counts as a
    // sale.
    if (d::oneOf(origin,
                 {"venda", "pedido_venda", "venda_sem_estoque", "venda_recuperado", "reconstrucao_venda"}) ||
        d::is(type, QLatin1StringView("saida_venda")))
        return isEntrada() ? AuditMovementKind::outro : AuditMovementKind::venda;
    return AuditMovementKind::outro;
}

QString InventoryAuditMovement::origemLabel() const {
    const QString trimmed = origem.trimmed();
    const QString origin = trimmed.toLower();
    if (origin.isEmpty()) return QStringLiteral("Movimentação");
    // Must stay ahead of the "inventario" test further down, which would otherwise label
    // "inventario_inicial" as "Ajuste". This label follows the origin alone, so it can differ from
    // kind(), which treats that same origin as an adjustment.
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
    // An origin with no label of its own is shown with its original capitals, hence the separate
    // lower-cased copy for the comparisons.
    return trimmed;
}

QString InventoryAuditMovement::referenceLabel() const {
    // Trimming serves the test only: a blank reference becomes "-", any other is shown as stored.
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
            // Converting a double that does not fit in 64 bits is undefined behaviour in C++, so
            // the range is checked before the cast. The limit lies just under the largest qint64,
            // about 9.22e18; NaN and infinities also give 0.
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
            return static_cast<qint64>(std::trunc(v));
        }
        // Integer types skip the detour through double, which cannot hold every integer above 2^53
        // exactly.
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
    // Blanks and letter case are ignored, and a text that matches none of the names below is ok.
    const QString status = text.trimmed().toUpper();
    if (status == QStringLiteral("ESTOQUE_NEGATIVO")) return InventoryAuditStatus::negative;
    if (status == QStringLiteral("POSSIVEL_MATERIAL_RELACIONADO"))
        return InventoryAuditStatus::possibleRelated;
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
    // The colours above are opaque, so the transparency is applied once, after the choice.
    c.setAlphaF(0.12f);
    return c;
}

// Any order other than nameAsc takes the second label, matching the else branch of the sort in
// displayedItems.
QString sortOrderLabel(InventoryAuditSortOrder order) {
    return order == InventoryAuditSortOrder::nameAsc ? QStringLiteral("Nome (A–Z)")
                                                     : QStringLiteral("Estoque negativo");
}

QList<InventoryAuditItem> displayedItems(const QList<InventoryAuditItem>& items, const QString& search,
                                         AuditMovementKind kind, InventoryAuditSortOrder order) {
    const QString query = search.trimmed().toLower();
    // Each kept item with its lower-cased name, made once: the sort compares names n log n times.
    struct Kept {
        // Points into the caller's list, which outlives this vector, so sorting moves pointers and
        // names rather than whole items.
        const InventoryAuditItem* item;
        QString name;
    };
    std::vector<Kept> kept;
    kept.reserve(static_cast<std::size_t>(items.size()));
    for (const InventoryAuditItem& item : items) {
        // The kind is tested first because it compares numbers only and spares rejected items the
        // lower-casing.
        if (!item.hasKind(kind)) continue;
        QString name = item.material.toLower();
        // Name and code are searched separately, not as the joined display name: for "Cobre (A1)"
        // both "cob" and "a1" match, but "cobre (a1)" does not. An empty query keeps everything.
        if (!query.isEmpty() && !name.contains(query) && !item.codigo.toLower().contains(query)) continue;
        kept.push_back({&item, std::move(name)});
    }
    // Code unit order of the lower-cased names: accented first letters come after "z".
    if (order == InventoryAuditSortOrder::nameAsc) {
        // Stable, so materials with equal names stay in the order of the given list.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.name < b.name; });
    } else {
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            // Lowest stock first, so 3, -2, -5 becomes -5, -2, 3; materials with positive stock
            // stay in the list, after the negative ones. Names decide only between exactly equal
            // stocks.
            if (a.item->estoqueAtual != b.item->estoqueAtual)
                return a.item->estoqueAtual < b.item->estoqueAtual;
            return a.name < b.name;
        });
    }
    QList<InventoryAuditItem> out;
    out.reserve(static_cast<qsizetype>(kept.size()));
    // Items are copied only now, in their final order.
    for (const Kept& k : kept) out.append(*k.item);
    return out;
}

std::pair<QDateTime, QDateTime> periodOfRange(QDate first, QDate last) {
    // Both ends are in local time, as QDateTime assumes when no zone is given. The dates are not
    // reordered: with first after last, filtered() would let no movement through.
    return {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

std::pair<QDate, QDate> pickerBounds(QDate today) {
    // For any day in 2025 this gives 1 January 2020 to 31 December 2026.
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
        // One bound is enough to make a period, and then a movement without a date cannot be
        // placed inside it.
        if (period && !m.data) continue;
        // Both bounds are inclusive, and either works without the other: a movement exactly at the
        // start or the end is kept.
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
    // The margin absorbs the rounding left by floating-point sums: 0.1 + 0.2 - 0.3 is not exactly
    // 0 but counts as zero here. NaN also counts as zero, since the comparison is false.
    return std::fabs(value) > 0.0001;
}

}  // namespace inventory_audit

}  // namespace vk
