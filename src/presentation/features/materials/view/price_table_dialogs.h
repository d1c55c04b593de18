#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/materials/controller/price_table_editor.h"
#include "presentation/features/materials/controller/price_table_sharing.h"
#include "presentation/features/materials/view/materials_screen_hooks.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vk {

class MaterialsScreen;

// "Escolha uma cor": the twenty swatches; the dialog ends with the chosen one.
class PriceTableColorPicker : public QDialog {
    Q_OBJECT
  public:
    // plain: the new-table screen's squares (a white check on the chosen one); otherwise the
    // editor's, bordered, with the check inked by the swatch and the transparent one crossed.
    PriceTableColorPicker(const std::optional<QColor>& selected, bool plain, QWidget* parent);
    QList<QToolButton*> swatches() const { return m_swatches; }
    std::optional<QColor> chosen() const { return m_chosen; }

  private:
    QList<QToolButton*> m_swatches;
    std::optional<QColor> m_chosen;
};

// "Editar tabela": every material of the catalogue with the table's purchase price, and the
// table's colour, painted in a tint of that colour.
class PriceTableEditorDialog : public QDialog {
    Q_OBJECT
  public:
    PriceTableEditorDialog(PriceTableEditorInput input, QWidget* parent);
    // The input with what the fields and the colour hold now.
    PriceTableEditorInput current() const;
    QList<QLineEdit*> fields() const { return m_fields; }
    QToolButton* swatch() const { return m_swatch; }
    QPushButton* changeColorButton() const { return m_change; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* nameLabel() const { return m_name; }
    void reject() override;

  private:
    void pickColor();
    void trySave();
    void restyle();

    PriceTableEditorInput m_input;
    std::optional<QColor> m_selected;
    QList<QLineEdit*> m_fields;
    QList<QWidget*> m_cards;
    QWidget* m_frame = nullptr;
    QWidget* m_band = nullptr;
    QLabel* m_dot = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_bandLabel = nullptr;
    QToolButton* m_swatch = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_error = nullptr;
    bool m_asking = false;
};

// "Nova tabela de preços": a name, a colour and a purchase price per material, starting from
// the catalogue's. "Salvar tabela" awaits the save and closes the screen only when it worked.
class PriceTableScreen : public QWidget {
    Q_OBJECT
  public:
    PriceTableScreen(QList<MaterialItem> materials, PriceTablePrompts::SaveTable onSave, QWidget* parent);

    QLineEdit* nameField() const { return m_name; }
    QToolButton* swatch() const { return m_swatch; }
    QList<QLineEdit*> fields() const { return m_fields; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* titleCloseButton() const { return m_titleClose; }
    QWidget* titleBar() const { return m_titleBar; }
    bool isSaving() const { return m_saving; }

    void handleSave();
    void handleClose();
    void showSnack(const QString& text);

  Q_SIGNALS:
    void closeRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QList<PriceTableRow> currentRows() const;
    void setSaving(bool saving);
    void pickColor();

    PriceTablePrompts::SaveTable m_onSave;
    QList<PriceTableRow> m_rows;
    QList<QLineEdit*> m_fields;
    std::optional<QColor> m_color;
    bool m_saving = false;
    bool m_asking = false;
    QWidget* m_titleBar = nullptr;
    QPushButton* m_titleClose = nullptr;
    QLineEdit* m_name = nullptr;
    QToolButton* m_swatch = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

// The price-table dialogs of one materials screen, answering its table editor and its sharing.
class PriceTableDialogs : public QObject, public PriceTablePrompts, public PriceTableSharePrompts {
    Q_OBJECT
  public:
    static PriceTableDialogs& of(MaterialsScreen& screen);
    PriceTableEditor& editor() const { return *m_editor; }
    PriceTableSharing& sharing() const { return *m_sharing; }

    QCoro::Task<std::optional<PriceTableEditorInput>> editTable(PriceTableEditorInput input) override;
    OwnedTask<std::optional<PriceTableEditorInput>> editTableOwned(PriceTableEditorInput input);
    QCoro::Task<std::optional<std::pair<QString, QString>>> editTablePrice(MaterialItem material,
                                                                           QString tableName,
                                                                           double currentPrice,
                                                                           double salePrice) override;
    OwnedTask<std::optional<std::pair<QString, QString>>> editTablePriceOwned(MaterialItem material,
                                                                              QString tableName,
                                                                              double currentPrice,
                                                                              double salePrice);
    QCoro::Task<void> createTable(QList<MaterialItem> materials, SaveTable onSave) override;
    OwnedTask<void> createTableOwned(QList<MaterialItem> materials, SaveTable onSave);
    QCoro::Task<std::optional<QString>> askShareChoice() override;
    OwnedTask<std::optional<QString>> askShareChoiceOwned();
    QCoro::Task<std::optional<QString>> askTextAction() override;
    OwnedTask<std::optional<QString>> askTextActionOwned();
    void showMessage(const QString& text) override;

  private:
    explicit PriceTableDialogs(MaterialsScreen& screen);
    QPointer<MaterialsScreen> m_screen;
    PriceTableEditor* m_editor = nullptr;
    PriceTableSharing* m_sharing = nullptr;
};

// Puts the price tables into the screen's hooks: "Nova tabela", "Editar tabela",
// "Compartilhar" and a named table's price on the double tap and in the actions menu.
void installPriceTableHooks(MaterialsScreenHooks& hooks);

}  // namespace vk
