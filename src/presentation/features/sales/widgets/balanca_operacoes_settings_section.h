#pragma once

#include "core/ui/page_scroll_area.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QScrollArea>

#include <QString>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace vk {

// The "Balança" page of the special-functions settings: how operations take quantities and,
// in the mixed mode, how the quantity field behaves. Given the mode in force and what to call
// when the operator picks another; the field style is shown and chosen through its callbacks.
class BalancaOperacoesSettingsSection : public PageScrollArea {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(SalesQuantityInputMode)> onModeChosen;
        std::function<void(SalesManualAndScaleEntryStyle)> onStyleChosen;
        // A photo channel chosen; none is "Desativado".
        std::function<void(std::optional<int>)> onCanalPainelChosen;
        std::function<void(std::optional<int>)> onCanalPlataformaChosen;
        // The DVR section changed the DVR: the channels are loaded again.
        std::function<void()> onDvrChanged;
        // The DVR settings section placed first, given what to call after the DVR changed.
        // Without one the page starts with the weighing mode.
        std::function<QWidget*(std::function<void()> aoConfigurar)> dvrSection;
        // "Balanças": the scales page over the window of `from`; none leaves the button
        // without effect.
        std::function<void(QWidget* from)> openBalancas;
    };

    static inline const QString kSemDvr =
        QStringLiteral("Configure o DVR Intelbras acima para habilitar fotos nas operações.");

    explicit BalancaOperacoesSettingsSection(Actions actions, QWidget* parent = nullptr);

    // Shows the mode and field style; the styles are offered only in the mixed mode.
    void setValues(SalesQuantityInputMode mode, SalesManualAndScaleEntryStyle style);
    // The photo channels; a progress mark while loading, the DVR hint while no DVR is active.
    void setChannels(bool loading, std::optional<int> painel, std::optional<int> plataforma,
                     const std::optional<QString>& activeDvrName);

    static QString modeSubtitle(SalesQuantityInputMode mode);
    static QString styleSubtitle(SalesManualAndScaleEntryStyle style);

    QButtonGroup* modeGroup() const { return m_modes; }
    QButtonGroup* styleGroup() const { return m_styles; }
    QWidget* stylePart() const { return m_stylePart; }
    QPushButton* openBalancasButton() const { return m_openBalancas; }
    QComboBox* canalPainelChoice() const { return m_canalPainel; }
    QComboBox* canalPlataformaChoice() const { return m_canalPlataforma; }
    QLabel* noDvrHint() const { return m_noDvr; }
    QWidget* channelsPart() const { return m_channels; }
    QWidget* dvrSection() const { return m_dvrSection; }

  private:
    Actions m_actions;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_styles = nullptr;
    QWidget* m_stylePart = nullptr;
    QWidget* m_dvrSection = nullptr;
    QPushButton* m_openBalancas = nullptr;
    QProgressBar* m_channelsBusy = nullptr;
    QWidget* m_channels = nullptr;
    QLabel* m_noDvr = nullptr;
    QComboBox* m_canalPainel = nullptr;
    QComboBox* m_canalPlataforma = nullptr;
};

}  // namespace vk
