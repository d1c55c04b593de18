#pragma once

#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// The employer record ("empresa") a time clock (REP) keeps and prints on its receipts: company
// name, address, document and the extra registration (CNO or CEI). Each field is as its source
// wrote it (untrimmed), none when the source left it out, so that a reader can tell a blank
// answer from a missing one.
struct PontoEmpresaRep {
    std::optional<QString> razaoSocial;
    std::optional<QString> local;
    // "cnpj" or "cpf" as sent; anything else is the reader's to refuse.
    std::optional<QString> tipoDocumento;
    std::optional<QString> documento;
    // "cno" or "cei" as sent.
    std::optional<QString> tipoExtra;
    std::optional<QString> numeroExtra;

    // A clock's record: each field from the first of its spellings present and not null, as
    // text (numbers in their text form): the clock's own keys, then the Portuguese ones
    // ("razao_social", "endereco", "tipo_documento", "cnpj"/"documento", "tipo_extra",
    // "numero_extra").
    static PontoEmpresaRep fromJson(const JsonObject& map);
    // The company the server holds, as an employer record: the company name (the trade name
    // when blank), the address's parts joined with ", " (street, number, district, city,
    // state), a CNPJ document.
    static PontoEmpresaRep daEmpresaServidor(const JsonObject& empresa);

    bool operator==(const PontoEmpresaRep&) const = default;
};

}  // namespace vk
