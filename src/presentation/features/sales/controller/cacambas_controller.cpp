/*
 * Keeps the skips screen's state in step with the data source. The coroutines in the detail
 * namespace do the waiting and turn answers into either a full set of lists or a
 * CacambaWriteOutcome. The controller's methods check their input, spawn one of these coroutines
 * and handle the result in a callback. Writes never patch the lists themselves: the state changes
 * only through reloadAll(), which tickets keep to the newest request.
 */
#include "presentation/features/sales/controller/cacambas_controller.h"

#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "domain/entities/skips.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/utils/cacamba_marker_color_prefs.h"

namespace vk {

namespace cacambas_controller_detail {

// The five lists of one reload and the colours merged from them.
struct CargaCacambas {
    QList<JsonObject> cacambas;
    QList<JsonObject> enderecos;
    QList<JsonObject> mapa;
    QList<JsonObject> historico;
    QList<ContactSummary> clientes;
    QMap<qint64, cacambas::Cor> cores;
};

// One reload: the four lists, the clients and the colours. A list the server could not give
// fails the whole reload, and then nothing is applied.
QCoro::Task<ReadResult<CargaCacambas>> carregar(SalesLocalDataSource* ds) {
    // All five calls are made before the first co_await, so the reads overlap instead of each
    // waiting for the one before.
    auto cacambasTask = ds->listCacambas();
    auto enderecosTask = ds->listEnderecos();
    auto mapaTask = ds->listCacambasMapa();
    auto historicoTask = ds->listCacambasHistorico();
    auto clientesTask = ds->fetchClientSummaries(std::nullopt, cacambas::kLimiteClientes);
    CargaCacambas carga;
    ReadResult<QList<JsonObject>> cacambas = co_await std::move(cacambasTask);
    ReadResult<QList<JsonObject>> enderecos = co_await std::move(enderecosTask);
    ReadResult<QList<JsonObject>> mapa = co_await std::move(mapaTask);
    ReadResult<QList<JsonObject>> historico = co_await std::move(historicoTask);
    // The test comes after all four waits, and with several failures the first in this order is
    // the one reported: skips, addresses, map, history.
    for (const ReadResult<QList<JsonObject>>* lida : {&cacambas, &enderecos, &mapa, &historico})
        if (!*lida) co_return lida->failure();
    carga.cacambas = std::move(cacambas).value();
    carga.enderecos = std::move(enderecos).value();
    carga.mapa = std::move(mapa).value();
    carga.historico = std::move(historico).value();
    // The clients come as a plain list, not a ReadResult, so there is no failure to test here.
    carga.clientes = co_await std::move(clientesTask);
    // The local variable named cacambas does not get in the way of cacambas::Cor: a name before ::
    // is looked up among namespaces and types only, not variables.
    const QMap<qint64, cacambas::Cor> locais = co_await CacambaMarkerColorPrefs::carregarTodas();
    // The merge reads the lists from carga, so it must follow the moves above; the ReadResult
    // variables have given up their contents by then.
    carga.cores = mesclarCoresMarcadores(locais, carga.cacambas, carga.mapa, carga.historico);
    co_return carga;
}

// The form is taken by value because a coroutine outlives its caller's statement: a reference
// could dangle after the first suspension, while a copy lives in the coroutine's frame.
QCoro::Task<CacambaWriteOutcome> criar(SalesLocalDataSource* ds, CacambaForm form,
                                       std::optional<double> tara) {
    const QString cor = CacambaMarkerColorPrefs::corParaHex(form.cor);
    const std::optional<JsonObject> item =
        co_await ds->createCacamba(form.codigo, cor, form.medidas, form.modelo, form.status, tara);
    if (!item) co_return CacambaWriteOutcome{false, QStringLiteral("Não foi possível cadastrar a caçamba.")};
    co_return CacambaWriteOutcome{true, QStringLiteral("Caçamba cadastrada com sucesso.")};
}

// Shared by the full edit and the status change, which differ in the fields they send and in their
// two texts. The reason in result.erro wins over falha, which serves only when no reason came.
QCoro::Task<CacambaWriteOutcome> alterar(SalesLocalDataSource* ds, qint64 id, std::optional<QString> status,
                                         SkipChanges changes, QString sucesso, QString falha) {
    const SkipChangeResult result = co_await ds->updateCacamba(id, status, changes);
    if (result.ok) co_return CacambaWriteOutcome{true, sucesso};
    co_return CacambaWriteOutcome{false, result.erro.value_or(falha)};
}

QCoro::Task<CacambaWriteOutcome> excluir(SalesLocalDataSource* ds, qint64 id) {
    const SkipChangeResult result = co_await ds->deleteCacamba(id);
    if (result.ok) co_return CacambaWriteOutcome{true, QStringLiteral("Caçamba excluída com sucesso.")};
    co_return CacambaWriteOutcome{
        false, result.erro.value_or(QStringLiteral("Não foi possível excluir a caçamba."))};
}

// Saving on this machine is awaited before the server is called, so the colour is already stored
// when the server's answer decides which message is told.
QCoro::Task<CacambaWriteOutcome> salvarCor(SalesLocalDataSource* ds, qint64 id, cacambas::Cor cor) {
    co_await CacambaMarkerColorPrefs::salvarCor(id, cor);
    const std::optional<JsonObject> item =
        co_await ds->updateCacambaCorMarcador(id, CacambaMarkerColorPrefs::corParaHex(cor));
    // Only an answer carrying the skip means the server keeps the colour; anything else (no
    // link, a refusal, a declined code) leaves it on this machine alone, and nothing resends it.
    if (!item)
        co_return CacambaWriteOutcome{
            false, QStringLiteral("Cor salva só neste computador; o servidor não gravou a cor.")};
    co_return CacambaWriteOutcome{true, QStringLiteral("Cor do pino atualizada.")};
}

}  // namespace cacambas_controller_detail

// The data source is borrowed and its address is handed to the coroutines, so it must outlive this
// controller and the calls still running.
CacambasController::CacambasController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<CacambasState>(CacambasState{}, parent), m_dataSource(dataSource) {}

void CacambasController::reloadAll() {
    // Each call takes a new ticket. If reload 1 answers after reload 2 was requested, its lists
    // are dropped and carregando stays true until reload 2 ends; reloadEnded is still emitted, so
    // it comes once per finished reload and does not by itself mean fresh data.
    const RequestTicket::Number ticket = m_reloads.next();
    update([](CacambasState& s) { s.carregando = true; });
    spawn(
        this, cacambas_controller_detail::carregar(&m_dataSource),
        [this, ticket](ReadResult<cacambas_controller_detail::CargaCacambas> lida) {
            if (!m_reloads.isLatest(ticket)) {  // a newer reload is on its way
                Q_EMIT reloadEnded();
                return;
            }
            if (!lida) {
                // Told on the screen, over the lists of the last answer.
                update([&](CacambasState& s) {
                    s.carregando = false;
                    s.erroCarga = lida.error();
                });
                Q_EMIT reloadEnded();
                return;
            }
            cacambas_controller_detail::CargaCacambas carga = std::move(lida).value();
            // Everything is replaced in a single update, so the colours and lists on show always
            // come from the same reload.
            update([&](CacambasState& s) {
                s.cacambas = std::move(carga.cacambas);
                s.enderecos = std::move(carga.enderecos);
                s.cacambasMapa = std::move(carga.mapa);
                s.historico = std::move(carga.historico);
                s.clientes = std::move(carga.clientes);
                s.coresMarcadores = std::move(carga.cores);
                s.carregando = false;
                s.erroCarga.reset();
                // Set only here, after a reload that succeeded; a failed one leaves it as it was.
                s.lido = true;
            });
            // Emitted after the update, so a listener that reads the state finds the new lists.
            Q_EMIT reloadEnded();
        },
        [this, ticket](std::exception_ptr) {
            // Reached when the reload threw instead of returning a failure. The lists and
            // erroCarga stay untouched, and the user is told through mensagem instead.
            if (!m_reloads.isLatest(ticket)) {
                Q_EMIT reloadEnded();
                return;
            }
            update([](CacambasState& s) { s.carregando = false; });
            Q_EMIT mensagem(QStringLiteral("Falha ao atualizar dados de caçambas."));
            Q_EMIT reloadEnded();
        });
}

std::optional<double> CacambasController::taraDoTexto(const QString& text, bool* valida) {
    // Trimming first makes a text of blanks count as no tare, which is valid, and not as an
    // unreadable one.
    const QString t = text.trimmed();
    if (valida) *valida = true;
    if (t.isEmpty()) return std::nullopt;
    // A tare is a weight as the yard types it; a negative one weighs nothing and is refused.
    const std::optional<double> tara = num::readTyped(t);
    // Zero is accepted: "0" gives a tare of 0, while "-5" reads as a number but is refused.
    if (!tara || *tara < 0) {
        if (valida) *valida = false;
        return std::nullopt;
    }
    return tara;
}

// A code is demanded only on creation. The tare is checked in both cases, so when callers later
// get nothing from taraDoTexto() it can only mean that the field was empty.
std::optional<QString> CacambasController::erroDoFormulario(const CacambaForm& form, bool criacao) {
    if (criacao && form.codigo.trimmed().isEmpty())
        return QStringLiteral("Não foi possível cadastrar a caçamba.");
    bool valida = true;
    taraDoTexto(form.tara, &valida);
    if (!valida) return QStringLiteral("Tara inválida.");
    return std::nullopt;
}

std::optional<QString> CacambasController::bloqueioDeStatus(const JsonObject& row) {
    if (cacambas::toInt(row.variant("id")) < 1)
        return QStringLiteral("Não foi possível identificar a caçamba.");
    if (cacambas::cacambaTravada(row))
        return QStringLiteral("Caçamba alocada no momento. Finalize a alocação antes de alterar o status.");
    return std::nullopt;
}

QString CacambasController::perguntaExclusao(const JsonObject& row) {
    QString nome = cacambas::toText(row.variant("codigo"));
    // A skip without a code is named by its id: id 12 gives "Excluir permanentemente a caçamba
    // #12?".
    if (nome.isEmpty()) nome = QStringLiteral("#") + QString::number(cacambas::toInt(row.variant("id")));
    return QStringLiteral("Excluir permanentemente a caçamba ") + nome + QStringLiteral("?");
}

// The outcome is reported before the reload starts, so done runs while the state still holds the
// old lists. A failed write reloads nothing. An empty done is allowed.
void CacambasController::finishWrite(const CacambaWriteOutcome& outcome, const Done& done) {
    if (done) done(outcome);
    if (outcome.ok) reloadAll();
}

// A refused form calls done at once, before this method returns; otherwise done runs later, when
// the server has answered. Callers must cope with both.
void CacambasController::criarCacamba(CacambaForm form, Done done) {
    if (const std::optional<QString> erro = erroDoFormulario(form, true)) {
        if (done) done(CacambaWriteOutcome{false, *erro});
        return;
    }
    const std::optional<double> tara = taraDoTexto(form.tara);
    spawn(this, cacambas_controller_detail::criar(&m_dataSource, form, tara),
          [this, done](CacambaWriteOutcome outcome) { finishWrite(outcome, done); });
}

void CacambasController::editarCacamba(JsonObject row, CacambaForm form, Done done) {
    const qint64 id = cacambas::toInt(row.variant("id"));
    if (id < 1) {
        if (done)
            done(CacambaWriteOutcome{false,
                                     QStringLiteral("Não foi possível identificar a caçamba para edição.")});
        return;
    }
    if (const std::optional<QString> erro = erroDoFormulario(form, false)) {
        if (done) done(CacambaWriteOutcome{false, *erro});
        return;
    }
    SkipChanges changes;
    changes.codigo = form.codigo;
    changes.modelo = form.modelo;
    changes.medidas = form.medidas;
    changes.tara = taraDoTexto(form.tara);
    changes.corMarcador = CacambaMarkerColorPrefs::corParaHex(form.cor);
    std::optional<QString> status;
    // A locked skip can still have its other fields edited: its status is left empty rather than
    // taken from the form, so the edit is not refused as a whole.
    if (!cacambas::cacambaTravada(row)) status = form.status;
    spawn(this,
          cacambas_controller_detail::alterar(&m_dataSource, id, status, changes,
                                              QStringLiteral("Caçamba atualizada com sucesso."),
                                              QStringLiteral("Não foi possível editar a caçamba.")),
          [this, done](CacambaWriteOutcome outcome) { finishWrite(outcome, done); });
}

void CacambasController::alterarStatusCacamba(JsonObject row, QString status, Done done) {
    if (const std::optional<QString> bloqueio = bloqueioDeStatus(row)) {
        if (done) done(CacambaWriteOutcome{false, *bloqueio});
        return;
    }
    const qint64 id = cacambas::toInt(row.variant("id"));
    // The empty SkipChanges means that no other field is filled in for this update; only the
    // status goes along.
    spawn(this,
          cacambas_controller_detail::alterar(&m_dataSource, id, status, SkipChanges{},
                                              QStringLiteral("Status atualizado."),
                                              QStringLiteral("Não foi possível alterar o status.")),
          [this, done](CacambaWriteOutcome outcome) { finishWrite(outcome, done); });
}

// Only the id is checked here. Whether the skip may be deleted is for deleteCacamba to answer, and
// its erro text is what done receives on a refusal.
void CacambasController::excluirCacamba(JsonObject row, Done done) {
    const qint64 id = cacambas::toInt(row.variant("id"));
    if (id < 1) {
        if (done) done(CacambaWriteOutcome{false, QStringLiteral("Não foi possível identificar a caçamba.")});
        return;
    }
    spawn(this, cacambas_controller_detail::excluir(&m_dataSource, id),
          [this, done](CacambaWriteOutcome outcome) { finishWrite(outcome, done); });
}

// Does not go through finishWrite(), which reloads only after a success; here a failed send has
// still changed the local colour.
void CacambasController::salvarCorMarcador(qint64 cacambaId, cacambas::Cor cor, Done done) {
    if (cacambaId < 1) return;
    // The colour was kept here either way: reload so the merge shows what now holds.
    spawn(this, cacambas_controller_detail::salvarCor(&m_dataSource, cacambaId, cor),
          [this, done](CacambaWriteOutcome outcome) {
              if (done) done(outcome);
              reloadAll();
          });
}

}  // namespace vk
