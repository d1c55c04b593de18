#include "presentation/features/employees/view/employee_details.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/employee_actions_controller.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/utils/employee_details_rules.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/view/payments_tab.h"
#include "presentation/features/employees/widgets/employee_ponto_panel.h"
#include "presentation/features/employees/widgets/payment_form_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace employee_details_view_detail {

namespace ed = employee_details;

// One per screen: the writes outlive the details that started them, and their messages go
// over the screen.
EmployeeActionsController* acoesDe(EmployeesScreen& screen, const UsuarioLoginFn& usuarioLogin) {
    const QString nome = QStringLiteral("employeeActions");
    if (auto* c = screen.findChild<EmployeeActionsController*>(nome, Qt::FindDirectChildrenOnly)) return c;
    auto* c = new EmployeeActionsController(screen.controller(), usuarioLogin, &screen);
    c->setObjectName(nome);
    QPointer<EmployeesScreen> s(&screen);
    QObject::connect(c, &EmployeeActionsController::aviso, &screen, [s](const QString& texto) {
        if (s) SnackBar::show(s, texto);
    });
    return c;
}

QLabel* linha(const QString& nome, const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QToolButton* iconeCabecalho(const QString& nome, AppIcon icone, const QString& dica, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setAutoRaise(true);
    setButtonAppIcon(b, icone, dica, 22);
    return b;
}

// The three pages of the details, shared by the dialog and the sheet.
EmployeeDetailsTabs* paginas(EmployeesScreen& screen, SalesLocalDataSource& dataSource,
                             const UsuarioLoginFn& usuarioLogin, const Employee& e, bool folha) {
    EmployeeActionsController* acoes = acoesDe(screen, usuarioLogin);
    QPointer<EmployeesScreen> s(&screen);
    SalesLocalDataSource* ds = &dataSource;
    const QStringList rotulos =
        folha ? QStringList{QStringLiteral("Dados"), QStringLiteral("Pagamento"), QStringLiteral("Ponto")}
              : QStringList{QStringLiteral("Dados Cadastrais"), QStringLiteral("Pagamentos"),
                            QStringLiteral("Ponto")};
    return new EmployeeDetailsTabs(rotulos,
                                   {[e, folha, acoes]() -> QWidget* {
                                        auto* scroll = new PageScrollArea;
                                        scroll->setObjectName(QStringLiteral("detalhesDadosScroll"));
                                        scroll->setWidgetResizable(true);
                                        scroll->setFrameShape(QFrame::NoFrame);
                                        scroll->setWidget(new EmployeeDataView(e, folha, *acoes));
                                        return scroll;
                                    },
                                    [s, ds, usuarioLogin, e]() -> QWidget* {
                                        if (!s) return new QWidget;
                                        return new PaymentsTab(ed::entradaPagamentos(e), *ds, s->controller(),
                                                               usuarioLogin);
                                    },
                                    [ds, e]() -> QWidget* { return new EmployeePontoPanel(e, *ds); }},
                                   1);
}

void abrirDialogo(EmployeesScreen& screen, SalesLocalDataSource& dataSource,
                  const UsuarioLoginFn& usuarioLogin, const Employee& e) {
    EmployeeActionsController* acoes = acoesDe(screen, usuarioLogin);
    auto* dialog =
        new EmployeeDetailsDialog(e.nome, paginas(screen, dataSource, usuarioLogin, e, false), &screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<qint64> codigo = e.codigo;
    QObject::connect(acoes, &EmployeeActionsController::statusSalvo, dialog, [dialog, codigo](qint64 c) {
        if (codigo == c) dialog->accept();
    });
    QPointer<EmployeesScreen> s(&screen);
    QObject::connect(dialog, &QDialog::finished, &screen, [s, dialog, e](int) {
        if (s && dialog->editar()) s->openEmployeeForm(e);
    });
    dialog->open();
}

void abrirFolha(EmployeesScreen& screen, SalesLocalDataSource& dataSource, const UsuarioLoginFn& usuarioLogin,
                const Employee& e) {
    EmployeeActionsController* acoes = acoesDe(screen, usuarioLogin);
    auto* conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("detalhesFolha"));
    auto* col = new QVBoxLayout(conteudo);
    col->setContentsMargins(8, 6, 8, 8);
    col->setSpacing(4);
    auto* alca = new QFrame(conteudo);
    alca->setObjectName(QStringLiteral("detalhesAlca"));
    alca->setFixedSize(36, 4);
    alca->setStyleSheet(QStringLiteral("background: palette(mid); border-radius: 2px;"));
    col->addWidget(alca, 0, Qt::AlignHCenter);
    auto* cabecalho = new QHBoxLayout;
    auto* nome = new QLabel(e.nome, conteudo);
    nome->setObjectName(QStringLiteral("detalhesNome"));
    nome->setTextFormat(Qt::PlainText);
    nome->setWordWrap(true);
    nome->setProperty("vkText", QStringLiteral("titleMedium"));
    QFont f = nome->font();
    f.setBold(true);
    nome->setFont(f);
    nome->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 4);
    cabecalho->addWidget(nome, 1);
    QToolButton* editar =
        iconeCabecalho(QStringLiteral("detalhesEditar"), AppIcon::edit, QStringLiteral("Editar"), conteudo);
    QToolButton* fechar =
        iconeCabecalho(QStringLiteral("detalhesFechar"), AppIcon::close, QStringLiteral("Fechar"), conteudo);
    cabecalho->addWidget(editar);
    cabecalho->addWidget(fechar);
    col->addLayout(cabecalho);
    col->addWidget(paginas(screen, dataSource, usuarioLogin, e, true), 1);

    BottomSheet::Options options;
    options.initialFraction = 0.92;
    options.minFraction = 0.45;
    options.maxFraction = 0.95;
    options.objectName = QStringLiteral("detalhesSheet");
    QPointer<BottomSheet> sheet = BottomSheet::open(&screen, conteudo, options);
    QPointer<EmployeesScreen> s(&screen);
    const std::optional<qint64> codigo = e.codigo;
    QObject::connect(acoes, &EmployeeActionsController::statusSalvo, conteudo, [sheet, codigo](qint64 c) {
        if (sheet && codigo == c) sheet->dismiss();
    });
    QObject::connect(fechar, &QToolButton::clicked, conteudo, [sheet] {
        if (sheet) sheet->dismiss();
    });
    QObject::connect(editar, &QToolButton::clicked, conteudo, [sheet, s, e] {
        if (sheet) sheet->dismiss();
        if (s) s->openEmployeeForm(e);
    });
}

