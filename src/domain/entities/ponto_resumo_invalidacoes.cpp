#include "domain/entities/ponto_resumo_invalidacoes.h"

#include "core/json/json_object.h"

namespace vk {

namespace ponto_resumo_invalidacoes_detail {

// A count in digits, as a JSON integer or its text; anything else counts 0.
int contagem(const JsonObject& o, const char* chave) {
    bool ok = false;
    const int n = o.text(chave).toInt(&ok);
    return ok ? n : 0;
}

}  // namespace ponto_resumo_invalidacoes_detail

PontoResumoInvalidacoes PontoResumoInvalidacoes::fromJson(const JsonObject& resumo) {
    namespace d = ponto_resumo_invalidacoes_detail;
    PontoResumoInvalidacoes r;
    r.total = d::contagem(resumo, "total_invalidacoes");
    r.pendentes = d::contagem(resumo, "pendentes_confirmacao");
    for (const JsonObject& c : resumo.list("por_categoria"))
        r.categorias.append({c.text("categoria"), d::contagem(c, "total"), d::contagem(c, "pendentes")});
    return r;
}

}  // namespace vk
