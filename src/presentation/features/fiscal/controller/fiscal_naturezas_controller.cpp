/*
 * Holds two controllers that do not call each other: one loads the profiles and turns them into
 * list rows, the other edits a single profile and sends it. The form reports a stored profile
 * through salvo, and its listener has to call carregar for the list to show it. The form rests on
 * the order of campos(): position i there is the position of the text in salvar and corpo, and
 * names the key it is sent under.
 */
#include "presentation/features/fiscal/controller/fiscal_naturezas_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "presentation/state/load_state.h"

namespace vk {

FiscalNaturezasController::FiscalNaturezasController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalNaturezasState>(FiscalNaturezasState{}, parent), m_dataSource(dataSource) {}

QString FiscalNaturezasController::textoVazio() {
    return QStringLiteral("Nenhum perfil. Crie o primeiro (ex.: Venda SN).");
}

// A profile with cfop 5102, csosn "102" and no cst_ibs_cbs reads "CFOP 5102 · CSOSN 102 · CST IBS
// —".
QString FiscalNaturezasController::subtitulo(const JsonObject& p) {
    QString text = QStringLiteral("CFOP ") + fiscal::textoOuTraco(p, "cfop") + QStringLiteral(" · CSOSN ") +
                   fiscal::textoOuTraco(p, "csosn") + QStringLiteral(" · CST IBS ") +
                   fiscal::textoOuTraco(p, "cst_ibs_cbs");
    const Json& object = p.json();
    if (object.is_object()) {
        const auto it = object.find("ativo");
        // Inactive profiles are marked here but stay in the list, unlike in the materials screen's
        // choices, which leave them out.
        if (it != object.end() && it->is_boolean() && !it->get<bool>()) text += QStringLiteral(" (inativo)");
    }
    return text;
}

FiscalNaturezaLinha FiscalNaturezasController::linha(const JsonObject& perfil) {
    return FiscalNaturezaLinha{perfil, fiscal::textoCampo(perfil, "nome"), subtitulo(perfil)};
}

QString FiscalNaturezasController::textoFalhaCarga() {
    return loadFailedMessage(QStringLiteral("os perfis fiscais"));
}

void FiscalNaturezasController::carregar() {
    update([](FiscalNaturezasState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    const int carga = ++m_carga;
    spawn(this, m_dataSource.listNaturezasResult(), [this, carga](ReadResult<QList<JsonObject>> perfis) {
        // Returns without touching carregando, since the newer load still runs and will clear it.
        if (carga != m_carga) return;  // a later load is running
        update([&](FiscalNaturezasState& s) {
            s.carregando = false;
            // A list that could not be read keeps the profiles shown and says so; it is never
            // "Nenhum perfil.".
            if (!perfis) {
                s.erro = textoFalhaCarga();
                return;
            }
            // The old rows are dropped only after the failure check; clearing earlier would empty
            // the list on a failed read.
            s.perfis.clear();
            for (const JsonObject& p : perfis.value()) s.perfis.append(linha(p));
        });
    });
}

// Takes its own copy of the profile. No method changes it, so title, starting texts and id stay
// those the form was opened with.
NaturezaFormController::NaturezaFormController(FiscalNfeDataSource& dataSource,
                                               std::optional<JsonObject> perfil, QObject* parent)
    : StateController<NaturezaFormState>(NaturezaFormState{}, parent),
      m_dataSource(dataSource),
      m_perfil(std::move(perfil)) {}

// Built once and returned by reference, so the list stays valid for callers. The order is a
// contract: salvar takes position 0 as the name, and moving an entry changes which key each text
// is sent under.
const QList<NaturezaCampo>& NaturezaFormController::campos() {
    static const QList<NaturezaCampo> list = {
        {{}, QStringLiteral("Nome do perfil"), "nome", false},
        {{}, QStringLiteral("Descricao"), "descricao", false},
        {QStringLiteral("ICMS / operacao"), QStringLiteral("CFOP"), "cfop", false},
        {{}, QStringLiteral("CSOSN (Simples)"), "csosn", false},
        {{}, QStringLiteral("CST ICMS (regime normal)"), "cst_icms", false},
        {{}, QStringLiteral("pICMS"), "p_icms", true},
        {QStringLiteral("PIS / COFINS"), QStringLiteral("CST PIS"), "cst_pis", false},
        {{}, QStringLiteral("pPIS"), "p_pis", true},
        {{}, QStringLiteral("CST COFINS"), "cst_cofins", false},
        {{}, QStringLiteral("pCOFINS"), "p_cofins", true},
        {QStringLiteral("Reforma (IBS/CBS) — gavetas"), QStringLiteral("CST IBS/CBS"), "cst_ibs_cbs", false},
        {{}, QStringLiteral("cClassTrib"), "c_class_trib", false},
        {{}, QStringLiteral("pIBSUF"), "p_ibs_uf", true},
        {{}, QStringLiteral("pIBSMun"), "p_ibs_mun", true},
        {{}, QStringLiteral("pCBS"), "p_cbs", true},
    };
    return list;
}

QString NaturezaFormController::titulo() const {
    return edicao() ? QStringLiteral("Editar natureza") : QStringLiteral("Nova natureza");
}

// A new profile and a position outside campos() both give an empty text.
QString NaturezaFormController::textoInicial(int campo) const {
    if (!m_perfil || campo < 0 || campo >= campos().size()) return {};
    return fiscal::textoCampo(*m_perfil, campos()[campo].chave);
}

std::optional<qint64> NaturezaFormController::idParaSalvar() const {
    if (!m_perfil) return std::nullopt;
    // The id's text form read as an integer: 15 and "15" both update profile 15.
    return fiscal::lerInteiroTexto(fiscal::textoCampo(*m_perfil, "id"));
}

QString NaturezaFormController::textoFalha() {
    return QStringLiteral("Falha ao salvar perfil fiscal.");
}

QString NaturezaFormController::textoSalvo() {
    return QStringLiteral("Perfil fiscal salvo.");
}

JsonObject NaturezaFormController::corpo(const QStringList& textos) {
    Json body = Json::object();
    const QList<NaturezaCampo>& list = campos();
    // Runs over campos() and not over the texts, so each key is sent even when the list is short,
    // and surplus texts are ignored. From the single text " Venda " come "nome" as "Venda",
    // "descricao" as "" and "p_icms" as null.
    for (int i = 0; i < list.size(); ++i) {
        const QString text = i < textos.size() ? textos[i] : QString();
        if (list[i].numero) {
            const std::optional<double> value = fiscal::lerDecimal(text);
            body[list[i].chave] = value ? Json(*value) : Json(nullptr);
        } else {
            body[list[i].chave] = toStd(text.trimmed());
        }
    }
    // Set for each save, whatever "ativo" the opened profile had.
    body["ativo"] = true;
    return JsonObject(std::move(body));
}

// True means the save was started, not that it succeeded; the result arrives later through salvo
// or the state's erro. The refusals change no state and emit nothing.
bool NaturezaFormController::salvar(const QStringList& textos) {
    if (state().salvando) return false;
    // value(0) gives an empty text for an empty list, where indexing would be out of range.
    if (textos.value(0).trimmed().isEmpty()) return false;
    update([](NaturezaFormState& s) {
        s.salvando = true;
        s.erro.reset();
    });
    spawn(this, m_dataSource.saveNatureza(corpo(textos), idParaSalvar()),
          [this](std::optional<JsonObject> saved) {
              update([&](NaturezaFormState& s) {
                  // Cleared before salvo is emitted, so a listener finds the form idle again. An
                  // empty result covers a failed and a declined save alike, hence the one message.
                  s.salvando = false;
                  if (!saved) s.erro = textoFalha();
              });
              if (saved) Q_EMIT salvo(*saved);
          });
    return true;
}

}  // namespace vk
