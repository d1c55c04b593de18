/*
 * Holds the stateless rules of the client register: how balances are classed, summed and worded,
 * how clients are sorted and searched, which price table a client is assigned, and how payment
 * records are filtered and labelled. Price tables sit in a map keyed by client id, code or name;
 * reading tries those keys in that order, and writing stores the table under each of them. Callers
 * pass the map in and take the changed copy back, so a change takes effect only once they keep the
 * result.
 */
#include "domain/usecases/client_register_rules.h"

#include "core/formatting/br_format.h"
#include "domain/entities/price_tables.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace client_register_rules_detail {

// Balances within this distance of zero count as settled, so rounding remainders below a cent make
// nobody a debtor: -0.005 is settled, -0.01 is a debt.
constexpr double kZero = 0.009;

QString lowerName(const ContactSummary& c) {
    return c.nome.toLower();
}

// The full name wins over the short one; both may be empty, which the label handles.
QString optionName(const JsonObject& option) {
    const QString full = option.text("nome_completo");
    return full.isEmpty() ? option.text("nome") : full;
}

}  // namespace client_register_rules_detail

bool ClientRegisterRules::isSaldoDevedor(std::optional<double> saldo) {
    return saldo.value_or(0.0) < -client_register_rules_detail::kZero;
}

bool ClientRegisterRules::isSaldoCredor(std::optional<double> saldo) {
    return saldo.value_or(0.0) > client_register_rules_detail::kZero;
}

// A missing balance counts as 0 and so lands in emDia. The label function tests for that first, to
// show nothing rather than a settled account.
SaldoClass ClientRegisterRules::saldoClass(std::optional<double> saldo) {
    if (isSaldoDevedor(saldo)) return SaldoClass::devedor;
    if (isSaldoCredor(saldo)) return SaldoClass::credor;
    return SaldoClass::emDia;
}

std::optional<QString> ClientRegisterRules::formatClientSaldoLabel(std::optional<double> saldo) {
    if (!saldo) return std::nullopt;
    switch (saldoClass(saldo)) {
        case SaldoClass::devedor:
            // The wording already says who owes, so the sign is dropped.
            return QStringLiteral("Cliente deve à empresa: ") + fmt::money(std::abs(*saldo));
        case SaldoClass::credor:
            return QStringLiteral("Saldo a favor do cliente: ") + fmt::money(*saldo);
        case SaldoClass::emDia:
            break;
    }
    return QStringLiteral("Conta em dia");
}

double ClientRegisterRules::totalAReceber(const QList<ContactSummary>& clients) {
    double total = 0.0;
    // The dereference relies on a missing balance never being classed as a debt. Credits are left
    // out and do not offset what others owe.
    for (const ContactSummary& c : clients)
        if (isSaldoDevedor(c.saldoContaCorrente)) total += std::abs(*c.saldoContaCorrente);
    return total;
}

QList<ContactSummary> ClientRegisterRules::sortClientsForDisplay(QList<ContactSummary> clients,
                                                                 bool canViewAccounts) {
    namespace d = client_register_rules_detail;
    // With account access, debtors come first and the largest debt leads: -500 before -20 before
    // any settled client. Without it only the name decides, so the order reveals no balances. The
    // sort is stable, so clients that compare equal keep their incoming order.
    std::stable_sort(clients.begin(), clients.end(),
                     [canViewAccounts](const ContactSummary& a, const ContactSummary& b) {
                         if (canViewAccounts) {
                             const bool da = isSaldoDevedor(a.saldoContaCorrente);
                             const bool db = isSaldoDevedor(b.saldoContaCorrente);
                             if (da != db) return da;
                             if (da) return *a.saldoContaCorrente < *b.saldoContaCorrente;
                         }
                         return d::lowerName(a) < d::lowerName(b);
                     });
    return clients;
}

QList<ContactSummary> ClientRegisterRules::filterByQuery(const QList<ContactSummary>& clients,
                                                         const QString& query, bool exact) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return clients;
    if (exact) {
        QList<ContactSummary> same;
        for (const ContactSummary& c : clients)
            if (c.nome.trimmed().toLower() == q) same.append(c);
        // An exact search without a single equal name falls through to the substring search
        // instead of returning nothing.
        if (!same.isEmpty()) return same;
    }
    QList<ContactSummary> out;
    for (const ContactSummary& c : clients) {
        if (c.nome.toLower().contains(q) || c.codigo.value_or(QString()).toLower().contains(q) ||
            c.documento.value_or(QString()).toLower().contains(q))
            out.append(c);
    }
    return out;
}

