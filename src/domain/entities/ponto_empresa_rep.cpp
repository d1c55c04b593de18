#include "domain/entities/ponto_empresa_rep.h"

#include "core/json/json_object.h"

#include <QStringList>
#include <QVariant>

#include <initializer_list>

namespace vk {

namespace ponto_empresa_rep_detail {

// The value of the first key present (and not null), as text.
std::optional<QString> primeiro(const JsonObject& map, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QVariant v = map.variant(k);
        if (v.isValid() && !v.isNull()) return v.toString();
    }
    return std::nullopt;
}

}  // namespace ponto_empresa_rep_detail

PontoEmpresaRep PontoEmpresaRep::fromJson(const JsonObject& map) {
    using ponto_empresa_rep_detail::primeiro;
    PontoEmpresaRep e;
    e.razaoSocial = primeiro(map, {"social_reason", "razao_social"});
    e.local = primeiro(map, {"place", "endereco"});
    e.tipoDocumento = primeiro(map, {"doc_type", "tipo_documento"});
    e.documento = primeiro(map, {"doc_number", "cnpj", "documento"});
    e.tipoExtra = primeiro(map, {"extra_type", "tipo_extra"});
    e.numeroExtra = primeiro(map, {"extra_number", "numero_extra"});
    return e;
}

PontoEmpresaRep PontoEmpresaRep::daEmpresaServidor(const JsonObject& empresa) {
    using ponto_empresa_rep_detail::primeiro;
    PontoEmpresaRep e;
    const QString razao = primeiro(empresa, {"razao_social"}).value_or(QString()).trimmed();
    e.razaoSocial = razao.isEmpty() ? primeiro(empresa, {"nome_fantasia"}).value_or(QString()) : razao;
    QStringList partes;
    for (const std::initializer_list<const char*>& chaves :
         {std::initializer_list<const char*>{"rua", "logradouro"},
          std::initializer_list<const char*>{"numero"}, std::initializer_list<const char*>{"bairro"},
          std::initializer_list<const char*>{"cidade"}, std::initializer_list<const char*>{"uf", "estado"}}) {
        const QString parte = primeiro(empresa, chaves).value_or(QString()).trimmed();
        if (!parte.isEmpty()) partes << parte;
    }
    e.local = partes.join(QStringLiteral(", "));
    e.tipoDocumento = QStringLiteral("cnpj");
    e.documento = primeiro(empresa, {"cnpj", "documento"}).value_or(QString());
    return e;
}

}  // namespace vk
