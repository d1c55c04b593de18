/*
 * Runs the four steps (0 to 3) of entering a new expense and turns the answers into one JSON
 * record for the server. The chosen category narrows the subtypes and items; the chosen subtype
 * sets whether the expense is recurring or made of stock rows, and that in turn decides whether
 * the total comes from the rows or from the typed value. Ids and flags may arrive as numbers,
 * booleans or text, so they pass through tolerant readers before they are compared. Each change
 * goes through update, and refusals come back as sentences to show, with an empty answer meaning
 * success.
 */
#include "presentation/features/supplies/controller/nova_despesa_wizard_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/json/variant_kind.h"
#include "core/time/clock.h"
#include "presentation/features/supplies/controller/despesas_tab_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"

#include <QPointer>

#include <QMetaType>

#include <cmath>

namespace vk {

namespace nova_despesa_wizard_detail {

// A value's text form as the server wrote it (numbers as JSON writes them: 5.0 stays "5.0").
QString textForm(const QVariant& value) {
    // Reals go through the JSON writer because QVariant's own text would turn 5.0 into "5". The
    // difference matters to wholeNumber, which accepts "5" and refuses "5.0".
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::fromStdString(Json(value.toDouble()).dump());
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return value.toString();
    }
}

// The whole text must be a decimal integer that fits 64 bits: " 12 " gives 12, while "12.0",
// "12a", an empty text and an overflowing number give nothing.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An absent or null flag counts as active here, the opposite default of flagAtiva. Among texts
// only "false", in any case, means inactive.
bool inactive(const QVariant& ativo) {
    if (!ativo.isValid() || ativo.isNull()) return false;
    if (ativo.typeId() == QMetaType::Bool) return !ativo.toBool();
    if (variant_kind::isInteger(ativo) || ativo.typeId() == QMetaType::Double) return ativo.toDouble() == 0.0;
    return textForm(ativo).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

QString message(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace nova_despesa_wizard_detail

// Without services the choices, rows and totals still work, but reloadCategories does nothing, and
// registering an item or saving is refused.
NovaDespesaWizardController::NovaDespesaWizardController(QList<JsonObject> categories,
                                                         QList<JsonObject> items, QObject* parent)
    : NovaDespesaWizardController(Services{}, std::move(categories), std::move(items), parent) {}

NovaDespesaWizardController::NovaDespesaWizardController(Services services, QList<JsonObject> categories,
                                                         QList<JsonObject> items, QObject* parent)
    : StateController<NovaDespesaWizardState>(NovaDespesaWizardState{}, parent),
      m_services(std::move(services)) {
    // The clock is read once, so the suggested day of the month and the expense date cannot fall
    // on different sides of midnight.
    const QDateTime now = Clock::instance().now().toLocalTime();
    QList<JsonObject> normalised = normalizeCategories(categories);
    update([&](NovaDespesaWizardState& s) {
        s.items = std::move(items);
        s.categories = std::move(normalised);
        // Works on the normalised list, where each id is already a plain integer.
        if (!s.categories.isEmpty()) s.categoryId = s.categories.first().integer("id");
        s.recurrenceDay = now.date().day();
        s.expenseDate = now;
    });
    // Has to follow the update, since the items on offer depend on the category just chosen.
    selectFirstItemForCategory();
}

// Reals are cut towards zero (5.9 gives 5, -5.9 gives -5), while a text must be a whole number:
// "7" gives 7 and "5.9" gives nothing.
std::optional<qint64> NovaDespesaWizardController::asInt(const QVariant& value) {
    namespace d = nova_despesa_wizard_detail;
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (variant_kind::isInteger(value)) return value.toLongLong();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double real = value.toDouble();
        // A 64-bit integer ends near 9.22e18, and casting a real beyond its range is undefined, so
        // larger values, infinities and NaN are refused first.
        if (!std::isfinite(real) || std::fabs(real) > 9.0e18) return std::nullopt;
        return static_cast<qint64>(std::trunc(real));
    }
    return d::wholeNumber(d::textForm(value));
}

// Keeps the active categories with an id of 1 or more, in their given order.
QList<JsonObject> NovaDespesaWizardController::normalizeCategories(const QList<JsonObject>& categories) {
    namespace d = nova_despesa_wizard_detail;
    QList<JsonObject> out;
    for (const JsonObject& category : categories) {
        const std::optional<qint64> id = asInt(category.variant("id"));
        if (!id || *id < 1) continue;
        if (d::inactive(category.variant("ativo"))) continue;
        JsonObject copy = category;
        // Writes the id back as an integer into the copy, so a category sent with "7" or 7.0 can
        // later be read with integer("id") and compared as 7.
        copy.json()["id"] = *id;
        out.append(std::move(copy));
    }
    return out;
}

// Stricter than asInt with reals: 5.0 becomes the text "5.0", which is no whole number, so it
// gives no id. The variations of an item are read with this rule too.
std::optional<qint64> NovaDespesaWizardController::subcategoriaId(const JsonObject& subtipo) {
    namespace d = nova_despesa_wizard_detail;
    const QVariant id = subtipo.variant("id");
    if (!id.isValid() || id.isNull()) return std::nullopt;
    if (variant_kind::isInteger(id)) return id.toLongLong();
    return d::wholeNumber(d::textForm(id));
}

// On only for true, a number equal to 1 or the text "true" in any case. Absent, null, 2 and the
// text "1" are all off.
bool NovaDespesaWizardController::flagAtiva(const QVariant& value) {
    namespace d = nova_despesa_wizard_detail;
    if (!value.isValid() || value.isNull()) return false;
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (variant_kind::isInteger(value) || value.typeId() == QMetaType::Double) return value.toDouble() == 1.0;
    return d::textForm(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Only a JSON boolean earns a badge. A flag sent as 1 is applied by aplicarFlagsDaSubcategoria but
// shows none here.
QString NovaDespesaWizardController::badgesDaSubcategoria(const JsonObject& subtipo) {
    auto isTrue = [](const QVariant& v) { return v.typeId() == QMetaType::Bool && v.toBool(); };
    QStringList badges;
    if (isTrue(subtipo.variant("controla_estoque"))) badges << QStringLiteral("Estoque");
    if (isTrue(subtipo.variant("sugere_recorrente"))) badges << QStringLiteral("Mensal");
    return badges.join(QStringLiteral(" • "));
}

double NovaDespesaWizardController::lerValor(const QString& text) {
    // Typed as Brazilians type: "1.500" and "1.500,00" are 1500, "12,50" and "12.5" are 12.5.
    return num::readTyped(text).value_or(0.0);
}

// Empty both when no category is chosen and when the chosen one has no subtypes; goNext relies on
// this to let such a category through without a subtype.
QList<JsonObject> NovaDespesaWizardController::subcategoriasDaCategoria() const {
    if (!state().categoryId) return {};
    for (const JsonObject& category : state().categories)
        if (asInt(category.variant("id")) == state().categoryId) return category.list("subcategorias");
    return {};
}

// Looks only among the chosen category's subtypes, so an id that belongs to another category finds
// nothing.
std::optional<JsonObject> NovaDespesaWizardController::selectedSubcategoria() const {
    if (!state().subcategoryId) return std::nullopt;
    for (const JsonObject& subtipo : subcategoriasDaCategoria())
        if (subcategoriaId(subtipo) == state().subcategoryId) return subtipo;
    return std::nullopt;
}

// With no category chosen nothing matches, because normalizeCategories lets in only records with
// an id.
QString NovaDespesaWizardController::selectedCategoryName() const {
    for (const JsonObject& category : state().categories)
        if (asInt(category.variant("id")) == state().categoryId) return category.text("nome");
    return {};
}

// Everything that hung on the former category is dropped: subtype, both flags, the open new-item
// form and the rows already added. The description and the typed value stay.
void NovaDespesaWizardController::selecionarCategoria(qint64 id) {
    update([id](NovaDespesaWizardState& s) {
        s.categoryId = id;
        s.subcategoryId.reset();
        s.tracksStock = false;
        s.recurring = false;
        s.creatingItem = false;
        s.expenseRows.clear();
    });
    selectFirstItemForCategory();
}

// Recurring wins over stock: a subtype with both flags on gives recurring true and tracksStock
// false, and the rows go. It writes to the state being built by the caller's update, not to
// state().
void NovaDespesaWizardController::aplicarFlagsDaSubcategoria(const JsonObject& subtipo,
                                                             NovaDespesaWizardState& s) const {
    const bool estoque = flagAtiva(subtipo.variant("controla_estoque"));
    const bool recorrente = flagAtiva(subtipo.variant("sugere_recorrente"));
    s.tracksStock = estoque && !recorrente;
    s.recurring = recorrente;
    if (recorrente) s.expenseRows.clear();
}

// Replaces the description only while it is empty or still the last suggestion. After "Energia"
// was suggested, choosing "Internet" changes it to "Internet"; had the user typed "Energia de
// março", that would stay.
void NovaDespesaWizardController::sugerirDescricaoDaSubcategoria(const JsonObject& subtipo,
                                                                 NovaDespesaWizardState& s) {
    const QString nome = subtipo.text("nome");
    if (nome.isEmpty()) return;
    const QString atual = s.descricao.trimmed();
    const QString sugerida = s.lastSuggestedDescription.value_or(QString()).trimmed();
    // The user's own text stays.
    if (!atual.isEmpty() && atual != sugerida) return;
    s.descricao = nome;
    s.lastSuggestedDescription = nome;
}

// A subtype without a usable id is ignored as a whole, so its flags and name are not applied
// either.
void NovaDespesaWizardController::selecionarSubcategoria(const JsonObject& subtipo) {
    const std::optional<qint64> id = subcategoriaId(subtipo);
    if (!id) return;
    update([&](NovaDespesaWizardState& s) {
        s.subcategoryId = id;
        aplicarFlagsDaSubcategoria(subtipo, s);
        sugerirDescricaoDaSubcategoria(subtipo, s);
        s.creatingItem = false;
        // Rows survive a change of subtype only when the new one tracks stock as well.
        if (!s.tracksStock) s.expenseRows.clear();
    });
    if (state().tracksStock) selectFirstItemForCategory();
}

// Switching on removes stock tracking and the rows added so far. Switching off does not bring them
// back.
void NovaDespesaWizardController::setRecurring(bool on) {
    update([on](NovaDespesaWizardState& s) {
        s.recurring = on;
        if (on) {
            s.tracksStock = false;
            s.expenseRows.clear();
        }
    });
}

void NovaDespesaWizardController::setTracksStock(bool on) {
    update([on](NovaDespesaWizardState& s) { s.tracksStock = on; });
}

// Stored unchecked; goNext refuses to leave step 1 with a day outside 1 to 31 while the expense is
// recurring.
void NovaDespesaWizardController::setRecurrenceDay(int day) {
    update([day](NovaDespesaWizardState& s) { s.recurrenceDay = day; });
}

void NovaDespesaWizardController::setDescricao(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.descricao = text; });
}

// Kept as typed and read by lerValor only when a check or the record needs the number, so a
// half-typed value is no error here.
void NovaDespesaWizardController::setValor(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.valor = text; });
}

