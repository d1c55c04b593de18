#pragma once

// What the payee's address ("endereço") block does: the CEP lookup behind "Buscar CEP", the query that
// "Sem CEP" opens the free-text search with, and how a chosen address fills the fields; and
// the free-text search dialog's searches as the user types.
#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "core/time/search_debouncer.h"
#include "presentation/features/pagamentos/state/endereco_busca_state.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class EnderecoFormFieldsController : public StateController<EnderecoFormFieldsState> {
    Q_OBJECT
  public:
    using CepLookup = std::function<QCoro::Task<std::optional<endereco::ViaCepResult>>(QString)>;

    explicit EnderecoFormFieldsController(QObject* parent = nullptr, CepLookup lookup = {});

    enum class CepOutcome { found, notFound, failed };
    struct CepAnswer {
        CepOutcome outcome = CepOutcome::failed;
        std::optional<endereco::ViaCepResult> address;  // when found
    };
    // Looks the CEP up; busy while it runs. Never throws.
    OwnedTask<CepAnswer> buscarCep(QString cep);

    static QString mensagemCep(CepOutcome outcome);
    // The CEP's address over the fields: CEP, street, district, city and state always (also
    // when empty), the complement only when the answer has one.
    static EnderecoCamposTexto aplicarCep(EnderecoCamposTexto campos, const endereco::ViaCepResult& r);
    // The street, number, city and state that are not blank, joined by single blanks.
    static QString consultaInicialSemCep(const EnderecoCamposTexto& campos);
    // A chosen address over the fields: only its non-empty parts; number and complement stay.
    static EnderecoCamposTexto aplicarEscolhido(EnderecoCamposTexto campos, const endereco::ViaCepResult& r);

  private:
    CepLookup m_lookup;
};

class AddressFreeTextSearchController : public StateController<AddressFreeTextSearchState> {
    Q_OBJECT
  public:
    using Search = std::function<QCoro::Task<QList<endereco::ViaCepResult>>(QString)>;
    static constexpr qint64 kDebounceMs = 450;
    static constexpr int kMinChars = 3;

    explicit AddressFreeTextSearchController(QObject* parent = nullptr, Search search = {});
    ~AddressFreeTextSearchController() override;

    // Every edit of the field: a search 450 ms after the last key when it holds 3 or more
    // characters, else the list is cleared after the same pause.
    void onQueryChanged(const QString& text);
    // The search key and "Buscar agora": at once, whatever the length.
    void runSearch(const QString& text);
    // The dialog is closing: nothing pending runs and no answer is applied any more.
    void dispose();

    static QString emptyResultsText(bool searching);

  private:
    Search m_search;
    SearchDebouncer m_debouncer;
    RequestTicket m_ticket;
    bool m_disposed = false;
};

}  // namespace vk
