#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/supplies/controller/historico_retiradas_controller.h"
#include "presentation/state/load_state.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class SuppliesController;
class SuppliesCompactCard;
class BottomSheet;
class BottomSheetHandle;
class VarkenDialog;

// "Histórico de Retiradas", the third tab of the supplies screen: the withdrawals of a period
// with the search, the category and recipient filters and the three counts; wide, the list
// under the filters; below 600 px, the list in a sheet opened from "Ver retiradas".
class HistoricoRetiradasTab : public QWidget {
    Q_OBJECT
  public:
    // The list's least height, which it keeps when the tab scrolls as one on a short window.
    static constexpr int kListLeastHeight = 200;
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        // "Imprimir entrega de EPI": the button shows only once this is given.
        std::function<void(HistoricoRetiradasTab*)> imprimirRelatorioEpi;
    };

    HistoricoRetiradasTab(SuppliesController& supplies, Services services, QWidget* parent = nullptr);

    HistoricoRetiradasController& controller() const { return *m_controller; }
    bool compactLayout() const { return m_compact; }
    QLineEdit* searchField() const { return m_busca; }
    QComboBox* categoriaCombo() const { return m_categoria; }
    QComboBox* destinatarioCombo() const { return m_destinatario; }
    QToolButton* periodMenuButton() const { return m_periodMenu; }
    QLabel* periodLabel() const { return m_periodo; }
    BottomSheetHandle* handle() const { return m_handle; }
    QList<QLabel*> summaryValues() const { return m_summaryValues; }
    // The rows of the wide list (or of the open sheet).
    QList<SuppliesCompactCard*> rows() const;
    QList<SuppliesCompactCard*> sheetRows() const;
    BottomSheet* sheet() const;
    QLabel* emptyLabel() const { return m_empty; }
    LoadStateView* loadView() const { return m_load; }
    // The failed face of the narrow layout's sheet, while the sheet is open.
    LoadStateView* sheetLoadView() const;

    VarkenDialog* showRetiradaDetalhes(const JsonObject& movimento);
    void abrirPainelListaRetiradas();
    // The "Selecionar Período" dialog.
    void selecionarPeriodo();
    void runPeriodAction(const QString& value);
    // "Imprimir entrega de EPI": the deliveries to employees among the withdrawals shown, one
    // block per employee, to the print dialog; a snack bar when there are none or it fails.
    OwnedTask<void> imprimirRelatorioEpi();
    // The button's action in the application: the report above, bound to the tab's life.
    static void imprimirRelatorioEpiDaAba(HistoricoRetiradasTab* tab);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildWidgets();
    void layoutPanel();
    void render();
    // The list's load state, for the wide list and the narrow layout's sheet alike.
    LoadState loadState() const;
    void renderCombos();
    void renderList(QVBoxLayout* rows, QList<QPointer<SuppliesCompactCard>>& cards, QWidget* host);
    void restyle();
    void updateCompact();
    QFrame* summaryCard(const QString& label, const QString& icon, const QColor& color, QLabel** value);
    QWidget* buildListArea(QScrollArea** scroll, QLabel** empty, QProgressBar** spinner);

    SuppliesController& m_supplies;
    Services m_services;
    HistoricoRetiradasController* m_controller = nullptr;
    bool m_compact = false;
    bool m_built = false;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_panel = nullptr;
    QScrollArea* m_panelScroll = nullptr;
    QLabel* m_buscaCaption = nullptr;
    QLineEdit* m_busca = nullptr;
    QWidget* m_summary = nullptr;
    QList<QFrame*> m_summaryCards;
    QList<QLabel*> m_summaryValues;
    QWidget* m_filters = nullptr;
    QComboBox* m_categoria = nullptr;
    QComboBox* m_destinatario = nullptr;
    QLabel* m_categoriaCaption = nullptr;
    QLabel* m_destinatarioCaption = nullptr;
    QWidget* m_periodRow = nullptr;
    QLabel* m_periodo = nullptr;
    QToolButton* m_refresh = nullptr;
    QWidget* m_periodButtons = nullptr;
    QPushButton* m_filtrarData = nullptr;
    QPushButton* m_imprimir = nullptr;
    QList<QPushButton*> m_presets;
    QToolButton* m_periodMenu = nullptr;

    QWidget* m_listArea = nullptr;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_empty = nullptr;
    QProgressBar* m_spinner = nullptr;
    QList<QPointer<SuppliesCompactCard>> m_rows;
    QList<JsonObject> m_shownRows;
    bool m_shownLoading = true;
    BottomSheetHandle* m_handle = nullptr;

    QPointer<BottomSheet> m_sheet;
    QPointer<QWidget> m_sheetHost;
    QPointer<LoadStateView> m_sheetLoad;
    QList<QPointer<SuppliesCompactCard>> m_sheetCards;
    QList<JsonObject> m_shownCategorias;
    QStringList m_shownDestinatarios;
};

}  // namespace vk
