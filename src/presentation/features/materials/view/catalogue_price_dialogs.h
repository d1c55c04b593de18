#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/materials/controller/catalogue_price_editor.h"
#include "presentation/features/materials/view/materials_screen_hooks.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace vk {

class MaterialsScreen;

// A catalogue price dialog: its fields, the error line under them, "Cancelar" that asks before
// losing an edit and "Salvar" that stays open while a check fails.
class CataloguePriceDialog : public QDialog {
    Q_OBJECT
  public:
    using Check = std::function<std::optional<QString>()>;
    using Dirty = std::function<bool()>;

    CataloguePriceDialog(const QString& title, int contentWidth, bool compact, QWidget* parent);
    QLineEdit* addPriceField(const QString& caption, const QString& text);
    void addRow(QWidget* row);
    // A further button between "Cancelar" and "Salvar".
    QPushButton* addAction(const QString& label);
    void setChecks(Check check, Dirty dirty);
    // Runs the check now (as after every edit) and shows its error.
    void recheck();
    QLabel* errorLabel() const { return m_error; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QList<QLineEdit*> fields() const { return m_fields; }
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void trySave();
    void tryCancel();
    QWidget* m_body = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QLineEdit*> m_fields;
    Check m_check;
    Dirty m_dirty;
    bool m_asking = false;
};

// A price field as every price dialog of the screen has it: typed as Brazil types prices.
QLineEdit* createPriceField(const QString& caption, const QString& text, QWidget* parent);
// The field after an "R$" prefix, in one row.
QWidget* withCurrencyPrefix(QLineEdit* field, QWidget* parent);

// "Cancelar alterações?": true when the user chose to discard.
OwnedTask<bool> confirmDiscardUnsavedPriceChanges(QWidget* context);

// The catalogue price dialogs of one materials screen, answering its price editor.
class CataloguePriceDialogs : public QObject, public CataloguePricePrompts {
    Q_OBJECT
  public:
    static CataloguePriceDialogs& of(MaterialsScreen& screen);
    CataloguePriceEditor& editor() const { return *m_editor; }

    QCoro::Task<std::optional<QString>> editSalePrice(MaterialItem material, double referencePurchase,
                                                      double currentSale) override;
    OwnedTask<std::optional<QString>> editSalePriceOwned(MaterialItem material, double referencePurchase,
                                                         double currentSale);
    QCoro::Task<std::optional<std::pair<QString, QString>>> alterPrices(MaterialItem material,
                                                                        double startPurchase,
                                                                        double startSale) override;
    OwnedTask<std::optional<std::pair<QString, QString>>> alterPricesOwned(MaterialItem material,
                                                                           double startPurchase,
                                                                           double startSale);
    QCoro::Task<std::optional<QList<CataloguePriceChecks::SaleRow>>> editSalePrices(
        QList<CataloguePriceChecks::SaleRow> rows) override;
    OwnedTask<std::optional<QList<CataloguePriceChecks::SaleRow>>> editSalePricesOwned(
        QList<CataloguePriceChecks::SaleRow> rows);
    QCoro::Task<void> showSummary(QList<MaterialPriceChange> changes, QString title) override;
    OwnedTask<void> showSummaryOwned(QList<MaterialPriceChange> changes, QString title);
    void showMessage(const QString& text) override;

  private:
    explicit CataloguePriceDialogs(MaterialsScreen& screen);
    QPointer<MaterialsScreen> m_screen;
    CataloguePriceEditor* m_editor = nullptr;
};

// Puts the catalogue price dialogs into the screen's hooks: "Editar venda", the double tap and
// "Alterar preços" under "Padrão", and "Alterar preço de venda".
void installCataloguePriceHooks(MaterialsScreenHooks& hooks);

}  // namespace vk