QPushButton* entradaMenu(const QString& nome, const QString& texto, AppIcon icone, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    b->setFlat(true);
    setButtonAppIcon(b, icone, QString());
    b->setText(texto);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
    return b;
}

void escolhaDoMenu(EmployeesScreen& screen, const UsuarioLoginFn& usuarioLogin, const Employee& e,
                   const QString& codigo) {
    if (codigo == ed::kMenuPagamento) {
        if (ed::podeReceberPagamento(e))
            openAddPaymentFor(screen, usuarioLogin, e);
        else
            SnackBar::show(&screen, QStringLiteral("Somente funcionários ATIVO podem receber pagamentos."));
    } else if (codigo == ed::kMenuEditar) {
        screen.openEmployeeForm(e);
    } else if (codigo == ed::kMenuDesligar) {
        QPointer<EmployeeActionsController> acoes(acoesDe(screen, usuarioLogin));
        spawn(&screen,
              showConfirmActionDialog(&screen, QStringLiteral("Confirmar desligamento"),
                                      ed::perguntaDesligamento(e), QStringLiteral("Desligar"),
                                      QStringLiteral("Cancelar"), true),
              [acoes, e](bool sim) {
                  if (sim && acoes) acoes->desligar(e);
              });
    }
}

}  // namespace employee_details_view_detail

namespace edv_d = employee_details_view_detail;