void NovaDespesaWizardController::setFornecedor(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.fornecedor = text; });
}

void NovaDespesaWizardController::setObservacao(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.observacao = text; });
}

void NovaDespesaWizardController::setExpenseRows(QList<DespesaRowItem> rows) {
    update([&rows](NovaDespesaWizardState& s) { s.expenseRows = std::move(rows); });
}

// Without a category all items are on offer.
QList<JsonObject> NovaDespesaWizardController::localItems() const {
    if (!state().categoryId) return state().items;
    QList<JsonObject> out;
    for (const JsonObject& item : state().items) {
        // A number equal to the category; a text such as "5" never matches.
        const QVariant categoria = item.variant("categoria_id");
        const int t = categoria.typeId();
        const bool numero = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
                            t == QMetaType::ULongLong || t == QMetaType::Double;
        // Compared as reals, so a category sent as 5 or as 5.0 both match category 5.
        if (numero && categoria.toDouble() == static_cast<double>(*state().categoryId)) out.append(item);
    }
    return out;
}

// Picks the first item on offer, or none, and forgets the variations of the item before it. It
// does not read the new item's variations; that takes a call to loadInlineVariations.
void NovaDespesaWizardController::selectFirstItemForCategory() {
    std::optional<qint64> first;
    // Records without an integer id are not offered.
    for (const JsonObject& item : localItems()) {
        first = asInt(item.variant("id"));
        if (first) break;
    }
    update([first](NovaDespesaWizardState& s) {
        s.selectedItemId = first;
        s.selectedVariationId.reset();
        s.variations.clear();
        s.variationsLoad = LoadState();
    });
}

