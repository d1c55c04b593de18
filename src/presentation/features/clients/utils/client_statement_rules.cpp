/*
 * Turns a client's movements and the chosen filters into what the statement shows: names, date
 * windows, the credit cycles or movements to list, menu items and refusal sentences. The credit
 * functions share one path: creditTipo gives the type code, buildClientCreditCycleViews groups the
 * whole list it receives into cycles, filterCreditCyclesByTipo narrows them, and the window is
 * tested against the day a cycle opened. Filters come after the grouping, so a cycle is built from
 * all the movements passed in. Nothing is kept between calls, and the current time is an argument.
 */
#include "presentation/features/clients/utils/client_statement_rules.h"

#include "core/formatting/br_format.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vk {

namespace client_statement_rules_detail {

// A movement type's name on the screen and in the printed statement, which keeps to plain letters.
struct TipoLabel {
    // Compared with the upper-cased type, so it has to be written in capitals and plain ASCII.
    const char* code;
    // UTF-8 bytes, which tipoLabel decodes with fromUtf8; a Latin-1 reading would split each
    // accented letter in two.
    const char* screen;
    // Differs from the screen text only where that has accents: "Utilização de crédito" becomes
    // "Utilizacao de credito".
    const char* pdf;
};

// A type without a row here is shown by its raw code, both on the screen and in print. A new type
// needs both texts, even when they are equal.
constexpr TipoLabel kTipoLabels[] = {
    {"COMPRA_MATERIAL", "Compra de material", "Compra de material"},
    {"VENDA_PRODUTO", "Venda de produto", "Venda de produto"},
    {"ADIANTAMENTO", "Adiantamento", "Adiantamento"},
    {"PAGAMENTO_CLIENTE", "Pagamento do cliente", "Pagamento do cliente"},
    {"AJUSTE_POSITIVO", "Ajuste positivo", "Ajuste positivo"},
    {"AJUSTE_NEGATIVO", "Ajuste negativo", "Ajuste negativo"},
    {"ESTORNO", "Estorno", "Estorno"},
    {"ABATIMENTO_DIVIDA", "Abatimento de dívida", "Abatimento de divida"},
    {"UTILIZACAO_CREDITO", "Utilização de crédito", "Utilizacao de credito"},
    {"PERMUTA", "Permuta", "Permuta"},
};

// The pointer to member chooses the column, so the screen and the printed statement share one
// lookup. Letter case does not matter ("permuta" finds PERMUTA), but spaces are not trimmed: a
// code with a space around it matches no row.
QString tipoLabel(const QString& tipo, const char* TipoLabel::*text) {
    const QString upper = tipo.toUpper();
    for (const TipoLabel& label : kTipoLabels)
        if (upper == QLatin1String(label.code)) return QString::fromUtf8(label.*text);
    // The original text goes back, not the upper-cased copy, so an unknown code keeps its own
    // letter case.
    return tipo;
}

}  // namespace client_statement_rules_detail

QString ClientStatementRules::contaCorrenteTipoLabel(const QString& tipo) {
    return client_statement_rules_detail::tipoLabel(tipo, &client_statement_rules_detail::TipoLabel::screen);
}

QString ClientStatementRules::contaCorrenteTipoPdfLabel(const QString& tipo) {
    return client_statement_rules_detail::tipoLabel(tipo, &client_statement_rules_detail::TipoLabel::pdf);
}

// Several codes may share a name: VENDA and SALE both give "Venda". The comparison ignores case
// and outer spaces. A missing or blank origin gives an empty text, which callers test to leave the
// origin out altogether.
QString ClientStatementRules::origemExtratoLabel(const std::optional<QString>& origem) {
    const QString text = origem.value_or(QString()).trimmed();
    if (text.isEmpty()) return {};
    const QString u = text.toUpper();
    if (u == QLatin1String("VENDA") || u == QLatin1String("SALE")) return QStringLiteral("Venda");
    if (u == QLatin1String("COMPRA") || u == QLatin1String("PURCHASE")) return QStringLiteral("Compra");
    if (u == QLatin1String("MANUAL")) return QStringLiteral("Lançamento manual");
    if (u == QLatin1String("CREDITO") || u == QLatin1String("CREDITO_CLIENTE"))
        return QStringLiteral("Crédito ao cliente");
    if (u == QLatin1String("PAGAMENTO") || u == QLatin1String("PAGAMENTO_CLIENTE"))
        return QStringLiteral("Pagamento");
    if (u == QLatin1String("AJUSTE")) return QStringLiteral("Ajuste");
    if (u == QLatin1String("SISTEMA")) return QStringLiteral("Sistema");
    // An unknown origin is still shown, in its own letter case and with underscores as spaces:
    // "nota_avulsa" reads "nota avulsa".
    QString out = text;
    out.replace(QLatin1Char('_'), QLatin1Char(' '));
    return out;
}

