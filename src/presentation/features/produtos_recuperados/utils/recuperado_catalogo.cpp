/*
 * Serves the product catalogue and its form: it fills the form from a product, checks what was
 * typed, builds the server request and words the labels and status texts. The functions keep no
 * state and work only on their arguments. An edit goes from valoresIniciais through recusa or
 * validar to montarRequest. The check must come first, because montarRequest turns unreadable
 * numbers into null or 0 instead of refusing them. Typed numbers are read through lerDecimal
 * throughout, so check and request agree on what a text means.
 */
#include "presentation/features/produtos_recuperados/utils/recuperado_catalogo.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "domain/entities/recuperado_venda_linha.h"

#include <algorithm>

namespace vk::recuperado_catalogo {

QString formatPrecoCatalogoRecuperado(const ProdutoRecuperado& produto) {
    // Written as "not above 0" so that a NaN price also counts as undefined, along with zero and
    // negative ones.
    if (!produto.precoSugerido || !(*produto.precoSugerido > 0)) return QStringLiteral("Preço não definido");
    QString text = fmt::money(*produto.precoSugerido);
    if (isPorKg(produto)) text += QStringLiteral("/kg");
    return text;
}

// Codes that are not whole numbers are skipped: "007", "A5" and "12" give "013". An empty list
// gives "001", and longer numbers are not cut, so 1000 follows 999.
QString previewProximoCodigo(const QList<ProdutoRecuperado>& produtos) {
    qint64 maior = 0;
    for (const ProdutoRecuperado& p : produtos) {
        bool ok = false;
        const qint64 value = p.codigo.value_or(QString()).trimmed().toLongLong(&ok);
        if (ok) maior = std::max(maior, value);
    }
    return QString::number(maior + 1).rightJustified(3, QLatin1Char('0'));
}

// Reduces the accepted spellings to "KG", "L" or "UN": " quilo " becomes "KG". A missing or
// unknown unit becomes "UN". The labels below compare with these exact texts.
QString normalizarUnidade(const std::optional<QString>& unidade) {
    const QString u = unidade.value_or(QStringLiteral("UN")).trimmed().toUpper();
    if (u == QLatin1String("KG") || u == QLatin1String("KILO") || u == QLatin1String("QUILO"))
        return QStringLiteral("KG");
    if (u == QLatin1String("L") || u == QLatin1String("LT") || u == QLatin1String("LITRO") ||
        u == QLatin1String("LITROS"))
        return QStringLiteral("L");
    return QStringLiteral("UN");
}

std::optional<double> lerDecimal(const QString& text) {
    return num::readTyped(text);
}

RecuperadoProdutoFormValores valoresIniciais(const std::optional<ProdutoRecuperado>& edit,
                                             const QList<ProdutoRecuperado>& produtos) {
    RecuperadoProdutoFormValores v;
    const QString proximo = previewProximoCodigo(produtos);
    // This code is only a preview for the form; montarRequest never sends it for a new product.
    v.codigo = proximo;
    v.unidade = normalizarUnidade(std::nullopt);
    if (!edit) return v;
    const ProdutoRecuperado& p = *edit;
    // Field texts in the form lerDecimal reads back: a weight of 1.5 kg is "1,500", never "1.500".
    const auto fixed = [](const std::optional<double>& value, int decimals) -> QString {
        return value ? num::editableQuantity(*value, decimals) : QString();
    };
    v.nome = p.nome;
    v.descricao = p.descricao.value_or(QString());
    v.precoSugerido = fixed(p.precoSugerido, 2);
    v.precoCompra = fixed(p.precoCompra, 2);
    v.pesoPadrao = fixed(p.pesoPadrao, 3);
    v.unidade = normalizarUnidade(p.unidadeMedida);
    v.vendidoPorUnidades = !isPorMedidaContinua(p);
    v.revenda = p.isRevenda();
    v.exigirCliente = p.exigirCliente;
    v.ativo = p.ativo;
    // A material without a name is not taken over, not even its id, since the form would have
    // nothing to show for it. For a recyclable product recusa then asks for the material.
    if (p.materialOrigemNome && !p.materialOrigemNome->trimmed().isEmpty()) {
        v.materialOrigemId = p.materialOrigemId;
        v.materialOrigemNome = p.materialOrigemNome;
    }
    v.imagemUrl = p.imagemUrl;
    const QString codigo = p.codigo.value_or(QString()).trimmed();
    v.codigo = codigo.isEmpty() ? proximo : codigo;
    return v;
}

namespace {

// A field left empty, or one whose text reads as a number.
bool vazioOuLegivel(const QString& text) {
    return text.trimmed().isEmpty() || lerDecimal(text).has_value();
}

}  // namespace

// Gives the first refusal only, with the field it belongs to; the order of the checks decides
// which message the user sees first.
std::optional<RecuperadoFormRecusa> recusa(const RecuperadoProdutoFormValores& v) {
    using C = RecuperadoFormCampo;
    if (v.nome.trimmed().isEmpty())
        return RecuperadoFormRecusa{QStringLiteral("Nome é obrigatório."), C::nome};
    if (!v.revenda && !v.materialOrigemId)
        return RecuperadoFormRecusa{QStringLiteral("Material origem é obrigatório para reciclável."),
                                    C::materialOrigem};
    // An empty or unreadable price becomes -1 and is refused just like a negative one. A price of
    // 0 is accepted.
    if (v.revenda && lerDecimal(v.precoCompra).value_or(-1) < 0)
        return RecuperadoFormRecusa{QStringLiteral("Informe o preço de compra para revenda."),
                                    C::precoCompra};
    if (!vazioOuLegivel(v.precoSugerido)) {
        QString campo = rotuloPreco(v);
        // The label's required mark is cut off before it enters the sentence: "Preço de venda por
        // kg *" gives "Preço de venda por kg inválido: …".
        if (campo.endsWith(QStringLiteral(" *"))) campo.chop(2);
        return RecuperadoFormRecusa{campo + QStringLiteral(" inválido: informe só o número, como 12,50."),
                                    C::preco};
    }
    if (v.revenda && !vazioOuLegivel(v.estoqueInicial))  // hidden and empty when editing
        return RecuperadoFormRecusa{QStringLiteral("Estoque inicial inválido: informe só o número, como 12."),
                                    C::estoqueInicial};
    if (!vazioOuLegivel(v.pesoPadrao))
        return RecuperadoFormRecusa{
            QStringLiteral("Peso padrão inválido: informe só o número em kg, como 1,5."), C::pesoPadrao};
    return std::nullopt;
}

// An empty text means that the form can be sent.
QString validar(const RecuperadoProdutoFormValores& v) {
    const std::optional<RecuperadoFormRecusa> r = recusa(v);
    return r ? r->mensagem : QString();
}

JsonObject montarRequest(const RecuperadoProdutoFormValores& v,
                         const std::optional<ProdutoRecuperado>& edit) {
    // An empty optional number goes out as an explicit null, so the key is present in each
    // request. "12,50" goes out as 12.5.
    const auto orNull = [](const std::optional<double>& value) -> Json {
        return value ? Json(*value) : Json(nullptr);
    };
    Json map = Json::object();
    // Only an edit carries an id, and the code sent is the product's own, not the form's. A
    // product without a code therefore does not gain the previewed one.
    if (edit) {
        map["id"] = edit->id;
        const QString codigo = edit->codigo.value_or(QString()).trimmed();
        if (!codigo.isEmpty()) map["codigo"] = codigo.toStdString();
    }
    map["nome"] = v.nome.trimmed().toStdString();
    map["descricao"] = v.descricao.trimmed().toStdString();
    // The material goes out only for recyclable products; one left over in the form after
    // switching to resale is dropped.
    if (!v.revenda && v.materialOrigemId) map["material_origem_id"] = *v.materialOrigemId;
    map["tipo_estoque"] = v.revenda ? "REVENDA" : "RECICLAVEL";
    if (v.revenda) map["preco_compra"] = lerDecimal(v.precoCompra).value_or(0.0);
    map["preco_sugerido"] = orNull(lerDecimal(v.precoSugerido));
    // Initial stock belongs to a new resale product alone, with an empty field sent as 0. An edit
    // leaves the key out.
    if (v.revenda && !edit) map["estoque_inicial"] = lerDecimal(v.estoqueInicial).value_or(0.0);
    map["peso_padrao"] = orNull(lerDecimal(v.pesoPadrao));
    map["unidade_medida"] = v.unidade.toStdString();
    map["exigir_cliente"] = v.exigirCliente;
    map["ativo"] = v.ativo;
    return JsonObject(std::move(map));
}

// Sale by pieces is tested before the unit, so it wins even when the unit is "L". The ending " *"
// must keep this exact form, because recusa cuts it by its two characters.
QString rotuloPreco(const RecuperadoProdutoFormValores& v) {
    if (!v.revenda) return QStringLiteral("Preço sugerido");
    if (v.vendidoPorUnidades) return QStringLiteral("Preço de venda por unidade *");
    if (v.unidade == QLatin1String("L")) return QStringLiteral("Preço de venda por litro *");
    return QStringLiteral("Preço de venda por kg *");
}

// Tests in the same order as rotuloPreco, so both labels of a form name the same measure.
QString rotuloEstoqueInicial(const RecuperadoProdutoFormValores& v) {
    if (v.vendidoPorUnidades) return QStringLiteral("Estoque inicial em unidades (opcional)");
    if (v.unidade == QLatin1String("L")) return QStringLiteral("Estoque inicial em litros (opcional)");
    return QStringLiteral("Estoque inicial em kg (opcional)");
}

// Examples are "Revenda • Ativo • Est.: 12" and, for an inactive recyclable without a named
// material, "- • Inativo". Stock appears for resale only, without decimals.
QString linhaStatus(const ProdutoRecuperado& p) {
    QString text;
    if (p.isRevenda()) {
        text = QStringLiteral("Revenda");
    } else {
        const QString origem = p.materialOrigemNome.value_or(QString()).trimmed();
        text = origem.isEmpty() ? QStringLiteral("-") : origem;
    }
    text += p.ativo ? QStringLiteral(" • Ativo") : QStringLiteral(" • Inativo");
    if (p.isRevenda()) text += QStringLiteral(" • Est.: ") + fmt::number(p.estoqueProprio, 0);
    return text;
}

// Both texts must read as numbers. A quantity of 0 is refused, while a price of 0 is allowed.
bool entradaValida(const QString& quantidade, const QString& preco) {
    const std::optional<double> q = lerDecimal(quantidade);
    const std::optional<double> p = lerDecimal(preco);
    return q && *q > 0 && p && *p >= 0;
}

}  // namespace vk::recuperado_catalogo
