/*
 * Turns the raw fields of a cash movement into a direction, a label, a payment method key and
 * display text, through free functions that share nothing but constant label tables. Functions
 * taking a row read its fields through small accessors and pass the text on. Direction, reversal
 * and method are decided on the output of normalizeMovementText, so case and accents do not affect
 * them. formatMovementType takes another path and keeps accents, because its result is shown.
 * Blank or unreadable input ends in a fallback such as "-", "ATIVO" or 0 rather than an error.
 */
#include "presentation/features/caixa/utils/caixa_movement_rows.h"

#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"

#include <QHash>
#include <QStringList>

#include <cmath>

namespace vk::caixa {

namespace caixa_movement_rows_detail {

// Changes the first character alone, so callers lower-case the text beforehand: "pix" gives "Pix",
// while "pIX" would give "PIX".
QString upperFirst(const QString& word) {
    if (word.isEmpty()) return word;
    return word.left(1).toUpper() + word.mid(1);
}

// Built on the first call and kept for the life of the program, so an iterator from one call can
// be compared with constEnd() from another. Keys must be trimmed lower-case types, the form
// formatMovementType looks up. Apart from "saida_abatimento", whose label has its own wording, the
// entries hold the same text that formatMovementType would assemble from the pieces.
const QHash<QString, QString>& knownTypeLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("entrada_dinheiro"), QStringLiteral("Entrada Dinheiro")},
        {QStringLiteral("entrada_pix"), QStringLiteral("Entrada Pix")},
        {QStringLiteral("entrada_cartao"), QStringLiteral("Entrada Cartao")},
        {QStringLiteral("entrada_transferencia"), QStringLiteral("Entrada Transferencia")},
        {QStringLiteral("entrada_manual"), QStringLiteral("Entrada Manual")},
        {QStringLiteral("entrada_permuta"), QStringLiteral("Entrada Permuta")},
        {QStringLiteral("entrada_credito_cliente"), QStringLiteral("Entrada Credito Cliente")},
        {QStringLiteral("saida_dinheiro"), QStringLiteral("Saida Dinheiro")},
        {QStringLiteral("saida_pix"), QStringLiteral("Saida Pix")},
        {QStringLiteral("saida_cartao"), QStringLiteral("Saida Cartao")},
        {QStringLiteral("saida_transferencia"), QStringLiteral("Saida Transferencia")},
        {QStringLiteral("saida_manual"), QStringLiteral("Saida Manual")},
        {QStringLiteral("saida_permuta"), QStringLiteral("Saida Permuta")},
        {QStringLiteral("saida_credito_cliente"), QStringLiteral("Saida Credito Cliente")},
        {QStringLiteral("saida_abatimento"), QStringLiteral("Abatimento de dívidas")},
    };
    return labels;
}

// Accepts ASCII digits alone, so "-5", "1.0" and digits of other scripts are refused. Empty text
// is refused explicitly, since the loop would otherwise let it through as true.
bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace caixa_movement_rows_detail

QString normalizeMovementText(const QString& text) {
    // Lower-casing has to come before the switch, which lists lower-case letters only:
    // "SAÍDA_CARTÃO" becomes "saída_cartão" here and "saida_cartao" after the loop.
    QString out = text.trimmed().toLower();
    for (QChar& c : out) {
        switch (c.unicode()) {
            case 0xE1:
            case 0xE0:
            case 0xE2:
            case 0xE3:
            case 0xE4:
                c = QLatin1Char('a');
                break;
            case 0xE9:
            case 0xE8:
            case 0xEA:
            case 0xEB:
                c = QLatin1Char('e');
                break;
            case 0xED:
            case 0xEC:
            case 0xEE:
            case 0xEF:
                c = QLatin1Char('i');
                break;
            case 0xF3:
            case 0xF2:
            case 0xF4:
            case 0xF5:
            case 0xF6:
                c = QLatin1Char('o');
                break;
            case 0xFA:
            case 0xF9:
            case 0xFB:
            case 0xFC:
                c = QLatin1Char('u');
                break;
            case 0xE7:
                c = QLatin1Char('c');
                break;
            // Everything else passes unchanged, underscores included, because the "estorno_"
            // prefixes are matched with theirs.
            default:
                break;
        }
    }
    return out;
}

// A reversal counts on the side of the movement it reverses: "estorno_entrada_pix" is an entry. It
// needs its own prefix test because the text starts with "estorno_", not "entrada".
bool isEntryMovementType(const QString& type) {
    const QString t = normalizeMovementText(type);
    return t.startsWith(QLatin1String("entrada")) || t.startsWith(QLatin1String("estorno_entrada"));
}

