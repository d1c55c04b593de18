/*
 * Backs an address form with two controllers: one looks a CEP up and merges the answer into the
 * fields, the other runs a debounced free-text search whose chosen result is merged by a gentler
 * rule. The merging helpers are static and work on copies, so the caller has to write the returned
 * fields back itself. Each search takes a ticket when it starts, and its answer reaches the state
 * only while that ticket is the latest and dispose() has not run.
 */
#include "presentation/features/pagamentos/controller/endereco_form_fields_controller.h"
#include "core/async/owned_task.h"

#include "services/geo/address_text_search.h"

namespace vk {

EnderecoFormFieldsController::EnderecoFormFieldsController(QObject* parent, CepLookup lookup)
    : StateController(EnderecoFormFieldsState{}, parent), m_lookup(std::move(lookup)) {
    // An empty std::function would throw when called, so the ViaCEP lookup takes the place of a
    // missing one.
    if (!m_lookup) m_lookup = [](QString cep) { return endereco::lookupViaCep(std::move(cep)); };
}

OwnedTask<EnderecoFormFieldsController::CepAnswer> EnderecoFormFieldsController::buscarCep(QString cep) {
    update([](EnderecoFormFieldsState& s) { s.buscandoCep = true; });
    CepAnswer answer;
    // Any exception ends here as `failed`, so the busy flag is cleared below on that path too. An
    // empty optional is different: the lookup worked and knows no such CEP.
    try {
        answer.address = co_await m_lookup(cep);
        if (answer.address) {
            answer.outcome = CepOutcome::found;
        } else {
            answer.outcome = CepOutcome::notFound;
        }
    } catch (...) {
        answer.outcome = CepOutcome::failed;
    }
    update([](EnderecoFormFieldsState& s) { s.buscandoCep = false; });
    co_return answer;
}

QString EnderecoFormFieldsController::mensagemCep(CepOutcome outcome) {
    switch (outcome) {
        case CepOutcome::notFound:
            return QStringLiteral("CEP nao encontrado.");
        case CepOutcome::failed:
            return QStringLiteral("Falha ao buscar CEP.");
        case CepOutcome::found:
            break;
    }
    // Reached for `found`, which has nothing to report, so the caller gets an empty text.
    return {};
}

EnderecoCamposTexto EnderecoFormFieldsController::aplicarCep(EnderecoCamposTexto c,
                                                             const endereco::ViaCepResult& r) {
    c.cep = r.cep;
    c.logradouro = r.logradouro;
    c.bairro = r.bairro;
    c.cidade = r.localidade;
    c.uf = r.uf;
    // With "Apto 12" typed and no complement in the answer, "Apto 12" stays, whereas an empty
    // district in the answer does blank the field above.
    if (!r.complemento.isEmpty()) c.complemento = r.complemento;
    return c;
}

QString EnderecoFormFieldsController::consultaInicialSemCep(const EnderecoCamposTexto& c) {
    QStringList parts;
    // " Rua A ", "10", a blank city and "SP" give "Rua A 10 SP"; four blank fields give an empty
    // query.
    for (const QString* p : {&c.logradouro, &c.numero, &c.cidade, &c.uf})
        if (!p->trimmed().isEmpty()) parts << p->trimmed();
    return parts.join(QLatin1Char(' '));
}

EnderecoCamposTexto EnderecoFormFieldsController::aplicarEscolhido(EnderecoCamposTexto c,
                                                                   const endereco::ViaCepResult& r) {
    // A result that holds just a city and a state changes those two and leaves a typed street
    // alone, unlike aplicarCep.
    if (!r.cep.isEmpty()) c.cep = r.cep;
    if (!r.logradouro.isEmpty()) c.logradouro = r.logradouro;
    if (!r.bairro.isEmpty()) c.bairro = r.bairro;
    if (!r.localidade.isEmpty()) c.cidade = r.localidade;
    if (!r.uf.isEmpty()) c.uf = r.uf;
    return c;
}

AddressFreeTextSearchController::AddressFreeTextSearchController(QObject* parent, Search search)
    : StateController(AddressFreeTextSearchState{}, parent),
      m_search(std::move(search)),
      m_debouncer(kDebounceMs, this) {
    if (!m_search) m_search = [](QString text) { return endereco::searchAddressByText(std::move(text)); };
}

AddressFreeTextSearchController::~AddressFreeTextSearchController() {
    // Covers an owner that goes away without having called dispose() itself.
    dispose();
}

void AddressFreeTextSearchController::onQueryChanged(const QString& text) {
    if (m_disposed) return;
    const QString query = text.trimmed();
    // Counted after trimming: " ab " has 2 characters and takes the clearing path, "abc" is
    // searched.
    if (query.size() >= kMinChars) {
        m_debouncer.run([this, query] { runSearch(query); });
        return;
    }
    m_debouncer.run([this] {
        // A shorter text also makes any running search's answer stale.
        m_ticket.invalidate();
        setState(AddressFreeTextSearchState{});
    });
}

void AddressFreeTextSearchController::runSearch(const QString& text) {
    if (m_disposed) return;
    // Drops a search still waiting for its pause, so that pressing the search key does not run the
    // text a second time shortly after.
    m_debouncer.dispose();
    const auto ticket = m_ticket.next();
    // The previous results stay in the state while the new search runs; only the old message goes.
    update([](AddressFreeTextSearchState& s) {
        s.searching = true;
        s.message.reset();
    });
    spawn(
        this, m_search(text.trimmed()),
        [this, ticket](QList<endereco::ViaCepResult> results) {
            // If the search for "rua" answers after the one for "rua azul" has started, its ticket
            // is no longer the latest. It must not touch `searching` either, which by then belongs
            // to the newer search.
            if (m_disposed || !m_ticket.isLatest(ticket)) return;
            update([&results](AddressFreeTextSearchState& s) {
                s.searching = false;
                s.results = std::move(results);
                if (s.results.isEmpty())
                    s.message = QStringLiteral("Nenhum endereço parecido encontrado. Tente ajustar o texto.");
            });
        },
        [this, ticket](std::exception_ptr) {
            if (m_disposed || !m_ticket.isLatest(ticket)) return;
            // A failed search keeps the results of the one before it and adds the message.
            update([](AddressFreeTextSearchState& s) {
                s.searching = false;
                s.message = QStringLiteral("Falha na busca. Verifique a conexão e tente de novo.");
            });
        });
}

void AddressFreeTextSearchController::dispose() {
    // The flag turns away later edits and searches, the debouncer drops the waiting one, and the
    // invalidated ticket rejects answers still on their way.
    m_disposed = true;
    m_debouncer.dispose();
    m_ticket.invalidate();
}

QString AddressFreeTextSearchController::emptyResultsText(bool searching) {
    return searching ? QStringLiteral("Buscando…") : QStringLiteral("Digite ao menos 3 caracteres.");
}

}  // namespace vk
