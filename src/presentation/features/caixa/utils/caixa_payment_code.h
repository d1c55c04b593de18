#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// How one hand-in of a receipt code at the cash desk ended. Every message was already shown;
// callers only look at the value.
enum class CaixaPaymentByCodeResult {
    confirmed,
    alreadyPaid,
    blocked,
    cancelled,
    error,
    notFound,
    invalidCode,
    noPermission,
    caixaInactive,
};

// "CaixaPaymentByCodeResult.confirmed" and so on, for diagnostic lines.
QString toString(CaixaPaymentByCodeResult result);

// The code inside a typed or scanned text or a receipt link: the link's code parameter (in its
// query, else in a query inside its fragment), else the text itself; blanks removed, case kept.
// Differs on purpose from the lookup's own cleaning: it also takes order and id parameters.
QString normalizeCaixaPaymentAuthInput(const QString& text);

// Two tenant codes are one company when both are above 0 and they are equal, or equal once a
// code above 1000 is taken less 1000 (5 and 1005 match, 2005 matches only itself).
bool caixaTenantsMatch(qint64 a, qint64 b);

// The key a code is remembered under: the order number of this program's PIX transaction id,
// else the normalised text; trimmed and upper-cased.
QString caixaPaymentCodeKey(const QString& code);

// Codes whose payment settled in this run of the program, and who confirmed them. They only
// grow while the program runs.
QSet<QString>& caixaPaymentConfirmedCodesThisSession();
QHash<QString, QString>& caixaPaymentConfirmedByThisSession();

}  // namespace vk
