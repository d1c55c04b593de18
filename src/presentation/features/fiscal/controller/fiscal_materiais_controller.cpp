/*
 * Reads the material rows and then the profiles into the state, and sends one row's settings back.
 * carregar replaces rows and profiles together, while recarregarPerfis replaces the profiles
 * alone; each has its own counter, so starting one does not discard the other's answer. The static
 * helpers work only from their arguments and supply the row texts, the dialog's options and the
 * save body. A successful salvar ends in carregar, so the list shows what the server then returns.
 */
#include "presentation/features/fiscal/controller/fiscal_materiais_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "presentation/state/load_state.h"

#include <memory>

namespace vk {

namespace fiscal_materiais_detail {

// Strict on purpose of type: 1, "true", null and an absent key all count as false, and get<bool>
// is reached only for a real boolean.
bool isTrueAt(const JsonObject& row, const char* key) {
    const Json& object = row.json();
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Rows, then profiles: the second read starts after the first answered.
QCoro::Task<QPair<ReadResult<QList<JsonObject>>, ReadResult<QList<JsonObject>>>> lerTudo(
    FiscalNfeDataSource* ds) {
    ReadResult<QList<JsonObject>> materiais = co_await ds->listMateriaisFiscaisResult();
    // Starts as an empty successful list and stays so when the first read fails. The caller must
    // therefore test the first result before it trusts the second, or a skipped read would pass
    // for "no profiles".
    ReadResult<QList<JsonObject>> naturezas = QList<JsonObject>();
    if (materiais) naturezas = co_await ds->listNaturezasResult();
    co_return qMakePair(std::move(materiais), std::move(naturezas));
}

// Carries both results of a save in one value, since the callback of spawn takes one. `declined`
// matters only when `config` is empty: it separates a cancelled write from a failed one.
struct SaveOutcome {
    std::optional<JsonObject> config;
    bool declined = false;
};

// The coroutine holds `out` in its own frame, so the address given for the declined flag stays
// valid while the save is suspended. The body is taken by value for the same reason: the caller's
// temporary is gone by then.
QCoro::Task<SaveOutcome> enviar(FiscalNfeDataSource* ds, qint64 id, JsonObject body) {
    SaveOutcome out;
    out.config = co_await ds->saveMaterialConfig(id, std::move(body), &out.declined);
    co_return out;
}

}  // namespace fiscal_materiais_detail

namespace fmd = fiscal_materiais_detail;

// Keeps only a reference, so the data source must outlive the controller. Nothing is read here;
// the state starts with carregando true and waits for carregar.
FiscalMateriaisController::FiscalMateriaisController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalMateriaisState>(FiscalMateriaisState{}, parent), m_dataSource(dataSource) {}

// textoFiltro looks its labels up here, so a new filter value needs an entry in this list as well
// as a case in passaFiltro.
QList<QPair<FiscalMateriaisFiltro, QString>> FiscalMateriaisController::opcoesFiltro() {
    return {{FiscalMateriaisFiltro::todos, QStringLiteral("Todos")},
            {FiscalMateriaisFiltro::pendente, QStringLiteral("Pendentes")},
            {FiscalMateriaisFiltro::ok, QStringLiteral("Configurados")}};
}

QString FiscalMateriaisController::textoFiltro(FiscalMateriaisFiltro filtro) {
    for (const auto& [value, text] : opcoesFiltro())
        if (value == filtro) return text;
    return {};
}

QString FiscalMateriaisController::textoSalvo() {
    return QStringLiteral("Config fiscal do material salva.");
}

QString FiscalMateriaisController::textoFalha() {
    return QStringLiteral("Falha ao salvar a configuração fiscal do material.");
}

// Also serves as a marker: recarregarPerfis compares the state's erro with this exact text to know
// whether it may clear it. Anything that reports this failure in the state must take the text from
// here.
QString FiscalMateriaisController::textoFalhaPerfis() {
    return loadFailedMessage(QStringLiteral("os perfis fiscais"));
}

QString FiscalMateriaisController::textoSemId() {
    return QStringLiteral("Material sem identificador: não é possível salvar.");
}

bool FiscalMateriaisController::passaFiltro(const FiscalMaterialLinha& l, FiscalMateriaisFiltro filtro) {
    switch (filtro) {
        case FiscalMateriaisFiltro::pendente:
            return l.pendente;
        case FiscalMateriaisFiltro::ok:
            return l.configurado;
        case FiscalMateriaisFiltro::todos:
            break;
    }
    return true;
}

// Keeps the whole row beside the texts because the save later needs its "material_id" and
// "origem". With codigo 12, ncm "7318" and no natureza_id the subtitle is "Cod 12 · NCM 7318 ·
// perfil —".
FiscalMaterialLinha FiscalMateriaisController::linha(const JsonObject& m) {
    FiscalMaterialLinha l;
    l.material = m;
    l.titulo = fiscal::textoCampo(m, "descricao");
    l.subtitulo = QStringLiteral("Cod ") + fiscal::textoOuTraco(m, "codigo") + QStringLiteral(" · NCM ") +
                  fiscal::textoOuTraco(m, "ncm") + QStringLiteral(" · perfil ") +
                  fiscal::textoOuTraco(m, "natureza_id");
    l.configurado = fmd::isTrueAt(m, "configurado");
    l.pendente = fmd::isTrueAt(m, "pendente");
    return l;
}

// Looks at configurado alone, as corChip does, so text and colour agree; a row with neither flag
// true still reads "Pendente".
QString FiscalMateriaisController::textoChip(const FiscalMaterialLinha& l) {
    return l.configurado ? QStringLiteral("Configurado") : QStringLiteral("Pendente");
}

QColor FiscalMateriaisController::corChip(const FiscalMaterialLinha& l) {
    return l.configurado ? QColor(0xC8, 0xE6, 0xC9) : QColor(0xFF, 0xE0, 0xB2);
}

QList<FiscalPerfilOpcao> FiscalMateriaisController::perfisAtivos(const QList<JsonObject>& naturezas) {
    QList<FiscalPerfilOpcao> out;
    for (const JsonObject& n : naturezas) {
        const Json& object = n.json();
        const auto ativo = object.find("ativo");
        if (ativo != object.end() && ativo->is_boolean() && !ativo->get<bool>()) continue;
        // The id goes through its text form, so 7 and "7" both give 7. A profile whose id is no
        // integer stays in this list without an id, and opcoesPerfil leaves it out.
        out.append(FiscalPerfilOpcao{fiscal::lerInteiroTexto(fiscal::textoCampo(n, "id")),
                                     fiscal::textoCampo(n, "nome")});
    }
    return out;
}

QString FiscalMateriaisController::tituloEdicao(const FiscalMaterialLinha& l) {
    return l.material.contains("descricao") ? fiscal::textoCampo(l.material, "descricao")
                                            : fiscal::textoCampo(l.material, "codigo");
}

std::optional<qint64> FiscalMateriaisController::naturezaInicial(const FiscalMaterialLinha& l) {
    return fiscal::lerInteiro(l.material, "natureza_id");
}

// For a material linked to 9 and profiles 4 and 7, the result is "(nenhum)", 4, 7 and "Perfil 9".
// If 7 were the linked one, `found` would be set and nothing added at the end.
QList<FiscalPerfilOpcao> FiscalMateriaisController::opcoesPerfil(const FiscalMaterialLinha& l,
                                                                 const QList<FiscalPerfilOpcao>& perfis) {
    QList<FiscalPerfilOpcao> out{FiscalPerfilOpcao{std::nullopt, QStringLiteral("(nenhum)")}};
    bool found = false;
    const std::optional<qint64> atual = naturezaInicial(l);
    for (const FiscalPerfilOpcao& p : perfis) {
        if (!p.id) continue;  // a profile without an integer id cannot be linked
        out.append(p);
        if (atual && *p.id == *atual) found = true;
    }
    if (atual && !found)
        out.append(FiscalPerfilOpcao{atual, QStringLiteral("Perfil ") + QString::number(*atual)});
    return out;
}

// A linked material gets its own profile as the single choice, without "(nenhum)", so the link
// cannot be dropped while the profiles are unknown.
QList<FiscalPerfilOpcao> FiscalMateriaisController::opcoesPerfilSemLista(const FiscalMaterialLinha& l) {
    if (const std::optional<qint64> atual = naturezaInicial(l))
        return {FiscalPerfilOpcao{atual, QStringLiteral("Perfil ") + QString::number(*atual)}};
    return {FiscalPerfilOpcao{std::nullopt, QStringLiteral("(nenhum)")}};
}

// An absent id becomes an empty text, which is no integer, so it gives nothing, as 15.5 does.
std::optional<qint64> FiscalMateriaisController::materialId(const FiscalMaterialLinha& l) {
    return fiscal::lerInteiroTexto(fiscal::textoCampo(l.material, "material_id"));
}

// Makes the same test as salvar, so a row accepted here is not turned away there for its id.
std::optional<QString> FiscalMateriaisController::refusaSalvar(const FiscalMaterialLinha& l) {
    if (!materialId(l)) return textoSemId();
    return std::nullopt;
}

// Blank texts go out as "" and not as null; only a missing profile is sent as null, which is what
// "(nenhum)" becomes.
JsonObject FiscalMateriaisController::corpo(const FiscalMaterialLinha& l, const FiscalMaterialEdicao& e) {
    Json body = Json::object();
    body["ncm"] = toStd(e.ncm.trimmed());
    body["cfop_saida"] = toStd(e.cfopSaida.trimmed());
    body["csosn"] = toStd(e.csosn.trimmed());
    body["unidade_fiscal"] = toStd(e.unidadeFiscal.trimmed());
    body["natureza_id"] = e.naturezaId ? Json(*e.naturezaId) : Json(nullptr);
    const Json& row = l.material.json();
    const auto origem = row.is_object() ? row.find("origem") : row.end();
    // The edit has no origem, so the row's own value goes back with its type unchanged: 3 stays 3
    // and "3" stays "3". Only an absent or null one becomes 0.
    body["origem"] = (row.is_object() && origem != row.end() && !origem->is_null()) ? *origem : Json(0);
    return JsonObject(std::move(body));
}

void FiscalMateriaisController::carregar() {
    update([](FiscalMateriaisState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    // Numbers the loads so that only the newest may write. If loads 1 and 2 overlap, the answer to
    // 1 finds m_carga at 2 and returns, leaving carregando for load 2 to clear.
    const int carga = ++m_carga;
    spawn(this, fmd::lerTudo(&m_dataSource),
          [this, carga](QPair<ReadResult<QList<JsonObject>>, ReadResult<QList<JsonObject>>> lido) {
              if (carga != m_carga) return;  // a later load is running
              // A register that could not be read keeps what was shown and says so; it is never
              // "Nenhum material.".
              if (!lido.first) {
                  update([](FiscalMateriaisState& s) {
                      s.carregando = false;
                      s.erro = loadFailedMessage(QStringLiteral("os materiais fiscais"));
                  });
                  return;
              }
              update([&](FiscalMateriaisState& s) {
                  s.carregando = false;
                  s.materiais.clear();
                  s.materiais.reserve(lido.first.value().size());
                  for (const JsonObject& m : lido.first.value()) s.materiais.append(linha(m));
                  // Profiles that could not be read are not "no profiles": the ones read before
                  // stay for the edit dialog and the screen says the read failed.
                  if (!lido.second) {
                      // The return leaves only this lambda: the new rows stay, and perfisLidos
                      // keeps the value it had.
                      s.erro = textoFalhaPerfis();
                      return;
                  }
                  s.perfis = perfisAtivos(lido.second.value());
                  s.perfisLidos = true;
              });
          });
}

void FiscalMateriaisController::recarregarPerfis() {
    // One read at a time: a repeated request while one runs is dropped, not queued.
    if (state().carregandoPerfis) return;
    update([](FiscalMateriaisState& s) { s.carregandoPerfis = true; });
    const int carga = ++m_cargaPerfis;
    spawn(this, m_dataSource.listNaturezasResult(), [this, carga](ReadResult<QList<JsonObject>> lido) {
        if (carga != m_cargaPerfis) return;
        if (!lido) {
            // The flag is cleared before the signal, so a slot that retries at once is not stopped
            // by the check above. The failure goes out as a signal and leaves the state's erro
            // alone, because the rows are still good.
            update([](FiscalMateriaisState& s) { s.carregandoPerfis = false; });
            Q_EMIT falhou(textoFalhaPerfis());
            return;
        }
        update([&](FiscalMateriaisState& s) {
            s.carregandoPerfis = false;
            s.perfis = perfisAtivos(lido.value());
            s.perfisLidos = true;
            // The profiles were the only read missing: the screen's failure goes with them.
            if (s.erro == textoFalhaPerfis()) s.erro.reset();
        });
    });
}

// Only stores the choice and removes no row. carregar does not touch it, which is how the filter
// survives a reload.
void FiscalMateriaisController::setFiltro(FiscalMateriaisFiltro filtro) {
    update([&](FiscalMateriaisState& s) { s.filtro = filtro; });
}

void FiscalMateriaisController::salvar(const FiscalMaterialLinha& l, const FiscalMaterialEdicao& e) {
    const std::optional<qint64> id = materialId(l);
    if (!id) {
        Q_EMIT falhou(textoSemId());
        return;
    }
    // The body is built before the call returns, so the row and the edit need not live until the
    // answer.
    spawn(this, fmd::enviar(&m_dataSource, *id, corpo(l, e)), [this](fmd::SaveOutcome out) {
        if (!out.config) {
            Q_EMIT falhou(out.declined ? writeCancelledByUserMessage() : textoFalha());
            return;
        }
        // The returned config is not merged into the list; the rows change only through the
        // reload.
        Q_EMIT salvo(textoSalvo());
        carregar();
    });
}

}  // namespace vk
