/*
 * Searches the payee register for a picker and turns the pressed row into the picker's result.
 * search() stores the typed text and asks the server, while visibleRows() filters the last answer
 * by the text now in the state, so the list narrows before the next answer arrives. Each request
 * takes a ticket, and only the latest one may change the rows, whether it succeeds or fails. The
 * config sets the limit and the wording and decides whether choose() resolves the row further or
 * returns a short copy.
 */
#include "presentation/features/pagamentos/controller/payee_payout_picker_controller.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/ops/payees_ops.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"

namespace vk {

using payee_payout::partyField;
using payee_payout::valueText;

namespace payee_payout_picker_controller_detail {

QCoro::Task<UsuariosPagamentoListResult> fetch(SalesPayeesOps* ops, QString query, int limit, bool all) {
    // Thrown inside the coroutine, so a null `ops` arrives at the failure handler in search() like
    // a failed request.
    if (!ops) throw std::runtime_error("sem fonte de dados");
    co_return co_await ops->listUsuariosPagamentoComTotais(query, limit, all);
}

}  // namespace payee_payout_picker_controller_detail

PayeePayoutPickerController::PayeePayoutPickerController(SalesPayeesOps* ops, PayeePayoutPickerConfig config,
                                                         QObject* parent)
    : StateController(PayeePayoutPickerState{}, parent), m_ops(ops), m_config(std::move(config)) {}

void PayeePayoutPickerController::search(const QString& text) {
    const QString query = text.trimmed();
    update([&](PayeePayoutPickerState& s) {
        // The state keeps the text as typed; only the copy sent to the server is trimmed, and
        // visibleRows() trims for itself.
        s.query = text;
        s.loading = true;
    });
    const RequestTicket::Number ticket = m_ticket.next();
    spawn(
        this,
        payee_payout_picker_controller_detail::fetch(m_ops, query, m_config.limit,
                                                     m_config.includeAllPayments),
        [this, ticket](UsuariosPagamentoListResult result) {
            // A stale answer leaves `loading` on as well, since the newer request is the one that
            // switches it off.
            if (!m_ticket.isLatest(ticket)) return;
            QList<QVariantMap> rows;
            for (const JsonObject& item : result.items) rows.append(item.toVariantMap());
            update([&](PayeePayoutPickerState& s) {
                s.rows = rows;
                s.totalCadastros = result.totalCadastros;
                s.totalFiltrados = result.totalFiltrados;
                s.loading = false;
            });
        },
        [this, ticket](std::exception_ptr) {
            if (!m_ticket.isLatest(ticket)) return;
            update([](PayeePayoutPickerState& s) {
                // The totals keep the values of the last successful answer; only the rows are
                // emptied.
                s.rows.clear();
                s.loading = false;
            });
        });
}

QList<QVariantMap> PayeePayoutPickerController::visibleRows() const {
    const QString q = state().query.trimmed().toLower();
    if (q.isEmpty()) return state().rows;
    QList<QVariantMap> shown;
    for (const QVariantMap& row : state().rows) {
        // The fields are matched as one joined text, so a query may span neighbours: "silva 123"
        // finds a name ending in "Silva" whose document starts with "123". The order of the keys
        // therefore matters.
        QStringList parts;
        for (const char* key : {"id", "nome_completo", "cpf_cnpj", "telefone", "chaves_pix", "bancos"})
            parts.append(valueText(row.value(QLatin1String(key))).trimmed());
        if (parts.join(QLatin1Char(' ')).toLower().contains(q)) shown.append(row);
    }
    return shown;
}

QString PayeePayoutPickerController::countsLine() const {
    // With 2 visible rows, 5 filtered, 40 in all and the default label this reads "Exibindo 2 de 5
    // (total: 40)". The closing parenthesis is added here, so a custom totalLabel has to open it.
    return QStringLiteral("Exibindo ") + QString::number(visibleRows().size()) + QStringLiteral(" de ") +
           QString::number(state().totalFiltrados) + m_config.totalLabel +
           QString::number(state().totalCadastros) + QLatin1Char(')');
}

QString PayeePayoutPickerController::rowTitle(const QVariantMap& row) const {
    const QString name = partyField(row, {QStringLiteral("nome_completo")});
    return name.isEmpty() ? m_config.noNameText : name;
}

QString PayeePayoutPickerController::rowSubtitle(const QVariantMap& row) {
    QStringList parts;
    const QString pix = valueText(row.value(QStringLiteral("chaves_pix"))).trimmed();
    const QString bancos = valueText(row.value(QStringLiteral("bancos"))).trimmed();
    if (!pix.isEmpty()) parts.append(QStringLiteral("PIX: ") + pix);
    if (!bancos.isEmpty()) parts.append(QStringLiteral("Banco: ") + bancos);
    if (parts.isEmpty()) return QStringLiteral("Sem PIX ou conta cadastrados");
    return parts.join(QStringLiteral(" • "));
}

OwnedTask<std::optional<QVariantMap>> PayeePayoutPickerController::choose(QWidget* over, QVariantMap row) {
    if (!m_config.resolveRow) {
        // All four keys are present in the result; one that the row lacks is inserted with an
        // invalid QVariant.
        QVariantMap brief;
        for (const char* key : {"id", "nome_completo", "cpf_cnpj", "telefone"})
            brief.insert(QLatin1String(key), row.value(QLatin1String(key)));
        co_return brief;
    }
    // The copy lives in this coroutine's frame, so the callable and its captures last through the
    // await without depending on m_config.
    auto resolve = m_config.resolveRow;
    co_return co_await resolve(over, std::move(row));
}

}  // namespace vk
