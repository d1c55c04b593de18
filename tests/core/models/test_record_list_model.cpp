/*
 * Fills a RecordListModel with small rows and reads it back directly or through a
 * RecordFilterProxy that sorts and filters. Most checks compare the displayed texts of one column,
 * top to bottom, so they cover order, filtering and formatting together. The model takes changes
 * by its own row numbers, and the proxy has to follow them without being told to sort or filter
 * again. Signal spies on the model tell a change in place or an insertion from a full reset.
 */
#include "core/formatting/br_format.h"
#include "core/models/record_filter_proxy.h"
#include "core/models/record_list_model.h"
#include "core/models/search_text.h"
#include "support/test_registry.h"

#include <QCollator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace vk;

namespace {
// The defaults let a test write only the leading fields: {name} is an active row with total 0, and
// {name, total} is active too.
struct Row {
    QString name;
    double total = 0;
    bool active = true;
};

// The tests address these by position, 0 for the name and 1 for the total, so the order must stay.
std::vector<RecordColumn<Row>> columns() {
    auto name = RecordColumn<Row>::text(QStringLiteral("Cliente"), [](const Row& r) { return r.name; });
    // The return type is named: with string builders on, "a" + b is a builder over the literal's
    // temporary, which would be turned into a text only after the lambda had returned.
    name.toolTip = [](const Row& r) -> QString { return QStringLiteral("Cliente ") + r.name; };
    auto total = RecordColumn<Row>::money(QStringLiteral("Total"), [](const Row& r) { return r.total; });
    // An invalid QColor stands for "no colour of its own"; only totals below zero turn red, so 0
    // stays plain.
    total.foreground = [](const Row& r) { return r.total < 0 ? QColor(Qt::red) : QColor(); };
    // Leaves the filter with the name alone, which the "1.234" row of the filter test relies on.
    total.searchable = false;
    return {name, total};
}

// Takes the base class so that the same helper reads the model and the proxy. data() without a
// role gives the display text, in the order the given model currently has.
QStringList column(const QAbstractItemModel& m, int col) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, col).data().toString();
    return out;
}
}  // namespace

class RecordListModelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void showsTextsThroughTheFormatter() {
        RecordListModel<Row> model(columns());
        model.setRecords({{QStringLiteral("João"), 1234.56}, {QStringLiteral("Ana"), -10}});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Total"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("R$ 1.234,56"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("-R$ 10,00"));
        // The sort role carries the bare number, while the display role of the same cell gives the
        // formatted text.
        QCOMPARE(model.index(0, 1).data(RecordListModelBase::SortRole).toDouble(), 1234.56);
        QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Cliente João"));
        // The invalid colour of a positive total must arrive as an invalid variant rather than as
        // a variant holding an invalid QColor.
        QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(model.recordAt(1).name, QStringLiteral("Ana"));
        // With two rows, asking for row 5 gives an invalid index, and reading it yields nothing
        // instead of touching a record.
        QVERIFY(!model.index(5, 0).data().isValid());
    }

    // As texts, "R$ 1.234,56" would come before "R$ 5,50" and "R$ 99,00", since 1 < 5 < 9 at the
    // first digit. By value the order is 5.5, 99, 1234.56.
    void sortsMoneyByValueNotText() {
        RecordListModel<Row> model(columns());
        model.setRecords(
            {{QStringLiteral("a"), 1234.56}, {QStringLiteral("b"), 99.0}, {QStringLiteral("c"), 5.5}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.sort(1, Qt::AscendingOrder);
        QCOMPARE(column(proxy, 1), (QStringList{QStringLiteral("R$ 5,50"), QStringLiteral("R$ 99,00"),
                                                QStringLiteral("R$ 1.234,56")}));
        proxy.sort(1, Qt::DescendingOrder);
        QCOMPARE(column(proxy, 1).first(), QStringLiteral("R$ 1.234,56"));
        // recordAt counts in model rows, so a row of the proxy has to go through sourceRow first.
        // After the descending sort, proxy row 0 is "a".
        QCOMPARE(model.recordAt(proxy.sourceRow(0)).name, QStringLiteral("a"));
    }

    // Plain code point order would give Bar, Oficina, avenida, Ótica: capitals before small
    // letters and accented letters last. The expected order ignores case and keeps Ótica among the
    // words with O, after Oficina because f comes before t.
    void sortsTextsInPortugueseOrder() {
        RecordListModel<Row> model(columns());
        model.setRecords({{QStringLiteral("Ótica")},
                          {QStringLiteral("avenida")},
                          {QStringLiteral("Oficina")},
                          {QStringLiteral("Bar")}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.sort(0, Qt::AscendingOrder);
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("avenida"), QStringLiteral("Bar"),
                                                QStringLiteral("Oficina"), QStringLiteral("Ótica")}));
    }

    // A sorted list keeps its order through every change of the rows, whether the sort goes by
    // text or by number (the values compared are kept between sorts and must follow the rows).
    void sortedListFollowsEveryChange_data() {
        QTest::addColumn<int>("sortColumn");
        QTest::newRow("by text") << 0;
        QTest::newRow("by number") << 1;
    }
    void sortedListFollowsEveryChange() {
        QFETCH(int, sortColumn);
        RecordListModel<Row> model(columns());
        // Names and totals rise together here, Ana 1, Bruno 2, Carla 3, so one expected list
        // serves both sort columns until the reload further down.
        model.setRecords(
            {{QStringLiteral("Carla"), 3}, {QStringLiteral("Ana"), 1}, {QStringLiteral("Bruno"), 2}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.sort(sortColumn, Qt::AscendingOrder);
        QCOMPARE(column(proxy, 0), (QStringList{"Ana", "Bruno", "Carla"}));
        // Row 1 is the model's row, not the proxy's: the model still holds Carla, Ana, Bruno in
        // that order. No sort() follows, so the proxy must move the row on its own.
        model.updateRecord(1, {QStringLiteral("Davi"), 4});  // "Ana" becomes the last
        QCOMPARE(column(proxy, 0), (QStringList{"Bruno", "Carla", "Davi"}));
        model.appendRecord({QStringLiteral("Álvaro"), 0.5});
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Álvaro"), "Bruno", "Carla", "Davi"}));
        model.removeRecord(0);  // "Carla"
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Álvaro"), "Bruno", "Davi"}));
        // With Carla gone, Davi has moved from model row 1 to row 0. A sort value still tied to
        // the old row number would put Eva in the wrong place.
        model.updateRecord(0, {QStringLiteral("Eva"), 9});  // the row after the removed one
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Álvaro"), "Bruno", "Eva"}));
        // Texts and numbers disagree from here on.
        const QStringList byText{QStringLiteral("Íris"), QStringLiteral("Zé")};
        const QStringList byNumber{QStringLiteral("Zé"), QStringLiteral("Íris")};
        // Íris comes before Zé as text, but 7 comes before 8 as a number, so sorting by the wrong
        // column can no longer pass unseen.
        model.setRecords({{QStringLiteral("Zé"), 7}, {QStringLiteral("Íris"), 8}});
        QCOMPARE(column(proxy, 0), sortColumn == 0 ? byText : byNumber);
        // With two rows the descending order is just the other list, hence the swapped names in
        // the checks below.
        proxy.sort(sortColumn, Qt::DescendingOrder);
        QCOMPARE(column(proxy, 0), sortColumn == 0 ? byNumber : byText);
        // The other column, then back: each sorts by its own values.
        proxy.sort(1 - sortColumn, Qt::AscendingOrder);
        QCOMPARE(column(proxy, 0), sortColumn == 0 ? byNumber : byText);
        proxy.sort(sortColumn, Qt::AscendingOrder);
        QCOMPARE(column(proxy, 0), sortColumn == 0 ? byText : byNumber);
    }

    // Loads of other texts, more than the proxy keeps collation keys for, each sorted as the
    // collator orders it: keys kept from an earlier load never stand for another text.
    void reloadsSortWithTheirOwnTexts() {
        RecordListModel<Row> model(columns());
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        // Set before there are any rows, so every load below is sorted by the proxy itself in
        // answer to setRecords.
        proxy.sort(0, Qt::AscendingOrder);
        // Judges the shown order, so its settings must agree with the proxy's own comparison.
        // Numeric mode puts "conceicao 9" before "conceicao 10", which comparing digit by digit
        // would reverse.
        QCollator collator(fmt::ptBr());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        for (int load = 0; load < 4; ++load) {
            std::vector<Row> rows;
            QStringList expected;
            for (int i = 0; i < 3000; ++i) {
                // Half the texts repeat the last load's, half are new to this one.
                const int n = (i * 7919 + (i % 2 ? load * 100003 : (load - 1) * 100003)) % 1000003;
                // Multiples of three get the plain lower-case spelling and the others the accented
                // one, so the sort must look past case and accents to the number behind them.
                const QString name =
                    (n % 3 ? QStringLiteral("Conceição %1") : QStringLiteral("conceicao %1")).arg(n);
                rows.push_back({name, double(i)});
                expected << name;
            }
            model.setRecords(rows);
            const QStringList shown = column(proxy, 0);
            // The sets compared at the end drop repeated names, so the count is checked separately
            // to catch a lost or doubled row.
            QCOMPARE(shown.size(), expected.size());
            // Only neighbours are compared, since names that the collator holds equal may stand
            // either way round. Writing i + 1 < size also keeps an empty list out of the loop.
            for (qsizetype i = 0; i + 1 < shown.size(); ++i)
                QVERIFY2(collator.compare(shown[i], shown[i + 1]) <= 0,
                         qPrintable(shown[i] + " > " + shown[i + 1]));
            QCOMPARE(QSet<QString>(shown.begin(), shown.end()),
                     QSet<QString>(expected.begin(), expected.end()));
        }
    }

    // Nothing is sorted in this test, so the expected names stand in the order the model was
    // filled.
    void filtersIgnoringAccentsAndCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no accent finds accent")
            << QStringLiteral("Joao") << QStringList{QStringLiteral("João Silva")};
        QTest::newRow("accent finds accent")
            << QStringLiteral("joão") << QStringList{QStringLiteral("João Silva")};
        QTest::newRow("upper case") << QStringLiteral("CONCEICAO")
                                    << QStringList{QStringLiteral("Maria da Conceição")};
        // Two words, reversed and with a double space: a search for the typed text as one piece
        // would find nothing in "João Silva".
        QTest::newRow("every word, any order")
            << QStringLiteral("silva  joao") << QStringList{QStringLiteral("João Silva")};
        // Spaces alone hold no word to look for, so no row is dropped.
        QTest::newRow("blank shows all")
            << QStringLiteral("  ")
            << QStringList{QStringLiteral("João Silva"), QStringLiteral("Maria da Conceição"),
                           QStringLiteral("Zé")};
        QTest::newRow("no match") << QStringLiteral("pedro") << QStringList{};
        // João Silva's total of 1234 is displayed with exactly these characters, so the row would
        // appear if the money column were searched.
        QTest::newRow("money column is not searched") << QStringLiteral("1.234") << QStringList{};
    }
    void filtersIgnoringAccentsAndCase() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        RecordListModel<Row> model(columns());
        model.setRecords({{QStringLiteral("João Silva"), 1234},
                          {QStringLiteral("Maria da Conceição"), 2},
                          {QStringLiteral("Zé"), 3}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterText(typed);
        QCOMPARE(column(proxy, 0), shown);
    }

    void predicateAndTextCombine() {
        RecordListModel<Row> model(columns());
        model.setRecords({{QStringLiteral("Ana"), 1, true},
                          {QStringLiteral("Ana Paula"), 2, false},
                          {QStringLiteral("Bia"), 3, true}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        // The record type is named because the proxy is not a template on it; it must be the type
        // held by the source model.
        proxy.setRecordPredicate<Row>([](const Row& r) { return r.active; });
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bia")}));
        // The text alone would let "Ana Paula" through too, and only the predicate, still in
        // force, holds her back.
        proxy.setFilterText(QStringLiteral("ana"));
        QCOMPARE(column(proxy, 0), QStringList{QStringLiteral("Ana")});
        // An empty function takes the predicate away and leaves the text filter as it was.
        proxy.setRecordPredicate<Row>({});
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Ana"), QStringLiteral("Ana Paula")}));
    }

    void rowUpdateKeepsTheRowAndRefreshesSearch() {
        RecordListModel<Row> model(columns());
        model.setRecords({{QStringLiteral("Ana"), 1}, {QStringLiteral("Bia"), 2}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        // A persistent index follows its row through changes in place but is lost on a reset, as a
        // selection in a view would be.
        QPersistentModelIndex selected(model.index(1, 0));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        proxy.setFilterText(QStringLiteral("carla"));
        QCOMPARE(proxy.rowCount(), 0);
        // The row was hidden while it was called "Bia". It can appear only if the search text is
        // made anew from the new record and the filter is run on that row again.
        model.updateRecord(1, {QStringLiteral("Carla"), 5});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(selected.isValid());
        QCOMPARE(selected.row(), 1);
        QCOMPARE(selected.data().toString(), QStringLiteral("Carla"));
        QCOMPARE(column(proxy, 0), QStringList{QStringLiteral("Carla")});
        QCOMPARE(model.findRow([](const Row& r) { return r.name == QStringLiteral("Ana"); }), 0);
        model.updateRecord(7, {});  // out of range: ignored
        // "carla" is not part of "carlos", so the new row stays hidden until the filter is
        // shortened to "carl".
        model.appendRecord({QStringLiteral("Carlos"), 1});
        QCOMPARE(column(proxy, 0), QStringList{QStringLiteral("Carla")});
        proxy.setFilterText(QStringLiteral("carl"));
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Carla"), QStringLiteral("Carlos")}));
        // Takes Carla out; Carlos moves up from model row 2 to row 1 and must stay visible.
        model.removeRecord(1);
        QCOMPARE(column(proxy, 0), QStringList{QStringLiteral("Carlos")});
    }

    void appendsSeveralRowsInOneInsertion() {
        RecordListModel<Row> model(columns());
        model.setRecords({{QStringLiteral("Ana"), 1}});
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterText(QStringLiteral("bruno"));
        QPersistentModelIndex first(model.index(0, 0));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.appendRecords(std::vector<Row>{{QStringLiteral("Bruno"), 2}, {QStringLiteral("Bruna"), -3}});
        QCOMPARE(inserted.count(), 1);
        // The signal's arguments are the parent, the first new row and the last one: two records
        // after one existing row are rows 1 to 2.
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(inserted.first().at(2).toInt(), 2);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(first.row(), 0);
        QCOMPARE(column(model, 0),
                 (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Bruna")}));
        QCOMPARE(model.index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(column(proxy, 0), (QStringList{QStringLiteral("Bruno")}));
        // An empty batch must not announce an insertion, whose last row would come before its
        // first; the count stays at 1.
        model.appendRecords(std::vector<Row>{});
        QCOMPARE(inserted.count(), 1);
        // Three indexes that must not exist: a row past the end, a column past the end, and a
        // child of a cell, as the list is flat.
        QVERIFY(!model.index(3, 0).isValid());
        QVERIFY(!model.index(0, 2).isValid());
        QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid());
    }

    void tenThousandRowsAtOnce() {
        std::vector<Row> rows;
        rows.reserve(10000);
        // 7919 shares no factor with 10000, so each total from 0.00 to 99.99 occurs exactly once
        // but out of order: i = 1 gives 79.19 and i = 2 gives 58.38.
        for (int i = 0; i < 10000; ++i)
            rows.push_back({QStringLiteral("Cliente %1").arg(i), double((i * 7919) % 10000) / 100.0});
        RecordListModel<Row> model(columns());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The rows are moved into the model, so the local vector must not be relied on afterwards.
        model.setRecords(std::move(rows));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 10000);
        RecordFilterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.sort(1, Qt::AscendingOrder);
        QCOMPARE(proxy.rowCount(), 10000);
        for (int r = 1; r < proxy.rowCount(); ++r)
            QVERIFY(proxy.index(r - 1, 1).data(RecordListModelBase::SortRole).toDouble() <=
                    proxy.index(r, 1).data(RecordListModelBase::SortRole).toDouble());
        // The words are looked for separately: "Cliente 1999" matches although "cliente 999" is
        // not in it as one piece.
        proxy.setFilterText(QStringLiteral("cliente 999"));
        QCOMPARE(proxy.rowCount(), 19);  // 999, 1999, ..., 9999 and 9990..9998
    }

    void foldsForSearch() {
        // Accents and case go, the outer spaces are cut, and each inner run of spaces shrinks to
        // one.
        QCOMPARE(foldForSearch(QStringLiteral("  AÇÚCAR   Mascavo ")), QStringLiteral("acucar mascavo"));
        QCOMPARE(foldForSearch(QString()), QString());
    }
};

VK_TEST_CLASS(RecordListModelTest)
#include "test_record_list_model.moc"
