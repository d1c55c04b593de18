#pragma once

#include "presentation/features/employees/controller/payments_tab_controller.h"
#include "presentation/features/employees/state/payments_tab_state.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vk {

class EmployeesController;
class LoadStateView;
class MobileFanFabMenu;
class PaymentRowsList;
class SalesLocalDataSource;

// One employee's payments: the salary card, the server's forecast, the banner of a due payment
// that has none yet, the statement, and the actions (suggest from the time clock, register a
// payment). Rows open their menu (edit, delete after a question) with a long press.
class PaymentsTab : public QWidget {
    Q_OBJECT
  public:
    PaymentsTab(PaymentsTabInput input, SalesLocalDataSource& dataSource, EmployeesController& employees,
                UsuarioLoginFn usuarioLogin, QWidget* parent = nullptr);

    PaymentsTabController* controller() const { return m_controller; }
    PaymentRowsList* lista() const { return m_lista; }
    LoadStateView* loadView() const { return m_load; }

    void openAddPayment();
    void openPaymentDialogFromReminder(std::optional<double> valorPrevisto,
                                       std::optional<QDateTime> dataVencimento);
    void showPaymentMenuFor(const PagamentoFuncionario& pagamento);
    void openEditDialogFor(const PagamentoFuncionario& pagamento);
    void excluirComPergunta(const PagamentoFuncionario& pagamento);
    void sugerirValorPeloPonto();
    // "Alterar salario base": the dialog, then the record and the pay rule (with a code only).
    void openAlterarSalarioBase();
    // Narrow below 900 px: the actions move into the floating menu.
    bool estreito() const { return m_estreito; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void aplicarLargura();
    // The fan grows upwards from the bottom right corner as it opens.
    void ancorarFab();
    void avisar(const QString& texto);
    void naoDisponivel(const QString& mensagem);

    PaymentsTabController* m_controller = nullptr;
    LoadStateView* m_load = nullptr;
    // The pay rule's failure above the salary card.
    LoadStateView* m_cargaRegra = nullptr;
    QLabel* m_salario = nullptr;
    QLabel* m_salarioDetalhe = nullptr;
    QProgressBar* m_previsaoCarregando = nullptr;
    // The forecast's failure above the forecast.
    LoadStateView* m_cargaPrevisao = nullptr;
    QLabel* m_previsaoVazia = nullptr;
    QFrame* m_previsaoCard = nullptr;
    QLabel* m_previsaoTitulo = nullptr;
    QLabel* m_previsaoValor = nullptr;
    QLabel* m_previsaoLinhas = nullptr;
    QFrame* m_banner = nullptr;
    QLabel* m_bannerTexto = nullptr;
    QPushButton* m_bannerRegistrar = nullptr;
    QLabel* m_somas = nullptr;
    QLabel* m_vazio = nullptr;
    PaymentRowsList* m_lista = nullptr;
    QWidget* m_acoes = nullptr;
    QPushButton* m_sugerir = nullptr;
    QWidget* m_espacoFab = nullptr;
    QLabel* m_inativo = nullptr;
    MobileFanFabMenu* m_fab = nullptr;
    QList<PagamentoFuncionario> m_linhas;
    bool m_estreito = false;
};

}  // namespace vk
