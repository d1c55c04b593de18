#pragma once

#include "core/models/record_list_model.h"
#include "domain/entities/employee.h"
#include "presentation/features/employees/controller/employee_ponto_panel_controller.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace vk {

class SalesLocalDataSource;

// The "Ponto" page of an employee's details: the registration number the clock knows, the
// default clock, sending the employee to it, the facial-capture note, the employee's schedule
// and the history of sends. Below 900 px of window width the three actions move into the fan
// menu.
class EmployeePontoPanel : public QWidget {
    Q_OBJECT
  public:
    EmployeePontoPanel(Employee employee, SalesLocalDataSource& dataSource, QWidget* parent = nullptr);
    ~EmployeePontoPanel() override;

    EmployeePontoPanelController* controller() const { return m_controller; }
    MobileFanFabMenu* fab() const { return m_fab; }
    bool estreito() const { return m_estreito; }
    QList<MobileFanFabAction> mobilePontoPanelFabActions() const;

    void sincronizar();
    void capturarBiometria();
    void configurarEscala();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void aplicarLargura();
    // The fan grows upwards from the bottom right corner as it opens.
    void ancorarFab();

    SalesLocalDataSource& m_dataSource;
    EmployeePontoPanelController* m_controller = nullptr;
    QStackedWidget* m_pilha = nullptr;
    QLabel* m_matricula = nullptr;
    QLabel* m_dispositivo = nullptr;
    QWidget* m_botoes = nullptr;
    QWidget* m_espacoFab = nullptr;
    QPushButton* m_enviar = nullptr;
    QPushButton* m_capturar = nullptr;
    QPushButton* m_escala = nullptr;
    QLabel* m_mensagem = nullptr;
    QLabel* m_historicoTitulo = nullptr;
    QListView* m_historico = nullptr;
    RecordListModel<EmployeePontoPanelController::LinhaHistorico>* m_linhas = nullptr;
    MobileFanFabMenu* m_fab = nullptr;
    QList<bool> m_fabEstado;
    bool m_carregou = false;
    bool m_estreito = false;
};

}  // namespace vk