void NovaDespesaWizardController::setQuantidade(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.quantidade = text; });
}

void NovaDespesaWizardController::setValorUnitario(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.valorUnitario = text; });
}

// Adds the chosen item as a row, or answers why not. Quantity "2" at "12,50" becomes a row of 2
// and 12.5, worth 25 in computeTotal. Adding the same item twice gives two rows.
std::optional<QString> NovaDespesaWizardController::adicionarItemNaLista() {
    const double quantidade = lerValor(state().quantidade);
    const double unitario = lerValor(state().valorUnitario);
    if (!state().selectedItemId || !(quantidade > 0) || !(unitario > 0))
        return QStringLiteral("Selecione o item e informe quantidade e valor maiores que zero.");
    // A row without the variation the item may have would be bought under the bare item.
    if (state().variationsLoad.isFailed()) return state().variationsLoad.error;
    DespesaRowItem row;
    row.itemId = *state().selectedItemId;
    row.variacaoId = state().selectedVariationId;
    // The row carries its own list, so tituloDaLinha can still name its variation after another
    // item has been selected.
    row.variations = state().variations;
    row.quantidade = quantidade;
    row.valorUnitario = unitario;
    update([&row](NovaDespesaWizardState& s) {
        s.expenseRows.append(row);
        // The unit value goes back to zero, so pressing again without typing a new one is refused
        // by the check above.
        s.quantidade = QStringLiteral("1");
        s.valorUnitario = QStringLiteral("0");
    });
    return std::nullopt;
}

