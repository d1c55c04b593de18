/*
 * Runs the writes for addresses, skip allocations, pick-ups and finalization records, and keeps
 * the history filter and the expanded card in its state. A write checks its ids first and reports
 * a refusal through done without reaching the data source. Otherwise it spawns a free coroutine of
 * cacambas_logistica_detail, which turns the reply into a CacambaWriteOutcome. That outcome comes
 * back to terminar, which hands it to done and, on success, reloads the shared screen controller.
 * Deletes, allocations and pick-ups also mark themselves in the state before the spawn and unmark
 * when the outcome arrives, so a repeat is dropped meanwhile.
 */
#include "presentation/features/sales/controller/cacambas_logistica_controller.h"

#include "core/json/json_readers.h"
#include "domain/entities/skips.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/cacambas_controller.h"

#include <QDebug>

namespace vk {

namespace cacambas_logistica_detail {

// A coordinate in the point notation the map writes ("-23.550" is -23.55, never grouped).
std::optional<double> numeroDoCampo(const QString& text) {
    return json::readPointDecimal(text);
}

// The parameters of these coroutines are taken by value so that they live in the coroutine frame;
// a reference to the caller's form could dangle once the coroutine suspends.
QCoro::Task<CacambaWriteOutcome> criarEndereco(SalesLocalDataSource* ds, AddressFields fields) {
    const AddressSaveResult result = co_await ds->createEndereco(std::move(fields));
    // The returned item decides success. The error text is looked at only without an item, and the
    // fixed sentence covers a failure that brought no text.
    if (!result.item)
        co_return CacambaWriteOutcome{
            false, result.erro.value_or(QStringLiteral("Não foi possível cadastrar o endereço."))};
    co_return CacambaWriteOutcome{true, QStringLiteral("Endereço cadastrado com sucesso.")};
}

QCoro::Task<CacambaWriteOutcome> editarEndereco(SalesLocalDataSource* ds, qint64 id, AddressFields fields) {
    const std::optional<JsonObject> item = co_await ds->updateEndereco(id, std::move(fields));
    // The update yields an item or nothing, with no reason attached, so a failed edit has one
    // fixed sentence, unlike a failed creation or deletion.
    if (!item) co_return CacambaWriteOutcome{false, QStringLiteral("Não foi possível editar o endereço.")};
    co_return CacambaWriteOutcome{true, QStringLiteral("Endereço atualizado com sucesso.")};
}

QCoro::Task<CacambaWriteOutcome> excluirEndereco(SalesLocalDataSource* ds, qint64 id) {
    const SkipChangeResult result = co_await ds->deleteEndereco(id);
    if (result.ok) co_return CacambaWriteOutcome{true, QStringLiteral("Endereço excluído com sucesso.")};
    co_return CacambaWriteOutcome{
        false, result.erro.value_or(QStringLiteral("Não foi possível excluir o endereço."))};
}

// Dereferences cacambaId and enderecoId unchecked: the caller must have made sure that both are
// set, as CacambasLogisticaController::alocar does. The client may still be empty and is passed on
// as it is.
QCoro::Task<CacambaWriteOutcome> alocar(SalesLocalDataSource* ds, AlocacaoForm form) {
    const std::optional<JsonObject> item =
        co_await ds->alocarCacamba(*form.cacambaId, form.clienteId, form.entrega, *form.enderecoId,
                                   form.observacao, form.previsaoColeta);
    if (!item) co_return CacambaWriteOutcome{false, QStringLiteral("Não foi possível alocar a caçamba.")};
    co_return CacambaWriteOutcome{true, QStringLiteral("Caçamba alocada com sucesso.")};
}

QCoro::Task<CacambaWriteOutcome> finalizar(SalesLocalDataSource* ds, cacambas::IdsFinalizacao ids,
                                           QDateTime dataRetirada, QString observacao) {
    // An id below 1 means "not known" and goes out as nullopt, not as a number. For example,
    // alocacaoId 0 with cacambaId 7 is sent as no allocation and skip 7. The caller has already
    // refused the case where both are missing.
    const std::optional<qint64> alocacao =
        ids.alocacaoId >= 1 ? std::optional<qint64>(ids.alocacaoId) : std::nullopt;
    const std::optional<qint64> cacamba =
        ids.cacambaId >= 1 ? std::optional<qint64>(ids.cacambaId) : std::nullopt;
    const std::optional<JsonObject> item =
        co_await ds->finalizarCacamba(alocacao, cacamba, dataRetirada, observacao);
    if (!item) {
        // The ids are logged as they were before the conversion to optionals, so a missing one
        // shows up in the log as its raw number.
        qInfo().noquote() << QStringLiteral("[CacambaFinalizar] falha ao finalizar alocacao_id=") +
                                 QString::number(ids.alocacaoId) + QStringLiteral(" cacamba_id=") +
                                 QString::number(ids.cacambaId);
        co_return CacambaWriteOutcome{false, QStringLiteral("Não foi possível finalizar a alocação.")};
    }
    co_return CacambaWriteOutcome{true, QStringLiteral("Alocação finalizada com sucesso.")};
}

QCoro::Task<CacambaWriteOutcome> excluirRegistro(SalesLocalDataSource* ds, qint64 id) {
    const SkipChangeResult result = co_await ds->deleteCacambaAlocacao(id);
    if (result.ok) co_return CacambaWriteOutcome{true, QStringLiteral("Registro de finalização excluído.")};
    co_return CacambaWriteOutcome{
        false, result.erro.value_or(QStringLiteral("Não foi possível excluir o registro."))};
}

}  // namespace cacambas_logistica_detail

// Keeps references to the data source and the screen controller without owning them, so both must
// outlive this object.
CacambasLogisticaController::CacambasLogisticaController(SalesLocalDataSource& dataSource,
                                                         CacambasController& screen, QObject* parent)
    : StateController<CacambasLogisticaState>(CacambasLogisticaState{}, parent),
      m_dataSource(dataSource),
      m_screen(screen) {}

// The common end of a write. done may be empty; when set it runs before the reload starts, so the
// caller hears the outcome without waiting for fresh data. A failed write changed nothing to show,
// so it triggers no reload.
void CacambasLogisticaController::terminar(const CacambaWriteOutcome& outcome, const Done& done) {
    if (done) done(outcome);
    if (outcome.ok) m_screen.reloadAll();
}

AddressFields CacambasLogisticaController::camposParaEnvio(const EnderecoFormState& form) {
    AddressFields f;
    // A client id below 1 is left unset instead of being sent. Creation refuses such a form
    // beforehand, but an edit may arrive here without a client.
    if (form.clienteId && *form.clienteId >= 1) f.clienteId = form.clienteId;
    f.nomeLocal = form.campos.nomeLocal;
    f.rua = form.campos.rua;
    f.numero = form.campos.numero;
    f.complemento = form.campos.complemento;
    f.bairro = form.campos.bairro;
    f.cidade = form.campos.cidade;
    f.uf = cacambas::normalizarUfBrasil(form.campos.uf);
    f.cep = form.campos.cep;
    f.latitude = cacambas_logistica_detail::numeroDoCampo(form.campos.latitude);
    f.longitude = cacambas_logistica_detail::numeroDoCampo(form.campos.longitude);
    // A point is both numbers or none.
    if (!f.latitude || !f.longitude) {
        // If the latitude reads as -23.55 and the longitude does not read, both are cleared, so
        // half a point is not sent.
        f.latitude.reset();
        f.longitude.reset();
    }
    f.principal = form.principal;
    return f;
}

void CacambasLogisticaController::criarEndereco(EnderecoFormState form, Done done) {
    if (!form.clienteId || *form.clienteId < 1) {
        if (done)
            done(CacambaWriteOutcome{false,
                                     QStringLiteral("Selecione um cliente para cadastrar o endereço.")});
        return;
    }
    // camposParaEnvio runs here, before the coroutine starts, so the request carries the form as
    // it was at the call.
    spawn(this, cacambas_logistica_detail::criarEndereco(&m_dataSource, camposParaEnvio(form)),
          [this, done](CacambaWriteOutcome outcome) { terminar(outcome, done); });
}

void CacambasLogisticaController::editarEndereco(JsonObject row, EnderecoFormState form, Done done) {
    // The id comes from the row and the new values from the form. A row whose id does not give a
    // number of at least 1 is refused before anything is sent.
    const qint64 id = cacambas::toInt(row.variant("id"));
    if (id < 1) {
        if (done)
            done(CacambaWriteOutcome{false,
                                     QStringLiteral("Não foi possível identificar o endereço para edição.")});
        return;
    }
    spawn(this, cacambas_logistica_detail::editarEndereco(&m_dataSource, id, camposParaEnvio(form)),
          [this, done](CacambaWriteOutcome outcome) { terminar(outcome, done); });
}

void CacambasLogisticaController::excluirEndereco(JsonObject row, Done done) {
    const qint64 id = cacambas::toInt(row.variant("id"));
    if (id < 1) {
        if (done)
            done(CacambaWriteOutcome{false, QStringLiteral("Não foi possível identificar o endereço.")});
        return;
    }
    // While a delete of this address is running, a second request returns at once and its done is
    // not called. Deletes of other addresses can run side by side, since the set is keyed by id.
    if (state().excluindoEnderecos.contains(id)) return;
    update([id](CacambasLogisticaState& s) { s.excluindoEnderecos.insert(id); });
    spawn(this, cacambas_logistica_detail::excluirEndereco(&m_dataSource, id),
          [this, id, done](CacambaWriteOutcome outcome) {
              // The mark is removed on success and on failure alike, and before terminar, so that
              // done already sees the address as free and may ask again.
              update([id](CacambasLogisticaState& s) { s.excluindoEnderecos.remove(id); });
              terminar(outcome, done);
          });
}

// Builds the dialog's starting values from the screen state passed in and changes nothing. When
// bloqueio is set, form still holds its defaults and is not meant for use. The checks for empty
// lists must stay ahead of the first() calls, which need at least one element.
CacambasLogisticaController::AberturaAlocacao CacambasLogisticaController::abrirAlocacao(
    const CacambasState& screen, const QDateTime& now) const {
    AberturaAlocacao out;
    const QList<JsonObject> disponiveis = cacambas::cacambasDisponiveis(screen.cacambas);
    if (disponiveis.isEmpty()) {
        out.bloqueio = QStringLiteral("Não há caçambas com status disponivel para alocação.");
        return out;
    }
    if (screen.enderecos.isEmpty()) {
        out.bloqueio = QStringLiteral("Cadastre ao menos um endereço antes de alocar.");
        return out;
    }
    out.form.cacambaId = cacambas::toInt(disponiveis.first().variant("id"));
    out.form.enderecoId = cacambas::toInt(screen.enderecos.first().variant("id"));
    // The client is not chosen separately: it follows from the address just preselected, so the
    // enderecoId line has to run first.
    out.form.clienteId = cacambas::clienteIdDoEndereco(screen.enderecos, out.form.enderecoId);
    out.form.entrega = now;
    return out;
}

void CacambasLogisticaController::alocar(AlocacaoForm form, Done done) {
    if (!form.cacambaId || *form.cacambaId < 1 || !form.enderecoId || *form.enderecoId < 1) {
        if (done) done(CacambaWriteOutcome{false, QStringLiteral("Não foi possível alocar a caçamba.")});
        return;
    }
    // One flag covers the whole screen, unlike the sets of ids used for deletes and pick-ups:
    // while one allocation runs, another is dropped, even for a different skip.
    if (state().alocando) return;
    update([](CacambasLogisticaState& s) { s.alocando = true; });
    spawn(this, cacambas_logistica_detail::alocar(&m_dataSource, std::move(form)),
          [this, done](CacambaWriteOutcome outcome) {
              update([](CacambasLogisticaState& s) { s.alocando = false; });
              terminar(outcome, done);
          });
}

void CacambasLogisticaController::finalizarCacamba(JsonObject row, QDateTime dataRetirada, QString observacao,
                                                   Done done) {
    const cacambas::IdsFinalizacao ids = cacambas::idsFinalizacao(row);
    // One usable id is enough to identify the pick-up; only a row that gives neither is refused.
    if (ids.alocacaoId < 1 && ids.cacambaId < 1) {
        if (done)
            done(CacambaWriteOutcome{
                false, QStringLiteral("Não foi possível identificar a alocação para finalizar.")});
        return;
    }
    // Both kinds of id share one set, so a skip id is stored negated to keep it apart from an
    // allocation id. Allocation 7 gives key 7, while a row with only skip 7 gives -7. The same key
    // must be used to insert and to remove.
    const qint64 chave = ids.alocacaoId >= 1 ? ids.alocacaoId : -ids.cacambaId;
    if (state().finalizando.contains(chave)) return;
    qInfo().noquote() << QStringLiteral("[CacambaFinalizar] tentativa alocacao_id=") +
                             QString::number(ids.alocacaoId) + QStringLiteral(" cacamba_id=") +
                             QString::number(ids.cacambaId) + QStringLiteral(" data_retirada=") +
                             dataRetirada.toString(Qt::ISODate);
    update([chave](CacambasLogisticaState& s) { s.finalizando.insert(chave); });
    spawn(this, cacambas_logistica_detail::finalizar(&m_dataSource, ids, dataRetirada, observacao),
          [this, chave, done](CacambaWriteOutcome outcome) {
              update([chave](CacambasLogisticaState& s) { s.finalizando.remove(chave); });
              terminar(outcome, done);
          });
}

void CacambasLogisticaController::excluirRegistroFinalizacao(JsonObject row, Done done) {
    // The id here is that of the allocation behind the finalization record, the same one
    // deleteCacambaAlocacao takes.
    const qint64 id = cacambas::idAlocacaoDaLinha(row);
    if (id < 1) {
        if (done)
            done(CacambaWriteOutcome{
                false, QStringLiteral("Não foi possível identificar o registro de finalização.")});
        return;
    }
    if (state().excluindoRegistros.contains(id)) return;
    update([id](CacambasLogisticaState& s) { s.excluindoRegistros.insert(id); });
    spawn(this, cacambas_logistica_detail::excluirRegistro(&m_dataSource, id),
          [this, id, done](CacambaWriteOutcome outcome) {
              update([id](CacambasLogisticaState& s) { s.excluindoRegistros.remove(id); });
              terminar(outcome, done);
          });
}

void CacambasLogisticaController::alternarExpansaoCardAlocada(qint64 alocacaoId) {
    if (alocacaoId < 1) return;
    // At most one card is expanded. Starting from none, 5 opens card 5, then 9 moves the expansion
    // to card 9, and a second 9 closes it.
    update([alocacaoId](CacambasLogisticaState& s) {
        if (s.alocacaoExpandidaId == alocacaoId)
            s.alocacaoExpandidaId.reset();
        else
            s.alocacaoExpandidaId = alocacaoId;
    });
}

void CacambasLogisticaController::setBusca(const QString& text) {
    // Capturing by reference relies on update running the lambda before it returns; the coroutine
    // callbacks above copy what they need instead.
    update([&](CacambasLogisticaState& s) { s.filtro.busca = text; });
}

void CacambasLogisticaController::setDataInicio(std::optional<QDate> date) {
    // The date is stored as given, and nullopt clears this end of the period without touching the
    // other.
    update([&](CacambasLogisticaState& s) { s.filtro.inicio = date; });
}

void CacambasLogisticaController::setDataFim(std::optional<QDate> date) {
    update([&](CacambasLogisticaState& s) { s.filtro.fim = date; });
}

}  // namespace vk
