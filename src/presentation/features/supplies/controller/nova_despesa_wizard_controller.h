#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/supplies/state/nova_despesa_wizard_state.h"

#include <QByteArray>
#include <QVariant>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SuppliesController;

// The rules of the new-expense wizard that do not reach the server: reading the category and
// subtype records, the resets of each choice, the step checks and the expense record as sent.
class NovaDespesaWizardController : public StateController<NovaDespesaWizardState> {
    Q_OBJECT
  public:
    struct Services {
        SuppliesController* supplies = nullptr;
        // The signed-in user, read once at the save.
        std::function<std::optional<UserAccount>()> currentUser;
    };
    // What a press of "Salvar despesa" gave: saved (the wizard closes with true), or the
    // message to show with everything kept.
    struct SaveOutcome {
        bool saved = false;
        std::optional<QString> message;
    };

    // Opens on the given categories (normalised) and items; today is the clock's local now.
    NovaDespesaWizardController(QList<JsonObject> categories, QList<JsonObject> items,
                                QObject* parent = nullptr);
    NovaDespesaWizardController(Services services, QList<JsonObject> categories, QList<JsonObject> items,
                                QObject* parent = nullptr);

    // A record id: an integer as is, another number truncated toward zero, anything else
    // through its text, trimmed, as a whole number; none when that does not parse.
    static std::optional<qint64> asInt(const QVariant& value);
    // The active categories with a positive id, in order, each with its "id" as an integer.
    static QList<JsonObject> normalizeCategories(const QList<JsonObject>& categories);
    // A subtype's id: an integer as is, anything else through its text (5.0 gives none).
    static std::optional<qint64> subcategoriaId(const JsonObject& subtipo);
    // A subtype flag as applied: true, the number 1 or the text "true" in any case.
    static bool flagAtiva(const QVariant& value);
    // The tile's badge line: "Estoque" and "Mensal" for flags that are the boolean true.
    static QString badgesDaSubcategoria(const JsonObject& subtipo);
    // A typed amount (num::readTyped: "12,50", "1.500,00", "12.5"); what does not read is 0.
    static double lerValor(const QString& text);

    QList<JsonObject> subcategoriasDaCategoria() const;
    std::optional<JsonObject> selectedSubcategoria() const;
    QString selectedCategoryName() const;

    // Tapping a category: subtype none, both switches off, new-item fields closed, rows emptied.
    void selecionarCategoria(qint64 id);
    // Tapping a subtype (a subtype without an id does nothing).
    void selecionarSubcategoria(const JsonObject& subtipo);
    void setRecurring(bool on);
    void setTracksStock(bool on);
    void setRecurrenceDay(int day);
    void setDescricao(const QString& text);
    // A day picked through "Alterar": that day at midnight, local time.
    void setExpenseDate(QDate day);
    void setValor(const QString& text);
    void setFornecedor(const QString& text);
    void setObservacao(const QString& text);
    void setExpenseRows(QList<DespesaRowItem> rows);

    // The items of the chosen category ("categoria_id" equal as a number), all without one.
    QList<JsonObject> localItems() const;
    // The first local item with an integer id, its variations cleared.
    void selectFirstItemForCategory();
    void setQuantidade(const QString& text);
    void setValorUnitario(const QString& text);
    // Adds the entry fields as a row (the message when they cannot be added); the fields go
    // back to "1" and "0".
    std::optional<QString> adicionarItemNaLista();
    void removerLinha(int index);
    // Choosing an entry of "Item cadastrado" (its variations are then loaded) or of
    // "Variação (se houver)".
    void selecionarItem(std::optional<qint64> itemId);
    void selecionarVariacao(std::optional<qint64> variacaoId);
    // "Cadastrar outro item" / "Cadastrar novo item de despesa": the new-item fields replace the
    // item choice (only with a category chosen).
    void abrirNovoItem();
    void setNovoItemNome(const QString& text);
    void setNovoItemUnidade(const QString& text);
    // Loads the variations of the selected item. Each run takes a ticket: an answer that comes
    // after another run started, or for an item no longer selected, is dropped.
    OwnedTask<void> loadInlineVariations();
    // Creates the typed item in the chosen category, reads all items again and selects it (the
    // last same-name match of the category). Answers the message to show, if any.
    OwnedTask<std::optional<QString>> cadastrarNovoItem();
    // The row's title: the item's name and, after " — ", its variation's description.
    QString tituloDaLinha(const DespesaRowItem& row) const;
    // The rows' quantity times unit value, summed.
    double computeTotal() const;

    // The step's checks: the message of the first that fails, else the next step is shown.
    std::optional<QString> goNext();
    void goBack();

    // The expense record, keys in the server's order, decimals always with a point.
    QByteArray registroDespesa(const QString& usuarioLogin) const;
    // The save's own checks (before anything is sent).
    std::optional<QString> conferirAntesDeSalvar() const;

    // Reads the categories again. Only an answered empty register is seeded with the thirteen
    // predefined categories (then read once more); a failed read keeps the list shown.
    OwnedTask<void> reloadCategories();
    // Checks, sends the record once (a press while one is on its way is ignored) and answers
    // what to do next.
    OwnedTask<SaveOutcome> salvar();

  private:
    Services m_services;
    RequestTicket m_variationsTicket;
    void aplicarFlagsDaSubcategoria(const JsonObject& subtipo, NovaDespesaWizardState& s) const;
    static void sugerirDescricaoDaSubcategoria(const JsonObject& subtipo, NovaDespesaWizardState& s);
};

}  // namespace vk
