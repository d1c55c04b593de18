#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace vk {

class JsonObject;

// The server's verdict on one audited material. It only tints a row whose stock is negative.
enum class InventoryAuditStatus { ok, negative, possibleRelated, highSurplus };

enum class InventoryAuditSortOrder { nameAsc, negativeStock };

// The kinds of stock movement the audit tells apart. `todos` stands for all of them; a movement
// is always one of the other five.
enum class AuditMovementKind { todos, compra, venda, ajusteEntrada, ajusteSaida, outro };

// What the screens show of a movement kind (kept apart from the kinds themselves).
struct AuditMovementKindUi {
    static QString label(AuditMovementKind kind);
    static QColor color(AuditMovementKind kind);
    // The six kinds in the order the chips show them.
    static const QList<AuditMovementKind>& filterValues();
};

// One material of the audit answer ("materiais"), as the server computed it.
struct InventoryAuditItem {
    qint64 materialId = 0;
    QString codigo;
    QString material;
    double estoqueAtual = 0.0;
    double saldoCalculado = 0.0;
    double diferenca = 0.0;
    double totalCompras = 0.0;
    double totalVendas = 0.0;
    double totalAjusteEntrada = 0.0;
    double totalAjusteSaida = 0.0;
    double totalOutrosEntrada = 0.0;
    double totalOutrosSaida = 0.0;
    InventoryAuditStatus status = InventoryAuditStatus::ok;

    static InventoryAuditItem fromMap(const JsonObject& map);

    // "Cobre (A1)", or the name alone without a code.
    QString displayName() const;
    // Below -0.0001: a stock of -0.00005 is rounding, not a hole.
    bool isNegative() const;
    // Whether the material had movements of that kind (always true for `todos`).
    bool hasKind(AuditMovementKind kind) const;

    bool operator==(const InventoryAuditItem&) const = default;
};

// The answer's "resumo": the two badges.
struct InventoryAuditSummary {
    int materiaisNegativos = 0;
    // The date of "ultimoAjusteRealizadoEm" as written (no zone conversion); none when it is
    // missing or not ISO 8601.
    std::optional<QDate> ultimoAjuste;

    static InventoryAuditSummary fromMap(const JsonObject& resumo);
    QString negativesLabel() const { return QString::number(materiaisNegativos); }
    // "04/03/2025", or "Sem registro".
    QString lastAdjustmentLabel() const;

    bool operator==(const InventoryAuditSummary&) const = default;
};

// One audit answer read once (a read that failed never reaches it).
struct InventoryAuditAnswer {
    QList<InventoryAuditItem> items;
    InventoryAuditSummary summary;

    static InventoryAuditAnswer read(const JsonObject& answer);
};

// One stock movement of a material ("movimentacoes").
struct InventoryAuditMovement {
    QString tipo;
    double quantidade = 0.0;
    QString origem;
    QString referenciaId;
    QString usuario;
    std::optional<QDateTime> data;
    double saldoAposMovimentacao = 0.0;
    // Trimmed and lower-cased.
    QString classificacao;

    using NumberReader = double (*)(const QVariant&);
    static InventoryAuditMovement fromMap(const JsonObject& map, NumberReader toDouble = nullptr);

    // The server's classification when it gives a known one; else adjustments, then purchases
    // and sales from orders, else `outro`.
    AuditMovementKind kind() const;
    bool isEntrada() const;
    bool isSaida() const;
    QString origemLabel() const;
    QString referenceLabel() const;
    QString userLabel() const;
    // The date in "dd/MM/yyyy HH:mm", or "-".
    QString dateLabel() const;

    bool operator==(const InventoryAuditMovement&) const = default;
};

// The pure rules of the audit tab and of a material's movement history.
namespace inventory_audit {

inline constexpr int kAuditLimit = 2000;
inline constexpr int kMovementsLimit = 1500;
inline constexpr int kNarrowWidth = 720;

// A number; a text with "," read as "." (so "12,5" is 12.5 and "1.234,5" reads as nothing); 0
// when it does not read.
double toDouble(const QVariant& value);
// An integer; a real truncated toward zero; a text holding an integer ("12.0" and "abc" are 0).
qint64 toInt(const QVariant& value);
// pt_BR grouping, at most three decimals: 1234.5 is "1.234,5".
QString formatQuantity(double value);
// The narrow layout: below 720 logical pixels.
bool auditoriaEhMobile(int width);

InventoryAuditStatus statusFromApi(const QString& text);
// The fill of a negative-stock row (the status colour at 12 %).
QColor statusTint(InventoryAuditStatus status);
QString sortOrderLabel(InventoryAuditSortOrder order);

// Filtered by the search text (name or code) and the kind, then sorted, on a copy.
QList<InventoryAuditItem> displayedItems(const QList<InventoryAuditItem>& items, const QString& search,
                                         AuditMovementKind kind, InventoryAuditSortOrder order);

// A picked range as the audited period: the first day from 00:00:00, the last up to 23:59:59.
std::pair<QDateTime, QDateTime> periodOfRange(QDate first, QDate last);
// The dates the range picker offers: 1 January five years back to 31 December next year.
std::pair<QDate, QDate> pickerBounds(QDate today);
// "01/03/2025 até 31/03/2025", or `whole` when either end is missing.
QString periodLabel(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                    const QString& whole);

// The movements that pass the kind and the period, in the server's order. Once a period is set
// an undated movement is hidden.
QList<InventoryAuditMovement> filtered(const QList<InventoryAuditMovement>& movements, AuditMovementKind kind,
                                       const std::optional<QDateTime>& start,
                                       const std::optional<QDateTime>& end);
// The quantities of that kind, signs kept; 0 when none.
double sumByKind(const QList<InventoryAuditMovement>& movements, AuditMovementKind kind);

// Above 0.0001 in absolute value.
bool isNonZero(double value);

}  // namespace inventory_audit

}  // namespace vk
