/*
 * Reads a payment reminder out of a route's query and builds the avatar letter and second line of
 * an employee's row. The functions are independent and keep no state. In the link only the
 * employee code is essential; each companion value is read on its own and left unset when it
 * cannot be used.
 */
#include "presentation/features/employees/utils/employees_screen_rules.h"

#include "domain/entities/lembrete_pagamento.h"

#include <QStringList>

namespace vk::employees_screen {

namespace employees_screen_rules_detail {

// Tries two spellings of one parameter. Once the first gives a value the second is not consulted,
// even if that value later fails to parse.
std::optional<QString> primeiro(const RouteLocation& location, const char* a, const char* b = nullptr) {
    if (std::optional<QString> v = location.queryValue(QString::fromLatin1(a))) return v;
    if (b) return location.queryValue(QString::fromLatin1(b));
    return std::nullopt;
}

}  // namespace employees_screen_rules_detail

namespace esr_d = employees_screen_rules_detail;

std::optional<LembretePagamentoLink> lerLembretePagamento(const RouteLocation& location) {
    const std::optional<QString> codigo = location.queryValue(QStringLiteral("open_payment_for"));
    if (!codigo || codigo->isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 c = codigo->toLongLong(&ok);
    if (!ok) return std::nullopt;
    LembretePagamentoLink link;
    link.codigo = c;
    if (const std::optional<QString> id = esr_d::primeiro(location, "lembrete_id", "lembreteId")) {
        // The flag is reused safely because toLongLong sets it on each call. A bad id only leaves
        // lembreteId unset; the link itself survives.
        const qint64 v = id->toLongLong(&ok);
        if (ok) link.lembreteId = v;
    }
    if (const std::optional<QString> valor = esr_d::primeiro(location, "valor_previsto", "valorPrevisto")) {
        // As the server wrote it on the reminder.
        link.valorPrevisto = LembretePagamento::lerValor(*valor);
    }
    if (const std::optional<QString> data = esr_d::primeiro(location, "data_vencimento", "dataVencimento")) {
        // Formats are tried from the most detailed down. The last try reads a bare day such as
        // "2024-03-05" and puts it at midnight.
        QDateTime dt = QDateTime::fromString(*data, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime::fromString(*data, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(*data, Qt::ISODate);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid()) link.dataVencimento = dt;
    }
    return link;
}

QString avatar(const Employee& e) {
    return e.nome.isEmpty() ? QStringLiteral("-") : e.nome.left(1).toUpper();
}

QString subtitulo(const Employee& e) {
    QStringList partes;
    if (e.cpfCnpj && !e.cpfCnpj->isEmpty()) partes << *e.cpfCnpj;
    QString lugar = e.cidade.value_or(QString());
    if (e.uf && !e.uf->isEmpty()) lugar += QStringLiteral(" / ") + *e.uf;
    // Trimming is only for the test, so a city of spaces adds no part. Document "123", city
    // "Recife" and UF "PE" give "123 • Recife / PE".
    if (!lugar.trimmed().isEmpty()) partes << lugar;
    return partes.join(QStringLiteral(" • "));
}

}  // namespace vk::employees_screen
