#pragma once

#include "domain/entities/material_item.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

// One line of a change summary: which material, "Compra" or "Venda", and the two prices.
struct MaterialPriceChange {
    QString label;  // the name, then " (code)" when the code is not blank
    QString kind;
    double oldPrice = 0.0;
    double newPrice = 0.0;

    static QString labelFor(const MaterialItem& material);
    bool operator==(const MaterialPriceChange&) const = default;
};

// The rules every price dialog of the materials screen shares.
struct MaterialPriceRules {
    MaterialPriceRules() = delete;

    static constexpr double kTolerance = 0.0001;

    // A purchase price above the sale price by more than the tolerance.
    static bool purchaseExceedsSale(double purchase, double sale) { return purchase > sale + kTolerance; }
    static bool changed(double before, double after);
    // A typed price as Brazil types it ("1.234,50", "12,5", "12.5"); none for a blank or
    // unreadable text, so each dialog puts its own fallback.
    static std::optional<double> read(const QString& text);
    static double readOr(const QString& text, double fallback) { return read(text).value_or(fallback); }
    // The field text of a price: two decimals with a point, empty for 0.
    static QString fieldText(double price);
    // "Atualização parcial: 3 sucesso(s), 2 falha(s)."
    static QString partialMessage(int successes, int failures);
    // "1 material" or "N materiais".
    static QString countChip(qsizetype changes);
};

}  // namespace vk

namespace vk {

// The checks of the catalogue price dialogs, so that each dialog only shows what they say.
struct CataloguePriceChecks {
    CataloguePriceChecks() = delete;

    static QString purchaseAboveSale() {
        return QStringLiteral("Valor de compra não pode ser maior que o valor de venda.");
    }

    // "Editar valor de venda": an unreadable text stands for the current sale price.
    static std::optional<QString> saleDialogError(const QString& text, double referencePurchase,
                                                  double currentSale);
    // Whether "Cancelar" must ask first: a blank text counts as 0 there.
    static bool saleDialogHasChanges(const QString& text, double currentSale);
    // "Alterar preços": an unreadable text stands for the field's starting value.
    static std::optional<QString> pricesDialogError(const QString& purchaseText, const QString& saleText,
                                                    double startPurchase, double startSale);
    static bool pricesDialogHasChanges(const QString& purchaseText, const QString& saleText,
                                       double startPurchase, double startSale);

    // One row of "Editar venda".
    struct SaleRow {
        MaterialItem material;
        double purchasePrice = 0.0;  // under the selected table
        QString text;                // what the field holds
        double value() const { return MaterialPriceRules::readOr(text, material.salePrice); }
        bool changed() const { return MaterialPriceRules::changed(material.salePrice, value()); }
    };
    // The field text a row starts with: "#,##0.00" in pt_BR, empty for 0.
    static QString bulkFieldText(double salePrice);
    // The first row that blocks "Salvar", as its message.
    static std::optional<QString> bulkError(const QList<SaleRow>& rows);
    static bool bulkHasChanges(const QList<SaleRow>& rows);
};

}  // namespace vk
