#pragma once

#include "presentation/features/caixa/utils/caixa_account_parties.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vk {

class CaixaFinancialConfirmationController;

// The client account block of the confirmation: the debt banner with the open operations and
// the warning, the debt offset of a purchase, the credit of a sale. Built once; each repaint
// only sets its texts, so a field keeps the keys while the cashier types.
class CaixaAccountSectionWidget : public QWidget {
    Q_OBJECT
  public:
    CaixaAccountSectionWidget(CaixaFinancialConfirmationController& controller, QWidget* parent = nullptr);
    void render();

  private:
    CaixaFinancialConfirmationController& m_controller;
    std::optional<CaixaAccountSection> m_shown;
    QFrame* m_banner = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_saldo = nullptr;
    QVBoxLayout* m_operations = nullptr;
    QWidget* m_warningRow = nullptr;
    QLabel* m_warning = nullptr;
    QWidget* m_abaterBox = nullptr;
    QCheckBox* m_abater = nullptr;
    QLineEdit* m_abaterValor = nullptr;
    QWidget* m_creditoBox = nullptr;
    QLabel* m_creditoLine = nullptr;
    QCheckBox* m_credito = nullptr;
    QLineEdit* m_creditoValor = nullptr;
};

// "Participantes": who brought the material and who is paid, each with its "Trocar".
QWidget* buildCaixaPartiesCard(const CaixaPartiesSection& section, std::function<void()> onTrocarTrouxe,
                               std::function<void()> onTrocarRecebedor, QWidget* parent);

}  // namespace vk