QString ClientRegisterRules::normalizeAssignmentKey(const QString& key) {
    return key.trimmed().toLower();
}

// Entries with a blank key or a blank table are dropped, and keys that differ only in case or
// outer spaces fall together into one.
OrderedMap<QString> ClientRegisterRules::normalizeAssignments(const OrderedMap<QString>& assignments) {
    OrderedMap<QString> out;
    for (const auto& [key, table] : assignments) {
        const QString k = normalizeAssignmentKey(key);
        const QString t = table.trimmed();
        if (k.isEmpty() || t.isEmpty()) continue;
        out.insert(k, t);
    }
    return out;
}

// The order is the lookup priority: id, code, name, each as written and then in lower case. An id
// "A1" with no code and the name "Ana" gives A1, a1, Ana, ana. The written form also finds entries
// whose keys were not normalised.
QStringList ClientRegisterRules::candidateKeys(const ContactSummary& client) {
    QStringList keys;
    const auto add = [&keys](const QString& value) {
        const QString v = value.trimmed();
        if (v.isEmpty()) return;
        if (!keys.contains(v)) keys.append(v);
        if (!keys.contains(v.toLower())) keys.append(v.toLower());
    };
    add(client.id.value_or(QString()));
    add(client.codigo.value_or(QString()));
    add(client.nome);
    return keys;
}

QString ClientRegisterRules::resolveAssignedTable(const ContactSummary& client,
                                                  const OrderedMap<QString>& assignments) {
    for (const QString& key : candidateKeys(client)) {
        const QString table = assignments.value(key).trimmed();
        // A blank table does not end the search; the next key gets its turn before the default
        // applies.
        if (!table.isEmpty()) return table;
    }
    return kDefaultPriceTableName;
}

bool ClientRegisterRules::hasStoredAssignment(const ContactSummary& client,
                                              const OrderedMap<QString>& assignments) {
    const QStringList keys = candidateKeys(client);
    // Only the key is tested, so an entry with a blank table counts as stored here although the
    // lookup above passes over it.
    return std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return assignments.contains(k); });
}

// The id is chosen whether or not the map holds it, while code and name must already be present to
// be preferred. With neither present the code is used, else the name, and the result is empty if
// the client has none of the three. The map is expected to have normalised keys.
QString ClientRegisterRules::selectAssignmentKey(const ContactSummary& client,
                                                 const OrderedMap<QString>& assignments) {
    const QString id = normalizeAssignmentKey(client.id.value_or(QString()));
    if (!id.isEmpty()) return id;
    const QString code = normalizeAssignmentKey(client.codigo.value_or(QString()));
    if (!code.isEmpty() && assignments.contains(code)) return code;
    const QString name = normalizeAssignmentKey(client.nome);
    if (!name.isEmpty() && assignments.contains(name)) return name;
    return code.isEmpty() ? name : code;
}

OrderedMap<QString> ClientRegisterRules::withAssignment(const ContactSummary& client,
                                                        OrderedMap<QString> assignments,
                                                        const QString& table) {
    const QString t = table.trimmed().isEmpty() ? kDefaultPriceTableName : table.trimmed();
    // Writing under each identifier lets the table be found later by id, code or name alone. A
    // blank table stores the default one by name.
    for (const QString& key : candidateKeys(client)) assignments.insert(normalizeAssignmentKey(key), t);
    return normalizeAssignments(assignments);
}

OrderedMap<QString> ClientRegisterRules::withoutClient(const ContactSummary& client,
                                                       OrderedMap<QString> assignments) {
    // Removes both spellings of each identifier, since one entry left behind would still resolve
    // to the old table.
    for (const QString& key : candidateKeys(client)) assignments.remove(key);
    return assignments;
}

