/*
 * Reads expense and withdrawal records out of JSON and turns money, quantities, units and colours
 * into what the supplies cards show. Two ways of reading an expense run side by side: the
 * functions that look members up by key, and lerDespesa, which collects the members in one walk.
 * Both hand the members to the same helpers in supplies_helpers_detail, so a rule changed there
 * holds for both. An absent member and a JSON null are alike to them, passed on as a null pointer.
 * A SuppliesTextos given to lerDespesa carries decoded texts from one record to the next.
 */
#include "presentation/features/supplies/utils/supplies_helpers.h"

#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "core/theme/finance_palette.h"
#include "core/theme/monochrome_theme.h"
#include "core/theme/resolved_theme.h"

#include <QRegularExpression>

#include <cmath>
#include <string_view>
#include <utility>

namespace vk {

namespace supplies_helpers_detail {

// The pointer returned leads into the record's own JSON, so it must not be kept longer than the
// record or across a change to it. A record that is not an object gives nullptr as an absent key
// does, which lets callers chain this with textOf or wholeNumber unchecked.
const Json* memberOf(const JsonObject& record, const char* key) {
    const Json& object = record.json();
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString textOf(const Json* value) {
    return value ? json::textForm(*value) : QString();
}

// A text is trimmed and must then be a base 10 integer from end to end: " 12 " gives 12, while
// "12a" and an empty text give nothing.
std::optional<qint64> wholeNumber(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number_unsigned()) return static_cast<qint64>(value->get<quint64>());
    bool ok = false;
    const qint64 parsed = json::textForm(*value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

// Each member named in slots, null or absent as nullptr, found in one walk over the object.
template <std::size_t N>
void readMembers(const Json& object, const std::pair<std::string_view, const Json**> (&slots)[N]) {
    // The value must already be known to be an object, because key() is only valid on an object's
    // iterator. A slot whose key is not met is left untouched, so callers set their pointers to
    // nullptr beforehand.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->is_null()) continue;
        const std::string& key = it.key();
        for (const auto& [name, slot] : slots) {
            if (key.size() == name.size() && std::string_view(key) == name) {
                *slot = &*it;
                break;
            }
        }
    }
}

// Three signs are tried in turn and one is enough: the flag, a non-blank id, the word in the note.
// A false flag does not settle the matter: with the flag false and an id of 12 the answer is still
// true.
bool recorrente(const Json* flag, const Json* id, const Json* idCamel, const QString& observacao) {
    if (flag) {
        if (flag->is_boolean() && flag->get<bool>()) return true;
        if (flag->is_number() && flag->get<double>() == 1.0) return true;
        if (flag->is_string()) {
            const QString text = toQString(flag->get<std::string>());
            if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t"))
                return true;
        }
    }
    // The second spelling counts only when the first is absent or null; a first id that is present
    // but blank hides it.
    if (!id) id = idCamel;
    if (id && !textOf(id).trimmed().isEmpty()) return true;
    return observacao.contains(QLatin1String("recorrente"), Qt::CaseInsensitive);
}

// The member is tried before the note. An integer member is the answer as it stands; a text has to
// read as 1 to 31, so "40" is passed over and the note is searched instead.
std::optional<qint64> diaRecorrencia(const Json* value, const Json* camel, const QString& note) {
    if (!value) value = camel;
    if (value) {
        if (value->is_number_integer() || value->is_number_unsigned()) return wholeNumber(value);
        if (const std::optional<qint64> day = wholeNumber(value); day && *day >= 1 && *day <= 31) return day;
    }
    static const QRegularExpression inNote(QStringLiteral("recorrente:?\\s*(?:todo\\s+dia\\s+)?(\\d{1,2})"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only a note that says "recorrente" can hold the day (most notes do not: the pattern is
    // not run on them).
    if (!note.contains(QLatin1String("recorrente"), Qt::CaseInsensitive)) return std::nullopt;
    const QRegularExpressionMatch match = inNote.match(note);
    if (match.hasMatch()) return match.captured(1).toLongLong();
    return std::nullopt;
}

QString nomeExibicao(const QString& observacao, bool recorrente, const QString& itemNome, const QString& id) {
    QString text = observacao.trimmed();
    const qsizetype recurring = text.indexOf(QStringLiteral(" • Recorrente"));
    if (recurring > 0) text = text.left(recurring).trimmed();
    const qsizetype separator = text.indexOf(QStringLiteral(" • "));
    if (separator > 0) text = text.left(separator).trimmed();
    // This test has to stand before the item name, since a recurring expense prefers its note; for
    // the others the note is only the fallback two steps below.
    if (recorrente && !text.isEmpty()) return text;
    if (!itemNome.isEmpty()) return itemNome;
    if (!text.isEmpty()) return text;
    return QStringLiteral("Despesa #") + id;
}

double valorTotal(const Json* value) {
    return value && value->is_number() ? value->get<double>() : 0.0;
}

// Unlike valorTotal, this also takes a text that json::readNumber can read; what it cannot read
// counts as 0.
double numeroItem(const Json* value) {
    if (!value) return 0.0;
    return json::readNumber(*value).value_or(0.0);
}

// The colour is taken by value, so the caller's own colour keeps its alpha. The opacity runs from
// 0.0 to 1.0.
QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(opacity);
    return color;
}

FinancePalette paletteOf(const ResolvedTheme& theme) {
    return FinancePalette::of(theme);
}

}  // namespace supplies_helpers_detail

bool suppliesTabsCompact(int windowWidth) {
    return windowWidth < 600;
}

namespace supplies_helpers_detail {

// Writes n's digits, two of them after a decimal comma when cents, ending at end; returns the
// first character written.
char* writeDigits(char* end, qint64 n, bool cents) {
    // The digits are written backwards from end, which is one past the last character, so no
    // length has to be known first. With cents, -1234 becomes "-12,34". The longest result is 21
    // characters (19 digits, comma and sign), which the callers' 24 byte buffers hold; no
    // terminating zero is written.
    const bool negative = n < 0;
    // The sign is removed in unsigned arithmetic because negating the lowest qint64 would overflow
    // as a signed value.
    auto u = negative ? quint64(0) - static_cast<quint64>(n) : static_cast<quint64>(n);
    char* p = end;
    // Both cent digits are written even when they are zero, which pads small amounts: 5 gives "05"
    // after the comma.
    if (cents) {
        *--p = char('0' + u % 10);
        u /= 10;
        *--p = char('0' + u % 10);
        u /= 10;
        *--p = ',';
    }
    // The loop body runs at least once, so a value of 0 still gets its digit: 5 cents end as
    // "0,05" and not ",05".
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--p = '-';
    return p;
}

}  // namespace supplies_helpers_detail

QString formatSuppliesMoeda(double amount) {
    QString out;
    appendSuppliesMoeda(out, amount);
    return out;
}

void appendSuppliesMoeda(QString& out, double amount) {
    // A whole number of cents (most amounts) is written digit by digit: the general number
    // formatting cost more than the rest of an expense row. Below 2^52 cents the product is
    // within a quarter of a cent of the exact one, so a whole product is the exact rounding.
    const double cents = amount * 100.0;
    // The prefix goes in before the paths part, so both of them append only the figure.
    out += QLatin1StringView("R$ ");
    // 1234.5 gives 123450 cents and takes the fast path, while 0.29 gives 28.999999999999996 and
    // goes to the general formatting. NaN and the infinities fail the range test and go there too.
    // Negative zero is kept out because the cast to an integer would lose its sign.
    if (std::fabs(cents) < 1e15 && cents == std::trunc(cents) && !(cents == 0.0 && std::signbit(amount))) {
        char buffer[24];
        char* end = buffer + sizeof buffer;
        const char* first = supplies_helpers_detail::writeDigits(end, static_cast<qint64>(cents), true);
        out += QLatin1StringView(first, end - first);
        return;
    }
    out += num::editableMoney(amount);  // ungrouped, as the fast path above
}

QString formatSuppliesQuantidade(double quantity) {
    QString out;
    appendSuppliesQuantidade(out, quantity);
    return out;
}

void appendSuppliesQuantidade(QString& out, double quantity) {
    // The limit of 9e15 lies below 2^53, so a quantity that passes is an exact integer and fits
    // qint64. 3.0 is written as "3"; 2.5, NaN and the infinities take the general path.
    if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::fabs(quantity) < 9e15) {
        char buffer[24];
        char* end = buffer + sizeof buffer;
        const char* first = supplies_helpers_detail::writeDigits(end, static_cast<qint64>(quantity), false);
        out += QLatin1StringView(first, end - first);
        return;
    }
    out += num::editableQuantity(quantity, 2);
}

QString rotuloUnidadeSuprimentos(const std::optional<QString>& unit) {
    static const QRegularExpression bareNumber(QStringLiteral("^\\d+([.,]\\d+)?$"));
    const QString trimmed = unit.value_or(QString()).trimmed();
    // The pattern is anchored at both ends, so only a unit that is nothing but a number is
    // replaced: "2,5" gives "un", while "5 kg" is kept and becomes "5 KG". Trimming comes first,
    // otherwise " 5 " would not match.
    if (trimmed.isEmpty() || bareNumber.match(trimmed).hasMatch()) return QStringLiteral("un");
    return trimmed.toUpper();
}

// In the normal look the cards stand on the finance panels: their main text takes the panel's
// text colour (white on the dark navy), so the light look stays readable too.
QColor suppliesCardPrimaryText(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.onSurface;
    return supplies_helpers_detail::paletteOf(theme).text;
}

QColor suppliesCardSecondaryText(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.onSurfaceVariant;
    // Derived from the primary text colour by opacity alone, so it follows the palette without a
    // second colour to maintain; the border and the avatar background below do the same.
    return supplies_helpers_detail::withAlpha(supplies_helpers_detail::paletteOf(theme).text, 0.82);
}

QColor suppliesValueAccent(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.onSurface;
    // The light red of the dark look; a deeper red keeps its contrast on the light panels.
    return FinancePalette::isDark(theme) ? QColor::fromRgba(0xFFFF5252) : QColor::fromRgba(0xFFC62828);
}

QColor suppliesCardBorder(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme)) return theme.colors.outlineVariant;
    return supplies_helpers_detail::withAlpha(supplies_helpers_detail::paletteOf(theme).text, 0.45);
}

QColor suppliesAvatarBackground(const ResolvedTheme& theme) {
    if (MonochromeVisual::isMonochromeVisual(theme))
        return supplies_helpers_detail::withAlpha(theme.colors.onSurface, 0.12);
    return supplies_helpers_detail::withAlpha(supplies_helpers_detail::paletteOf(theme).text, 0.14);
}

// In the black-and-white look the colour given is ignored and the chip takes a tint of the text
// colour, so chips of different kinds share one background there.
QColor suppliesChipBackground(const ResolvedTheme& theme, const QColor& color) {
    if (MonochromeVisual::isMonochromeVisual(theme))
        return supplies_helpers_detail::withAlpha(theme.colors.onSurface, 0.10);
    return supplies_helpers_detail::withAlpha(color, 0.15);
}

QColor suppliesTipoColor(const ResolvedTheme& theme, const QString& origem) {
    QColor color = QColor::fromRgba(0xFF2196F3);
    if (origem == QLatin1String("EPI_FUNCIONARIO"))
        color = QColor::fromRgba(0xFFFF9800);
    else if (origem == QLatin1String("AJUSTE"))
        color = QColor::fromRgba(0xFF9C27B0);
    // The colour is chosen first and passed through monoStatusColor last, so a new origin only
    // needs its branch above to be adapted to the look as well.
    return MonochromeVisual::monoStatusColor(theme, color);
}

// --- Expense records --------------------------------------------------------------------

QString suppliesTextOf(const JsonObject& record, const char* key) {
    return supplies_helpers_detail::textOf(supplies_helpers_detail::memberOf(record, key));
}

std::optional<qint64> suppliesWholeNumber(const JsonObject& record, const char* key) {
    return supplies_helpers_detail::wholeNumber(supplies_helpers_detail::memberOf(record, key));
}

// The key spellings are listed here and again in the slots of lerDespesa; a spelling added to one
// has to be added to the other, or the two readers disagree on the same record.
bool despesaRecorrente(const JsonObject& despesa) {
    namespace d = supplies_helpers_detail;
    return d::recorrente(d::memberOf(despesa, "recorrente"), d::memberOf(despesa, "recorrente_id"),
                         d::memberOf(despesa, "recorrenteId"), suppliesTextOf(despesa, "observacao"));
}

std::optional<qint64> diaRecorrenciaDespesa(const JsonObject& despesa) {
    namespace d = supplies_helpers_detail;
    return d::diaRecorrencia(d::memberOf(despesa, "dia_recorrencia"), d::memberOf(despesa, "diaRecorrencia"),
                             suppliesTextOf(despesa, "observacao"));
}

QString nomeExibicaoDespesa(const JsonObject& despesa, const QString& itemNome) {
    return supplies_helpers_detail::nomeExibicao(suppliesTextOf(despesa, "observacao"),
                                                 despesaRecorrente(despesa), itemNome,
                                                 suppliesTextOf(despesa, "id"));
}

// Takes the note and the recurring flag as lerDespesa stored them, so nothing is looked up again;
// the choice of the name is the one made for a raw record.
QString nomeExibicaoDespesa(const DespesaLida& despesa, const QString& itemNome) {
    return supplies_helpers_detail::nomeExibicao(despesa.observacao, despesa.recorrente, itemNome,
                                                 despesa.id);
}

std::optional<QString> categoriaNomeDespesa(const JsonObject& despesa, const QList<JsonObject>& categorias,
                                            const std::optional<QString>& preferido) {
    // A preferred name that is not blank wins without a look at the record or the category list.
    if (preferido && !preferido->trimmed().isEmpty()) return preferido->trimmed();
    const std::optional<qint64> id = suppliesWholeNumber(despesa, "categoria_id");
    if (!id) return std::nullopt;
    for (const JsonObject& categoria : categorias) {
        // Both ids are read as whole numbers, so a category whose id is the text "3" matches an
        // expense with the number 3. A category without a readable id compares as empty and is
        // skipped, since the id sought is known to be set here.
        if (suppliesWholeNumber(categoria, "id") != id) continue;
        const QString nome = suppliesTextOf(categoria, "nome").trimmed();
        // The first category with the id decides: if its name is blank, the search ends without a
        // name.
        if (nome.isEmpty()) return std::nullopt;
        return nome;
    }
    return std::nullopt;
}

double valorTotalDespesa(const JsonObject& despesa) {
    return supplies_helpers_detail::valorTotal(supplies_helpers_detail::memberOf(despesa, "valor_total"));
}

double numeroItemDespesa(const JsonObject& item, const char* key) {
    return supplies_helpers_detail::numeroItem(supplies_helpers_detail::memberOf(item, key));
}

QList<JsonObject> itensDespesa(const JsonObject& despesa) {
    return despesa.list("itens");
}

QString SuppliesTextos::decodificado(QByteArrayView utf8) {
    const auto it = m_decodificados.constFind(utf8);
    if (it != m_decodificados.constEnd()) return *it;
    const QString text = QString::fromUtf8(utf8);
    // The key is the caller's view and not a copy of the bytes, so the bytes must stay in place
    // and unchanged while the table is in use. The text is implicitly shared, so each later hit
    // costs a reference count and no new decoding.
    m_decodificados.insert(utf8, text);
    return text;
}

QString SuppliesTextos::compartilhado(const QString& text) {
    const auto it = m_compartilhados.constFind(text);
    if (it != m_compartilhados.constEnd()) return *it;
    // A copy of its own, of its own size: the text given may be a buffer written again.
    const QString kept(text.constData(), text.size());
    // The set and the caller share the one buffer of kept, and later calls with an equal text get
    // that same buffer back.
    m_compartilhados.insert(kept);
    return kept;
}

DespesaLida lerDespesa(const JsonObject& despesa, SuppliesTextos* textos) {
    namespace d = supplies_helpers_detail;
    // suppliesTextOf, a text member decoded once per list when textos is given.
    const auto textOf = [textos](const Json* value) {
        if (textos && value && value->is_string()) {
            // Taken by reference on purpose: decodificado keeps a view of these bytes as its key,
            // and a local copy of the string would be gone when the lambda returns.
            const std::string& utf8 = value->get_ref<const std::string&>();
            return textos->decodificado(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
        }
        return d::textOf(value);
    };
    DespesaLida out;
    const Json& record = despesa.json();
    // A record that is not an object yields the defaults: empty texts, a total of 0, no category
    // and no items. The check also guards readMembers, which needs an object.
    if (!record.is_object()) return out;
    // One walk over the members: a record's keys are unique, so the member met is the one
    // a lookup by name finds.
    const Json* id = nullptr;
    const Json* valorTotal = nullptr;
    const Json* categoriaId = nullptr;
    const Json* categoriaNome = nullptr;
    const Json* subcategoriaNome = nullptr;
    const Json* subcategoriaIcone = nullptr;
    const Json* fornecedor = nullptr;
    const Json* dataDespesa = nullptr;
    const Json* observacao = nullptr;
    const Json* recorrente = nullptr;
    const Json* recorrenteId = nullptr;
    const Json* recorrenteIdCamel = nullptr;
    const Json* dia = nullptr;
    const Json* diaCamel = nullptr;
    const Json* itens = nullptr;
    // Both spellings of a key have a slot of their own, so which one wins is decided in the
    // helpers and does not depend on the order of the keys in the record.
    const std::pair<std::string_view, const Json**> slots[] = {
        {"id", &id},
        {"valor_total", &valorTotal},
        {"categoria_id", &categoriaId},
        {"categoria_nome", &categoriaNome},
        {"subcategoria_nome", &subcategoriaNome},
        {"subcategoria_icone", &subcategoriaIcone},
        {"fornecedor", &fornecedor},
        {"data_despesa", &dataDespesa},
        {"observacao", &observacao},
        {"recorrente", &recorrente},
        {"recorrente_id", &recorrenteId},
        {"recorrenteId", &recorrenteIdCamel},
        {"dia_recorrencia", &dia},
        {"diaRecorrencia", &diaCamel},
        {"itens", &itens},
    };
    d::readMembers(record, slots);
    out.id = textOf(id);
    out.valorTotal = d::valorTotal(valorTotal);
    out.categoriaId = d::wholeNumber(categoriaId);
    out.categoriaNome = textOf(categoriaNome);
    out.subcategoriaNome = textOf(subcategoriaNome);
    out.subcategoriaIcone = textOf(subcategoriaIcone);
    out.fornecedor = textOf(fornecedor);
    out.dataDespesa = textOf(dataDespesa);
    out.observacao = textOf(observacao);
    // The note has to be in out.observacao before this line and the next, as both fall back on it.
    out.recorrente = d::recorrente(recorrente, recorrenteId, recorrenteIdCamel, out.observacao);
    out.diaRecorrencia = d::diaRecorrencia(dia, diaCamel, out.observacao);
    if (itens && itens->is_array()) {
        out.itens.reserve(static_cast<qsizetype>(itens->size()));
        // Elements that are not objects are skipped, so a position in out.itens need not be the
        // position in the JSON list; the size reserved is an upper bound.
        for (const Json& item : *itens) {
            if (!item.is_object()) continue;
            // Declared inside the loop so that each item starts from null pointers; declared
            // outside, an item without a quantity would take that of the item before it.
            const Json* nomeCategoria = nullptr;
            const Json* nome = nullptr;
            const Json* variacao = nullptr;
            const Json* quantidade = nullptr;
            const Json* unitario = nullptr;
            const std::pair<std::string_view, const Json**> itemSlots[] = {
                {"categoria_nome", &nomeCategoria}, {"item_nome", &nome},
                {"variacao_descricao", &variacao},  {"quantidade", &quantidade},
                {"valor_unitario", &unitario},
            };
            d::readMembers(item, itemSlots);
            DespesaItemLido lido;
            lido.categoriaNome = textOf(nomeCategoria);
            lido.itemNome = textOf(nome);
            lido.variacaoDescricao = textOf(variacao);
            lido.quantidade = d::numeroItem(quantidade);
            lido.valorUnitario = d::numeroItem(unitario);
            out.itens.append(std::move(lido));
        }
    }
    return out;
}

// --- Withdrawal records -----------------------------------------------------------------

QString crachaRetirada(const JsonObject& movimento) {
    // The order of the keys is their priority. The first one that is not null ends the search even
    // when its text is blank, and a number is returned in its text form: 1234 gives "1234".
    for (const char* key : {"matricula_ponto", "funcionario_matricula", "cracha"})
        if (const Json* value = supplies_helpers_detail::memberOf(movimento, key))
            return supplies_helpers_detail::textOf(value).trimmed();
    return QString();
}

// Here a blank name does pass the turn to the login, unlike the badge search above. With neither
// present the result is empty.
QString destinatarioRetirada(const JsonObject& movimento) {
    const QString nome = suppliesTextOf(movimento, "funcionario_nome").trimmed();
    if (!nome.isEmpty()) return nome;
    return suppliesTextOf(movimento, "usuario_login").trimmed();
}

}  // namespace vk
