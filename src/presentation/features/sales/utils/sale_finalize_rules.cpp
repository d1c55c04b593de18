/*
 * Holds the checks and texts around finalizing a sale: price divergences, the checklist, a client
 * and supplier mix-up, stock shortages and the success messages. The functions take the trading
 * state or the server's answer and return values or text, leaving the caller to ask and to act.
 * Lines are compared with the catalogue sale price, without going through price tables. Stock
 * warnings are parsed into shortages first, and those are then turned into display text.
 */
#include "presentation/features/sales/utils/sale_finalize_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"
#include "presentation/features/sales/state/sales_state.h"

#include <cmath>

namespace vk::SaleFinalizeRules {

namespace sale_finalize_rules_detail {

// The sentence starts with a blank so it can be appended directly. For order 120, code "120" adds
// nothing, while " A7 " adds " Código legado: A7."
QString legacyCodeSentence(qint64 orderNumber, const std::optional<QString>& code) {
    const QString text = code.value_or(QString()).trimmed();
    if (text.isEmpty() || text == QString::number(orderNumber)) return QString();
    return QStringLiteral(" Código legado: ") + text + QLatin1Char('.');
}

// Going through text accepts both the number 12 and the string " 12 "; "12.5" or "abc" gives none
// instead of a rounded or zero id.
std::optional<qint64> integerFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace sale_finalize_rules_detail

std::optional<MaterialItem> resolveMaterialForSaleLine(const SalesState& state, const SaleLine& line) {
    // The id is tried first because it survives a renamed material; an id without a match falls
    // through to the name, ignoring case and outer blanks.
    if (line.materialId) {
        const QString id = QString::number(*line.materialId);
        for (const MaterialItem& m : state.materials)
            if (m.id.trimmed() == id) return m;
    }
    const QString name = line.material.trimmed().toLower();
    for (const MaterialItem& m : state.materials)
        if (m.name.trimmed().toLower() == name) return m;
    return std::nullopt;
}

QList<SalePriceDivergence> collectSalePriceDivergences(const SalesState& state) {
    QList<SalePriceDivergence> out;
    for (const SaleLine& line : state.sales) {
        const std::optional<MaterialItem> material = resolveMaterialForSaleLine(state, line);
        const double reference = material ? material->salePrice : 0.0;
        // A material outside the catalogue, or one without a sale price above 0, has nothing to
        // compare with, so its line is skipped rather than reported against 0.
        if (!(reference > 0)) continue;
        if (std::abs(line.unitPrice - reference) > kDivergenceTolerance)
            out.append(SalePriceDivergence{line.material, line.unitPrice, reference});
    }
    return out;
}

QStringList divergenceLines(const QList<SalePriceDivergence>& divergences,
                            const std::function<QString(double)>& money) {
    return priceDivergenceLines(divergences, money);
}

bool requiresSaleFinalizeChecklist(const SalesState& state, bool checklistEnabled) {
    if (!checklistEnabled) return false;
    const qsizetype lines = state.sales.size();
    const bool hasClient = !state.selectedClient.value_or(QString()).trimmed().isEmpty();
    // Six lines are enough alone; four or five need a selected client as well. A name made of
    // blanks does not count as a client.
    return lines >= 6 || (lines >= 4 && hasClient);
}

std::optional<QString> mixedCounterpartyMessage(const SalesState& state) {
    const QString client = state.selectedClient.value_or(QString()).trimmed();
    const QString supplier = state.selectedSupplier.value_or(QString()).trimmed();
    // The same name on both sides raises no question. The comparison is case-sensitive after
    // trimming, so "Ana" and "ana" do raise it.
    if (client.isEmpty() || supplier.isEmpty() || client == supplier) return std::nullopt;
    return QStringLiteral("Há um fornecedor selecionado no fluxo de compras: \"") + supplier +
           QStringLiteral("\". Deseja continuar a venda para o cliente \"") + client + QStringLiteral("\"?");
}

QList<SaleStockShortage> parseStockShortages(const QVariantMap& answer) {
    namespace d = sale_finalize_rules_detail;
    QList<SaleStockShortage> out;
    const QVariant warnings = answer.value(QStringLiteral("warnings"));
    // A missing or differently typed entry gives an empty list, which reads the same as an answer
    // without shortages.
    if (warnings.typeId() != QMetaType::QVariantList) return out;
    for (const QVariant& entry : warnings.toList()) {
        // An entry that is not a map is skipped without dropping the rest.
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap map = entry.toMap();
        SaleStockShortage s;
        const QVariant material = map.value(QStringLiteral("material"));
        s.material = material.isNull() ? QString() : material.toString().trimmed();
        if (s.material.isEmpty()) s.material = QStringLiteral("Material não identificado");
        // An unreadable quantity becomes 0 and the row is kept, so the material is still listed.
        s.missing = json::readNumberVariant(map.value(QStringLiteral("missing"))).value_or(0.0);
        // The presence of "material_id" decides, not its value: if it is there but null, the id is
        // none and "materialId" is not consulted.
        s.materialId = map.contains(QStringLiteral("material_id"))
                           ? d::integerFrom(map.value(QStringLiteral("material_id")))
                           : d::integerFrom(map.value(QStringLiteral("materialId")));
        out.append(s);
    }
    return out;
}

// One line per shortage in the given order, with two decimals; an empty list gives an empty
// string.
QString stockShortageText(const QList<SaleStockShortage>& shortages) {
    QStringList lines;
    for (const SaleStockShortage& s : shortages)
        lines.append(QStringLiteral("- ") + s.material + QStringLiteral(": falta ") +
                     fmt::number(s.missing, 2));
    return lines.join(QLatin1Char('\n'));
}

QString saleSuccessMessage(qint64 orderNumber, bool isPermuta,
                           const std::optional<QString>& authenticationCode) {
    QString message = QStringLiteral("Venda registrada com sucesso (pedido ") + QString::number(orderNumber) +
                      QStringLiteral(").");
    if (isPermuta) message += QStringLiteral(" Registrada como permuta no extrato do cliente.");
    // The legacy code sentence comes last, after the permuta note, and is empty when the code is
    // blank or equals the order number.
    message += sale_finalize_rules_detail::legacyCodeSentence(orderNumber, authenticationCode);
    return message;
}

QString saleRetrySuccessMessage(qint64 orderNumber, const std::optional<QString>& authenticationCode) {
    return QStringLiteral("Venda registrada com sucesso (pedido ") + QString::number(orderNumber) +
           QStringLiteral("). Estoque pode ter ficado negativo para os materiais sem saldo.") +
           sale_finalize_rules_detail::legacyCodeSentence(orderNumber, authenticationCode);
}

}  // namespace vk::SaleFinalizeRules