// Mirrors isEntryMovementType. No text can satisfy both, as the prefixes tested by the two exclude
// one another.
bool isExitMovementType(const QString& type) {
    const QString t = normalizeMovementText(type);
    return t.startsWith(QLatin1String("saida")) || t.startsWith(QLatin1String("estorno_saida"));
}

bool isEntryOrExitMovement(const QString& type) {
    return isEntryMovementType(type) || isExitMovementType(type);
}

// Looks at the type, whereas movementIsEstornado looks at the status: this one finds the reversing
// movement, the other the movement that was reversed.
bool movementIsEstornoLancamento(const CashMovement& row) {
    return normalizeMovementText(movementTypeFromRow(row)).startsWith(QLatin1String("estorno_"));
}

// movementStatusFromRow has already trimmed and upper-cased the status, so " estornado " matches,
// and a blank status reads as "ATIVO" and does not.
bool movementIsEstornado(const CashMovement& row) {
    return movementStatusFromRow(row) == QLatin1String("ESTORNADO");
}

QString formatMovementType(const QString& type) {
    // Accents are kept because the text ends up on screen: "saída_boleto" misses the table and
    // comes out of the fallback as "Saída Boleto".
    const QString t = type.trimmed().toLower();
    if (t.isEmpty()) return QStringLiteral("-");
    const auto known = caixa_movement_rows_detail::knownTypeLabels().constFind(t);
    if (known != caixa_movement_rows_detail::knownTypeLabels().constEnd()) return *known;
    // The direction is dropped from a reversal's label: "estorno_saida_credito_cliente" leaves
    // "credito_cliente", which becomes "Estorno Credito Cliente". Without this branch the fallback
    // below would give "Estorno Saida Credito Cliente".
    for (const QLatin1String prefix : {QLatin1String("estorno_entrada_"), QLatin1String("estorno_saida_")}) {
        if (!t.startsWith(prefix)) continue;
        QString rest = t.mid(prefix.size());
        rest.replace(QLatin1Char('_'), QLatin1Char(' '));
        const QString full = QStringLiteral("Estorno ") + rest;
        QStringList words = full.split(QLatin1Char(' '));
        for (QString& word : words) word = caixa_movement_rows_detail::upperFirst(word);
        return words.join(QLatin1Char(' '));
    }
    // Fallback for types outside the table. Blank pieces are skipped so that doubled or trailing
    // underscores add no spaces: "ajuste__caixa_" gives "Ajuste Caixa", and "__" leaves no piece
    // and gives "-".
    QStringList pieces;
    for (const QString& piece : t.split(QLatin1Char('_')))
        if (!piece.trimmed().isEmpty()) pieces.append(caixa_movement_rows_detail::upperFirst(piece));
    if (pieces.isEmpty()) return QStringLiteral("-");
    return pieces.join(QLatin1Char(' '));
}

// Substring tests run in order and the first hit wins, which settles texts naming two methods:
// "Cartão crédito cliente" returns "cartao" before the credit test is reached. Short words such as
// "ted" and "doc" match anywhere in the text, so check a new keyword, and its place in the order,
// against the types and labels already in use.
QString movementMethodKey(const QString& typeOrLabel) {
    const QString t = normalizeMovementText(typeOrLabel);
    const auto has = [&t](const char* word) { return t.contains(QLatin1String(word)); };
    if (has("dinheiro") || has("especie") || has("cash")) return QStringLiteral("dinheiro");
    if (has("pix")) return QStringLiteral("pix");
    if (has("cartao") || has("cart")) return QStringLiteral("cartao");
    if (has("transferencia") || has("transf") || has("ted") || has("doc"))
        return QStringLiteral("transferencia");
    if (has("permut")) return QStringLiteral("permuta");
    // Both words are required: "entrada_credito" alone matches no test and ends as "outros".
    if (has("credito") && has("cliente")) return QStringLiteral("credito_cliente");
    if (has("abatimento")) return QStringLiteral("abatimento");
    if (has("manual")) return QStringLiteral("manual");
    return QStringLiteral("outros");
}

// The table is looked up by key, not by the given text, so "entrada_pix" and "PIX" both give
// "PIX". The key "outros" has no entry and takes the default; a new key in movementMethodKey would
// also show as "Outros" until it gets a label here.
QString movementMethodLabel(const QString& typeOrLabel) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("cartao"), QStringLiteral("Cartão")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferência")},
        {QStringLiteral("permuta"), QStringLiteral("Permuta")},
        {QStringLiteral("credito_cliente"), QStringLiteral("Crédito Cliente")},
        {QStringLiteral("abatimento"), QStringLiteral("Abatimento de dívidas")},
        {QStringLiteral("manual"), QStringLiteral("Manual")},
    };
    return labels.value(movementMethodKey(typeOrLabel), QStringLiteral("Outros"));
}

