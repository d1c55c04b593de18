/*
 * Feeds small hand-built ledgers of client movements to the credit-cycle functions and compares
 * the cycles, statement rows, group keys and texts that come back. Debts are entered as negative
 * amounts and payments as positive ones, and the order in time decides which payment reaches which
 * debt. The helpers build movements and flatten allocations into one string, so a whole ledger
 * outcome is compared at once. Where a slot has a twin ending in _data, Qt Test runs the twin
 * first and then the slot once per row, with column names and types linking the two.
 */
#include "domain/usecases/client_credit_cycles.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace client_credit_cycles_test_detail {

// The text carries no offset, so Qt reads it as local time. Expected and actual values both pass
// through here or stay local, which keeps the comparisons independent of the machine's zone.
QDateTime at(const QString& iso) {
    return QDateTime::fromString(iso, Qt::ISODate);
}

// An empty date or note leaves the field at its default instead of storing an empty value. The
// undated cases below depend on this.
ClientAccountEntry mv(qint64 id, const QString& tipo, double valor, const QString& when = QString(),
                      const QString& obs = QString()) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = tipo;
    e.valor = valor;
    if (!when.isEmpty()) e.dataMovimento = at(when);
    if (!obs.isEmpty()) e.observacao = obs;
    return e;
}

// Works on its own copy, so a test can pass a reversed form of a list element while the list keeps
// the active one.
ClientAccountEntry reversed(ClientAccountEntry e) {
    e.status = QStringLiteral("ESTORNADO");
    return e;
}

// The default origin is lower case on purpose for the key checks: groupKeys() expects it back as
// VENDA.
ClientAccountEntry onOrder(ClientAccountEntry e, qint64 pedido,
                           const QString& origem = QStringLiteral("venda")) {
    e.pedidoId = pedido;
    e.origem = origem;
    return e;
}

// "id=abated/remaining[payments]" per cycle, in opening order.
QString describe(const ClientCreditAllocations& allocations) {
    QStringList out;
    for (const auto& a : allocations.list()) {
        QStringList pays;
        for (auto p : a.paymentMovementIds) pays << QString::number(p);
        // Two fixed decimals keep binary rounding noise out of the text, yet still show a change
        // of one cent.
        out << QStringLiteral("%1=%2/%3[%4]")
                   .arg(a.movementId)
                   .arg(a.abatedAmount, 0, 'f', 2)
                   .arg(a.remainingAmount, 0, 'f', 2)
                   .arg(pays.join(QLatin1Char(',')));
    }
    return out.join(QLatin1Char(' '));
}

// Sets nothing but the type, which is enough because the open-credit texts are expected to depend
// on types and their counts.
ClientOpenCreditOperation op(const QString& tipo) {
    ClientOpenCreditOperation o;
    o.tipo = tipo;
    return o;
}

}  // namespace client_credit_cycles_test_detail

// These macros specialise a Qt template, so they must stand at global scope, outside the helper
// namespace, and before the list types are used as test columns.
Q_DECLARE_METATYPE(QList<vk::ClientAccountEntry>)
Q_DECLARE_METATYPE(QList<vk::ClientOpenCreditOperation>)

class ClientCreditCyclesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void allocation_data() {
        namespace d = client_credit_cycles_test_detail;
        QTest::addColumn<QList<ClientAccountEntry>>("movimentos");
        QTest::addColumn<QString>("expected");
        const QString t1 = QStringLiteral("2025-03-01T10:00:00");
        const QString t2 = QStringLiteral("2025-03-02T10:00:00");
        const QString t3 = QStringLiteral("2025-03-03T10:00:00");
        const QString t4 = QStringLiteral("2025-03-04T10:00:00");
        QTest::newRow("oldest first")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(2, "PERMUTA", -50, t2),
                     d::mv(3, "PAGAMENTO_CLIENTE", 120, t3)}
            << "1=100.00/0.00[3] 2=20.00/30.00[3]";
        // The tag overrides age: of the 70, debt 2 takes its full 50 first, and the 20 left over
        // goes to debt 1, the oldest.
        QTest::newRow("tag first, then oldest")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(2, "PERMUTA", -50, t2),
                     d::mv(3, "ABATIMENTO_DIVIDA", 70, t3, "ref_mov:2")}
            << "1=20.00/80.00[3] 2=50.00/0.00[3]";
        // The payment runs out inside the tagged debt (50 - 30 = 20), so the older debt 1 gets
        // nothing. The tag is also found in the middle of other words.
        QTest::newRow("tag smaller than its debt")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(2, "PERMUTA", -50, t2),
                     d::mv(3, "PAGAMENTO_CLIENTE", 30, t3, "x ref_mov:2 y")}
            << "1=0.00/100.00[] 2=30.00/20.00[3]";
        // Debt 4 opens after the payment, so the tag cannot reach forward in time. The 30 falls
        // back to the oldest debt already open.
        QTest::newRow("tag naming a later debt")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(3, "PAGAMENTO_CLIENTE", 30, t2, "ref_mov:4"),
                     d::mv(4, "AJUSTE_NEGATIVO", -40, t3)}
            << "1=30.00/70.00[3] 4=0.00/40.00[]";
        // A tag that matches no debt does not lose the payment; it is spread as if untagged.
        QTest::newRow("tag naming an unknown id")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(3, "PAGAMENTO_CLIENTE", 30, t2, "ref_mov:999")}
            << "1=30.00/70.00[3]";
        // Payment 3 has already closed debt 1, so the tag on payment 4 finds nothing to abate and
        // its 5 moves on to debt 2.
        QTest::newRow("tag naming a settled debt")
            << QList{d::mv(1, "ADIANTAMENTO", -10, t1), d::mv(2, "ADIANTAMENTO", -50, t2),
                     d::mv(3, "PAGAMENTO_CLIENTE", 10, t3), d::mv(4, "PAGAMENTO_CLIENTE", 5, t4, "ref_mov:1")}
            << "1=10.00/0.00[3] 2=5.00/45.00[4]";
        // Abatement stops at the size of each debt. The surplus of 850 appears nowhere in the
        // result and no remaining amount turns negative.
        QTest::newRow("payment larger than all debts")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(2, "UTILIZACAO_CREDITO", -50, t2),
                     d::mv(3, "PAGAMENTO_CLIENTE", 1000, t3)}
            << "1=100.00/0.00[3] 2=50.00/0.00[3]";
        // An amount this small is dropped entirely. Had it been applied, the text would read
        // 1=0.01/99.99[3].
        QTest::newRow("payment within the tolerance")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(3, "PAGAMENTO_CLIENTE", 0.009, t3)}
            << "1=0.00/100.00[]";
        // Money received while no debt is open is not held back for a later one, so debt 1 stays
        // whole.
        QTest::newRow("payment before any debt")
            << QList{d::mv(3, "PAGAMENTO_CLIENTE", 50, t1), d::mv(1, "ADIANTAMENTO", -100, t2)}
            << "1=0.00/100.00[]";
        // A reversed debt yields no cycle at all, not even an empty one, and a reversed payment
        // abates nothing.
        QTest::newRow("reversed debit and payment")
            << QList{d::reversed(d::mv(1, "ADIANTAMENTO", -100, t1)), d::mv(2, "ADIANTAMENTO", -40, t2),
                     d::reversed(d::mv(3, "PAGAMENTO_CLIENTE", 40, t3))}
            << "2=0.00/40.00[]";
        // The prefix counts in either letter case and whatever the sign: the positive entry pays
        // nothing and the negative one opens no cycle.
        QTest::newRow("ESTORNO_ ignored")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(2, "estorno_pagamento", 40, t2),
                     d::mv(3, "ESTORNO_ADIANTAMENTO", -30, t3)}
            << "1=0.00/100.00[]";
        // Debt 5 comes first in the list, but on equal dates the lower id is served first, so debt
        // 4 gets the 30.
        QTest::newRow("same date by id")
            << QList{d::mv(5, "ADIANTAMENTO", -30, t1), d::mv(4, "ADIANTAMENTO", -30, t1),
                     d::mv(6, "PAGAMENTO_CLIENTE", 30, t2)}
            << "4=30.00/0.00[6] 5=0.00/30.00[]";
        // The debt without a date is placed ahead of the dated payment, so the payment can still
        // settle it although it is listed first.
        QTest::newRow("undated sorts first")
            << QList{d::mv(2, "PAGAMENTO_CLIENTE", 30, t2), d::mv(1, "ADIANTAMENTO", -30)}
            << "1=30.00/0.00[2]";
        // A debt type alone is not enough: the amount must be negative too, so entry 1 opens no
        // cycle. Type names match in any letter case.
        QTest::newRow("positive debit kind and lower-case type")
            << QList{d::mv(1, "adiantamento", 100, t1), d::mv(2, "permuta", -20, t2)} << "2=0.00/20.00[]";
        // The tag uses 100 of the 150 and leaves 50 with no debt to take it. The payment id must
        // still be listed once, not again for the leftover.
        QTest::newRow("one payment recorded once")
            << QList{d::mv(1, "ADIANTAMENTO", -100, t1), d::mv(2, "PAGAMENTO_CLIENTE", 150, t2, "ref_mov:1")}
            << "1=100.00/0.00[2]";
    }
    void allocation() {
        QFETCH(QList<ClientAccountEntry>, movimentos);
        QFETCH(QString, expected);
        QCOMPARE(client_credit_cycles_test_detail::describe(computeClientCreditAllocationsFifo(movimentos)),
                 expected);
    }

    // By time, equal times by id, equal ids in list order; an undated movement counts as the
    // epoch's first instant, a creation date stands in for a missing movement date.
    void sortTiesByIdThenListOrder() {
        namespace t = client_credit_cycles_test_detail;
        // Has a creation date but no movement date, so it must sort by the former, among the
        // entries of 10:00:00.
        ClientAccountEntry created = t::mv(2, "PAGAMENTO_CLIENTE", 7);
        created.criadoEm = t::at("2026-03-01T10:00:00");
        const QList<ClientAccountEntry> list{t::mv(5, "ADIANTAMENTO", -1, "2026-03-01T10:00:00"),
                                             t::mv(3, "ADIANTAMENTO", -2, "2026-03-01T10:00:00"),
                                             t::mv(9, "ADIANTAMENTO", -3),
                                             t::mv(3, "PAGAMENTO_CLIENTE", 4, "2026-03-01T10:00:00"),
                                             t::mv(1, "ADIANTAMENTO", -5, "2026-03-01T10:00:01"),
                                             created};
        QStringList order;
        // The amount is printed with the id because two entries share id 3; only -2 and 4 tell
        // whether they kept their list order.
        for (const ClientAccountEntry& e : sortMovimentosAsc(list))
            order << QStringLiteral("%1:%2").arg(e.id).arg(e.valor);
        // Entry 9 has no date and leads. Ids 2, 3, 3 and 5 share one instant, and id 1 comes last
        // because it is one second later, despite the lowest id.
        QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("9:-3 2:7 3:-2 3:4 5:-1 1:-5"));
    }

    // Sorting and display treat a missing date differently: the debt sorts as the oldest possible,
    // but its cycle is shown as opened at the current time.
    void undatedDebitOpensNow() {
        namespace d = client_credit_cycles_test_detail;
        const auto before = QDateTime::currentDateTime();
        const auto views = buildClientCreditCycleViews({d::mv(1, "ADIANTAMENTO", -30)});
        // A failed QCOMPARE returns from the slot, so the indexing below is not reached with an
        // empty list.
        QCOMPARE(views.size(), 1);
        // The second of slack lets an opening time cut to whole seconds pass.
        QVERIFY(views[0].openedAt >= before.addSecs(-1));
        QVERIFY(views[0].isOpen);
    }

    void cycleViews() {
        namespace d = client_credit_cycles_test_detail;
        // By time, payment 5 takes cycle 1 from 100 to 50. Payment 3 then spends 50 of its 60
        // closing cycle 1 and puts the last 10 into cycle 2, leaving 40 there. Reversed entry 7
        // adds no view, hence three.
        const QList<ClientAccountEntry> list{
            d::mv(1, "ADIANTAMENTO", -100, "2025-03-01T10:00:00"),
            d::mv(2, "PERMUTA", -50, "2025-03-02T10:00:00"),
            d::mv(3, "PAGAMENTO_CLIENTE", 60, "2025-03-05T09:00:00"),
            d::mv(4, "PAGAMENTO_CLIENTE", 40),
            d::mv(5, "PAGAMENTO_CLIENTE", 50, "2025-03-04T10:00:00"),
            d::mv(6, "AJUSTE_NEGATIVO", -0.005, "2025-03-06T10:00:00"),
            d::reversed(d::mv(7, "ADIANTAMENTO", -10, "2025-03-06T10:00:00"))};
        const auto views = buildClientCreditCycleViews(list);
        QCOMPARE(views.size(), 3);
        // The undated payment (4) sorts before every debt and pays nothing; 5 and 3 settle cycle 1.
        QCOMPARE(views[0].movementId, 1);
        // The debt's own id comes first, followed by its payments in the order they were applied,
        // not in list or id order.
        QCOMPARE(views[0].movementIds, (QList<qint64>{1, 5, 3}));
        QVERIFY(!views[0].isOpen);
        QCOMPARE(views[0].settledAt, d::at("2025-03-05T09:00:00"));
        // From 1 March 10:00 to 5 March 09:00 is 3 days and 23 hours, counted as 3 whole days. A
        // settled cycle stops at its settlement date, so the 2030 date has no effect.
        QCOMPARE(views[0].daysFor(d::at("2030-01-01T00:00:00")), 3);
        QCOMPARE(clientCreditCycleTempoLabel(views[0], d::at("2030-01-01T00:00:00")), "Quitada em 3 dia(s)");
        QCOMPARE(views[1].movementId, 2);
        QVERIFY(views[1].isOpen);
        QCOMPARE(views[1].remainingAmount, 40.0);
        QCOMPARE(views[1].movementIds, (QList<qint64>{2, 3}));
        // A debt of 0.005 lies within the tolerance, so it counts as settled without any payment
        // and its settlement date is its opening date.
        QCOMPARE(views[2].tipo, "AJUSTE_NEGATIVO");
        QVERIFY(!views[2].isOpen);
        QCOMPARE(views[2].settledAt, views[2].openedAt);
        QCOMPARE(clientCreditCycleTempoLabel(views[2], d::at("2030-01-01T00:00:00")), "Quitada no mesmo dia");
        QCOMPARE(filterCreditCyclesByTipo(views, "permuta").size(), 1);
        QCOMPARE(filterCreditCyclesByTipo(views, "ADIANTAMENTO").first().movementId, 1);
    }

    void tempoLabel_data() {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expected");
        // One second short of a full day still counts as zero days, although the calendar date has
        // changed.
        QTest::newRow("today") << "2025-03-01T10:00:00"
                               << "2025-03-02T09:59:59"
                               << "Em aberto (hoje)";
        QTest::newRow("two days") << "2025-03-01T10:00:00"
                                  << "2025-03-03T10:00:00"
                                  << "Em aberto ha 2 dia(s)";
        // An opening date later than now gives the wording for today, not a negative number of
        // days.
        QTest::newRow("clock skew") << "2025-03-05T10:00:00"
                                    << "2025-03-01T10:00:00"
                                    << "Em aberto (hoje)";
    }
    void tempoLabel() {
        QFETCH(QString, opened);
        QFETCH(QString, now);
        QFETCH(QString, expected);
        // The view is filled by hand with just the two fields an open cycle's label needs, so no
        // allocation takes part.
        ClientCreditCycleView view;
        view.isOpen = true;
        view.openedAt = client_credit_cycles_test_detail::at(opened);
        QCOMPARE(clientCreditCycleTempoLabel(view, client_credit_cycles_test_detail::at(now)), expected);
    }

    void amountsAndDeletion() {
        namespace d = client_credit_cycles_test_detail;
        const QList<ClientAccountEntry> list{d::mv(1, "ADIANTAMENTO", -100, "2025-03-01T10:00:00"),
                                             d::mv(2, "PERMUTA", -50, "2025-03-02T10:00:00"),
                                             d::mv(3, "PAGAMENTO_CLIENTE", 60, "2025-03-03T10:00:00")};
        // The payment of 60 goes wholly to the older debt: 100 - 60 = 40. A payment has no
        // remaining amount of its own, and an unknown id abates 0 instead of failing.
        QCOMPARE(clientCreditRemainingAmount(list, list[0]), 40.0);
        QCOMPARE(clientCreditRemainingAmount(list, list[2]), 0.0);
        QCOMPARE(clientCreditAbatedAmount(list, 1), 60.0);
        QCOMPARE(clientCreditAbatedAmount(list, 99), 0.0);
        // Deleting debt 1 would orphan the payment applied to it, so it is refused. Debt 2 is
        // untouched and may go; a payment that abates something and a reversed entry may not.
        QVERIFY(!clientCreditCanDeleteMovement(list, list[0]));
        QVERIFY(clientCreditCanDeleteMovement(list, list[1]));
        QVERIFY(!clientCreditCanDeleteMovement(list, list[2]));
        QVERIFY(!clientCreditCanDeleteMovement(list, d::reversed(list[1])));
        QCOMPARE(clientCreditFindMovementById(list, 2)->tipoMovimento, "PERMUTA");
        QVERIFY(!clientCreditFindMovementById(list, 7));
    }

    void refTag_data() {
        QTest::addColumn<std::optional<QString>>("obs");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("plain") << std::optional<QString>("ref_mov:42") << std::optional<qint64>(42);
        // With several tags in one note the first one wins.
        QTest::newRow("first of two")
            << std::optional<QString>("a | ref_mov:7 ref_mov:8") << std::optional<qint64>(7);
        QTest::newRow("case sensitive") << std::optional<QString>("REF_MOV:7") << std::optional<qint64>();
        QTest::newRow("no digits") << std::optional<QString>("ref_mov:x1") << std::optional<qint64>();
        // The number does not fit in 64 bits, so the result is no reference at all, not a wrapped
        // or clipped id.
        QTest::newRow("too many digits")
            << std::optional<QString>("ref_mov:99999999999999999999") << std::optional<qint64>();
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<qint64>();
        QTest::newRow("missing") << std::optional<QString>() << std::optional<qint64>();
    }
    void refTag() {
        QFETCH(std::optional<QString>, obs);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(clientCreditRefFromObservacao(obs), expected);
    }

    void groupKeys() {
        namespace d = client_credit_cycles_test_detail;
        // The key drops the milliseconds, .456 becoming .000, so payments saved within the same
        // second share a key.
        auto pay = d::onOrder(d::mv(1, "pagamento_cliente", 10, "2025-03-01T10:20:30.456"), 77);
        QCOMPARE(clientRecebimentoGroupKey(pay), "VENDA|77|2025-03-01T10:20:30.000");
        QVERIFY(!clientDividaSiblingGroupKey(pay));
        auto debt = d::mv(2, "PERMUTA", -10, "2025-03-01T10:20:30");
        // Without origin and order the slots stay empty but the separators remain, so the parts
        // keep their positions.
        QCOMPARE(clientDividaSiblingGroupKey(debt), "||2025-03-01T10:20:30.000");
        QVERIFY(!clientRecebimentoGroupKey(debt));
        QVERIFY(!clientRecebimentoGroupKey(d::reversed(pay)));
        // A receipt key needs a date and a positive amount; each of these two entries lacks one of
        // them.
        QVERIFY(!clientRecebimentoGroupKey(d::mv(3, "PAGAMENTO_CLIENTE", 10)));
        QVERIFY(!clientRecebimentoGroupKey(d::mv(3, "PAGAMENTO_CLIENTE", -10, "2025-03-01T10:20:30")));
    }

    void statementGroupOfThree() {
        namespace d = client_credit_cycles_test_detail;
        const QString second = QStringLiteral("2025-03-05T10:20:30");
        auto adv = d::mv(10, "ADIANTAMENTO", -300, "2025-03-01T08:00:00");
        auto barter = d::onOrder(d::mv(12, "PERMUTA", -250, second), 77);  // same second: hidden
        auto p1 = d::onOrder(d::mv(20, "PAGAMENTO_CLIENTE", 200, second, "ref_mov:10"), 77);
        p1.saldoApos = -350;
        auto p2 = d::onOrder(d::mv(21, "PAGAMENTO_CLIENTE", 250, second, "ref_mov:12"), 77);
        p2.saldoApos = -100;
        // Falls 900 ms after the other two but inside the same second, so it joins their group. It
        // has no tag and no balance, which the remainder and balance checks rely on.
        auto p3 = d::onOrder(d::mv(22, "PAGAMENTO_CLIENTE", 50, "2025-03-05T10:20:30.900"), 77);
        auto other = d::mv(30, "AJUSTE_POSITIVO", 5, "2025-03-06T10:00:00");
        const QList<ClientAccountEntry> shown{other, p3, p2, barter, p1, adv};
        const auto rows = buildClientStatementRows(shown, "dd/MM/yyyy", shown);
        // Six movements become three rows: the adjustment, the group of three payments, and the
        // advance. The barter shares the group's order and second and gets no row.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].entry, other);
        QVERIFY(!rows[0].isGroup());
        QCOMPARE(rows[0].entries().size(), 1);
        const auto& g = rows[1];
        QVERIFY(g.isGroup());
        QCOMPARE(g.groupEntries->size(), 3);
        // The group is led by its first member in display order, here the newest.
        QCOMPARE(g.representative(), p3);
        QCOMPARE(g.parentTitle(), "Recebimento — Pedido 77");
        // 200 + 250 + 50 = 500. The two tagged payments compensate 450, and the untagged 50
        // becomes credit.
        QCOMPARE(g.totalValor(), 500.0);
        QCOMPARE(g.totalCompensado(), 450.0);
        QCOMPARE(g.creditoGerado(), 50.0);
        QVERIFY(g.temCompensacao());
        // In display order p3 has no balance, p2 has -100 and p1 has -350.
        QCOMPARE(g.saldoApos(), std::optional<double>(-350));  // the last member carrying one
        const auto& c = *g.children;
        QCOMPARE(c.size(), 3);
        // Children follow display order, p2's debt before p1's, but the remainder goes last even
        // though p3 leads the group.
        QCOMPARE(c[0].title, "Permuta");
        QCOMPARE(c[0].subtitle, "05/03/2025 · #12");
        QCOMPARE(c[0].amount, 250.0);
        QCOMPARE(c[1].title, "Adiantamento");
        // The date is that of the debt being paid, 1 March, not that of the payment.
        QCOMPARE(c[1].subtitle, "01/03/2025 · #10");
        QCOMPARE(c[2].title, "Crédito em conta corrente");
        QCOMPARE(c[2].subtitle, "Saldo remanescente");
        QVERIFY(c[2].isRemainder);
        QCOMPARE(rows[2].entry, adv);  // another second: stays a row
    }

    void singlePayments() {
        namespace d = client_credit_cycles_test_detail;
        auto tagged = d::mv(5, "ABATIMENTO_DIVIDA", 20, "2025-03-05T10:00:00", "ref_mov:404");
        auto plain = d::mv(6, "PAGAMENTO_CLIENTE", 20, "2025-03-06T10:00:00");
        auto undated = d::mv(7, "PAGAMENTO_CLIENTE", 20);
        const QList<ClientAccountEntry> shown{tagged, plain, undated};
        const auto rows = buildClientStatementRows(shown, "dd/MM/yyyy", shown);
        QCOMPARE(rows.size(), 3);
        // One tagged payment is enough to make a group, since it has a debt to show beneath it. Id
        // 404 is not in the list, so the child gets a generic title and no date.
        QVERIFY(rows[0].isGroup());
        QCOMPARE(rows[0].children->size(), 1);
        QCOMPARE(rows[0].children->first().title, "Operação");
        QCOMPARE(rows[0].children->first().subtitle, "#404");
        QCOMPARE(rows[0].parentTitle(), "Abatimento de dívida");
        // Without a tag a lone payment has nothing to break down and stays a simple row.
        QVERIFY(!rows[1].isGroup());
        QCOMPARE(rows[1].parentTitle(), "Pagamento do cliente");
        // A payment without a date has no group key but must still appear as a row.
        QCOMPARE(rows[2].entry, undated);
        QVERIFY(!rows[2].saldoApos());
    }

    void untaggedGroupOnlyRemainders() {
        namespace d = client_credit_cycles_test_detail;
        const QList<ClientAccountEntry> shown{d::mv(1, "PAGAMENTO_CLIENTE", 20, "2025-03-05T10:00:00"),
                                              d::mv(2, "PAGAMENTO_CLIENTE", 30, "2025-03-05T10:00:00")};
        const auto rows = buildClientStatementRows(shown, "dd/MM/yyyy", shown);
        QCOMPARE(rows.size(), 1);
        // Sharing a second is enough to group payments even when none is tagged; the full 20 + 30
        // is then credit.
        QVERIFY(rows[0].isGroup());
        QCOMPARE(rows[0].totalCompensado(), 0.0);
        QCOMPARE(rows[0].creditoGerado(), 50.0);
        QVERIFY(!rows[0].temCompensacao());
        // A default row holds no entry, and asking for its entries gives an empty list.
        QCOMPARE(ClientStatementRow{}.entries().size(), 0);
    }

    void observacao_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("pedido");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QString>("expected");
        // The system phrase becomes the standard sentences with the order number, the tag
        // disappears, and the user's own words after the bar are kept at the end.
        QTest::newRow("payment with phrase, tag and words")
            << "PAGAMENTO_CLIENTE" << qint64(120)
            << "Abatimento durante pagamento da venda ref_mov:3 | troco do Zé"
            << "Recebido no pagamento do pedido 120. Compensado automaticamente no saldo devedor. troco do "
               "Zé";
        // The standard sentence appears even with no note; with no order the part naming it is
        // left out.
        QTest::newRow("payment without order") << "abatimento_divida" << qint64(0) << ""
                                               << "Compensado automaticamente no saldo devedor.";
        // The phrase is recognised with its spaces missing, and the dash that separated it from
        // the user's words goes too.
        QTest::newRow("run-together phrase")
            << "PAGAMENTO_CLIENTE" << qint64(0) << "Abatimentodurantepagamentodacompra — acerto"
            << "Compensado automaticamente no saldo devedor. acerto";
        // For a type that is not a payment no sentence is added. Runs of spaces shrink to one, and
        // the dash left hanging by the removed tag is dropped.
        QTest::newRow("plain note kept")
            << "ADIANTAMENTO" << qint64(0) << "  Vale para   o frete - ref_mov:9 "
            << "Vale para o frete";
        // Each part between bars is judged by itself; both are system wording here, so nothing is
        // left.
        QTest::newRow("only system phrases") << "ADIANTAMENTO" << qint64(0) << "Abateu o pedido | Pedido 12"
                                             << "";
        QTest::newRow("system phrase and words")
            << "PERMUTA" << qint64(0) << "Abatimento referente a permuta | cliente pediu"
            << "cliente pediu";
        QTest::newRow("order label only") << "AJUSTE_POSITIVO" << qint64(0) << "pedido 55"
                                          << "";
        QTest::newRow("empty") << "AJUSTE_POSITIVO" << qint64(0) << ""
                               << "";
        QTest::newRow("only a tag") << "ADIANTAMENTO" << qint64(0) << "ref_mov:4"
                                    << "";
    }
    void observacao() {
        QFETCH(QString, tipo);
        QFETCH(qint64, pedido);
        QFETCH(QString, obs);
        QFETCH(QString, expected);
        ClientAccountEntry e;
        e.tipoMovimento = tipo;
        // Zero and empty text stand for fields left unset, so the empty rows exercise a missing
        // note, not a stored blank one.
        if (pedido > 0) e.pedidoId = pedido;
        if (!obs.isEmpty()) e.observacao = obs;
        QCOMPARE(formatClientAccountObservacao(e), expected);
    }

    void primeiroAbatimento() {
        namespace d = client_credit_cycles_test_detail;
        const QList<ClientAccountEntry> list{
            d::onOrder(d::mv(9, "PAGAMENTO_CLIENTE", 10, "2025-03-01T10:00:00"), 5),
            d::onOrder(d::mv(4, "ABATIMENTO_DIVIDA", 10, "2025-03-02T10:00:00"), 5),
            d::onOrder(d::mv(2, "ABATIMENTO_DIVIDA", -10, "2025-03-02T10:00:00"), 5),
            d::onOrder(d::mv(1, "ADIANTAMENTO", -10, "2025-03-02T10:00:00"), 5)};
        // Entry 4 is first although entry 9 is older and entry 2 has a lower id: entry 9 is of
        // another type and entry 2 is negative, so neither competes.
        QVERIFY(isPrimeiroAbatimentoDoPedido(list[1], list));
        QVERIFY(!isPrimeiroAbatimentoDoPedido(list[0], list));
        QVERIFY(!isPrimeiroAbatimentoDoPedido(list[2], list));
        QVERIFY(!isPrimeiroAbatimentoDoPedido(list[3], list));
        // Same id and type as the match, but without an order there is nothing to be first in.
        QVERIFY(!isPrimeiroAbatimentoDoPedido(d::mv(4, "ABATIMENTO_DIVIDA", 10), list));
    }

    void labels_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QString>("operation");
        QTest::newRow("barter") << "permuta"
                                << "Permuta"
                                << "permuta";
        QTest::newRow("negative") << "AJUSTE_NEGATIVO"
                                  << "Ajuste negativo"
                                  << "ajuste negativo";
        // The two labels part ways here: the screen names the use of credit, while the operation
        // is called a loan.
        QTest::newRow("use of credit") << "UTILIZACAO_CREDITO"
                                       << "Utilização de crédito"
                                       << "emprestimo";
        QTest::newRow("advance") << "ADIANTAMENTO"
                                 << "Adiantamento"
                                 << "emprestimo";
        // An unrecognised type falls back to the texts of an advance.
        QTest::newRow("unknown") << "XYZ"
                                 << "Adiantamento"
                                 << "emprestimo";
    }
    void labels() {
        QFETCH(QString, tipo);
        QFETCH(QString, ui);
        QFETCH(QString, operation);
        QCOMPARE(clientCreditTipoLabel(tipo), ui);
        QCOMPARE(clientCreditOperationLabel(tipo), operation);
    }

    void openCredit_data() {
        namespace d = client_credit_cycles_test_detail;
        QTest::addColumn<QList<ClientOpenCreditOperation>>("ops");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("status");
        // An empty list still gives a complete lock sentence without counts, so a non-empty
        // message does not prove that credit is open.
        QTest::newRow("none") << QList<ClientOpenCreditOperation>{}
                              << "Este cliente possui operações de crédito em aberto."
                              << "Sem crédito aberto";
        QTest::newRow("use of credit is a loan")
            << QList{d::op("UTILIZACAO_CREDITO")} << "Este cliente possui 1 empréstimo em aberto."
            << "Empréstimo aberto";
        // Types are counted in any letter case, and each count picks its own singular or plural.
        QTest::newRow("two advances and a barter")
            << QList{d::op("ADIANTAMENTO"), d::op("permuta"), d::op("adiantamento")}
            << "Este cliente possui 2 adiantamentos em aberto e 1 permuta em aberto."
            << "Adiantamento e Permuta abertos";
        // The texts keep the order advance, loan, barter whatever the input order. The unknown
        // type x counts as a loan, which with the negative adjustment makes 2.
        QTest::newRow("all three")
            << QList{d::op("PERMUTA"), d::op("AJUSTE_NEGATIVO"), d::op("ADIANTAMENTO"), d::op("x"),
                     d::op("PERMUTA")}
            << "Este cliente possui 1 adiantamento em aberto, 2 empréstimos em aberto e 2 permutas em aberto."
            << "Adiantamento, Empréstimo e Permuta abertos";
    }
    void openCredit() {
        QFETCH(QList<ClientOpenCreditOperation>, ops);
        QFETCH(QString, lock);
        QFETCH(QString, status);
        QCOMPARE(buildOpenCreditLockMessage(ops), lock);
        QCOMPARE(buildCreditStatusLabel(ops), status);
    }
};

// The class carries Q_OBJECT inside a source file, so the generated moc file has to be included
// after the complete class.
VK_TEST_CLASS(ClientCreditCyclesTest)
#include "test_client_credit_cycles.moc"
