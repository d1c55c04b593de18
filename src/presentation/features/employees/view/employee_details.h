#pragma once

#include "domain/entities/employee.h"
#include "presentation/features/employees/controller/payments_tab_controller.h"
#include "presentation/features/employees/utils/employees_screen_rules.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace vk {

class EmployeeActionsController;
class EmployeesScreen;
struct EmployeesScreenServices;
class SalesLocalDataSource;

// The register data of an employee with its status: "Status" and "Salvar Status" (beside the
// drop-down in the dialog, below it in the sheet), then one line per field.
class EmployeeDataView : public QWidget {
    Q_OBJECT
  public:
    EmployeeDataView(Employee employee, bool folha, EmployeeActionsController& acoes,
                     QWidget* parent = nullptr);

    QComboBox* status() const { return m_status; }
    QPushButton* salvar() const { return m_salvar; }

  private:
    Employee m_employee;
    QComboBox* m_status = nullptr;
    QPushButton* m_salvar = nullptr;
};

// A tab bar over its pages, each built the first time it is shown; the page at `semCache` is
// built anew every time it is chosen and dropped when another one is.
class EmployeeDetailsTabs : public QWidget {
    Q_OBJECT
  public:
    using Factory = std::function<QWidget*()>;
    EmployeeDetailsTabs(const QStringList& rotulos, QList<Factory> paginas, int semCache,
                        QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    // The shown page's widget, built on demand.
    QWidget* pagina(int index) const;

  private:
    void mostrar(int index);

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pilha = nullptr;
    QList<Factory> m_fabricas;
    QList<QWidget*> m_paginas;
    int m_semCache = -1;
};

// The details as a dialog (windows 900 px and wider): the name, the tabs "Dados Cadastrais",
// "Pagamentos" and "Ponto" over 720 by 420 (less on a smaller window), then "Fechar" and "Editar"
// (Enter's). A tap outside does not close it; Escape answers "Fechar".
class EmployeeDetailsDialog : public QDialog {
    Q_OBJECT
  public:
    EmployeeDetailsDialog(const QString& nome, EmployeeDetailsTabs* corpo, QWidget* parent = nullptr);

    EmployeeDetailsTabs* corpo() const { return m_corpo; }
    // "Editar" closed the dialog.
    bool editar() const { return m_editar; }

  private:
    EmployeeDetailsTabs* m_corpo = nullptr;
    bool m_editar = false;
};

// Fills the RH screen's seams: a tap on a row opens the details (a dialog from 900 px, else a
// sheet), a long press the menu, and a reminder link its prefilled payment. Services' login
// must be set first: payments are written with it.
void installEmployeeDetailsSeams(EmployeesScreenServices& services, SalesLocalDataSource& dataSource);

void openDetails(EmployeesScreen& screen, SalesLocalDataSource& dataSource, UsuarioLoginFn usuarioLogin,
                 const Employee& e);
void showEmployeeMenu(EmployeesScreen& screen, UsuarioLoginFn usuarioLogin, const Employee& e);
void openAddPaymentFor(EmployeesScreen& screen, UsuarioLoginFn usuarioLogin, const Employee& e);
void openPaymentDialogFromReminder(EmployeesScreen& screen, UsuarioLoginFn usuarioLogin,
                                   const LembretePagamentoLink& link);

}  // namespace vk
