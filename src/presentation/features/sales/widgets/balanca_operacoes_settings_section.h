#pragma once

#include "utils/sales_mobile_special_preferences.h"

#include <QScrollArea>

#include <functional>

class QButtonGroup;
class QWidget;

namespace vk {

// The "Balança" page of the special-functions settings: how operations take quantities and,
// in the mixed mode, how the quantity field behaves. Given the mode in force and what to call
// when the operator picks another; the field style is shown and chosen through its callbacks.
class BalancaOperacoesSettingsSection : public QScrollArea {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(SalesQuantityInputMode)> onModeChosen;
        std::function<void(SalesManualAndScaleEntryStyle)> onStyleChosen;
    };

    explicit BalancaOperacoesSettingsSection(Actions actions, QWidget* parent = nullptr);

    // Shows the mode and field style; the styles are offered only in the mixed mode.
    void setValues(SalesQuantityInputMode mode, SalesManualAndScaleEntryStyle style);

    static QString modeSubtitle(SalesQuantityInputMode mode);
    static QString styleSubtitle(SalesManualAndScaleEntryStyle style);

    QButtonGroup* modeGroup() const { return m_modes; }
    QButtonGroup* styleGroup() const { return m_styles; }
    QWidget* stylePart() const { return m_stylePart; }

  private:
    Actions m_actions;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_styles = nullptr;
    QWidget* m_stylePart = nullptr;
};

}  // namespace vk
