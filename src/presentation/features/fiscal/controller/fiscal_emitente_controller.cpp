/*
 * Reads the issuer's fiscal data into an editable form and sends the edited form back as JSON.
 * carregar() fills the state through formDe(), and salvar() builds the request through corpo(), so
 * a field added to one usually needs its counterpart in the other. The two are tied by
 * falhaLeitura: while the last completed read is a failure, saving is refused. Load results and
 * save failures show in mensagem, while a successful save is announced by the salvo signal.
 */
#include "presentation/features/fiscal/controller/fiscal_emitente_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"

namespace vk {

FiscalEmitenteController::FiscalEmitenteController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalEmitenteState>(FiscalEmitenteState{}, parent), m_dataSource(dataSource) {}

QList<QPair<int, QString>> FiscalEmitenteController::opcoesCrt() {
    // The number in each pair is the value that corpo() sends as "crt"; the text is only its
    // label.
    return {{1, QStringLiteral("1 — Simples Nacional")},
            {2, QStringLiteral("2 — Simples excesso sublimite")},
            {3, QStringLiteral("3 — Regime Normal")}};
}

QList<QPair<int, QString>> FiscalEmitenteController::opcoesAmbiente() {
    return {{2, QStringLiteral("2 — Homologacao")}, {1, QStringLiteral("1 — Producao")}};
}

QString FiscalEmitenteController::textoSchemaPendente() {
    return QStringLiteral("Schema pendente. Execute migration_nfe_fase1_config.sql no tenant.");
}

QString FiscalEmitenteController::textoFalha() {
    return QStringLiteral("Falha ao salvar emitente.");
}

QString FiscalEmitenteController::textoSalvo() {
    return QStringLiteral("Emitente fiscal salvo.");
}

FiscalEmitenteForm FiscalEmitenteController::formDe(const JsonObject& e) {
    FiscalEmitenteForm f;
    f.cnpj = fiscal::textoCampo(e, "cnpj");
    f.razaoSocial = fiscal::textoCampo(e, "razao_social");
    f.nomeFantasia = fiscal::textoCampo(e, "nome_fantasia");
    f.ie = fiscal::textoCampo(e, "ie");
    f.im = fiscal::textoCampo(e, "im");
    f.aliquotaIcms = fiscal::textoCampo(e, "aliquota_interna_icms");
    f.logradouro = fiscal::textoCampo(e, "logradouro");
    f.numero = fiscal::textoCampo(e, "numero");
    f.cep = fiscal::textoCampo(e, "cep");
    f.bairro = fiscal::textoCampo(e, "bairro");
    f.municipio = fiscal::textoCampo(e, "municipio");
    f.uf = fiscal::textoCampo(e, "uf");
    f.codigoMunicipio = fiscal::textoCampo(e, "codigo_municipio");
    f.email = fiscal::textoCampo(e, "email");
    // An issuer without a readable "crt" starts at 1, and one without a readable "ambiente_padrao"
    // at 2, the homologation entry of opcoesAmbiente().
    f.crt = static_cast<int>(fiscal::lerInteiro(e, "crt").value_or(1));
    f.ambiente = static_cast<int>(fiscal::lerInteiro(e, "ambiente_padrao").value_or(2));
    return f;
}

JsonObject FiscalEmitenteController::corpo(const FiscalEmitenteForm& f) {
    Json body = Json::object();
    // Text fields are trimmed and written even when blank, so a cleared field is sent as an empty
    // string and its key is not left out.
    const auto text = [&](const char* key, const QString& value) { body[key] = toStd(value.trimmed()); };
    text("cnpj", f.cnpj);
    text("razao_social", f.razaoSocial);
    text("nome_fantasia", f.nomeFantasia);
    text("ie", f.ie);
    text("im", f.im);
    body["crt"] = f.crt;
    text("logradouro", f.logradouro);
    text("numero", f.numero);
    text("bairro", f.bairro);
    text("municipio", f.municipio);
    text("uf", f.uf);
    text("cep", f.cep);
    text("codigo_municipio", f.codigoMunicipio);
    text("email", f.email);
    // A rate that cannot be read as a decimal is sent as null, so the key is present either way.
    if (const std::optional<double> rate = fiscal::lerDecimal(f.aliquotaIcms))
        body["aliquota_interna_icms"] = *rate;
    else
        body["aliquota_interna_icms"] = nullptr;
    body["ambiente_padrao"] = f.ambiente;
    // The default series is fixed at 1 on each save; formDe() reads no series from the answer.
    body["serie_padrao"] = 1;
    return JsonObject(std::move(body));
}

void FiscalEmitenteController::carregar() {
    update([](FiscalEmitenteState& s) {
        s.carregando = true;
        s.mensagem.reset();
    });
    spawn(this, m_dataSource.getEmitente(), [this](ReadResult<std::optional<JsonObject>> read) {
        update([&](FiscalEmitenteState& s) {
            s.carregando = false;
            if (!read) {
                // The failure is kept apart from mensagem because salvar() tests it and shows it
                // again. It lasts until a later read succeeds.
                s.falhaLeitura = read.error();
                s.mensagem = read.error();
                return;
            }
            s.falhaLeitura.reset();
            const std::optional<JsonObject>& answer = read.value();
            // A pending schema is a completed read: falhaLeitura is already cleared, but the form
            // and cargas stay as they were.
            if (FiscalNfeDataSource::isSchemaPendente(answer)) {
                s.mensagem = textoSchemaPendente();
                return;
            }
            if (answer) s.carregado = formDe(*answer);
            // Counts the reads that got this far, including one that found no issuer and left
            // carregado unchanged.
            ++s.cargas;
        });
    });
}

void FiscalEmitenteController::salvar(const FiscalEmitenteForm& form) {
    if (state().salvando) return;
    // After a failed read the form may not reflect what is stored, and sending it could overwrite
    // good data with blanks and defaults. The stored failure is shown again and nothing is sent.
    if (state().falhaLeitura) {
        update([](FiscalEmitenteState& s) { s.mensagem = s.falhaLeitura; });
        return;
    }
    update([](FiscalEmitenteState& s) {
        s.salvando = true;
        s.mensagem.reset();
    });
    spawn(this, m_dataSource.saveEmitente(corpo(form)), [this](std::optional<JsonObject> saved) {
        update([&](FiscalEmitenteState& s) {
            s.salvando = false;
            if (!saved) s.mensagem = textoFalha();
        });
        // Sent after the state update, so a slot already sees salvando as false and may save
        // again.
        if (saved) Q_EMIT salvo(textoSalvo());
    });
}

}  // namespace vk
