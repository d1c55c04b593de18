/*
 * Checks the rules behind the orders list and its attachments by calling free functions on values
 * built in memory and comparing what they return. Small helpers build orders and reduce results to
 * string lists, so one comparison covers both content and order. Table-driven slots read rows
 * filled in by their _data partner, while the others state their cases inline. The slots share no
 * state, so their order does not matter. Where a rule depends on the current time, that time is
 * passed in, which keeps the results independent of the clock.
 */
#include "domain/usecases/order_attachments_rules.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_orders_list_rules_detail {

OrderSummary order(const QString& number, const QString& type, const QString& name = QStringLiteral("Ana"),
                   const QString& user = QString()) {
    OrderSummary o;
    o.orderNumber = number;
    o.clientName = name;
    o.transactionType = type;
    // An empty user leaves usuario as OrderSummary creates it. The operator cases in rowTexts need
    // such an order, with nobody recorded on it.
    if (!user.isEmpty()) o.usuario = user;
    return o;
}

// Keeps the list's order, so comparing the result checks the sorting as well as which orders were
// kept.
QStringList numbers(const QList<OrderSummary>& list) {
    QStringList out;
    for (const auto& o : list) out << o.orderNumber;
    return out;
}

// Reduces menu entries to their value strings in menu order; labels are left out and have to be
// checked apart.
QStringList values(const QList<orders_list::RowMenuEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.value;
    return out;
}

}  // namespace test_orders_list_rules_detail