// An index outside the list is ignored, and later rows move up by one.
void NovaDespesaWizardController::removerLinha(int index) {
    if (index < 0 || index >= state().expenseRows.size()) return;
    update([index](NovaDespesaWizardState& s) { s.expenseRows.removeAt(index); });
}

double NovaDespesaWizardController::computeTotal() const {
    double total = 0.0;
    for (const DespesaRowItem& row : state().expenseRows) total += row.quantidade * row.valorUnitario;
    return total;
}

// Checks the current step and moves on only if it passes; otherwise the step stays and the
// sentence to show is returned. Step 3 is the last, and there the call changes nothing.
std::optional<QString> NovaDespesaWizardController::goNext() {
    namespace d = nova_despesa_wizard_detail;
    const NovaDespesaWizardState& s = state();
    switch (s.currentStep) {
        case 0: {
            if (!s.categoryId) return d::message("Selecione o tipo de despesa.");
            const bool semSubtipos = subcategoriasDaCategoria().isEmpty();
            update([semSubtipos](NovaDespesaWizardState& n) {
                // A category without subtypes must not carry a subtype id into the record.
                if (semSubtipos) n.subcategoryId.reset();
                n.currentStep = 1;
            });
            return std::nullopt;
        }
        case 1:
            if (!subcategoriasDaCategoria().isEmpty() && !s.subcategoryId)
                return d::message("Selecione o subtipo da despesa.");
            if (s.recurring && (s.recurrenceDay < 1 || s.recurrenceDay > 31))
                return d::message("Informe o dia do mês (1 a 31).");
            break;
        case 2:
            // An expense made of stock rows needs at least one row, and its typed value is not
            // looked at; any other needs a typed value above zero.
            if (s.usaItensEstoque()) {
                if (s.expenseRows.isEmpty()) return d::message("Adicione pelo menos um item à despesa.");
            } else if (!(lerValor(s.valor) > 0)) {
                return d::message("Informe o valor da despesa maior que zero.");
            }
            break;
        default:
            return std::nullopt;
    }
    update([](NovaDespesaWizardState& n) { n.currentStep = std::min(3, n.currentStep + 1); });
    return std::nullopt;
}

// Nothing entered is cleared on the way back, and step 0 is the floor.
void NovaDespesaWizardController::goBack() {
    update([](NovaDespesaWizardState& s) { s.currentStep = std::max(0, s.currentStep - 1); });
}

// Applies the rule of step 2 again at the time of saving, because the rows or the value may have
// changed since: setRecurring, for one, clears the rows at any step.
std::optional<QString> NovaDespesaWizardController::conferirAntesDeSalvar() const {
    namespace d = nova_despesa_wizard_detail;
    if (state().usaItensEstoque()) {
        if (state().expenseRows.isEmpty()) return d::message("Adicione pelo menos um item.");
    } else if (!(lerValor(state().valor) > 0)) {
        return d::message("Informe o valor da despesa.");
    }
    return std::nullopt;
}

