#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/materials/controller/material_price_rules.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

class MaterialsController;
class SalesLocalDataSource;

// The catalogue price dialogs; each answers what was typed when "Salvar" closed it (its own
// checks passed), none when it was cancelled.
class CataloguePricePrompts {
  public:
    virtual ~CataloguePricePrompts() = default;
    // "Editar valor de venda".
    virtual QCoro::Task<std::optional<QString>> editSalePrice(MaterialItem material, double referencePurchase,
                                                              double currentSale) = 0;
    // "Alterar preços": purchase and sale texts.
    virtual QCoro::Task<std::optional<std::pair<QString, QString>>> alterPrices(MaterialItem material,
                                                                                double startPurchase,
                                                                                double startSale) = 0;
    // "Editar venda": every row with its typed text.
    virtual QCoro::Task<std::optional<QList<CataloguePriceChecks::SaleRow>>> editSalePrices(
        QList<CataloguePriceChecks::SaleRow> rows) = 0;
    virtual QCoro::Task<void> showSummary(QList<MaterialPriceChange> changes, QString title) = 0;
    virtual void showMessage(const QString& text) = 0;
};

// Edits the catalogue prices of the materials screen: one material's sale price, its purchase
// and sale price, or the sale prices of many. Every save goes to the server one material at a
// time; the list shows an accepted price at once, then everything is reloaded and summarised.
class CataloguePriceEditor : public QObject {
    Q_OBJECT
  public:
    CataloguePriceEditor(SalesLocalDataSource& dataSource, MaterialsController& screen,
                         CataloguePricePrompts& prompts, QObject* parent = nullptr);

    OwnedTask<void> editDatabasePrice(MaterialItem material);
    OwnedTask<void> showAlterPricesDialog(MaterialItem material);
    OwnedTask<void> openEditSaleFromMaterials();
    // The summary, or "Nenhum preço foi alterado." for an empty list.
    OwnedTask<void> showPriceChangesSummary(QList<MaterialPriceChange> changes, QString title);

    // "Editar venda" rows: what the search shows (else everything), by name ignoring case.
    QList<CataloguePriceChecks::SaleRow> bulkRows() const;

  private:
    // The tables again (which selects "Padrão") with their prices over the list.
    OwnedTask<void> reloadTables();

    SalesLocalDataSource& m_dataSource;
    MaterialsController& m_screen;
    CataloguePricePrompts& m_prompts;
};

}  // namespace vk
