/*
 * Holds the widgets and the drawing side of a stepwise expense form built on QDialog. Input goes
 * through the press and tap methods to the controller, and the render methods bring the widgets
 * back in line with its state. Beside the widgets sit value copies of the lists last drawn. Widget
 * pointers start null, so the build methods must run before anything draws.
 */
#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "presentation/features/supplies/controller/nova_despesa_wizard_controller.h"

#include <QDialog>
#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class SuppliesController;

// The four-step new-expense form. It only draws NovaDespesaWizardController's state and hands it
// the user's choices; every message shows as a snack bar and the wizard stays as it was.
class NovaDespesaWizardDialog : public QDialog {
    Q_OBJECT
  public:
    // Full screen (a window at most 768 wide) or a dialog with the four named segments.
    NovaDespesaWizardDialog(NovaDespesaWizardController::Services services, QList<JsonObject> categories,
                            QList<JsonObject> items, bool fullScreen, QWidget* parent = nullptr);

    // Opens over context's window: true when the expense was saved, false through "Cancelar",
    // nothing when the window system closed it.
    static OwnedTask<std::optional<bool>> show(QWidget* context,
                                               NovaDespesaWizardController::Services services,
                                               QList<JsonObject> categories, QList<JsonObject> items);

    // Dereferences a pointer that starts null, so it is valid only once the controller has been
    // set. A const dialog still hands out a mutable controller.
    NovaDespesaWizardController& controller() const { return *m_controller; }
    bool fullScreenLayout() const { return m_fullScreen; }
    // The answer once closed (see show).
    std::optional<bool> result() const { return m_result; }

  protected:
    // QDialog routes Escape and the closing of a visible window here, so both arrive without any
    // button press.
    void reject() override;

  private:
    void buildLayout();
    QWidget* buildStepCategory();
    QWidget* buildStepSubcategoriaOuConfig();
    QWidget* buildStepValue();
    QWidget* buildStepItems();
    QWidget* buildStepDetails();
    void buildStepIndicator();
    void render();
    void renderCategories();
    void renderSubtypes();
    void renderItems();
    void renderRows();
    void renderSummary();
    void say(const std::optional<QString>& message);
    OwnedTask<void> pressNext();
    void pressSave();
    void pressAlterar();
    void pressCadastrar();
    OwnedTask<void> tapCategory(qint64 id);
    // Takes the same three answers as show: true, false or an empty optional.
    void finish(std::optional<bool> answer);

    NovaDespesaWizardController* m_controller = nullptr;
    bool m_fullScreen = false;
    // Empty until an answer is set, so before closing it reads the same as a close by the window
    // system. Test the value, not just its presence: an optional holding false still converts to
    // true in a condition.
    std::optional<bool> m_result;
    bool m_rendering = false;

    QLabel* m_passo = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_stepName = nullptr;
    QList<QProgressBar*> m_segments;
    QList<QLabel*> m_segmentLabels;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;

    // Step 0.
    QVBoxLayout* m_categoryList = nullptr;
    QLabel* m_noCategories = nullptr;
    QPushButton* m_reload = nullptr;
    QList<JsonObject> m_renderedCategories;
    // Optional so that no selection stays distinct from every id, 0 included.
    std::optional<qint64> m_renderedCategoryId;
    // An empty m_renderedCategories could mean not drawn yet or drawn with no entries; this flag
    // separates the two.
    bool m_categoriesRendered = false;
    // Step 1.
    QLabel* m_subtypeTitle = nullptr;
    QLabel* m_subtypeLead = nullptr;
    QWidget* m_tiles = nullptr;
    QList<QPushButton*> m_tileButtons;
    QList<JsonObject> m_renderedSubtypes;
    bool m_subtypesRendered = false;
    QCheckBox* m_tracksStock = nullptr;
    QLabel* m_recurringNote = nullptr;
    QCheckBox* m_recurring = nullptr;
    QComboBox* m_day = nullptr;
    QLabel* m_dayLabel = nullptr;
    // Step 2.
    QStackedWidget* m_step2 = nullptr;
    QLabel* m_valueTitle = nullptr;
    QLabel* m_valueLead = nullptr;
    QLineEdit* m_descricao = nullptr;
    QLabel* m_descricaoHelp = nullptr;
    QLineEdit* m_valor = nullptr;
    QLabel* m_itemsTitle = nullptr;
    QLabel* m_itemsHint = nullptr;
    QComboBox* m_item = nullptr;
    QComboBox* m_variacao = nullptr;
    QWidget* m_novoItemBox = nullptr;
    QLineEdit* m_novoNome = nullptr;
    QLineEdit* m_novoUnidade = nullptr;
    QPushButton* m_cadastrar = nullptr;
    QPushButton* m_abrirNovo = nullptr;
    QWidget* m_entryBox = nullptr;
    QLineEdit* m_quantidade = nullptr;
    QLineEdit* m_unitario = nullptr;
    QPushButton* m_adicionar = nullptr;
    QLabel* m_rowsTitle = nullptr;
    QVBoxLayout* m_rowsList = nullptr;
    QLabel* m_subtotal = nullptr;
    // Unlike the category and subtype lists, these three have no drawn flag, so empty covers both
    // never drawn and drawn empty.
    QList<DespesaRowItem> m_renderedRows;
    QList<JsonObject> m_renderedItems;
    QList<JsonObject> m_renderedVariations;
    // Step 3.
    QLineEdit* m_fornecedor = nullptr;
    QLabel* m_dateCaption = nullptr;
    QLineEdit* m_date = nullptr;
    QPushButton* m_alterar = nullptr;
    QPlainTextEdit* m_observacao = nullptr;
    QLabel* m_summary = nullptr;
};

}  // namespace vk
