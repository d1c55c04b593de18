/*
 * Builds a ProductionState from one line of text, so a table row can describe a whole production
 * case. scenario() starts from a dismantling of material 10 at the custosPerda step and applies
 * the instructions from left to right, turning material codes into items through byCode(), which
 * searches catalogue(). The items are fresh copies on every call, so one scenario can alter its
 * prices without touching another.
 */
#pragma once

#include "presentation/features/inventory/state/production_state.h"

#include <QList>
#include <QString>
#include <QStringList>

// A small language for production scenarios, so the tables read as the yard would say them:
// "tipo=prensa;qty=100;bale=50;peso=95" or "qty=100;targets=20:60,30:30;destino=VENDIDA;recuperado=15".
namespace vk::production_test {

inline InventoryItem item(const QString& code, const QString& name, double quantity, double averageCost,
                          double salePrice) {
    InventoryItem i;
    i.code = code;
    i.name = name;
    i.unit = QStringLiteral("KG");
    i.quantity = quantity;
    i.averageCost = averageCost;
    i.salePrice = salePrice;
    return i;
}

// The stock the scenarios use: the origin 10 (100 kg, cost 2.00, sale 2.50) and five others.
inline QList<InventoryItem> catalogue() {
    return {item("10", "Cobre misto", 100, 2.0, 2.5),  item("20", "Cobre mel", 40, 2.8, 3.0),
            item("30", "Cobre limpo", 15, 3.5, 4.0),   item("40", "Sucata mista", 500, 0.5, 1.0),
            item("50", "Fardo de cobre", 0, 2.5, 3.5), item("60", "Fardo neutro", 0, 2.0, 2.5)};
}

inline InventoryItem byCode(const QString& code) {
    for (const InventoryItem& i : catalogue())
        if (i.code == code) return i;
    // An unlisted code still yields an item, with zero stock, cost and price: "99" becomes
    // "Material 99". A mistyped code in a table therefore shows up as zeros, not as a failure.
    return item(code, QStringLiteral("Material ") + code, 0, 0, 0);
}

// Applies "key=value" instructions, separated by ";", to a dismantling of origin 10.
inline ProductionState scenario(const QString& setup) {
    ProductionState s;
    s.tipo = ProducaoTipo::desmanche;
    s.step = WizardStep::custosPerda;
    s.origem = byCode(QStringLiteral("10"));
    bool zeroSale = false;
    for (const QString& part : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        // Takes everything after the first "=" untrimmed, while blanks around the key are dropped.
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("tipo"))
            s.tipo = value == QLatin1String("prensa") ? ProducaoTipo::prensa : ProducaoTipo::desmanche;
        else if (key == QLatin1String("origem"))
            s.origem = value.isEmpty() ? std::nullopt : std::optional<InventoryItem>(byCode(value));
        else if (key == QLatin1String("qty"))
            s.origemQuantidade = value;
        else if (key == QLatin1String("bale"))
            s.produtoPrensa = byCode(value);
        else if (key == QLatin1String("peso"))
            s.pesoFinal = value;
        else if (key == QLatin1String("targets"))
            for (const QString& t : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                s.targets.append(
                    {byCode(t.section(QLatin1Char(':'), 0, 0)), t.section(QLatin1Char(':'), 1).toDouble()});
        else if (key == QLatin1String("faltou"))
            s.faltouQuantidade = value;
        else if (key == QLatin1String("destino"))
            s.destinoPerda = value;
        else if (key == QLatin1String("recuperado"))
            s.valorRecuperado = value;
        else if (key == QLatin1String("reclass"))
            s.materialReclassificacao = byCode(value);
        else if (key == QLatin1String("custos"))
            for (const QString& c : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                s.custos.append({QStringLiteral("MAO_OBRA"), QString(), c.toDouble()});
        else if (key == QLatin1String("saida"))
            s.saidaSelecionada = byCode(value);
        else if (key == QLatin1String("saidaQty"))
            s.saidaQuantidade = value;
        else if (key == QLatin1String("zeroSale"))
            zeroSale = true;
    }
    // Applied after the loop so that zeroSale works wherever it stands in the text, even ahead of
    // the targets it has to reach.
    if (zeroSale) {
        if (s.origem) s.origem->salePrice = 0;
        if (s.produtoPrensa) s.produtoPrensa->salePrice = 0;
        if (s.materialReclassificacao) s.materialReclassificacao->salePrice = 0;
        for (TargetEntry& t : s.targets) t.item.salePrice = 0;
    }
    return s;
}

}  // namespace vk::production_test