bool ClientRegisterRules::detailIsOwn(const ContactSummary& client, const OrderedMap<QString>& detail) {
    if (detail.isEmpty()) return false;
    const QString id = client.id.value_or(QString()).trimmed();
    // The strongest identifier the client has decides alone. A client with id 7 does not own a
    // detail with id 8, even if code and name agree; the name counts only for a client with
    // neither id nor code.
    if (!id.isEmpty()) return detail.value(QStringLiteral("id")).trimmed() == id;
    const QString code = client.codigo.value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        QString stored = detail.value(QStringLiteral("codigo")).trimmed();
        if (stored.isEmpty()) stored = detail.value(QStringLiteral("code")).trimmed();
        return stored == code;
    }
    const QString name = detail.value(QStringLiteral("nome")).trimmed();
    return !name.isEmpty() && name.compare(client.nome.trimmed(), Qt::CaseInsensitive) == 0;
}

// These are the keys that isFullRegister requires, so adding one here makes that test stricter.
QStringList ClientRegisterRules::unseenFormKeys() {
    return {QStringLiteral("email"),     QStringLiteral("endereco"),      QStringLiteral("cidade"),
            QStringLiteral("estado"),    QStringLiteral("cep"),           QStringLiteral("observacao"),
            QStringLiteral("chave_pix"), QStringLiteral("tipo_chave_pix")};
}

bool ClientRegisterRules::isFullRegister(const OrderedMap<QString>& detail) {
    const QStringList keys = unseenFormKeys();
    // Presence is what counts, not content: an empty email still passes, a missing one does not.
    return std::all_of(keys.begin(), keys.end(), [&](const QString& k) { return detail.contains(k); });
}

std::optional<qint64> ClientRegisterRules::parsePagamentoId(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    // ok is false for empty text, stray characters and numbers too large for 64 bits; zero and
    // negatives are refused as well. " 42 " gives 42, "4a" gives none.
    if (!ok || id < 1) return std::nullopt;
    return id;
}

QList<JsonObject> ClientRegisterRules::filterPagamentoOptions(const QList<JsonObject>& options,
                                                              const QString& query) {
    namespace d = client_register_rules_detail;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return options;
    QList<JsonObject> out;
    for (const JsonObject& o : options) {
        const QString id = o.contains("id") ? o.text("id") : QString();
        // One text is searched for all the fields, so "12" also finds id 112, and a query with a
        // space can match across the end of one field and the start of the next.
        const QString all = QStringList{id,
                                        d::optionName(o),
                                        o.text("cpf_cnpj"),
                                        o.text("telefone"),
                                        o.text("chaves_pix"),
                                        o.text("bancos")}
                                .join(QLatin1Char(' '))
                                .toLower();
        if (all.contains(q)) out.append(o);
    }
    return out;
}

std::optional<qint64> ClientRegisterRules::pagamentoOptionId(const JsonObject& option) {
    if (!option.contains("id")) return std::nullopt;
    const qint64 id = option.integer("id");
    if (id < 1) return std::nullopt;
    return id;
}

// Id 12 named Ana reads "#12 - Ana", without a name "#12", and without a valid id just "Ana".
QString ClientRegisterRules::pagamentoOptionLabel(const JsonObject& option) {
    const QString name = client_register_rules_detail::optionName(option);
    if (const std::optional<qint64> id = pagamentoOptionId(option)) {
        const QString head = QStringLiteral("#") + QString::number(*id);
        return name.isEmpty() ? head : head + QStringLiteral(" - ") + name;
    }
    return name.isEmpty() ? QStringLiteral("Sem nome") : name;
}

QString ClientRegisterRules::pagamentoOptionSubtitle(const JsonObject& option) {
    QStringList parts;
    const auto add = [&parts, &option](const char* prefix, const char* key) {
        const QString v = option.text(key);
        // Empty fields are left out with their prefix, so no separator stands beside a gap.
        if (!v.isEmpty()) parts.append(QString::fromUtf8(prefix) + v);
    };
    add("Doc: ", "cpf_cnpj");
    add("Tel: ", "telefone");
    add("PIX: ", "chaves_pix");
    add("Banco: ", "bancos");
    return parts.join(QStringLiteral(" • "));
}

QString ClientRegisterRules::pagamentoCountLine(int shown, qint64 matched, qint64 total) {
    // Each arg fills the lowest placeholder left, so the calls must keep this order: shown,
    // matched, total.
    return QStringLiteral("Exibindo %1 de %2 (total cadastros: %3)").arg(shown).arg(matched).arg(total);
}

}  // namespace vk
