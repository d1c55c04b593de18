/*
 * Keeps the expenses tab's period, lists and busy flags in one state and refills it from the
 * supplies controller. The period methods write the dates first and then call load(), which reads
 * them back from the state. Creating an expense goes through a permission check, the completion of
 * the predefined categories and a read of the items before the wizard opens, and a saved expense
 * triggers another load. Failed reads are kept apart from empty results throughout.
 */
#include "presentation/features/supplies/controller/despesas_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/state/load_state.h"

#include <QPointer>
#include <QSet>

namespace vk {

namespace despesas_tab_detail {

QDate today() {
    return Clock::instance().now().date();
}

// A category counts as active unless it says otherwise: a missing or null field, or a value of
// another type, means active. The number 0, the boolean false and text such as " False " mean
// inactive.
bool ativo(const JsonObject& categoria) {
    const Json& object = categoria.json();
    const auto it = object.find("ativo");
    if (it == object.end() || it->is_null()) return true;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0.0;
    if (it->is_string())
        return toQString(it->get<std::string>())
                   .trimmed()
                   .compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    return true;
}

}  // namespace despesas_tab_detail

DespesasTabController::DespesasTabController(Services services, QObject* parent)
    : StateController<DespesasTabState>(DespesasTabState{}, parent), m_services(std::move(services)) {
    // Opened on 17 May, the tab covers 1 May to 17 May. Nothing is read until load() is called.
    const QDate now = despesas_tab_detail::today();
    update([&now](DespesasTabState& s) {
        s.dataInicio = QDate(now.year(), now.month(), 1);
        s.dataFim = now;
    });
}

const QList<DespesasTabController::CategoriaPredefinida>& DespesasTabController::categoriasPredefinidas() {
    // The names also serve as keys: ensurePredefinedCategoriesInDatabase() compares them with the
    // stored ones letter for letter. Changing a spelling or an accent here makes it create a
    // further category beside the existing one.
    static const QList<CategoriaPredefinida> table = {
        {"Despesas Administrativas", "Despesas administrativas gerais"},
        {"Despesas Operacionais", "Despesas operacionais da empresa"},
        {"Despesas com Pessoal", "Custos com equipe e beneficios"},
        {"Despesas com Veiculos", "Custos de frota e transporte"},
        {"Despesas com Estrutura / Instalacoes", "Custos de estrutura fisica"},
        {"Despesas com Compras / Estoque", "Custos de compras e estoque"},
        {"Despesas Comerciais", "Custos de vendas e divulgacao"},
        {"Despesas Financeiras", "Juros, taxas e encargos financeiros"},
        {"Impostos e Taxas", "Tributos e taxas legais"},
        {"Seguranca e Normas", "Custos de seguranca e conformidade"},
        {"Limpeza e Conservacao", "Custos de limpeza e conservacao"},
        {"Tecnologia", "Custos de tecnologia e infraestrutura TI"},
        {"Embalagens e Logística", "Paletes, big bags, stretch e materiais de acondicionamento/logística"},
    };
    return table;
}

const QDate& DespesasTabController::primeiroDiaSelecionavel() {
    static const QDate first(2016, 1, 1);
    return first;
}

QString DespesasTabController::mensagemSemPermissao() {
    return QStringLiteral("Sem permissão para gerenciar suprimentos.");
}

bool DespesasTabController::canManage() const {
    // Without a currentUser callback the access rule is asked about no user at all.
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    return AccessControl::canManageSupplies(user);
}

QString DespesasTabController::isoDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DespesasTabController::formatDateOnly(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString DespesasTabController::periodoLabel() const {
    return formatDateOnly(state().dataInicio) + QStringLiteral(" até ") + formatDateOnly(state().dataFim);
}

double DespesasTabController::totalDespesasPeriodo() const {
    double total = 0.0;
    // Sums the list in the state, so after a failed read the total still belongs to the expenses
    // that stayed on screen. An empty list gives 0.
    for (const JsonObject& despesa : state().despesas) total += valorTotalDespesa(despesa);
    return total;
}

OwnedTask<void> DespesasTabController::load() {
    // Loads may overlap, for example when the period changes during a read. Each takes a number,
    // and only the latest may write its result.
    const RequestTicket::Number ticket = m_loads.next();
    update([](DespesasTabState& s) { s.loading = true; });
    // Empty means the read failed, while a list without entries means a period without expenses.
    std::optional<QList<JsonObject>> despesas;
    // Starts as the categories already known, which are written back unchanged when the new read
    // fails.
    QList<JsonObject> categorias = state().categorias;
    QString erro;
    if (m_services.supplies) {
        SuppliesController* supplies = m_services.supplies;
        try {
            // Both reads start together and are awaited together.
            QCoro::Task<ReadResult<QList<JsonObject>>> expenses =
                supplies->fetchExpensesResult(isoDate(state().dataInicio), isoDate(state().dataFim));
            QCoro::Task<ReadResult<QList<JsonObject>>> categories = supplies->fetchCategoriesResult();
            ReadResult<QList<JsonObject>> lidas = co_await std::move(expenses);
            // Categories that could not be read leave the ones read before.
            ReadResult<QList<JsonObject>> lidasCategorias = co_await std::move(categories);
            // Both answers are in before either is taken over. An exception from either read
            // leaves despesas unset and so ends in the same message as a failed read.
            if (lidasCategorias) categorias = std::move(lidasCategorias).value();
            if (lidas) despesas = std::move(lidas).value();
        } catch (...) {
        }
        // Expenses that could not be read are no empty period: the ones shown stay and the tab
        // says they could not be read.
        if (!despesas) erro = loadFailedMessage(QStringLiteral("as despesas"));
    } else {
        despesas = QList<JsonObject>();
    }
    // An outdated load leaves the loading flag alone, because the newer one is responsible for
    // clearing it.
    if (!m_loads.isLatest(ticket)) co_return;
    update([&](DespesasTabState& s) {
        if (despesas) s.despesas = std::move(*despesas);
        s.categorias = std::move(categorias);
        // After a successful read this text is empty, which removes the message of an earlier
        // failure.
        s.erro = std::move(erro);
        s.loading = false;
    });
}

OwnedTask<void> DespesasTabController::aplicarPeriodo(QDateTime inicio, QDateTime fim) {
    // The dates must be in the state before load() runs, as it takes the period from there.
    update([&](DespesasTabState& s) {
        s.dataInicio = inicio.date();
        s.dataFim = fim.date();
    });
    co_await load();
}

OwnedTask<void> DespesasTabController::hoje() {
    const QDateTime now = Clock::instance().now();
    co_await aplicarPeriodo(now, now);
}

OwnedTask<void> DespesasTabController::semana() {
    const QDateTime now = Clock::instance().now();
    // Six days back plus today makes seven days, as both ends belong to the period: on 17 May it
    // runs from 11 May to 17 May.
    co_await aplicarPeriodo(now.addSecs(-6 * 24 * 3600), now);
}

OwnedTask<void> DespesasTabController::mes() {
    const QDateTime now = Clock::instance().now();
    co_await aplicarPeriodo(QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)), now);
}

