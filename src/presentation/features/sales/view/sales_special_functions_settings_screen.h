#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace vk {

class BalancaOperacoesSettingsSection;
class SalesSpecialFunctionsSettingsController;

// "Funções Especiais - Compra e Venda": the trading desk's preferences ("Geral"), the quantity
// mode and field style ("Balança") and the weigher's ticket printer ("Balanceiro"). Loads once
// it is created; every edit shows at once and is stored after.
class SalesSpecialFunctionsSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    static inline const QString kTitle = QStringLiteral("Funções Especiais - Compra e Venda");

    struct Options {
        // The DVR settings section at the top of the "Balança" tab, given what to call after
        // the DVR changed; none starts the tab with the weighing mode.
        std::function<QWidget*(std::function<void()> aoConfigurar)> dvrSection;
        // The "Balança" tab's way to the scales page, over the window of `from`.
        std::function<void(QWidget* from)> openBalancas;
    };

    // bell: the app bar's only action (the notification bell), taken over; may be null. onBack:
    // the app bar's back arrow, shown when given.
    explicit SalesSpecialFunctionsSettingsScreen(QWidget* bell = nullptr, std::function<void()> onBack = {},
                                                 Options options = {}, QWidget* parent = nullptr);

    SalesSpecialFunctionsSettingsController& controller() const { return *m_controller; }
    QTabWidget* tabs() const { return m_tabs; }
    QCheckBox* checklistSwitch() const { return m_checklist; }
    QCheckBox* soundSwitch() const { return m_sound; }
    QButtonGroup* decimalsGroup() const { return m_decimals; }
    BalancaOperacoesSettingsSection* balancaSection() const { return m_balanca; }
    QComboBox* printerChoice() const { return m_printer; }
    QToolButton* refreshPrintersButton() const { return m_refresh; }
    QLabel* noPrintersNote() const { return m_noPrinters; }
    QButtonGroup* formatGroup() const { return m_format; }
    QCheckBox* useDvrSwitch() const { return m_useDvr; }
    bool isShowingLoading() const;

  private:
    QWidget* buildGeralTab();
    QWidget* buildBalanceiroTab();
    void render();

    SalesSpecialFunctionsSettingsController* m_controller = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_checklist = nullptr;
    QCheckBox* m_sound = nullptr;
    QButtonGroup* m_decimals = nullptr;
    BalancaOperacoesSettingsSection* m_balanca = nullptr;
    QComboBox* m_printer = nullptr;
    QToolButton* m_refresh = nullptr;
    QProgressBar* m_refreshBusy = nullptr;
    QLabel* m_noPrinters = nullptr;
    QButtonGroup* m_format = nullptr;
    QCheckBox* m_useDvr = nullptr;
};

}  // namespace vk
