#pragma once

#include "core/json/json_object.h"

#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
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
// The same two texts appended to out (a line of many figures is one text, not one per figure).
void appendSuppliesMoeda(QString& out, double amount);
void appendSuppliesQuantidade(QString& out, double quantity);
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

// An expense record as its row reads it, each member found and decoded once: a year of
// expenses is read at every load, and the readers above looked some members up four times.
// Every field is what the reader named beside it gives for the record.
struct DespesaItemLido {
    QString categoriaNome;       // suppliesTextOf "categoria_nome"
    QString itemNome;            // suppliesTextOf "item_nome"
    QString variacaoDescricao;   // suppliesTextOf "variacao_descricao"
    double quantidade = 0.0;     // numeroItemDespesa "quantidade"
    double valorUnitario = 0.0;  // numeroItemDespesa "valor_unitario"
};
struct DespesaLida {
    QString id;                            // suppliesTextOf "id"
    double valorTotal = 0.0;               // valorTotalDespesa
    std::optional<qint64> categoriaId;     // suppliesWholeNumber "categoria_id"
    QString categoriaNome;                 // suppliesTextOf "categoria_nome"
    QString subcategoriaNome;              // suppliesTextOf "subcategoria_nome"
    QString subcategoriaIcone;             // suppliesTextOf "subcategoria_icone"
    QString fornecedor;                    // suppliesTextOf "fornecedor"
    QString dataDespesa;                   // suppliesTextOf "data_despesa"
    QString observacao;                    // suppliesTextOf "observacao"
    bool recorrente = false;               // despesaRecorrente
    std::optional<qint64> diaRecorrencia;  // diaRecorrenciaDespesa
    QList<DespesaItemLido> itens;          // itensDespesa, in order
};
// The texts of one list being read, kept once each: a year of expenses repeats its categories,
// dates, items and lines thousands of times, and a text shared by the rows that show it is one
// text to make and to free, not thousands. Decoded texts are found by their bytes, which it
// views: it must not outlive the records it read.
class SuppliesTextos {
  public:
    // The text of these UTF-8 bytes (as QString::fromUtf8 gives it), decoded once.
    QString decodificado(QByteArrayView utf8);
    // The text given, or an equal one met before. What is kept is a copy of its own, so the
    // text given may be a buffer written again for the next one.
    QString compartilhado(const QString& text);

  private:
    QHash<QByteArrayView, QString> m_decodificados;
    QSet<QString> m_compartilhados;
};

// With textos, the record's texts are shared with the other records read through it.
DespesaLida lerDespesa(const JsonObject& despesa, SuppliesTextos* textos = nullptr);
// nomeExibicaoDespesa of a record already read.
QString nomeExibicaoDespesa(const DespesaLida& despesa, const QString& itemNome);

// --- Withdrawal records -----------------------------------------------------------------

// The first of "matricula_ponto", "funcionario_matricula" and "cracha" that is not null, trimmed.
QString crachaRetirada(const JsonObject& movimento);
// "funcionario_nome" when not blank, else "usuario_login" (trimmed).
QString destinatarioRetirada(const JsonObject& movimento);

}  // namespace vk
