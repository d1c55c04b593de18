#pragma once

#include "presentation/features/sales/controller/balanceiro_section_controller.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class DesktopActionButtonsRow;
class LinesTable;
class MaterialLiveTypeahead;
class SummaryInfoPanel;

// "Marcação Pesagens", the weigher's working tab: on the left the buttons ("Cliente",
// "Limpar Cliente", "Adicionar", "Cancelar", "Balanceiro") and the marking form (material and
// typed weight, the "Editando item" chip during a correction), drawn faded and locked while the
// operation is finalized or busy; on the right the summary and the weighed items. It draws the
// station's state and hands every action to the controller.
class BalanceiroMarcacaoTab : public QWidget {
    Q_OBJECT
  public:
    explicit BalanceiroMarcacaoTab(BalanceiroSectionController& controller, QWidget* parent = nullptr);
    ~BalanceiroMarcacaoTab() override;

    // Draws the state again (the catalogue of the rows changed).
    void refresh() { render(); }
    // Moves the focus after the current frame (when the tab is shown and the field lacks it).
    void agendarFoco(BalanceiroSectionController::Focus target);

    QLineEdit* materialField() const { return m_material; }
    QLineEdit* quantityField() const { return m_quantity; }
    MaterialLiveTypeahead* typeahead() const { return m_typeahead; }
    SummaryInfoPanel* summaryPanel() const { return m_summary; }
    LinesTable* linesTable() const { return m_table; }
    QFrame* formCard() const { return m_card; }
    QWidget* editingChip() const { return m_chip; }
    QToolButton* editingChipClose() const { return m_chipClose; }
    QPushButton* clientButton() const;
    QPushButton* clearClientButton() const;  // null while not offered
    QPushButton* addButton() const;
    QPushButton* cancelButton() const;
    QPushButton* finalizeButton() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void rebuildButtons();
    void submitAdicionarItem();

    BalanceiroSectionController& m_controller;
    QFrame* m_card = nullptr;
    QWidget* m_veil = nullptr;  // the locked card's 60 % opacity
    QVBoxLayout* m_buttonsHost = nullptr;
    QPointer<DesktopActionButtonsRow> m_buttons;
    QString m_buttonsKey;
    QWidget* m_chip = nullptr;
    QToolButton* m_chipClose = nullptr;
    QLineEdit* m_material = nullptr;
    QLineEdit* m_quantity = nullptr;
    MaterialLiveTypeahead* m_typeahead = nullptr;
    QWidget* m_formFields = nullptr;
    SummaryInfoPanel* m_summary = nullptr;
    LinesTable* m_table = nullptr;
};

}  // namespace vk