// Returned as stored; trimming and case folding are left to the functions that interpret the type.
QString movementTypeFromRow(const CashMovement& row) {
    return row.type;
}

std::optional<QDateTime> movementDateTimeFromRow(const CashMovement& row) {
    return parseApiDateTime(row.dateTime);
}

double movementValueFromRow(const CashMovement& row) {
    return row.value;
}

QString movementOrderNumberFromRow(const CashMovement& row) {
    return row.orderNumber.trimmed();
}

// Upper-cased because buildMovementDetailsLine compares it with "COMPRA" and "VENDA" exactly.
QString movementOrderKindFromRow(const CashMovement& row) {
    return row.orderKind.trimmed().toUpper();
}

QString movementClientNameFromRow(const CashMovement& row) {
    return row.clientName.trimmed();
}

QString movementObservacao(const CashMovement& row) {
    return row.observacao.trimmed();
}

// A blank status counts as active, so a row without one is not taken for a reversed movement.
QString movementStatusFromRow(const CashMovement& row) {
    const QString status = row.status.trimmed().toUpper();
    return status.isEmpty() ? QStringLiteral("ATIVO") : status;
}

std::optional<QString> movementMotivoEstorno(const CashMovement& row) {
    // A reason made of spaces counts as none, so the derived text below can still apply.
    const QString reason = row.motivoEstorno.value_or(QString()).trimmed();
    if (!reason.isEmpty()) return reason;
    if (movementIsEstornoLancamento(row)) {
        // Named by the movement it reverses: the reversal's own label would say "Estorno" twice.
        const QString type = normalizeMovementText(movementTypeFromRow(row));
        // Cutting the 8 characters of "estorno_" leaves the original type: "estorno_entrada_pix"
        // becomes "entrada_pix", and the result is "Estorno de Entrada Pix".
        return QStringLiteral("Estorno de ") + formatMovementType(type.mid(QLatin1String("estorno_").size()));
    }
    return std::nullopt;
}

// Parts are gathered first and joined last, so an absent one leaves no stray separator. The order
// kind matters only when there is a number; a kind other than the two known ones gives "Pedido
// #15".
QString buildMovementDetailsLine(const CashMovement& row) {
    QStringList parts;
    const QString number = movementOrderNumberFromRow(row);
    if (!number.isEmpty()) {
        const QString kind = movementOrderKindFromRow(row);
        if (kind == QLatin1String("COMPRA"))
            parts.append(QStringLiteral("Compra #") + number);
        else if (kind == QLatin1String("VENDA"))
            parts.append(QStringLiteral("Venda #") + number);
        else
            parts.append(QStringLiteral("Pedido #") + number);
    }
    const QString client = movementClientNameFromRow(row);
    if (!client.isEmpty()) parts.append(client);
    const QString note = movementObservacao(row);
    if (!note.isEmpty()) parts.append(QStringLiteral("Obs: ") + note);
    return parts.join(QStringLiteral(" • "));
}

QString resolveMovementOperatorName(const QString& raw, const std::optional<UserAccount>& loggedIn) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return QStringLiteral("-");
    if (!caixa_movement_rows_detail::allDigits(text)) return text;
    // The ids are compared as text, so for a user with id 7 the text "7" matches but "007" does
    // not and is shown as it is. A matching user with a blank name also leaves the digits in
    // place.
    if (loggedIn && loggedIn->id > 0 && QString::number(loggedIn->id) == text) {
        const QString name = loggedIn->displayName().trimmed();
        if (!name.isEmpty()) return name;
    }
    return text;
}

// Dispatches on the stored type, so integers convert directly without passing through double,
// which cannot hold every 64-bit value exactly.
qint64 wholeNumberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return value.toLongLong();
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // Truncates toward zero: 12.9 gives 12 and -12.9 gives -12. NaN and infinity are
            // caught first, because converting them to an integer is undefined in C++.
            return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
        }
        // A flag is not a number here: true gives 0, not 1.
        case QMetaType::Bool:
            return 0;
        default: {
            // Other types go through their text, which must be a whole integer once trimmed: " 42
            // " gives 42, while "12.5" and "abc" give 0.
            bool ok = false;
            const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
            return ok ? parsed : 0;
        }
    }
}

qint64 movementIdFromRow(const CashMovement& row) {
    return wholeNumberOf(row.id);
}

// An unreadable value and a real zero both come back as 0.0, so callers cannot tell them apart.
double toDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

}  // namespace vk::caixa
