#pragma once

#include "presentation/features/finance/controller/finance_resumo_controller.h"

#include "presentation/widgets/bottom_sheet.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class LoadStateView;

class FinanceMonthSelector;
class SalesLocalDataSource;

// The little rising or falling line with an arrow head beside a comparison percentage.
class FinanceTrendSparklinePainter : public QWidget {
    Q_OBJECT
  public:
    explicit FinanceTrendSparklinePainter(bool subindo, QWidget* parent = nullptr);
    void setSubindo(bool subindo);
    bool subindo() const { return m_subindo; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_subindo;
};

// The "Resumo Financeiro" tab: one month with its totals, the purchase comparison against the
// month before, the compositions and the order counts. Narrow windows (under 720) keep the
// compositions in a sheet opened from the "Ver composição" bar. F5 reloads.
class FinanceResumoScreen : public QWidget {
    Q_OBJECT
  public:
    explicit FinanceResumoScreen(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);

    FinanceResumoController& controller() const { return *m_controller; }
    FinanceMonthSelector* monthSelector() const { return m_selector; }
    // The page shown: 0 loading, 1 error, 2 wide, 3 compact.
    int page() const;
    bool compactLayout() const { return m_compact; }
    // Whether the four cards stand stacked (the width they get is under 720).
    bool cardsStacked() const { return m_cardsStacked; }
    QWidget* handleBar() const { return m_handle; }
    BottomSheet* compositionSheet() const { return m_sheet; }
    void abrirPainelComposicaoResumo();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void escolherMes();
    QWidget* buildTopoFixoResumo(int width);
    QWidget* buildCardsTotaisResumo(int width);
    QWidget* buildComparativoComprasResumo();
    QWidget* buildListaComposicaoResumo();
    QWidget* buildSecaoComposicaoResumo(const QString& titulo, const QColor& cor, bool subindo, double valor,
                                        const std::optional<QString>& subtitulo,
                                        const FinanceAmounts& entradas);
    QWidget* buildMovimentacao();
    void updateLayoutMode();

    FinanceResumoController* m_controller = nullptr;
    FinanceMonthSelector* m_selector = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_spinnerLabel = nullptr;
    LoadStateView* m_load = nullptr;
    QWidget* m_wide = nullptr;
    QVBoxLayout* m_wideTop = nullptr;
    QScrollArea* m_wideList = nullptr;
    QWidget* m_compactPage = nullptr;
    QScrollArea* m_compactScroll = nullptr;
    QWidget* m_handle = nullptr;
    QLabel* m_handleCount = nullptr;
    QPointer<BottomSheet> m_sheet;
    QPointer<QScrollArea> m_sheetList;
    bool m_compact = false;
    bool m_cardsStacked = false;
    int m_builtWidth = -1;
    QPoint m_handlePress;
    bool m_handlePressed = false;
};

}  // namespace vk
