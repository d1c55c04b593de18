/*
 * Declares a step-by-step dialog that draws itself from its controller's state. render() reads
 * ProductionState, writes it into the header, the fields and the footer, refreshes the lists of
 * outputs and costs through renderTargets() and renderCustos(), and asks pageFor() which page of
 * the stack to show. The widgets come from the build methods and are held in pointers that start
 * null, so they must exist before the first render(). The m_shown fields remember what was last
 * drawn, which lets a redraw skip unchanged lists and move the focus only when the step or the
 * type changes. A free function opens the dialog from the stock screen.
 */
#pragma once

#include "core/time/clock.h"
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/production_state.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class ClockTicker;
class InventoryScreen;
class OrigemVisualPanel;
class ProducaoMaterialSearch;
class ProducaoPictureFrame;
class ProductionController;
class SalesLocalDataSource;
class TipoCard;

// The production wizard: a press or a dismantling described in six steps, checked, costed,
// previewed and recorded. It works on the copy of the stock list it was opened with.
class ProductionScreen : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kFadeMs = 220;

    // signedInLogin defaults to an empty std::function, and calling an empty one throws
    // std::bad_function_call, so it has to be tested before use.
    ProductionScreen(QList<InventoryItem> items, SalesLocalDataSource& dataSource,
                     std::function<void()> onProduced,
                     std::function<std::optional<QString>()> signedInLogin = {}, QWidget* parent = nullptr);
    // Must be defined where ClockTicker is a complete type, because destroying m_fade deletes one
    // and this header names it by forward declaration.
    ~ProductionScreen() override;

    // Dereferences without a check, so it may be called only once m_controller is set.
    ProductionController& controller() const { return *m_controller; }
    // Sizes the dialog for a window of that size (compact below 720 wide or 600 on the short side).
    void fitToWindow(const QSize& window);
    bool isCompact() const { return m_compact; }

    // The parts a test drives.
    QToolButton* backButton() const { return m_back; }
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QList<QFrame*> stepBars() const { return m_bars; }
    QPushButton* voltarButton() const { return m_voltar; }
    QPushButton* primaryButton() const { return m_primary; }
    TipoCard* desmancheCard() const { return m_cardDesmanche; }
    TipoCard* prensaCard() const { return m_cardPrensa; }
    // Gives the picture for the type drawn last; fetch it again after the type changes, since
    // render() repoints it.
    ProducaoPictureFrame* introPicture() const { return m_introPicture; }
    ProducaoMaterialSearch* origemSearch() const { return m_origemSearch; }
    QLineEdit* origemQuantidadeField() const { return m_origemQtd; }
    QLabel* origemInfoLabel() const { return m_origemInfo; }
    ProducaoMaterialSearch* prensaSearch() const { return m_prensaSearch; }
    QLineEdit* pesoFinalField() const { return m_pesoFinal; }
    QLabel* perdaEstimadaLabel() const { return m_perdaEstimada; }
    ProducaoMaterialSearch* saidaSearch() const { return m_saidaSearch; }
    QLineEdit* saidaQuantidadeField() const { return m_saidaQtd; }
    QPushButton* adicionarSaidaButton() const { return m_addSaida; }
    QLabel* uteisLabel() const { return m_uteis; }
    QWidget* targetsBox() const { return m_targetsBox; }
    QLineEdit* faltouField() const { return m_faltou; }
    QComboBox* destinoCombo() const { return m_destino; }
    QLineEdit* recuperadoField() const { return m_recuperado; }
    ProducaoMaterialSearch* reclassSearch() const { return m_reclassSearch; }
    QComboBox* custoTipoCombo() const { return m_custoTipo; }
    QLineEdit* custoValorField() const { return m_custoValor; }
    QLineEdit* custoDescricaoField() const { return m_custoDescricao; }
    QPushButton* incluirCustoButton() const { return m_incluirCusto; }
    QWidget* custosBox() const { return m_custosBox; }
    QPlainTextEdit* observacaoField() const { return m_observacao; }
    QWidget* reviewBox() const { return m_reviewBox; }
    QStackedWidget* pages() const { return m_pages; }
    // The texts of every label under a widget, in order (what the step shows).
    static QStringList textsOf(const QWidget* root);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    QWidget* buildEscolherTipo();
    QWidget* buildIntro();
    QWidget* buildOrigem();
    QWidget* buildSaidasPrensa();
    QWidget* buildSaidasDesmanche();
    QWidget* buildCustosPerda();
    QWidget* buildConfirmar();
    // This builder and the two below keep no pointer to what they make: each call returns a new
    // card with the figures of that moment, and a changed state needs a new card.
    QWidget* buildPreviaCusto(QWidget* parent) const;
    QWidget* buildCardPrecosMedios(QWidget* parent) const;
    QWidget* buildCardPrevisaoLucro(QWidget* parent) const;

    // Refreshes the pages that are out of sight too, except the cost preview and the review, which
    // are rebuilt only while their own step is current.
    void render();
    void renderTargets();
    void renderCustos();
    void renderReview();
    void relayout();
    void focusStep();
    void startFade();
    void showMessage(const QString& text);
    void onProduced(const QString& message);
    // Steps and pages do not match one to one: the outputs step has a page for each type and
    // submitting has its own, so six steps spread over eight pages.
    int pageFor(const ProductionState& s) const;

    ProductionController* m_controller = nullptr;
    std::function<void()> m_onProduced;
    bool m_compact = false;
    // True while render() writes into the widgets, so a signal handler can tell those writes from
    // the user's edits.
    bool m_rendering = false;
    // Empty until the first render, which therefore counts as a change of step.
    std::optional<WizardStep> m_shownStep;
    std::optional<ProducaoTipo> m_shownTipo;
    QList<TargetEntry> m_shownTargets;
    QList<CustoEntry> m_shownCustos;
    // Needed because m_shownTargets starts out equal to an empty list: without the flag, the first
    // draw of an empty list would look already done. m_custosShown does the same for the costs.
    bool m_targetsShown = false;
    bool m_custosShown = false;
    std::unique_ptr<ClockTicker> m_fade;
    qint64 m_fadeStart = 0;

    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_closeButton = nullptr;
    QWidget* m_barsRow = nullptr;
    // A bar's position here is the index that decides whether it is lit, so the order of insertion
    // matters.
    QList<QFrame*> m_bars;
    QFrame* m_topDivider = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_voltar = nullptr;
    QPushButton* m_primary = nullptr;

    QBoxLayout* m_cardsLayout = nullptr;
    TipoCard* m_cardDesmanche = nullptr;
    TipoCard* m_cardPrensa = nullptr;

    QLabel* m_introTitle = nullptr;
    QLabel* m_introText = nullptr;
    QLabel* m_introHint = nullptr;
    // Not a third picture: it points at one of the two below.
    ProducaoPictureFrame* m_introPicture = nullptr;
    ProducaoPictureFrame* m_introPictureDesmanche = nullptr;
    ProducaoPictureFrame* m_introPicturePrensa = nullptr;

    QLabel* m_origemHeading = nullptr;
    ProducaoMaterialSearch* m_origemSearch = nullptr;
    QLineEdit* m_origemQtd = nullptr;
    QLabel* m_origemInfo = nullptr;
    QBoxLayout* m_origemLayout = nullptr;
    QScrollArea* m_origemFormScroll = nullptr;
    OrigemVisualPanel* m_visualPrensa = nullptr;
    OrigemVisualPanel* m_visualDesmanche = nullptr;

    QLabel* m_prensaOrigem = nullptr;
    ProducaoMaterialSearch* m_prensaSearch = nullptr;
    QLineEdit* m_pesoFinal = nullptr;
    QLabel* m_perdaEstimada = nullptr;

    QLabel* m_desmOrigem = nullptr;
    QLabel* m_uteis = nullptr;
    ProducaoMaterialSearch* m_saidaSearch = nullptr;
    QLineEdit* m_saidaQtd = nullptr;
    QPushButton* m_addSaida = nullptr;
    QLabel* m_saidasHeading = nullptr;
    QLabel* m_saidasEmpty = nullptr;
    // Needs a layout before the first render; its rows stand in the order of the state's targets.
    QWidget* m_targetsBox = nullptr;
    QLabel* m_faltamHint = nullptr;

    QLabel* m_custosUteis = nullptr;
    QLabel* m_custosFaltam = nullptr;
    QLineEdit* m_faltou = nullptr;
    QComboBox* m_destino = nullptr;
    QWidget* m_recuperadoRow = nullptr;
    QLineEdit* m_recuperado = nullptr;
    QWidget* m_reclassRow = nullptr;
    QLabel* m_reclassText = nullptr;
    ProducaoMaterialSearch* m_reclassSearch = nullptr;
    QComboBox* m_custoTipo = nullptr;
    QLineEdit* m_custoValor = nullptr;
    QLineEdit* m_custoDescricao = nullptr;
    QPushButton* m_incluirCusto = nullptr;
    QWidget* m_custosBox = nullptr;
    QPlainTextEdit* m_observacao = nullptr;
    // Its layout is emptied and refilled on each render of the costs step, so a pointer to its
    // content does not last.
    QWidget* m_previaCustosHolder = nullptr;

    // Its layout must be a QVBoxLayout, as renderReview() casts to that without a check.
    QWidget* m_reviewBox = nullptr;
};

// Opens the wizard from the stock screen as a modal dialog with a copy of its items; a recorded
// production reloads the screen's stock.
void openProductionWizard(InventoryScreen& screen);

}  // namespace vk