// One decimal place and no percent sign; the callers add the sign themselves.
QString ClientStatementRules::percent(double value) {
    return fmt::number(value, 1);
}

std::optional<QString> ClientStatementRules::abatimentoPedidoLabel(const ClientAccountEntry& entry,
                                                                   const QList<ClientAccountEntry>& all) {
    // Only the first abatement of an order carries the sentence, so the later ones do not repeat
    // the order's figures. The whole list is needed to know which one is first.
    if (!isPrimeiroAbatimentoDoPedido(entry, all)) return std::nullopt;
    // An order total at or below the tolerance counts as no total: a share of practically nothing
    // would say nothing.
    if (!entry.percentualAbatimentoPedido || !entry.pedidoTotal ||
        *entry.pedidoTotal <= kClientCreditTolerance)
        return std::nullopt;
    // Without the order's summed abatement the movement's own amount stands in. Its sign is
    // dropped because the sentence already says that the value was abated.
    const double abatido = entry.abatimentoTotalPedido.value_or(std::abs(entry.valor));
    return QStringLiteral("Abateu ") + percent(*entry.percentualAbatimentoPedido) +
           QStringLiteral("% do pedido (") + fmt::money(abatido) + QStringLiteral(" de ") +
           fmt::money(*entry.pedidoTotal) + QLatin1Char(')');
}

// An absent result means no credit type. The cycle lists then keep cycles of every type, while
// movimentosPorFamiliaCredito returns nothing, since it has no family to gather.
std::optional<QString> ClientStatementRules::creditTipo(StatementCreditKind kind) {
    switch (kind) {
        case StatementCreditKind::adiantamento:
            return QStringLiteral("ADIANTAMENTO");
        case StatementCreditKind::permuta:
            return QStringLiteral("PERMUTA");
        case StatementCreditKind::none:
            break;
    }
    return std::nullopt;
}

// Both bounds belong to the window, as StatementWindow::contains compares with >= and <=. The day
// is taken from now, so the result does not depend on when the function happens to run.
StatementWindow ClientStatementRules::resolveRange(const ClientStatementFilters& f, const QDateTime& now) {
    const QDate today = now.date();
    switch (f.period) {
        case StatementPeriod::today:
            return {QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59))};
        case StatementPeriod::month: {
            const QDate first(today.year(), today.month(), 1);
            // The last day is found by stepping to the next month's first day and back one: 1
            // February 2024 goes to 1 March, then to 29 February. December needs no special case,
            // as addMonths carries into the next year.
            return {QDateTime(first, QTime(0, 0, 0)),
                    QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59))};
        }
        case StatementPeriod::custom:
            // Passed on as they are: either may be missing, and a missing one leaves that side
            // open.
            return {f.customStart, f.customEnd};
        case StatementPeriod::all:
            break;
    }
    // No bounds at all, so hasBound is false and the callers skip the date test.
    return {};
}

// Movements are chosen through their cycle, not by their own date. With a March window, an April
// payment of a cycle opened in March is listed, and a March payment of a cycle opened in February
// is not.
QList<ClientAccountEntry> ClientStatementRules::movimentosPorFamiliaCredito(
    const QList<ClientAccountEntry>& all, StatementCreditKind kind, const StatementWindow& window,
    bool ascending) {
    const auto tipo = creditTipo(kind);
    if (!tipo) return {};
    // A set, so a movement that belongs to two chosen cycles is still listed once.
    QSet<qint64> ids;
    for (const auto& cycle : filterCreditCyclesByTipo(buildClientCreditCycleViews(all), *tipo)) {
        if (window.hasBound() && !window.contains(cycle.openedAt)) continue;
        for (qint64 id : cycle.movementIds) ids.insert(id);
    }
    QList<ClientAccountEntry> out;
    for (const auto& e : all)
        if (ids.contains(e.id)) out.append(e);
    // A movement without a date sorts as 1970: ahead of later dates when ascending, behind them
    // when descending.
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0));
    std::stable_sort(out.begin(), out.end(), [&](const ClientAccountEntry& a, const ClientAccountEntry& b) {
        const qint64 da = clientMovementDate(a).value_or(epoch).toMSecsSinceEpoch();
        const qint64 db = clientMovementDate(b).value_or(epoch).toMSecsSinceEpoch();
        if (da != db) return ascending ? da < db : da > db;
        // The id settles equal instants, so movements of the same moment do not change places
        // between redraws. It follows the chosen direction too, which makes one order the mirror
        // of the other.
        return ascending ? a.id < b.id : a.id > b.id;
    });
    return out;
}