// Writes the record from the state. With stock rows the total is their sum, so 2 at 12.5 and 1 at
// 5 give 30; otherwise it is the typed value. Optional keys are left out when there is nothing to
// say, not sent empty.
QByteArray NovaDespesaWizardController::registroDespesa(const QString& usuarioLogin) const {
    const NovaDespesaWizardState& s = state();
    Json itens = Json::array();
    double total = 0.0;
    if (s.usaItensEstoque()) {
        for (const DespesaRowItem& row : s.expenseRows) {
            const double quantidade = row.quantidade;
            const double unitario = row.valorUnitario;
            Json item = Json::object();
            item["item_id"] = row.itemId;
            // The key is present in each row, with null standing for a row without a variation.
            item["variacao_id"] = row.variacaoId ? Json(*row.variacaoId) : Json(nullptr);
            item["quantidade"] = quantidade;
            item["valor_unitario"] = unitario;
            item["valor_total"] = quantidade * unitario;
            total += quantidade * unitario;
            itens.push_back(std::move(item));
        }
    } else {
        total = lerValor(s.valor);
    }
    Json record = Json::object();
    // Only the local calendar day is sent, as in "2024-03-05"; the time of day is dropped.
    record["data_despesa"] = s.expenseDate.toLocalTime().date().toString(Qt::ISODate).toStdString();
    const QString fornecedor = s.fornecedor.trimmed();
    if (!fornecedor.isEmpty()) record["fornecedor"] = fornecedor.toStdString();
    record["valor_total"] = total;
    const QString login = usuarioLogin.isEmpty() ? QStringLiteral("unknown") : usuarioLogin;
    record["usuario_login"] = login.toStdString();
    QStringList observacao;
    // Description and note share one field: "Energia" and "março" become "Energia • março", and a
    // blank one leaves no separator behind.
    for (const QString& part : {s.descricao.trimmed(), s.observacao.trimmed()})
        if (!part.isEmpty()) observacao << part;
    if (!observacao.isEmpty()) record["observacao"] = observacao.join(QStringLiteral(" • ")).toStdString();
    record["categoria_id"] = s.categoryId.value_or(0);
    if (s.subcategoryId) record["subcategoria_id"] = *s.subcategoryId;
    record["controla_estoque"] = s.tracksStock;
    record["recorrente"] = s.recurring;
    if (s.recurring) record["dia_recorrencia"] = s.recurrenceDay;
    if (s.usaItensEstoque()) record["itens"] = std::move(itens);
    return QByteArray::fromStdString(record.dump());
}

// Reads the categories and, if the server has none, registers the predefined ones and reads again.
// The flag tested first keeps two runs from overlapping, which could register the predefined set
// twice.
OwnedTask<void> NovaDespesaWizardController::reloadCategories() {
    if (state().loadingCategories || !m_services.supplies) co_return;
    update([](NovaDespesaWizardState& s) { s.loadingCategories = true; });
    SuppliesController* supplies = m_services.supplies;
    std::optional<QList<JsonObject>> lidas = co_await supplies->tryFetchCategories();
    // A failed read is not an empty list: predefined categories are written only when the server
    // answered that it has none.
    if (lidas && lidas->isEmpty()) {
        // One after another, in the table's order; their answers do not matter.
        for (const DespesasTabController::CategoriaPredefinida& predefinida :
             DespesasTabController::categoriasPredefinidas()) {
            Json categoria = Json::object();
            categoria["nome"] = json::fromQString(QString::fromUtf8(predefinida.nome));
            categoria["descricao"] = json::fromQString(QString::fromUtf8(predefinida.descricao));
            categoria["ativo"] = 1;
            co_await supplies->upsertCategory(JsonObject(std::move(categoria)));
        }
        // Read again because the ids, which the choice of a category needs, are taken from the
        // server's list.
        lidas = co_await supplies->tryFetchCategories();
    }
    // The categories already shown stay when the list could not be read; only the loading flag is
    // cleared.
    if (!lidas) {
        update([](NovaDespesaWizardState& s) { s.loadingCategories = false; });
        co_return;
    }
    QList<JsonObject> normalised = normalizeCategories(*lidas);
    // Worked out before the update, which fills categoryId and would make this test false.
    const bool choseFirst = !state().categoryId && !normalised.isEmpty();
    update([&normalised](NovaDespesaWizardState& s) {
        s.categories = std::move(normalised);
        if (!s.categoryId && !s.categories.isEmpty()) s.categoryId = s.categories.first().integer("id");
        s.loadingCategories = false;
    });
    if (choseFirst) selectFirstItemForCategory();
}