OwnedTask<void> DespesasTabController::pickFilterDate(bool inicio) {
    // No picker opens during a load, nor when the view supplied none.
    if (state().loading || !m_services.pickDate) co_return;
    const QDate initial = inicio ? state().dataInicio : state().dataFim;
    const QDate last = Clock::instance().now().addDays(366).date();
    const std::optional<QDate> picked =
        co_await m_services.pickDate(initial, primeiroDiaSelecionavel(), last);
    // A cancelled or invalid choice leaves the period as it was and reads nothing.
    if (!picked || !picked->isValid()) co_return;
    const QDate day = *picked;
    update([inicio, day](DespesasTabState& s) {
        // The other end follows when the chosen day would pass it, so the first day never lies
        // after the last. With 1 to 17 May, choosing 20 May as the first day gives 20 May to 20
        // May.
        if (inicio) {
            s.dataInicio = day;
            if (s.dataFim < day) s.dataFim = day;
        } else {
            s.dataFim = day;
            if (s.dataInicio > day) s.dataInicio = day;
        }
    });
    co_await load();
}

QList<JsonObject> DespesasTabController::categoriasAtivas(const QList<JsonObject>& categorias) {
    QList<JsonObject> ativas;
    for (const JsonObject& categoria : categorias) {
        if (!despesas_tab_detail::ativo(categoria)) continue;
        const std::optional<qint64> id = suppliesWholeNumber(categoria, "id");
        if (!id || *id <= 0) continue;
        // The id is rewritten as a whole number on a copy, so the wizard gets one type whatever
        // form the id came in, and the list passed in stays unchanged.
        JsonObject copia(categoria);
        copia.json()["id"] = *id;
        ativas.append(std::move(copia));
    }
    return ativas;
}

