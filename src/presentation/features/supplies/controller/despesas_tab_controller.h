#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/supplies/state/despesas_tab_state.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SuppliesController;

// The expenses tab of the supplies screen: the period (this month until today when it opens),
// the expenses and categories of that period, and "Nova Despesa", which first makes sure the
// predefined categories exist and then opens the new-expense wizard.
class DespesasTabController : public StateController<DespesasTabState> {
    Q_OBJECT
  public:
    // The new-expense wizard: receives the active categories and all supply items, answers
    // true when an expense was saved, false when it was not, nothing when it was closed.
    using WizardOpener = std::function<QCoro::Task<std::optional<bool>>(QList<JsonObject> categorias,
                                                                        QList<JsonObject> itens)>;
    using DatePicker =
        std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)>;

    struct Services {
        SuppliesController* supplies = nullptr;
        DatePicker pickDate;
        WizardOpener openWizard;  // none: nothing opens (answers false)
        std::function<std::optional<UserAccount>()> currentUser;
    };

    // What "Nova Despesa" ended in.
    enum class NovaDespesaResultado { criada, naoCriada, semPermissao, ocupado };

    explicit DespesasTabController(Services services, QObject* parent = nullptr);

    // The thirteen categories every company starts with, in the order they are created.
    struct CategoriaPredefinida {
        const char* nome;
        const char* descricao;
    };
    static const QList<CategoriaPredefinida>& categoriasPredefinidas();

    OwnedTask<void> load();
    OwnedTask<void> aplicarPeriodo(QDateTime inicio, QDateTime fim);
    OwnedTask<void> hoje();
    OwnedTask<void> semana();
    OwnedTask<void> mes();
    // true: the first day; false: the last day.
    OwnedTask<void> pickFilterDate(bool inicio);
    OwnedTask<NovaDespesaResultado> openCreateExpense();
    // The active categories with a positive id (id as an integer), after creating the missing
    // predefined ones; a failed read creates nothing and answers the categories of the last load.
    OwnedTask<QList<JsonObject>> ensurePredefinedCategoriesInDatabase();

    bool canManage() const;

    static QString isoDate(const QDate& date);
    static QString formatDateOnly(const QDate& date);
    QString periodoLabel() const;
    double totalDespesasPeriodo() const;
    // The categories the wizard may offer: "ativo" not false, 0 or "false", and a positive id.
    static QList<JsonObject> categoriasAtivas(const QList<JsonObject>& categorias);

    static const QDate& primeiroDiaSelecionavel();
    static QString mensagemSemPermissao();

  Q_SIGNALS:
    // A message for the user (a snack bar): "Despesa criada", a refused right.
    void mensagem(const QString& text);

  private:
    Services m_services;
    RequestTicket m_loads;
};

}  // namespace vk
