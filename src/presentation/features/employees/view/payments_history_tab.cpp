/*
 * Lists the payments of a chosen year and lets each be edited or deleted from a menu. The year
 * box, the refresh button and the confirmed actions all call the controller, and its stateChanged
 * runs render, which rebuilds the years, the rows and the load view from the state. Forms and
 * questions outlast the call that opens them, so they carry copies of the payment.
 */
#include "presentation/features/employees/view/payments_history_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/employees/widgets/payment_form_dialog.h"
#include "presentation/features/employees/widgets/payment_menu_sheet.h"
#include "presentation/features/employees/widgets/payment_rows_list.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace ep = employee_payments;

PaymentsHistoryTab::PaymentsHistoryTab(SalesLocalDataSource& dataSource, UsuarioLoginFn usuarioLogin,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("paymentsHistoryTab"));
    m_controller = new PaymentsHistoryController(dataSource, std::move(usuarioLogin), this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 16, 16, 16);
    raiz->setSpacing(12);
    auto* topo = new QHBoxLayout;
    auto* rotuloAno = new QLabel(QStringLiteral("Ano:"), this);
    topo->addWidget(rotuloAno);
    m_ano = new QComboBox(this);
    m_ano->setObjectName(QStringLiteral("historicoAno"));
    rotuloAno->setBuddy(m_ano);
    m_ano->setAccessibleName(QStringLiteral("Ano"));
    topo->addWidget(m_ano);
    topo->addStretch(1);
    auto* atualizar = new QPushButton(this);
    atualizar->setObjectName(QStringLiteral("historicoAtualizar"));
    atualizar->setAutoDefault(false);
    setButtonAppIcon(atualizar, AppIcon::refresh, QString());
    atualizar->setText(QStringLiteral("Atualizar"));
    atualizar->setProperty("vkButton", QStringLiteral("primary"));
    topo->addWidget(atualizar);
    raiz->addLayout(topo);

    m_lista = new PaymentRowsList(false);
    m_lista->setObjectName(QStringLiteral("historicoLista"));
    m_lista->setAccessibleName(QStringLiteral("Histórico de pagamentos"));
    // The program's loading, empty and failed faces around the list: payments that could not be
    // read are never "Nenhum pagamento encontrado.", and a failed reload keeps the rows shown.
    m_load = new LoadStateView(m_lista, this);
    m_load->setObjectName(QStringLiteral("historicoLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum pagamento encontrado."));
    connect(m_load, &LoadStateView::retryRequested, this, &PaymentsHistoryTab::load);
    raiz->addWidget(m_load, 1);

    connect(atualizar, &QPushButton::clicked, this, &PaymentsHistoryTab::load);
    // activated fires only for a choice made by the user. The index changes made in render do not
    // raise it, so refilling the box never calls setAno.
    connect(m_ano, &QComboBox::activated, this,
            [this](int i) { m_controller->setAno(m_ano->itemData(i).toInt()); });
    // The row number is used as an index into the state's payments, so historyPaymentRows must
    // keep their order, one row each. The range check drops a row the state no longer has.
    connect(m_lista, &PaymentRowsList::menuRequested, this, [this](int row) {
        const QList<EmployeePaymentEntry>& l = m_controller->state().pagamentos;
        if (row >= 0 && row < l.size()) showPaymentMenu(l.at(row));
    });
    connect(m_controller, &StateControllerBase::stateChanged, this, &PaymentsHistoryTab::render);
    connect(m_controller, &PaymentsHistoryController::aviso, this,
            [this](const QString& t) { SnackBar::show(this, t); });
    // Fills the year box and the load view from the initial state before the first read begins.
    render();
    load();
}

void PaymentsHistoryTab::load() {
    m_controller->load();
}

void PaymentsHistoryTab::render() {
    const PaymentsHistoryTabState& s = m_controller->state();
    // The years are counted from the clock each time.
    const QList<int> anos = m_controller->anos();
    // Clearing drops the selection, so it is found again by value: with 2025, 2024 and 2023 listed
    // and 2024 in the state, findData gives 1. A year not in the list gives -1, which leaves the
    // box without a selection.
    m_ano->clear();
    for (int a : anos) m_ano->addItem(QString::number(a), a);
    m_ano->setCurrentIndex(m_ano->findData(s.ano));
    m_lista->setRows(historyPaymentRows(s.pagamentos));
    m_load->setState(LoadState::from(s.loading, s.erro, s.pagamentos));
}

// `entrada` refers into the controller's list, which a reload can replace while the menu is open;
// both actions therefore hold a copy, and check that the tab still exists.
void PaymentsHistoryTab::showPaymentMenu(const EmployeePaymentEntry& entrada) {
    QPointer<PaymentsHistoryTab> self(this);
    abrirMenuPagamento(
        this,
        [self, entrada] {
            if (self) self->openEditDialog(entrada);
        },
        [self, entrada] {
            if (self) self->excluirComPergunta(entrada);
        });
}

void PaymentsHistoryTab::openEditDialog(const EmployeePaymentEntry& entrada) {
    // The save needs the controller, not the tab. If it is gone, done(false) still gives the form
    // its answer.
    QPointer<PaymentsHistoryController> controller(m_controller);
    // The form's final result is ignored because the save has already gone through the callback.
    spawn(this,
          mostrarFormularioPagamento(
              this, ep::formularioEditarHistorico(entrada),
              [controller, entrada](const ep::PagamentoEnviado& e, std::function<void(bool)> done) {
                  if (controller)
                      controller->editar(entrada, e, std::move(done));
                  else
                      done(false);
              }),
          [](std::optional<ep::PagamentoEnviado>) {});
}

void PaymentsHistoryTab::excluirComPergunta(const EmployeePaymentEntry& entrada) {
    // The payment date wins over the entry's own date: paid on 5 March but dated 1 March, the
    // question names 5 March. With neither, it gets no date.
    const std::optional<QDateTime> quando = entrada.paymentDate ? entrada.paymentDate : entrada.date;
    const QString pergunta =
        ep::perguntaExcluir(entrada.amount, quando ? std::optional<QDate>(quando->date()) : std::nullopt);
    // Deletes only on a yes; the copied payment is the one the question named, even if the list
    // has changed since.
    spawn(this,
          showConfirmActionDialog(this, QStringLiteral("Excluir pagamento"), fmt::keepMoneyTogether(pergunta),
                                  QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true),
          [this, entrada](bool sim) {
              if (sim) m_controller->excluir(entrada);
          });
}

}  // namespace vk
