/*
 * Turns a sale cart into one JSON text, keeps it under a single key of PreferenceStore, and
 * rebuilds the cart from that text. Saving runs from salvar through encode and linhaParaJson,
 * which strips the session token from the image address; loading runs from carregar through decode
 * and linhaDeJson. The two directions have to agree on key names, so a key changed on the writing
 * side needs the same change on the reading side. Reading is lenient: a bad line is dropped and
 * the others are kept, while a text that yields no line at all gives no draft.
 */
#include "presentation/features/produtos_recuperados/utils/recuperados_carrinho_preferences.h"

#include "core/json/json_readers.h"
#include "utils/preference_store.h"

#include <QUrl>

#include <cmath>
#include <limits>

namespace vk {

// A cart already saved is found only under this exact text, so changing it leaves stored carts
// behind.
const QString RecuperadosCarrinhoPreferences::kKey = QStringLiteral("recuperados_carrinho_temp");

namespace recuperados_carrinho_detail {

// Absent text is written as null, which keeps it apart from text that is present but empty.
Json textOrNull(const std::optional<QString>& text) {
    return text ? json::fromQString(*text) : Json(nullptr);
}

template <typename T>
Json valueOrNull(const std::optional<T>& value) {
    // Both branches are spelled as Json because the two sides of the conditional need one common
    // type.
    return value ? Json(*value) : Json(nullptr);
}

// A number as a real; any other value from its text with a decimal point; 0 otherwise.
double real(const Json& line, std::initializer_list<const char*> keys) {
    const Json* value = json::firstPresent(line, keys);
    if (!value) return 0.0;
    if (value->is_number()) {
        const double number = value->get<double>();
        // Infinity and NaN become 0 here, so they never reach the amounts of a line.
        return std::isfinite(number) ? number : 0.0;
    }
    return recuperado_numbers::decimalPoint(json::textForm(*value)).value_or(0.0);
}

// An integer as it is, else its text as a whole number; nothing for null or an unreadable value.
std::optional<qint64> integer(const Json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) {
        // A value above the qint64 maximum would wrap on conversion: 9223372036854775808 would
        // come back as a negative number. It is refused before the cast.
        if (it->is_number_unsigned() && it->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return it->get<qint64>();
    }
    return recuperado_numbers::wholeNumber(json::textForm(*it));
}

}  // namespace recuperados_carrinho_detail

// Splits the query at each "&", drops the items named "token" and joins the rest in their old
// order, without re-encoding them. "p.png?a=1&token=x&b=2#f" becomes "p.png?a=1&b=2#f".
QString RecuperadosCarrinhoPreferences::semTokenDeSessao(const QString& url) {
    const qsizetype queryStart = url.indexOf(QLatin1Char('?'));
    if (queryStart < 0) return url;
    qsizetype fragmentStart = url.indexOf(QLatin1Char('#'), queryStart);
    // Without a fragment the end of the text stands in for its start, so the last mid() adds
    // nothing.
    if (fragmentStart < 0) fragmentStart = url.size();
    const QString query = url.mid(queryStart + 1, fragmentStart - queryStart - 1);
    QStringList kept;
    bool removed = false;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        // The name is decoded before the comparison, so "%74oken=x" is removed as well. Only the
        // name is decoded; kept items stay as written.
        if (QUrl::fromPercentEncoding(name.toUtf8()) == QLatin1String("token")) {
            removed = true;
            continue;
        }
        kept.append(item);
    }
    // With nothing removed the original goes back untouched, even one that ends in a bare "?".
    if (!removed) return url;
    QString out = url.left(queryStart);
    // The "?" is written only when an item is left: "p.png?token=x" becomes "p.png".
    if (!kept.isEmpty()) out += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    return out + url.mid(fragmentStart);
}

// linhaDeJson hands the "produto" object to ProdutoRecuperado::fromJson, so its keys must be ones
// that fromJson reads.
JsonObject RecuperadosCarrinhoPreferences::linhaParaJson(const RecuperadoVendaLinha& linha) {
    namespace d = recuperados_carrinho_detail;
    const ProdutoRecuperado& p = linha.produto;
    Json produto = Json::object();
    produto["id"] = p.id;
    produto["nome"] = json::fromQString(p.nome);
    produto["codigo"] = d::textOrNull(p.codigo);
    produto["descricao"] = d::textOrNull(p.descricao);
    produto["material_origem_id"] = d::valueOrNull(p.materialOrigemId);
    produto["material_origem_nome"] = d::textOrNull(p.materialOrigemNome);
    produto["material_origem_unidade"] = d::textOrNull(p.materialOrigemUnidade);
    produto["unidade_medida"] = json::fromQString(p.unidadeMedida);
    produto["preco_sugerido"] = d::valueOrNull(p.precoSugerido);
    produto["preco_compra"] = d::valueOrNull(p.precoCompra);
    produto["peso_padrao"] = d::valueOrNull(p.pesoPadrao);
    produto["tipo_estoque"] = json::fromQString(p.tipoEstoque);
    produto["estoque_proprio"] = p.estoqueProprio;
    produto["exigir_cliente"] = p.exigirCliente;
    produto["ativo"] = p.ativo;
    produto["imagem_url"] = p.imagemUrl ? json::fromQString(semTokenDeSessao(*p.imagemUrl)) : Json(nullptr);

    Json line = Json::object();
    line["id"] = json::fromQString(linha.id);
    line["quantidade"] = linha.quantidade;
    line["pesoOrigem"] = linha.pesoOrigem;
    line["precoUnitario"] = linha.precoUnitario;
    line["produto"] = std::move(produto);
    return JsonObject(std::move(line));
}