// An invalid date keeps the former one. The time is set to midnight, as the record uses only the
// day.
void NovaDespesaWizardController::setExpenseDate(QDate day) {
    if (!day.isValid()) return;
    update([day](NovaDespesaWizardState& s) { s.expenseDate = QDateTime(day, QTime(0, 0)); });
}

// Only stores the choice; loadInlineVariations then reads the variations for it.
void NovaDespesaWizardController::selecionarItem(std::optional<qint64> itemId) {
    update([itemId](NovaDespesaWizardState& s) { s.selectedItemId = itemId; });
}

void NovaDespesaWizardController::selecionarVariacao(std::optional<qint64> variacaoId) {
    update([variacaoId](NovaDespesaWizardState& s) { s.selectedVariationId = variacaoId; });
}

// Ignored without a category, because the new item is registered under the chosen one.
void NovaDespesaWizardController::abrirNovoItem() {
    if (!state().categoryId) return;
    update([](NovaDespesaWizardState& s) { s.creatingItem = true; });
}

void NovaDespesaWizardController::setNovoItemNome(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.novoItemNome = text; });
}

void NovaDespesaWizardController::setNovoItemUnidade(const QString& text) {
    update([&text](NovaDespesaWizardState& s) { s.novoItemUnidade = text; });
}

// Reads the selected item's variations and selects the first. With no item or no supplies
// controller it goes on with an empty list, which clears whatever the former item left.
OwnedTask<void> NovaDespesaWizardController::loadInlineVariations() {
    const RequestTicket::Number ticket = m_variationsTicket.next();
    const std::optional<qint64> itemId = state().selectedItemId;
    ReadResult<QList<JsonObject>> lidas{QList<JsonObject>()};
    if (itemId && m_services.supplies) {
        update([](NovaDespesaWizardState& s) { s.variationsLoad.begin(); });
        lidas = co_await m_services.supplies->fetchVariationsResult(*itemId);
    }
    // A late answer (another load started, or another item is selected) would label the rows
    // with another item's variation.
    if (!m_variationsTicket.isLatest(ticket) || state().selectedItemId != itemId) co_return;
    // The old list is removed along with its selection, and the failed state makes
    // adicionarItemNaLista refuse until a later read succeeds.
    if (!lidas) {
        update([](NovaDespesaWizardState& s) {
            s.variations.clear();
            s.selectedVariationId.reset();
            s.variationsLoad.fail(loadFailedMessage(QStringLiteral("as variações do item")));
        });
        co_return;
    }
    QList<JsonObject> offered;
    // A variation without a usable id could not be named in a row, so it is not offered.
    for (const JsonObject& v : lidas.value())
        if (subcategoriaId(v)) offered.append(v);
    update([&offered](NovaDespesaWizardState& s) {
        // Has to come before the move on the next line, which empties the list it asks about.
        s.variationsLoad.succeed(offered.isEmpty());
        s.variations = std::move(offered);
        s.selectedVariationId.reset();
        if (!s.variations.isEmpty()) s.selectedVariationId = subcategoriaId(s.variations.first());
    });
}