OwnedTask<QList<JsonObject>> DespesasTabController::ensurePredefinedCategoriesInDatabase() {
    // Taken before the first suspension, so a load finishing meanwhile does not change what is
    // answered on failure.
    const QList<JsonObject> fallback = state().categorias;
    SuppliesController* supplies = m_services.supplies;
    if (!supplies) co_return categoriasAtivas(fallback);
    std::optional<QList<JsonObject>> lidas = co_await supplies->tryFetchCategories();
    // A read that did not answer says nothing about which names exist: creating them now
    // would duplicate the register of a server that answers writes but not this read.
    if (!lidas) co_return categoriasAtivas(fallback);
    QSet<QString> presentes;
    // The unfiltered list is used on purpose of the comparison: an inactive category still counts
    // as present and is not created again. Surrounding blanks are ignored, but upper and lower
    // case are not.
    for (const JsonObject& categoria : *lidas) {
        const QString nome = suppliesTextOf(categoria, "nome").trimmed();
        if (!nome.isEmpty()) presentes.insert(nome);
    }
    bool criou = false;
    for (const CategoriaPredefinida& predefinida : categoriasPredefinidas()) {
        const QString nome = QString::fromUtf8(predefinida.nome);
        if (presentes.contains(nome)) continue;
        Json categoria = Json::object();
        categoria["nome"] = json::fromQString(nome);
        categoria["descricao"] = json::fromQString(QString::fromUtf8(predefinida.descricao));
        categoria["ativo"] = 1;
        // Each write is awaited before the next, which keeps the order of the table.
        co_await supplies->upsertCategory(JsonObject(std::move(categoria)));
        presentes.insert(nome);
        criou = true;
    }
    if (criou) {
        // The new categories get their ids from the server, so they can be offered only after
        // another read. If that fails, the first list is answered without them.
        std::optional<QList<JsonObject>> relidas = co_await supplies->tryFetchCategories();
        if (relidas) lidas = std::move(relidas);
    }
    co_return categoriasAtivas(*lidas);
}

OwnedTask<DespesasTabController::NovaDespesaResultado> DespesasTabController::openCreateExpense() {
    if (!canManage()) {
        Q_EMIT mensagem(mensagemSemPermissao());
        co_return NovaDespesaResultado::semPermissao;
    }
    // The flag is set before the first suspension, so a second click during the reads or the open
    // wizard ends here and opens no second one.
    if (state().abrindoNovaDespesa) co_return NovaDespesaResultado::ocupado;
    update([](DespesasTabState& s) { s.abrindoNovaDespesa = true; });
    SuppliesController* supplies = m_services.supplies;
    const QList<JsonObject> categorias = co_await ensurePredefinedCategoriesInDatabase();
    QList<JsonObject> itens;
    if (supplies) {
        ReadResult<QList<JsonObject>> lidos = co_await supplies->fetchItemsResult();
        // The wizard never offers an item list it could not read as an empty one.
        if (!lidos) {
            update([](DespesasTabState& s) { s.abrindoNovaDespesa = false; });
            Q_EMIT mensagem(loadFailedMessage(QStringLiteral("os itens")));
            co_return NovaDespesaResultado::naoCriada;
        }
        itens = std::move(lidos).value();
    }
    // Starts as false, so without a wizard the method ends in naoCriada.
    std::optional<bool> resultado = false;
    if (m_services.openWizard) {
        WizardOpener opener = m_services.openWizard;
        resultado = co_await opener(categorias, itens);
    }
    update([](DespesasTabState& s) { s.abrindoNovaDespesa = false; });
    // An empty answer (closed) and false (not saved) are treated alike: no message and no reload.
    if (resultado && *resultado) {
        Q_EMIT mensagem(QStringLiteral("Despesa criada"));
        co_await load();
        co_return NovaDespesaResultado::criada;
    }
    co_return NovaDespesaResultado::naoCriada;
}

}  // namespace vk