EmployeeDataView::EmployeeDataView(Employee employee, bool folha, EmployeeActionsController& acoes,
                                   QWidget* parent)
    : QWidget(parent), m_employee(std::move(employee)) {
    setObjectName(QStringLiteral("detalhesDados"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, folha ? 48 : 12);
    col->setSpacing(8);
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("detalhesStatus"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->addItems(employee_details::statusOpcoes());
    m_status->setCurrentIndex(m_status->findText(employee_details::statusAtual(m_employee)));
    m_salvar = new QPushButton(QStringLiteral("Salvar Status"), this);
    m_salvar->setObjectName(QStringLiteral("detalhesSalvarStatus"));
    m_salvar->setAutoDefault(false);
    auto* rotulo = new QLabel(QStringLiteral("Status"), this);
    rotulo->setBuddy(m_status);
    if (folha) {
        col->addWidget(rotulo);
        col->addWidget(m_status);
        col->addWidget(m_salvar);
    } else {
        auto* l = new QHBoxLayout;
        l->addWidget(rotulo);
        l->addWidget(m_status, 1);
        l->addWidget(m_salvar);
        col->addLayout(l);
    }
    col->addSpacing(8);
    const QStringList linhas = employee_details::linhasDados(m_employee, folha);
    for (int i = 0; i < linhas.size(); ++i)
        col->addWidget(edv_d::linha(QStringLiteral("detalhesLinha%1").arg(i), linhas.at(i), this));
    col->addStretch(1);

    QPointer<EmployeeActionsController> c(&acoes);
    connect(m_salvar, &QPushButton::clicked, this, [this, c] {
        if (c) c->salvarStatus(m_employee, m_status->currentText());
    });
    const auto ocupado = [this, c] {
        if (c) m_salvar->setEnabled(!c->state().salvandoStatus);
    };
    connect(&acoes, &StateControllerBase::stateChanged, this, ocupado);
    ocupado();
}

EmployeeDetailsTabs::EmployeeDetailsTabs(const QStringList& rotulos, QList<Factory> paginas, int semCache,
                                         QWidget* parent)
    : QWidget(parent), m_fabricas(std::move(paginas)), m_semCache(semCache) {
    setObjectName(QStringLiteral("detalhesAbas"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("detalhesTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(true);
    for (const QString& r : rotulos) m_tabs->addTab(r);
    col->addWidget(m_tabs);
    m_pilha = new QStackedWidget(this);
    col->addWidget(m_pilha, 1);
    for (int i = 0; i < m_fabricas.size(); ++i) {
        auto* vaga = new QWidget(m_pilha);
        auto* l = new QVBoxLayout(vaga);
        l->setContentsMargins(0, 0, 0, 0);
        m_pilha->addWidget(vaga);
        m_paginas.append(nullptr);
    }
    connect(m_tabs, &QTabBar::currentChanged, this, &EmployeeDetailsTabs::mostrar);
    mostrar(0);
}

QWidget* EmployeeDetailsTabs::pagina(int index) const {
    return index >= 0 && index < m_paginas.size() ? m_paginas.at(index) : nullptr;
}

void EmployeeDetailsTabs::mostrar(int index) {
    if (index < 0 || index >= m_fabricas.size()) return;
    // The uncached page starts afresh each time: it reloads whatever it shows.
    if (m_semCache >= 0 && m_semCache != index && m_paginas.at(m_semCache)) {
        m_paginas[m_semCache]->hide();
        m_paginas[m_semCache]->deleteLater();
        m_paginas[m_semCache] = nullptr;
    }
    if (!m_paginas.at(index)) {
        QWidget* p = m_fabricas.at(index)();
        m_pilha->widget(index)->layout()->addWidget(p);
        m_paginas[index] = p;
    }
    m_pilha->setCurrentIndex(index);
}

EmployeeDetailsDialog::EmployeeDetailsDialog(const QString& nome, EmployeeDetailsTabs* corpo, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_corpo(corpo) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("detalhesDialogo"));
    setWindowTitle(nome);
    setModal(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 12);
    col->setSpacing(10);
    auto* titulo = new QLabel(nome, this);
    titulo->setObjectName(QStringLiteral("detalhesTitulo"));
    titulo->setTextFormat(Qt::PlainText);
    titulo->setProperty("vkText", QStringLiteral("titleLarge"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    col->addWidget(titulo);
    corpo->setParent(this);
    // 720 by 420 where the window has room; a smaller window gets a smaller body (its pages
    // scroll), so the name and the buttons stay on the screen.
    const QSize room = parent && parent->window() ? parent->window()->size() : QSize(1366, 768);
    corpo->setFixedSize(std::clamp(room.width() - 80, 320, 720), std::clamp(room.height() - 140, 200, 420));
    col->addWidget(corpo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("detalhesFechar"));
    fechar->setAutoDefault(false);
    auto* editar = new QPushButton(QStringLiteral("Editar"), this);
    editar->setObjectName(QStringLiteral("detalhesEditar"));
    editar->setAutoDefault(false);
    editar->setDefault(true);
    editar->setProperty("vkButton", QStringLiteral("primary"));
    botoes->addWidget(fechar);
    botoes->addWidget(editar);
    col->addLayout(botoes);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(editar, &QPushButton::clicked, this, [this] {
        m_editar = true;
        accept();
    });
}

void openDetails(EmployeesScreen& screen, SalesLocalDataSource& dataSource, UsuarioLoginFn usuarioLogin,
                 const Employee& e) {
    const int largura = screen.window() ? screen.window()->width() : screen.width();
    if (employee_details::abreComoDialogo(largura))
        edv_d::abrirDialogo(screen, dataSource, usuarioLogin, e);
    else
        edv_d::abrirFolha(screen, dataSource, usuarioLogin, e);
}

void showEmployeeMenu(EmployeesScreen& screen, UsuarioLoginFn usuarioLogin, const Employee& e) {
    namespace ed = employee_details;
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("menuFuncionario"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(8, 8, 8, 16);
    const QList<std::tuple<QString, QString, AppIcon, QString>> entradas{
        {QStringLiteral("menuAdicionarPagamento"), QStringLiteral("Adicionar pagamento"),
         AppIcon::pointOfSale, ed::kMenuPagamento},
        {QStringLiteral("menuEditar"), QStringLiteral("Editar"), AppIcon::edit, ed::kMenuEditar},
        {QStringLiteral("menuDesligar"), QStringLiteral("Desligar funcionário"), AppIcon::logout,
         ed::kMenuDesligar}};
    QList<QPushButton*> botoes;
    for (const auto& [nome, texto, icone, codigo] : entradas) {
        botoes << edv_d::entradaMenu(nome, texto, icone, corpo);
        layout->addWidget(botoes.last());
    }
    layout->addStretch(1);
    BottomSheet::Options options;
    options.initialFraction = 0.34;
    options.minFraction = 0.2;
    options.objectName = QStringLiteral("menuFuncionarioSheet");
    QPointer<BottomSheet> sheet = BottomSheet::open(&screen, corpo, options);
    QPointer<EmployeesScreen> s(&screen);
    for (int i = 0; i < botoes.size(); ++i) {
        const QString codigo = std::get<3>(entradas.at(i));
        QObject::connect(botoes.at(i), &QPushButton::clicked, &screen, [sheet, s, usuarioLogin, e, codigo] {
            // Copies first: closing the sheet takes the buttons and this slot's owner with it.
            const QPointer<BottomSheet> folha = sheet;
            const QPointer<EmployeesScreen> tela = s;
            const UsuarioLoginFn login = usuarioLogin;
            const Employee funcionario = e;
            const QString escolha = codigo;
            if (folha) folha->dismiss();
            if (tela) edv_d::escolhaDoMenu(*tela, login, funcionario, escolha);
        });
    }
    botoes.first()->setFocus(Qt::OtherFocusReason);
}

void openAddPaymentFor(EmployeesScreen& screen, UsuarioLoginFn usuarioLogin, const Employee& e) {
    QPointer<EmployeeActionsController> acoes(edv_d::acoesDe(screen, usuarioLogin));
    const qint64 codigo = e.codigo.value_or(0);
    spawn(&screen,
          mostrarFormularioPagamento(
              &screen, employee_payments::formularioAdicionar(e.nome, std::nullopt, std::nullopt)),
          [acoes, codigo](std::optional<employee_payments::PagamentoEnviado> enviado) {
              if (enviado && acoes) acoes->registrarPagamento(codigo, *enviado);
          });
}

void openPaymentDialogFromReminder(EmployeesScreen& screen, UsuarioLoginFn usuarioLogin,
                                   const LembretePagamentoLink& link) {
    QPointer<EmployeeActionsController> acoes(edv_d::acoesDe(screen, usuarioLogin));
    const QString nome = employee_details::nomeDoLembrete(screen.controller().state().employees, link.codigo);
    spawn(&screen,
          mostrarFormularioPagamento(
              &screen, employee_details::formularioLembrete(nome, link.valorPrevisto, link.dataVencimento)),
          [acoes, link](std::optional<employee_payments::PagamentoEnviado> enviado) {
              if (enviado && acoes) acoes->registrarPagamento(link.codigo, *enviado, link.lembreteId);
          });
}

void installEmployeeDetailsSeams(EmployeesScreenServices& services, SalesLocalDataSource& dataSource) {
    SalesLocalDataSource* ds = &dataSource;
    const UsuarioLoginFn login = services.usuarioLogin;
    services.openDetails = [ds, login](EmployeesScreen& screen, const Employee& e) {
        openDetails(screen, *ds, login, e);
    };
    services.showEmployeeMenu = [login](EmployeesScreen& screen, const Employee& e) {
        showEmployeeMenu(screen, login, e);
    };
    services.openPaymentDialogFromReminder = [login](EmployeesScreen& screen,
                                                     const LembretePagamentoLink& l) {
        openPaymentDialogFromReminder(screen, login, l);
    };
}

}  // namespace vk
