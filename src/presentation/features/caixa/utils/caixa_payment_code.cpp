/*
 * Turns what a cashier types or scans into a bare payment code, and into a key for remembering it.
 * Normalising tries the query of a link, then a query inside its fragment, and otherwise keeps the
 * text. The key function asks the PIX reader first and falls back to that normalising. Two sets of
 * records, held in function statics, are shared by the whole process and start empty at each run.
 */
#include "presentation/features/caixa/utils/caixa_payment_code.h"

#include "utils/pix_txid.h"

#include <QUrl>
#include <QUrlQuery>

namespace vk {

namespace caixa_payment_code_detail {

// The order is the priority: with "id=7&codigo=AB" the result is AB, because codigo is tried
// before id.
const char* const kCodeKeys[] = {"codigo",
                                 "authCode",
                                 "authenticationCode",
                                 "auth_code",
                                 "codigoAutenticacao",
                                 "codigo_autenticacao",
                                 "code",
                                 "id",
                                 "order",
                                 "orderNumber",
                                 "pedido"};

// Removes plain spaces inside the text too, so "AB 12" becomes "AB12"; a tab inside it stays.
QString withoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

// A key that is there but blank is passed over and the search goes on; an empty result means that
// no key held a value.
QString firstCodeValue(const QUrlQuery& query) {
    for (const char* key : kCodeKeys) {
        const QString name = QString::fromLatin1(key);
        if (!query.hasQueryItem(name)) continue;
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
        if (!value.isEmpty()) return value;
    }
    return {};
}

}  // namespace caixa_payment_code_detail

QString toString(CaixaPaymentByCodeResult result) {
    // Starts as "error" so that a value outside the enum still gets a readable name.
    const char* name = "error";
    switch (result) {
        case CaixaPaymentByCodeResult::confirmed:
            name = "confirmed";
            break;
        case CaixaPaymentByCodeResult::alreadyPaid:
            name = "alreadyPaid";
            break;
        case CaixaPaymentByCodeResult::blocked:
            name = "blocked";
            break;
        case CaixaPaymentByCodeResult::cancelled:
            name = "cancelled";
            break;
        case CaixaPaymentByCodeResult::error:
            name = "error";
            break;
        case CaixaPaymentByCodeResult::notFound:
            name = "notFound";
            break;
        case CaixaPaymentByCodeResult::invalidCode:
            name = "invalidCode";
            break;
        case CaixaPaymentByCodeResult::noPermission:
            name = "noPermission";
            break;
        case CaixaPaymentByCodeResult::caixaInactive:
            name = "caixaInactive";
            break;
    }
    return QStringLiteral("CaixaPaymentByCodeResult.") + QString::fromLatin1(name);
}

QString normalizeCaixaPaymentAuthInput(const QString& input) {
    using namespace caixa_payment_code_detail;
    QString text = input.trimmed();
    if (text.isEmpty()) return {};
    // A plain code such as AB12 also parses, as a relative address; having no query and no
    // fragment, it falls through to the last return unchanged.
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid()) {
        if (url.hasQuery()) {
            const QUrlQuery query(url);
            // The receipt's own parameter names first; a blank authCode hides the other two.
            for (const char* key : {"authCode", "authenticationCode", "codigo_autenticacao"}) {
                const QString name = QString::fromLatin1(key);
                if (!query.hasQueryItem(name)) continue;
                const QString value = query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
                if (!value.isEmpty()) return withoutBlanks(value);
                // Leaves only this loop; the general key list below is still tried, with codigo
                // first.
                break;
            }
            const QString value = firstCodeValue(query);
            if (!value.isEmpty()) return withoutBlanks(value);
        }
        const QString fragment = url.fragment(QUrl::FullyDecoded).trimmed();
        // Covers links such as "#/pay?codigo=AB12", where the parameters follow the fragment's
        // last question mark and the link itself has no query.
        const qsizetype mark = fragment.lastIndexOf(QLatin1Char('?'));
        if (mark >= 0) {
            const QString value = firstCodeValue(QUrlQuery(fragment.mid(mark + 1)));
            if (!value.isEmpty()) text = value;
        }
    }
    return withoutBlanks(text);
}

bool caixaTenantsMatch(qint64 a, qint64 b) {
    if (a <= 0 || b <= 0) return false;
    if (a == b) return true;
    // At most one subtraction is made, so 2005 becomes 1005 and does not go on to 5.
    const qint64 reducedA = a > 1000 ? a - 1000 : a;
    const qint64 reducedB = b > 1000 ? b - 1000 : b;
    return reducedA > 0 && reducedA == reducedB;
}

QString caixaPaymentCodeKey(const QString& code) {
    // The PIX reader sees the raw text, before blanks are removed; upper-casing makes ab12 and
    // AB12 share one key.
    if (const auto txid = tryParseVarkendalPixFromQr(code)) return txid->orderNumber.trimmed().toUpper();
    return normalizeCaixaPaymentAuthInput(code).trimmed().toUpper();
}

// Callers get the one shared set and not a copy, so an insert through the reference is seen by
// every later caller.
QSet<QString>& caixaPaymentConfirmedCodesThisSession() {
    static QSet<QString> codes;
    return codes;
}

QHash<QString, QString>& caixaPaymentConfirmedByThisSession() {
    static QHash<QString, QString> names;
    return names;
}

}  // namespace vk