std::optional<RecuperadoVendaLinha> RecuperadosCarrinhoPreferences::linhaDeJson(const JsonObject& map) {
    namespace d = recuperados_carrinho_detail;
    const Json& line = map.json();
    if (!line.is_object()) return std::nullopt;
    const auto produto = line.find("produto");
    if (produto == line.end() || !produto->is_object()) return std::nullopt;
    RecuperadoVendaLinha linha;
    linha.produto = ProdutoRecuperado::fromJson(JsonObject(*produto));
    const auto id = line.find("id");
    linha.id = id == line.end() || id->is_null() ? QString() : json::textForm(*id);
    // The id and the product identify the line, so a line lacking either is refused. The amounts
    // below are not grounds for refusal: a line without "quantidade" is kept with 0.
    if (linha.id.isEmpty() || linha.produto.id <= 0) return std::nullopt;
    linha.quantidade = d::real(line, {"quantidade"});
    // Two spellings of the key are accepted on reading, though linhaParaJson writes only the
    // first.
    linha.pesoOrigem = d::real(line, {"pesoOrigem", "peso_origem"});
    linha.precoUnitario = d::real(line, {"precoUnitario", "preco_unitario"});
    return linha;
}

QByteArray RecuperadosCarrinhoPreferences::encode(std::optional<qint64> clienteId,
                                                  const std::optional<QString>& clienteNome,
                                                  const QList<RecuperadoVendaLinha>& linhas,
                                                  int linhaCounter) {
    Json itens = Json::array();
    for (const RecuperadoVendaLinha& linha : linhas) itens.push_back(linhaParaJson(linha).json());
    Json document = Json::object();
    document["linhaCounter"] = linhaCounter;
    document["clienteId"] = recuperados_carrinho_detail::valueOrNull(clienteId);
    // An absent name is written as empty text rather than null, and surrounding blanks are cut.
    document["clienteNome"] = json::fromQString(clienteNome.value_or(QString()).trimmed());
    document["itens"] = std::move(itens);
    return dumpJson(document);
}

std::optional<RecuperadosCarrinhoRascunho> RecuperadosCarrinhoPreferences::decode(const QString& stored) {
    namespace d = recuperados_carrinho_detail;
    if (stored.trimmed().isEmpty()) return std::nullopt;
    try {
        const Json document = parseJson(stored.toUtf8());
        if (!document.is_object()) return std::nullopt;
        RecuperadosCarrinhoRascunho draft;
        const auto itens = document.find("itens");
        if (itens != document.end() && itens->is_array()) {
            for (const Json& element : *itens) {
                // One damaged entry costs only itself; the loop goes on with the next.
                if (!element.is_object()) continue;
                if (auto linha = linhaDeJson(JsonObject(element))) draft.linhas.append(std::move(*linha));
            }
        }
        // Checked before the counter and the client are read: without lines there is no cart to
        // restore, whatever else the text holds.
        if (draft.linhas.isEmpty()) return std::nullopt;
        const std::optional<qint64> counter = d::integer(document, "linhaCounter");
        // The range is tested before narrowing to int. A stored 3000000000 does not fit, so the
        // number of lines read is used instead.
        const bool fits = counter && *counter >= std::numeric_limits<int>::min() &&
                          *counter <= std::numeric_limits<int>::max();
        draft.linhaCounter = fits ? int(*counter) : int(draft.linhas.size());
        draft.clienteId = d::integer(document, "clienteId");
        const auto nome = document.find("clienteNome");
        if (nome != document.end() && !nome->is_null()) draft.clienteNome = json::textForm(*nome);
        return draft;
    } catch (...) {
        // Catches malformed JSON and failed conversions alike, so a caller sees only an empty
        // result.
        return std::nullopt;
    }
}

// The parameters are taken by value because a coroutine can outlive the caller's arguments;
// references could dangle after the first co_await.
QCoro::Task<void> RecuperadosCarrinhoPreferences::salvar(std::optional<qint64> clienteId,
                                                         std::optional<QString> clienteNome,
                                                         QList<RecuperadoVendaLinha> linhas,
                                                         int linhaCounter) {
    // Encoded before anything waits: a later save of a changed cart cannot change this one.
    const bool vazio = linhas.isEmpty();
    // An empty cart is never encoded, since its key is removed below.
    const QString text =
        vazio ? QString() : QString::fromUtf8(encode(clienteId, clienteNome, linhas, linhaCounter));
    co_await PreferenceStore::ensureLoaded();
    if (vazio)
        co_await PreferenceStore::remove(kKey);
    else
        co_await PreferenceStore::setString(kKey, text);
}

QCoro::Task<std::optional<RecuperadosCarrinhoRascunho>> RecuperadosCarrinhoPreferences::carregar() {
    const std::optional<QString> stored = co_await PreferenceStore::getString(kKey);
    if (!stored) co_return std::nullopt;
    co_return decode(*stored);
}

QCoro::Task<void> RecuperadosCarrinhoPreferences::limpar() {
    co_await PreferenceStore::remove(kKey);
}

}  // namespace vk
