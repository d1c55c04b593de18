#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/materials/controller/material_price_rules.h"
#include "utils/ordered_map.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

class CataloguePriceEditor;
class MaterialsController;
class SalesLocalDataSource;
struct PriceTableItem;

// One material's price field in a table editor or the new-table screen.
struct PriceTableRow {
    MaterialItem material;
    QString key;            // the material key the price is saved under
    double startPrice = 0;  // the price the row was loaded with, unrounded
    QString startText;      // what the field showed at first
    QString text;           // what it holds now

    bool touched() const { return text != startText; }
};

// What the table editor shows, and what the user left in it when "Salvar" closed it.
struct PriceTableEditorInput {
    QString tableName;
    std::optional<QColor> initialColor;
    std::optional<QColor> selectedColor;
    QList<PriceTableRow> rows;
    // "Padrão": the prices are the catalogue's and may not pass the sale prices.
    bool catalogue = false;
};

// What the editor gives back: a price per row and the chosen colour (none for no colour).
struct PriceTableEditResult {
    OrderedMap<double> prices;
    std::optional<QColor> color;
};

// The colours a table editor paints itself with, from the table's colour.
struct PriceTableTint {
    QColor base;
    QColor background;
    QColor border;
    QColor nameLine;
    QColor text;    // on the background
    QColor onBase;  // on a button filled with the base
};

// The rules of the table editors, so that each dialog only shows what they say.
struct PriceTableChecks {
    PriceTableChecks() = delete;

    // The twenty swatches, the transparent one first.
    static const QList<QColor>& palette();
    // A colour that exists and is not almost transparent.
    static bool isUsable(const std::optional<QColor>& color);
    static std::optional<QColor> usableOrNone(const std::optional<QColor>& color);
    // None differs from any colour; two colours differ by their ARGB value.
    static bool colorChanged(const std::optional<QColor>& before, const std::optional<QColor>& after);
    static PriceTableTint tintFor(const std::optional<QColor>& tableColor, const QColor& themePrimary);

    // A row's price: its loaded price while untouched, else what it reads, else the catalogue's.
    static double rowValue(const PriceTableRow& row);
    // Whether the row was changed: an emptied field counts as 0, an unreadable one as unchanged.
    static bool rowChanged(const PriceTableRow& row);
    static bool editorHasChanges(const PriceTableEditorInput& input);
    static PriceTableEditResult editorResult(const PriceTableEditorInput& input);
    // "Padrão": the first changed row whose purchase passes its sale price.
    static std::optional<QString> catalogueEditorError(const PriceTableEditorInput& input);

    // The single table price: an empty or unreadable text stands for the current price.
    static QString tablePriceAboveSale();
    static std::optional<QString> tablePriceError(const QString& text, double currentPrice, double salePrice);
    static bool tablePriceHasChanges(const QString& text, double currentPrice);

    // The new-table screen.
    static std::optional<QString> newTableNameError(const QString& name);
    static bool newTableHasChanges(const QString& name, const std::optional<QColor>& color,
                                   const QList<PriceTableRow>& rows);
    static OrderedMap<double> rowPrices(const QList<PriceTableRow>& rows);
    // One row per material with its catalogue purchase price, by name in plain character order.
    static QList<PriceTableRow> newTableRows(const QList<MaterialItem>& materials);

    // A table's prices as its items hold them: the first present key, empty keys skipped.
    static OrderedMap<double> pricesFromItems(const QList<PriceTableItem>& items);
};

// The table editors' dialogs and what they ask the screen.
class PriceTablePrompts {
  public:
    virtual ~PriceTablePrompts() = default;
    // "Editar tabela": the input as the user left it when "Salvar" closed the dialog (its own
    // check passed), none when cancelled.
    virtual QCoro::Task<std::optional<PriceTableEditorInput>> editTable(PriceTableEditorInput input) = 0;
    // "Editar compra (table)": "save" or "edit_sale" with the typed text; none when cancelled.
    virtual QCoro::Task<std::optional<std::pair<QString, QString>>> editTablePrice(MaterialItem material,
                                                                                   QString tableName,
                                                                                   double currentPrice,
                                                                                   double salePrice) = 0;
    // "Nova tabela de preços": saves through onSave (true when saved), which the screen awaits
    // before it closes; a failed save leaves it open.
    using SaveTable = std::function<QCoro::Task<bool>(QString name, OrderedMap<double> prices,
                                                      std::optional<QColor> color)>;
    virtual QCoro::Task<void> createTable(QList<MaterialItem> materials, SaveTable onSave) = 0;
    virtual void showMessage(const QString& text) = 0;
};

// The price tables of the materials screen: editing the selected table (the catalogue's own
// purchase prices under "Padrão"), one material's table price, new tables, and the one save
// they share, which sends the complete table and reports what changed.
class PriceTableEditor : public QObject {
    Q_OBJECT
  public:
    PriceTableEditor(SalesLocalDataSource& dataSource, MaterialsController& screen,
                     PriceTablePrompts& prompts, CataloguePriceEditor& catalogue, QObject* parent = nullptr);

    bool isEditingPriceTable() const { return m_editing; }

    OwnedTask<void> editSelectedTable();
    // The complete table (its current prices overlaid by the given ones) to the server; what
    // changed, or none when it was not saved (its message already shown). refusedWithReason,
    // when given, is set to whether that message was the server's own reason for refusing.
    OwnedTask<std::optional<QList<MaterialPriceChange>>> savePriceTable(
        QString tableName, OrderedMap<double> prices, std::optional<QColor> color = std::nullopt,
        bool* refusedWithReason = nullptr);
    QList<MaterialPriceChange> diffPurchasePriceMap(const OrderedMap<double>& newPrices,
                                                    const OrderedMap<double>& oldPrices) const;
    QString materialLabelForPriceKey(const QString& key) const;
    OwnedTask<void> openPriceTableCreator();
    OwnedTask<void> editCustomTablePrice(MaterialItem material);

    // The editor rows of the catalogue with the given prices, by name ignoring case.
    QList<PriceTableRow> editorRows(const OrderedMap<double>& prices) const;

  private:
    // "Padrão": each changed row's purchase price as a catalogue price, one at a time.
    OwnedTask<void> saveCatalogueTable(PriceTableEditorInput edited);
    OwnedTask<bool> saveNewTable(QString name, OrderedMap<double> prices, std::optional<QColor> color);
    OwnedTask<void> showSaved(QString name, QList<MaterialPriceChange> changes, QString verb);

    SalesLocalDataSource& m_dataSource;
    MaterialsController& m_screen;
    PriceTablePrompts& m_prompts;
    CataloguePriceEditor& m_catalogue;
    bool m_editing = false;
};

}  // namespace vk
