#pragma once

#include "presentation/features/employees/controller/payments_tab_controller.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace vk {

class LoadStateView;
class PaymentRowsList;
class SalesLocalDataSource;

// "Pagamentos" of the RH screen: a year's payments of every employee, in the server's order,
// with "Ano:" and "Atualizar". A long press on a row edits or deletes it (after a question).
class PaymentsHistoryTab : public QWidget {
    Q_OBJECT
  public:
    PaymentsHistoryTab(SalesLocalDataSource& dataSource, UsuarioLoginFn usuarioLogin,
                       QWidget* parent = nullptr);

    PaymentsHistoryController* controller() const { return m_controller; }
    PaymentRowsList* lista() const { return m_lista; }
    LoadStateView* loadView() const { return m_load; }
    // The screen asks for a reload every time the tab is chosen.
    void load();
    void showPaymentMenu(const EmployeePaymentEntry& entrada);
    void openEditDialog(const EmployeePaymentEntry& entrada);
    void excluirComPergunta(const EmployeePaymentEntry& entrada);

  private:
    void render();

    PaymentsHistoryController* m_controller = nullptr;
    QComboBox* m_ano = nullptr;
    LoadStateView* m_load = nullptr;
    PaymentRowsList* m_lista = nullptr;
};

}  // namespace vk