QList<CreditCycleFilterItem> ClientStatementRules::creditCycleFilterItems(
    const QList<ClientAccountEntry>& all, StatementCreditKind kind) {
    // The first item has no id and stands for no choice; it is there even when the client has no
    // cycle. The screen relies on it being at index 0.
    QList<CreditCycleFilterItem> items{{QStringLiteral("Todos os movimentos"), std::nullopt}};
    auto cycles = buildClientCreditCycleViews(all);
    // With no kind chosen the cycles of all types are offered.
    if (const auto tipo = creditTipo(kind)) cycles = filterCreditCyclesByTipo(cycles, *tipo);
    for (const auto& c : cycles) {
        // The operation's name is followed by the opening movement's id, the day and the original
        // amount, as in "#12 • 05/03/24 • R$ 200,00 (aberto)". The id tells apart two operations
        // of the same day and amount.
        QString text = clientCreditOperationLabel(c.tipo) + QStringLiteral(" #") +
                       QString::number(c.movementId) + QStringLiteral(" • ") +
                       c.openedAt.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" • ") +
                       fmt::money(c.originalAmount);
        if (c.isOpen) text += QStringLiteral(" (aberto)");
        // This id comes back as the creditCycleId filter, which ciclosVisiveis compares with the
        // cycle's movementId.
        items.append({text, c.movementId});
    }
    return items;
}

// Kind, chosen operation and window must all agree. A chosen operation is not exempt from the
// window: cycle 12 opened in January gives an empty list under a March window.
QList<ClientCreditCycleView> ClientStatementRules::ciclosVisiveis(const QList<ClientAccountEntry>& all,
                                                                  const ClientStatementFilters& filters,
                                                                  const StatementWindow& window) {
    auto cycles = buildClientCreditCycleViews(all);
    if (const auto tipo = creditTipo(filters.creditKind)) cycles = filterCreditCyclesByTipo(cycles, *tipo);
    QList<ClientCreditCycleView> out;
    for (const auto& c : cycles) {
        if (filters.creditCycleId && c.movementId != *filters.creditCycleId) continue;
        if (window.hasBound() && !window.contains(c.openedAt)) continue;
        out.append(c);
    }
    return out;
}

// The pieces are joined in a fixed order, as in "periodo: hoje | tipo: permutas | operacao #12"; a
// piece without a choice is left out, except the period, which always appears.
QString ClientStatementRules::descricaoFiltro(const ClientStatementFilters& f) {
    QStringList parts;
    switch (f.period) {
        case StatementPeriod::today:
            parts << QStringLiteral("periodo: hoje");
            break;
        case StatementPeriod::month:
            parts << QStringLiteral("periodo: mes atual");
            break;
        case StatementPeriod::all:
            parts << QStringLiteral("periodo: todos");
            break;
        case StatementPeriod::custom:
            // The days are printed only when both ends are set, so half a range is never shown as
            // a whole one.
            if (f.customStart && f.customEnd)
                parts << QStringLiteral("periodo: ") + fmt::date(f.customStart->date()) +
                             QStringLiteral(" a ") + fmt::date(f.customEnd->date());
            else
                parts << QStringLiteral("periodo: personalizado");
            break;
    }
    // A credit kind takes precedence over the type filter, in line with the screen, which disables
    // the type list while a kind is chosen.
    if (f.creditKind == StatementCreditKind::permuta)
        parts << QStringLiteral("tipo: permutas");
    else if (f.creditKind == StatementCreditKind::adiantamento)
        parts << QStringLiteral("tipo: adiantamentos");
    else if (f.tipo)
        parts << QStringLiteral("tipo: ") + contaCorrenteTipoLabel(*f.tipo);
    if (f.creditCycleId) parts << QStringLiteral("operacao #") + QString::number(*f.creditCycleId);
    return parts.join(QStringLiteral(" | "));
}

QString ClientStatementRules::customChipLabel(const ClientStatementFilters& f) {
    if (f.period == StatementPeriod::custom && f.customStart && f.customEnd)
        return f.customStart->toString(QStringLiteral("dd/MM")) + QStringLiteral(" - ") +
               f.customEnd->toString(QStringLiteral("dd/MM"));
    return QStringLiteral("Periodo");
}

