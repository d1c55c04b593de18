#pragma once

#include "core/async/owned_task.h"

#include "core/models/record_list_model.h"
#include "core/routing/route_location.h"
#include "core/time/search_debouncer.h"
#include "domain/entities/employee.h"
#include "presentation/features/employees/controller/payments_tab_controller.h"
#include "presentation/features/employees/utils/employees_screen_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QTabBar;

namespace vk {

class ControlePontoTab;
class LoadStateView;
class DefaultTabIndexedStackWithReset;
class EmployeesController;
class EmployeesScreen;
class PaymentsHistoryTab;
class SalesLocalDataSource;

struct EmployeesScreenServices {
    UsuarioLoginFn usuarioLogin;
    // Inside the desk its own bar carries the title.
    bool embedded = false;
    // The notification bell of the standalone form's title bar (none: no bell).
    std::function<QWidget*()> makeBell;
    // The location that opened the screen (a reminder link rides on it).
    RouteLocation location;
    // What a row's tap and long press open, and a reminder link's payment.
    std::function<void(EmployeesScreen&, const Employee&)> openDetails;
    std::function<void(EmployeesScreen&, const Employee&)> showEmployeeMenu;
    std::function<void(EmployeesScreen&, const LembretePagamentoLink&)> openPaymentDialogFromReminder;
    // The time control's way to the clocks' settings, over the window of `from`; completes
    // when they close.
    std::function<QCoro::Task<void>(QWidget* from)> openPontoDispositivos;
};

// "RH": the register ("Colaboradores": searched, paged by scrolling), every payment
// ("Pagamentos") and the time control ("Controle de Ponto"). A tap on a tab refreshes it.
class EmployeesScreen : public QWidget {
    Q_OBJECT
  public:
    EmployeesScreen(SalesLocalDataSource& dataSource, EmployeesScreenServices services,
                    QWidget* parent = nullptr);
    ~EmployeesScreen() override;

    EmployeesController& controller() const { return *m_controller; }
    QTabBar* tabs() const { return m_tabs; }
    QLineEdit* searchBox() const;
    QListView* list() const;
    LoadStateView* loadView() const;
    RecordListModel<Employee>& rows() const { return *m_rows; }
    // The tabs once built (none before their first showing).
    PaymentsHistoryTab* pagamentosTab() const;
    ControlePontoTab* controlePontoTab() const;

    // The employee form: a new one, or the one given; the first page again after a save.
    void openEmployeeForm(std::optional<Employee> existing = std::nullopt);
    void reload();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildRegisterTab();
    void render();
    void onTabTapped(int index);
    void maybeLoadMore();
    OwnedTask<void> abrir();

    SalesLocalDataSource& m_dataSource;
    EmployeesScreenServices m_services;
    EmployeesController* m_controller = nullptr;
    RecordListModel<Employee>* m_rows = nullptr;
    SearchDebouncer m_debounce;
    QTabBar* m_tabs = nullptr;
    DefaultTabIndexedStackWithReset* m_corpo = nullptr;
    QPointer<QLineEdit> m_busca;
    QPointer<QListView> m_lista;
    QPointer<LoadStateView> m_load;
    bool m_estevOculta = false;
};

}  // namespace vk