// Qt Test runs the private slots as test functions and calls a slot named X_data before X to fill
// its table. The slots are found through the meta-object, so a class with Q_OBJECT in a .cpp needs
// the .moc include after it, and a new check has to stay under Q_SLOTS to run.
class OrdersListRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void kinds_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("label");
        QTest::newRow("venda") << "Venda" << true << false << "Cliente";
        QTest::newRow("entrada") << "entrada" << false << true << "Fornecedor";
        // A type can name both kinds at once. Sale and purchase are then both true, and the label
        // follows the sale side: Cliente, not Fornecedor.
        QTest::newRow("both") << "compra/venda" << true << true << "Cliente";
        // Neither kind applies, so the label names both possible parties. A blank type gets the
        // same answer.
        QTest::newRow("other") << "devolucao" << false << false << "Cliente/Fornecedor";
        QTest::newRow("blank") << "  " << false << false << "Cliente/Fornecedor";
    }
    void kinds() {
        QFETCH(QString, type);
        QFETCH(bool, sale);
        QFETCH(bool, purchase);
        QFETCH(QString, label);
        QCOMPARE(orders_list::isSale(type), sale);
        QCOMPARE(orders_list::isPurchase(type), purchase);
        QCOMPARE(orders_list::counterpartyLabel(type), label);
    }

    void periodLabels_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        // Fixed at 15 January 2026, 10:00. The custom rows are placed around it: a range covering
        // the 15th is today, one covering the 14th is yesterday.
        const QDateTime now(QDate(2026, 1, 15), QTime(10, 0));
        QTest::newRow("all without dates")
            << int(OrdersFilter::all) << QDateTime() << QDateTime() << now << "Todos";
        QTest::newRow("today") << int(OrdersFilter::today) << QDateTime() << QDateTime() << now << "Hoje";
        // A hand-picked range is named by what it covers: from 00:00 to 23:59 on the day of now it
        // reads Hoje, the same as the today filter.
        QTest::newRow("custom today")
            << int(OrdersFilter::customRange) << QDateTime(QDate(2026, 1, 15), QTime(0, 0))
            << QDateTime(QDate(2026, 1, 15), QTime(23, 59)) << now << "Hoje";
        // Only the current day gets a name here. A single past day is still written as a range,
        // with the same date at both ends.
        QTest::newRow("custom yesterday")
            << int(OrdersFilter::customRange) << QDateTime(QDate(2026, 1, 14), QTime(0, 0))
            << QDateTime(QDate(2026, 1, 14), QTime(23, 59)) << now << "14/01/2026 a 14/01/2026";
        // The month filter works out its own bounds from now, with no dates in the state. From 10
        // February 2028 it must reach the 29th, so a fixed 28 days would fail.
        QTest::newRow("leap february")
            << int(OrdersFilter::month) << QDateTime() << QDateTime()
            << QDateTime(QDate(2028, 2, 10), QTime(9, 0)) << "01/02/2028 a 29/02/2028";
    }
    void periodLabels() {
        QFETCH(int, filter);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        OrdersState s;
        // The filter travels through the table as an int and is cast back here. An invalid
        // QDateTime in a row means the date was not chosen, so the state's field is left untouched
        // instead of being given an invalid value.
        s.filter = static_cast<OrdersFilter>(filter);
        if (start.isValid()) s.startDateRange = start;
        if (end.isValid()) s.endDateRange = end;
        QCOMPARE(orders_list::ordersFilterPeriodLabel(s, now), label);
    }

    void longPeriod() {
        const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
        // The limit counts whole days. From 1 January 2025 at 00:00 to 1 January 2026 at
        // 23:59:59.999 is 365 full days and a remainder, which is still accepted; one calendar day
        // later makes 366 and is long. The end-of-day time matters, because rounding up would move
        // the limit by a day.
        QVERIFY(!orders_list::isLongPeriod(
            start, QDateTime(QDate(2025, 1, 1).addDays(365), QTime(23, 59, 59, 999))));
        QVERIFY(orders_list::isLongPeriod(start,
                                          QDateTime(QDate(2025, 1, 1).addDays(366), QTime(23, 59, 59, 999))));
    }

    void localNarrowing() {
        namespace d = test_orders_list_rules_detail;
        const QList<OrderSummary> all{d::order("1203", "venda", "Bruno"),
                                      d::order("77", "compra", "Ana Lima"), d::order("88", "venda", "Carla"),
                                      d::order("1204", "devolucao", "Davi")};
        OrdersState s;
        // Words are split on any run of spaces, and one match is enough. "120" finds 1203 and
        // 1204, "ana" finds Ana Lima's 77, and Carla's 88 matches neither. The input order is
        // kept.
        s.query = QStringLiteral(" ana  120 ");
        QCOMPARE(d::numbers(orders_list::filterOrdersLocally(all, s, std::nullopt, false)),
                 (QStringList{"1203", "77", "1204"}));
        // The query also looks at the transaction type: no number or client name here contains
        // "venda".
        s.query = QStringLiteral("venda");
        QCOMPARE(d::numbers(orders_list::filterOrdersLocally(all, s, std::nullopt, false)),
                 (QStringList{"1203", "88"}));
        // The query has to be emptied first, or "venda" would still apply next to the purchase
        // filter and 77 would be lost.
        s.query.clear();
        s.transactionFilter = OrdersTransactionFilter::purchase;
        QCOMPARE(d::numbers(orders_list::filterOrdersLocally(all, s, std::nullopt, false)),
                 QStringList{"77"});
    }

    // Own orders only: the user's rows; no login means none. A total of 0 counts the rows.
    void visibleListAndCount() {
        namespace d = test_orders_list_rules_detail;
        QList<OrderSummary> rows;
        // Twelve rows belong to one person under two spellings: 0, 3, 6 and 9 carry "ANA " and the
        // other eight "ana". Row 99 belongs to someone else, which makes 13. Matching the login
        // must therefore ignore case and outer spaces to reach 12.
        for (int i = 0; i < 12; ++i)
            rows << d::order(QString::number(i), "venda", "X", i % 3 ? "ana" : "ANA ");
        rows << d::order("99", "venda", "X", "bia");
        OrdersState s;
        s.totalCount = 0;
        QCOMPARE(orders_list::shownCount(orders_list::visibleOrders(rows, "ana", false), s, false), 13);
        // With everybody's orders shown, a positive total wins over the 13 rows at hand, since the
        // list may hold just a part of the result.
        s.totalCount = 40;
        QCOMPARE(orders_list::shownCount(orders_list::visibleOrders(rows, "ana", false), s, false), 40);
        QCOMPARE(orders_list::visibleOrders(rows, "Ana", true).size(), 12);
        // The total of 40 is still set, yet own orders count only the visible rows: 40 covers
        // other people's orders too and would overstate the user's.
        QCOMPARE(orders_list::shownCount(orders_list::visibleOrders(rows, "Ana", true), s, true), 12);
        QCOMPARE(orders_list::visibleOrders(rows, "  ", true).size(), 0);
        QCOMPARE(orders_list::shownCount(orders_list::visibleOrders(rows, "", true), s, true), 0);
    }

    void badgeRule_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("expected");  // -1 none, 0 false, 1 true
        QTest::newRow("pago") << "Pago" << 1;
        QTest::newRow("parcial") << "parcial" << 1;
        QTest::newRow("paid_out") << "paid_out" << 1;
        QTest::newRow("cancelado") << "cancelado" << 0;
        // "não pago" contains "pago", and "UNPAID" below contains "paid", so a plain search for
        // the paid word would answer 1 for both. The negative forms have to be recognised first.
        QTest::newRow("nao pago") << "não pago" << 0;
        QTest::newRow("unpaid") << "UNPAID" << 0;
        QTest::newRow("pendente") << "pendente" << 0;
        QTest::newRow("blank") << "  " << -1;
    }
    void badgeRule() {
        QFETCH(QString, status);
        QFETCH(int, expected);
        const auto paid = orders_list::badgePaidFromStatus(status);
        // Folds the optional into one int, so that no badge (-1) stays distinct from an unpaid
        // badge (0).
        QCOMPARE(paid.has_value() ? int(*paid) : -1, expected);
    }

    void rowTexts() {
        namespace d = test_orders_list_rules_detail;
        OrderSummary p = d::order("5", "compra", "Ana", "JOAO");
        p.total = 12.5;
        // The hiding flag masks the amount of a purchase only; the sale two lines down is passed
        // the same flag and still shows its value.
        QCOMPARE(orders_list::amountText(p, true), QStringLiteral("••••••"));
        QCOMPARE(orders_list::amountText(p, false), QStringLiteral("R$ 12,50"));
        QCOMPARE(orders_list::amountText(d::order("6", "venda"), true), QStringLiteral("R$ 0,00"));
        // The order stores JOAO and the login is joao. When they match apart from case, the
        // display name replaces the login; for a different user the stored text is shown as it is.
        QCOMPARE(orders_list::operatorLabel(p, "joao", "João Silva"), std::optional<QString>("João Silva"));
        QCOMPARE(orders_list::operatorLabel(p, "maria", "Maria"), std::optional<QString>("JOAO"));
        QCOMPARE(orders_list::operatorLabel(d::order("7", "venda"), "", ""), std::nullopt);
        // The fallback is "sistema" when neither the order nor the session names anyone. In the
        // next case the trimmed login wins over the JOAO stored on the order.
        QCOMPARE(orders_list::actingUser(d::order("7", "venda"), "", ""), QStringLiteral("sistema"));
        QCOMPARE(orders_list::actingUser(p, " ana ", "Ana"), QStringLiteral("ana"));
        QVERIFY(orders_list::headerHasOperatorName({{"nome", " Zé "}}));
        // A blank operatorName does not count, and usuario is a login, not a name, so it cannot
        // stand in for one.
        QVERIFY(!orders_list::headerHasOperatorName({{"operatorName", "  "}, {"usuario", "joao"}}));
    }

    void menu_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("allRights");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("unpaid sale, all rights")
            << "venda" << false << true
            << QStringList{"mark", "print", "attachments", "conferir", "pagar", "edit", "delete"};
        // Payment closes the order: even with all rights, conferir, pagar, edit and delete
        // disappear and only the entries that change nothing in it remain.
        QTest::newRow("paid sale") << "venda" << true << true << QStringList{"mark", "print", "attachments"};
        QTest::newRow("unpaid sale, no rights") << "venda" << false << false << QStringList{"mark", "print"};
        // Neither sale nor purchase, so conferir and pagar have no meaning here, while edit and
        // delete still depend on rights alone.
        QTest::newRow("unknown kind")
            << "devolucao" << false << true << QStringList{"mark", "print", "attachments", "edit", "delete"};
    }
    void menu() {
        QFETCH(QString, type);
        QFETCH(bool, paid);
        QFETCH(bool, allRights);
        QFETCH(QStringList, entries);
        orders_list::RowMenuRights r;
        r.attachments = r.confirmPayment = r.editOrder = r.deleteOrder = r.generateTermo = allRights;
        const auto got = orders_list::rowMenuEntries(test_orders_list_rules_detail::order("1", type), false,
                                                     paid, r, false);
        QCOMPARE(test_orders_list_rules_detail::values(got), entries);
        // Index 4 is the place of pagar after mark, print, attachments and conferir. The list
        // comparison above returns on a mismatch, so the index is valid here. For a sale the label
        // says Receber, because money comes in.
        if (entries.contains("pagar")) QCOMPARE(got.at(4).label, QStringLiteral("Receber"));
    }

    void itemCheckOrderAndTexts() {
        // The items spell the same facts with different keys and types: position as the text "2"
        // or the number 1, name as material, descricao or nome_material. They are given out of
        // order, and one has no position.
        const QList<QVariantMap> items{{{"ordem_item", "2"}, {"material", "B"}, {"quantity", "12.5"}},
                                       {{"id", 9}, {"descricao", "Sem posição"}, {"quantidade", 12}},
                                       {{"ordemItem", 1},
                                        {"nome_material", "A"},
                                        {"peso", "x"},
                                        {"unit", " un "},
                                        {"unitPrice", "4.5"}}};
        const auto lines = orders_list::checklistLines(orders_list::sortItemsForCheck(items));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).title, QStringLiteral("1. A"));
        // A quantity that is not a number becomes 0 instead of dropping the line, and the unit is
        // trimmed. Items with no unit get kg, and a missing price shows as R$ 0,00.
        QCOMPARE(lines.at(0).subtitle, QStringLiteral("Quantidade: 0 un · Valor unitário: R$ 4,50"));
        QCOMPARE(lines.at(1).title, QStringLiteral("2. B"));
        QCOMPARE(lines.at(1).subtitle, QStringLiteral("Quantidade: 12,5 kg · Valor unitário: R$ 0,00"));
        // An item with no position goes last and takes its number from its place in the list, 3;
        // its id of 9 is not used.
        QCOMPARE(lines.at(2).title, QStringLiteral("3. Sem posição"));
        QCOMPARE(lines.at(2).subtitle, QStringLiteral("Quantidade: 12 kg · Valor unitário: R$ 0,00"));
    }

    // ---- attachments ----

    void dedupeKeepsTheBestAndSortsNewestFirst() {
        const QList<QVariantMap> in{
            {{"name", "A.pdf"}, {"created_at", "2026-01-10 08:00:00"}},
            {{"name", "a.pdf"}, {"url", "https://x/a.pdf"}, {"created_at", "2026-01-09T08:00:00"}},
            {{"id", 7}, {"uploadedAt", "2026-01-12T08:00:00"}},
            {{"id", "7"}, {"uploadedAt", "2026-01-13T08:00:00"}},
            {{"tipo", "pix"}},
            {{"content_url", "/c/1"}},
            {{"url", "https://x/b"}, {"created_at", "nada"}}};
        const auto out = order_attachments::dedupeAttachments(in);
        // Seven maps give four. A.pdf and a.pdf fold into one, as do the number 7 and the text
        // "7", which leaves five; one of the three without a usable date is dropped as well.
        QCOMPARE(out.size(), 4);
        // With the same fields filled in, the later of the two copies of id 7 is kept. It also
        // leads the list, as 13 January is the newest date.
        QCOMPARE(out.at(0).value("uploadedAt").toString(), QStringLiteral("2026-01-13T08:00:00"));
        QCOMPARE(out.at(1).value("url").toString(), QStringLiteral("https://x/a.pdf"));  // higher score wins
        // Undated entries go to the end. "nada" cannot be read as a date and counts as having
        // none.
        QVERIFY(!order_attachments::attachmentDate(out.at(2)) &&
                !order_attachments::attachmentDate(out.at(3)));
    }

    void scoresDatesAndLabels() {
        QCOMPARE(order_attachments::attachmentScore(
                     {{"url", "u"}, {"content_url", "c"}, {"created_at", "d"}, {"size", 3}}),
                 7);
        // Only fields with real content score: a blank address and an empty size add nothing, so
        // such an entry loses to any better filled duplicate.
        QCOMPARE(order_attachments::attachmentScore({{"url", "  "}, {"size", ""}}), 0);
        QCOMPARE(*order_attachments::attachmentDate({{"created_at", "2026-03-05 14:07:00"}}),
                 QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
        QCOMPARE(order_attachments::tipoLabel("Pix"), QStringLiteral("PIX"));
        // Known types have their own spelling, where plain capitals would give NFE. A type without
        // one, such as boleto, is just capitalised.
        QCOMPARE(order_attachments::tipoLabel("nfe"), QStringLiteral("NF-e"));
        QCOMPARE(order_attachments::tipoLabel("boleto"), QStringLiteral("BOLETO"));
        QCOMPARE(order_attachments::subtitleFor({{"tipo", "termo"}, {"created_at", "2025-03-05 14:07:00"}}),
                 QStringLiteral("Termo - 05/03/2025 14:07"));
        // The MIME type alone is enough, in any case, even when the name has no extension.
        QVERIFY(order_attachments::isPdfAttachment({{"mime_type", "application/PDF"}}, "x"));
        QVERIFY(order_attachments::isImageName("FOTO.WEBP") && !order_attachments::isImageName("foto.gif"));
    }

    void safeNames_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "recibo.pdf"
                               << "anexo_7_1000_recibo.pdf";
        // Only the part after the last separator is kept, whether slash or backslash, so a server
        // name cannot choose a folder.
        QTest::newRow("climbing") << "../../etc/passwd"
                                  << "anexo_7_1000_passwd";
        QTest::newRow("backslash") << "..\\..\\boot.ini"
                                   << "anexo_7_1000_boot.ini";
        // The nul is joined in as a QChar because a C string literal would end there. It is
        // removed from the name and the text after it is kept.
        QTest::newRow("nul") << QString("a") + QChar(0) + QString("b.txt") << "anexo_7_1000_ab.txt";
        QTest::newRow("empty") << ""
                               << "anexo.bin";
        // The stem is cut, not the extension: 76 characters plus the 4 of ".pdf" make 80.
        QTest::newRow("long") << QString(300, 'x') + ".pdf"
                              << "anexo_7_1000_" + QString(76, 'x') + ".pdf";
        // The approved extension survives whatever comes before it.
        QTest::newRow("backslash before the extension") << "x.sh\\.txt"
                                                        << "anexo_7_1000_anexo.txt";
        QTest::newRow("dots only") << "....csv"
                                   << "anexo_7_1000_anexo.csv";
        QTest::newRow("control character stem") << QString(QChar(1)) + ".xml"
                                                << "anexo_7_1000_anexo.xml";
        QTest::newRow("hidden stem") << ".perfil.txt"
                                     << "anexo_7_1000_perfil.txt";
        QTest::newRow("dots inside") << "a..b...c.pdf"
                                     << "anexo_7_1000_a.b.c.pdf";
        QTest::newRow("extension in capitals") << "FOTO.JPG"
                                               << "anexo_7_1000_FOTO.jpg";
        // The cut at 76 falls right where the dots begin, so none may be left at the end of the
        // stem: "x." followed by ".csv" would bring back a double dot.
        QTest::newRow("long with dots at the cut") << QString(76, 'x') + "...." + QString(20, 'y') + ".csv"
                                                   << "anexo_7_1000_" + QString(76, 'x') + ".csv";
    }
    void safeNames() {
        QFETCH(QString, server);
        QFETCH(QString, expected);
        QCOMPARE(order_attachments::tempFileName("7", 1000, server), expected);
        // These properties are checked on the bare name for every row, in addition to the exact
        // text, so a new row is covered by them without extra work.
        const QString base = order_attachments::safeBaseName(server);
        QVERIFY(!base.contains(u'/') && !base.contains(u'\\') && !base.contains(QStringLiteral("..")));
        QVERIFY(!base.startsWith(u'.'));
        for (const QChar c : base) QVERIFY(c.unicode() >= 0x20 && c.unicode() != 0x7F);
        // Works in one direction only: a name that may be opened must still be openable once
        // cleaned. One that may not is left to openingRules.
        if (order_attachments::isSafeToOpenExternally(server))
            QVERIFY(order_attachments::isSafeToOpenExternally(base));
    }

    void openingRules() {
        QVERIFY(order_attachments::isSafeToOpenExternally("nota.XML") &&
                order_attachments::isSafeToOpenExternally("a.csv"));
        // An unlisted extension is refused, and so is a name with no extension at all.
        QVERIFY(!order_attachments::isSafeToOpenExternally("run.sh") &&
                !order_attachments::isSafeToOpenExternally("setup.exe") &&
                !order_attachments::isSafeToOpenExternally("semextensao"));
        QVERIFY(order_attachments::isWebAddress("https://a.b/c") &&
                order_attachments::isWebAddress("http://a.b"));
        QVERIFY(!order_attachments::isWebAddress("file:///etc/passwd") &&
                !order_attachments::isWebAddress("javascript:alert(1)") &&
                !order_attachments::isWebAddress("/relativo"));
    }

    void uploadSignatureAndAnswer() {
        const QByteArray bytes("\x01\xff", 2);
        // h = (17*37 + 1)*37 + 255
        QCOMPARE(order_attachments::buildUploadSignature(bytes, "image/png", "pix"),
                 QStringLiteral("pix|image/png|2|") + QString::number((17 * 37 + 1) * 37 + 255));
        const QByteArray big(500, '\x7f');
        // Only the prefix is compared for the larger input, so the size must be the full 500
        // whatever the hash turns out to be.
        QVERIFY(order_attachments::buildUploadSignature(big, "a", "b").startsWith("b|a|500|"));
        QCOMPARE(order_attachments::mimeTypeForFileName("X.PDF"), QStringLiteral("application/pdf"));
        QCOMPARE(order_attachments::mimeTypeForFileName("semponto"), QStringLiteral("image/jpeg"));
        const auto a = order_attachments::attachmentFromUploadResponse(
            {{"attachment", QVariantMap{{"filename", " f.pdf "}, {"url", "u"}, {"size", QVariant()}}}},
            "p.pdf", "nfe");
        // QVERIFY leaves the function on failure, so the dereferences below are not reached with
        // an empty optional.
        QVERIFY(a);
        QCOMPARE(a->value("name").toString(), QStringLiteral("f.pdf"));
        QCOMPARE(a->value("tipo").toString(), QStringLiteral("nfe"));
        QVERIFY(a->contains("url") && !a->contains("size"));
        // A name that is present but blank rejects the answer, whereas an answer with no fields at
        // all is accepted and takes the name of the uploaded file.
        QCOMPARE(order_attachments::attachmentFromUploadResponse({{"name", "  "}}, "p.pdf", "pix"),
                 std::nullopt);
        QCOMPARE(
            order_attachments::attachmentFromUploadResponse({}, "p.pdf", "pix")->value("name").toString(),
            QStringLiteral("p.pdf"));
    }
};

VK_TEST_CLASS(OrdersListRulesTest)
#include "test_orders_list_rules.moc"