// The screen stores these codes as the list's data and takes the visible names from kTipoLabels,
// so a code added here needs a row there to be shown by name.
QStringList ClientStatementRules::tipoFilterCodes() {
    return {QStringLiteral("ADIANTAMENTO"),    QStringLiteral("PAGAMENTO_CLIENTE"),
            QStringLiteral("AJUSTE_POSITIVO"), QStringLiteral("AJUSTE_NEGATIVO"),
            QStringLiteral("PERMUTA"),         QStringLiteral("ABATIMENTO_DIVIDA")};
}

// Asked before creditActions when the menu is built: a reversed movement gets no menu, whatever
// that list would hold.
bool ClientStatementRules::hasActions(const ClientAccountEntry& entry) {
    return !entry.isEstornado() && (entry.podeEstornar || clientCreditIsCreditDebit(entry));
}

bool ClientStatementRules::isPaymentType(const QString& tipo) {
    return clientCreditIsPaymentKind(tipo);
}

// The values "estornar", "abate" and "delete" are what runCreditAction compares with, so a change
// here must be made there as well.
QList<CreditAction> ClientStatementRules::creditActions(const ClientAccountEntry& entry,
                                                        const QList<ClientAccountEntry>& all) {
    QList<CreditAction> out;
    const bool reversed = entry.isEstornado();
    const bool creditDebit = clientCreditIsCreditDebit(entry);
    if (entry.podeEstornar && !reversed)
        out.append({QStringLiteral("estornar"), QStringLiteral("Estornar"), true});
    if (creditDebit && !reversed) out.append({QStringLiteral("abate"), QStringLiteral("Abater valor"), true});
    // Deletion stays in the list when it is not possible, but disabled; the other two are left out
    // when they do not apply.
    if (creditDebit)
        out.append({QStringLiteral("delete"), QStringLiteral("Excluir operação"),
                    clientCreditCanDeleteMovement(all, entry)});
    return out;
}

// The first rule that fits decides, so the order matters: a PERMUTA whose origin is CAIXA gets the
// barter warning, not the cashier one. The contains test also takes ABATIMENTO_DIVIDA and any
// other type with that word in it.
QString ClientStatementRules::estornoAviso(const ClientAccountEntry& entry) {
    const QString tipo = entry.tipoMovimento.trimmed().toUpper();
    const QString origem = entry.origem.value_or(QString()).trimmed().toUpper();
    if (tipo == QLatin1String("PERMUTA"))
        return QStringLiteral(
            "Atenção (permuta): o estorno compensa o lançamento e ressincroniza o pagamento "
            "da venda vinculada. O histórico permanece.");
    if (tipo.contains(QLatin1String("ABATIMENTO")) || tipo == QLatin1String("UTILIZACAO_CREDITO"))
        return QStringLiteral(
            "Atenção (abatimento de compra/crédito): o saldo da permuta ou crédito de origem "
            "pode ser reaberto. Não apaga o histórico.");
    if (tipo == QLatin1String("PAGAMENTO_CLIENTE") || origem == QLatin1String("CAIXA"))
        return QStringLiteral(
            "Atenção (pagamento/caixa): movimentos de caixa vinculados podem ser estornados e "
            "o pedido pode voltar a pendente.");
    if (tipo == QLatin1String("VENDA_PRODUTO") || tipo == QLatin1String("COMPRA_MATERIAL"))
        return QStringLiteral(
            "Atenção: estorno apenas financeiro no extrato (LEDGER). Não apaga o pedido nem o "
            "histórico do extrato.");
    return QStringLiteral(
        "O histórico é preservado (lançamento compensatório). Exclusão física não é o "
        "caminho principal.");
}

std::optional<QString> ClientStatementRules::deleteRefusal(const ClientAccountEntry& entry,
                                                           const QList<ClientAccountEntry>& all) {
    if (clientCreditCanDeleteMovement(all, entry)) return std::nullopt;
    const double remaining = clientCreditRemainingAmount(all, entry);
    // What was abated is the original amount less the remainder: an operation of -200 with 150
    // left gives |-200| - 150 = 50. The sign is dropped first, since the remainder is a positive
    // figure.
    if (remaining > 0)
        return QStringLiteral("Não é possível excluir: já houve abatimento de ") +
               fmt::money(std::abs(entry.valor) - remaining) + QStringLiteral(". Abata o restante (") +
               fmt::money(remaining) + QStringLiteral(").");
    // With nothing left there is no remainder to suggest abating, so the general sentence is used.
    return QStringLiteral("Esta operação não pode ser excluída.");
}

}  // namespace vk