// Registers the item, reads the list again to learn its id, selects it and loads its variations.
// An empty answer means success; a failed registration leaves the form open with what was typed.
OwnedTask<std::optional<QString>> NovaDespesaWizardController::cadastrarNovoItem() {
    namespace d = nova_despesa_wizard_detail;
    // Name and category are taken before the waits, so the search below looks for what was sent
    // even if the form changes meanwhile.
    const QString nome = state().novoItemNome.trimmed();
    const std::optional<qint64> categoria = state().categoryId;
    if (!categoria || nome.isEmpty()) co_return d::message("Informe o nome do novo item de despesa.");
    if (!m_services.supplies) co_return d::message("Falha ao cadastrar o item.");
    Json item = Json::object();
    item["nome"] = json::fromQString(nome);
    item["categoria_id"] = *categoria;
    item["unidade"] = json::fromQString(state().novoItemUnidade.trimmed());
    item["controla_estoque"] = state().tracksStock;
    item["ativo"] = 1;
    SuppliesController* supplies = m_services.supplies;
    const bool ok = co_await supplies->upsertItem(JsonObject(std::move(item)));
    if (!ok) co_return d::message("Falha ao cadastrar o item.");
    ReadResult<QList<JsonObject>> relidos = co_await supplies->fetchItemsResult();
    // The item was registered but the list could not be read again: the list shown stays (an
    // unread list never replaces it) and the operator is told to look again.
    if (!relidos) {
        update([](NovaDespesaWizardState& s) {
            s.creatingItem = false;
            s.novoItemNome.clear();
            s.novoItemUnidade.clear();
        });
        co_return d::message("Item cadastrado, mas não foi possível atualizar a lista de itens.");
    }
    QList<JsonObject> todos = std::move(relidos).value();
    std::optional<qint64> novoId;
    // Compared without regard to case or outer blanks, so "Luva" is found if the list returns it
    // as "LUVA ".
    const QString procurado = nome.toLower();
    for (const JsonObject& registro : todos) {
        const QVariant cat = registro.variant("categoria_id");
        const bool mesmaCategoria = (variant_kind::isInteger(cat) || cat.typeId() == QMetaType::Double) &&
                                    cat.toDouble() == double(*categoria);
        if (mesmaCategoria && d::textForm(registro.variant("nome")).trimmed().toLower() == procurado) {
            const QVariant id = registro.variant("id");
            // The loop does not stop at a match, so among several with the same name and category
            // the last one counts. If that one has no integer id, no item is selected.
            novoId = variant_kind::isInteger(id) ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        }
    }
    update([&todos, novoId](NovaDespesaWizardState& s) {
        s.items = std::move(todos);
        s.selectedItemId = novoId;
        s.creatingItem = false;
        s.novoItemNome.clear();
        s.novoItemUnidade.clear();
    });
    // Must follow the update, since it reads the item from selectedItemId.
    co_await loadInlineVariations();
    co_return std::nullopt;
}

// Joins the names found by id, as in "Luva — Tamanho M", or gives the item's name alone when there
// is no variation or it has no description. An item no longer in the list leaves the name part
// empty.
QString NovaDespesaWizardController::tituloDaLinha(const DespesaRowItem& row) const {
    namespace d = nova_despesa_wizard_detail;
    QString nome;
    for (const JsonObject& item : state().items) {
        if (asInt(item.variant("id")) == row.itemId) {
            nome = d::textForm(item.variant("nome"));
            break;
        }
    }
    QString variacao;
    if (row.variacaoId) {
        for (const JsonObject& v : row.variations) {
            if (subcategoriaId(v) == row.variacaoId) {
                variacao = d::textForm(v.variant("descricao"));
                break;
            }
        }
    }
    if (variacao.isEmpty()) return nome;
    return nome + QStringLiteral(" — ") + variacao;
}

// Refuses, in this order, a save already running, an incomplete expense, a user without the right,
// and a missing supplies controller. Nothing waits before savingExpense is set, so two quick
// presses cannot both send.
OwnedTask<NovaDespesaWizardController::SaveOutcome> NovaDespesaWizardController::salvar() {
    if (state().savingExpense) co_return SaveOutcome{};
    if (std::optional<QString> refused = conferirAntesDeSalvar()) co_return SaveOutcome{false, refused};
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    if (!AccessControl::canManageSupplies(user))
        co_return SaveOutcome{false, DespesasTabController::mensagemSemPermissao()};
    if (!m_services.supplies) co_return SaveOutcome{false, QStringLiteral("Falha ao criar despesa.")};
    const QString login = user ? user->usuarioLogin : QString();
    // The record is complete before the wait, so edits made while the server answers do not reach
    // it.
    const JsonObject record = JsonObject::parse(registroDespesa(login));
    update([](NovaDespesaWizardState& s) { s.savingExpense = true; });
    const bool ok = co_await m_services.supplies->createExpense(record);
    // Cleared on success and on refusal alike, so after a failure the user can press again with
    // everything still filled in.
    update([](NovaDespesaWizardState& s) { s.savingExpense = false; });
    if (ok) co_return SaveOutcome{true, std::nullopt};
    co_return SaveOutcome{false, QStringLiteral("Falha ao criar despesa.")};
}

}  // namespace vk
