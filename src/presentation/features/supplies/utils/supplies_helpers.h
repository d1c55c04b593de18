#pragma once

#include "core/json/json_object.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct ResolvedTheme;

// What the supplies tabs share: the compact-layout test, the formats of money, quantities and
// units, the card colours, and the readers of expense and withdrawal records. Every record
// value may be of any JSON kind or absent; no reader fails.

// The compact layout: a window narrower than 600 (exactly 600 is wide).
bool suppliesTabsCompact(int windowWidth);

// "R$ " with two decimals and a decimal comma, without thousands grouping ("R$ 1234,50",
// "R$ -5,00").
QString formatSuppliesMoeda(double amount);
// A whole quantity without decimals ("3"), any other with two ("2,50").
QString formatSuppliesQuantidade(double quantity);
// "un" for an empty unit or a bare number ("5", "2,5"), else the unit upper-cased.
QString rotuloUnidadeSuprimentos(const std::optional<QString>& unit);

// Card colours: the look's own colours in the black-and-white look, else those of the finance
// look the supplies cards sit on.
QColor suppliesCardPrimaryText(const ResolvedTheme& theme);
QColor suppliesCardSecondaryText(const ResolvedTheme& theme);
QColor suppliesValueAccent(const ResolvedTheme& theme);
QColor suppliesCardBorder(const ResolvedTheme& theme);
QColor suppliesAvatarBackground(const ResolvedTheme& theme);
QColor suppliesChipBackground(const ResolvedTheme& theme, const QColor& color);
// By the withdrawal's "origem": orange for "EPI_FUNCIONARIO", purple for "AJUSTE", blue for any
// other.
QColor suppliesTipoColor(const ResolvedTheme& theme, const QString& origem);

// --- Expense records --------------------------------------------------------------------

// A member's text as the server wrote it (a number in its JSON form); empty when absent/null.
QString suppliesTextOf(const JsonObject& record, const char* key);
// A whole number: an integer member unchanged, else its text read as a whole number (blanks
// around allowed); nothing for anything else ("7.0", "abc", a real).
std::optional<qint64> suppliesWholeNumber(const JsonObject& record, const char* key);

bool despesaRecorrente(const JsonObject& despesa);
std::optional<qint64> diaRecorrenciaDespesa(const JsonObject& despesa);
QString nomeExibicaoDespesa(const JsonObject& despesa, const QString& itemNome);
std::optional<QString> categoriaNomeDespesa(const JsonObject& despesa, const QList<JsonObject>& categorias,
                                            const std::optional<QString>& preferido);

// "valor_total" when it is a number, else 0 (a text such as "10,50" counts nothing).
double valorTotalDespesa(const JsonObject& despesa);
// An item's "quantidade" or "valor_unitario": a number, or a text with a decimal point; absent
// is 0 and so is a text that does not read.
double numeroItemDespesa(const JsonObject& item, const char* key);
// The elements of "itens" that are objects (none when it is not a list).
QList<JsonObject> itensDespesa(const JsonObject& despesa);

// --- Withdrawal records -----------------------------------------------------------------

// The first of "matricula_ponto", "funcionario_matricula" and "cracha" that is not null, trimmed.
QString crachaRetirada(const JsonObject& movimento);
// "funcionario_nome" when not blank, else "usuario_login" (trimmed).
QString destinatarioRetirada(const JsonObject& movimento);

}  // namespace vk
