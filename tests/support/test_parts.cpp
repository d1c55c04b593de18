/*
 * Splits the rows of a test class into parts and checks that a set of parts covers them. The
 * listing goes through parseDataTags into rows, rowsOfPart picks those of one part, and
 * testArguments turns them into what the runner is given. The check in partFaults goes through the
 * same two functions, so it judges the arguments that a part would really pass. Row order matters:
 * parts agree only if they pick from the same listing.
 */
#include "support/test_parts.h"

#include <QHash>
#include <QSet>

namespace vk::test {

TestRows parseDataTags(const QString& className, const QByteArray& listing) {
    TestRows out;
    const QString prefix = className + QLatin1Char(' ');
    QSet<QString> seen;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(prefix)) continue;  // what else the runner printed
        const QString rest = line.mid(prefix.size());
        // Only the first blank separates, so a tag keeps its own: "adds two rows" gives the
        // function "adds" and the tag "two rows".
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        TestRow row;
        row.function = blank < 0 ? rest : rest.left(blank);
        if (blank >= 0) {
            row.tag = rest.mid(blank + 1);
            row.hasTag = true;
        }
        // Rows read before this point stay in the result beside the error, so a caller must look
        // at the error first.
        if (row.tag.contains(QLatin1String("__global__"))) {
            out.error = QStringLiteral("%1 has global data (initTestCase_data): its rows cannot be split")
                            .arg(className);
            return out;
        }
        const QString key = row.function + QLatin1Char(':') + row.tag;
        if (seen.contains(key)) {
            out.error = QStringLiteral("%1::%2 has two rows tagged \"%3\": one argument runs both")
                            .arg(className, row.function, row.tag);
            return out;
        }
        seen.insert(key);
        out.rows << row;
    }
    // An empty listing counts as an error too, so a misspelt class name cannot pass as a class
    // with nothing to run.
    if (out.rows.isEmpty()) out.error = QStringLiteral("%1 lists no rows").arg(className);
    return out;
}

TestPart parseTestPart(const QString& text) {
    // "2/4" gives two halves. "2" and "1/2/3" fail here, "x/4" fails the conversion, and "5/4"
    // converts but fails valid().
    const QStringList halves = text.split(QLatin1Char('/'));
    if (halves.size() != 2) return {};
    bool indexOk = false;
    bool countOk = false;
    const TestPart part{halves.at(0).toInt(&indexOk), halves.at(1).toInt(&countOk)};
    return indexOk && countOk && part.valid() ? part : TestPart{};
}

QList<TestRow> rowsOfPart(const QList<TestRow>& rows, TestPart part) {
    QList<TestRow> out;
    if (!part.valid()) return out;
    // The index counts from 1 and the list from 0: part 2/4 of ten rows takes positions 1, 5 and
    // 9. A part whose index exceeds the number of rows comes out empty.
    for (qsizetype i = part.index - 1; i < rows.size(); i += part.count) out << rows.at(i);
    return out;
}

QStringList testArguments(const QList<TestRow>& rows) {
    QStringList out;
    for (const TestRow& row : rows)
        out << (row.hasTag ? row.function + QLatin1Char(':') + row.tag : row.function);
    return out;
}

QStringList partFaults(const QList<TestRow>& rows, const QList<TestPart>& parts) {
    QStringList faults;
    if (parts.isEmpty()) return {QStringLiteral("no parts")};
    // The first part sets the expected count. With 1/2 and 2/3 that is 2, so 2/3 is reported as
    // foreign and 2/2 as not registered.
    const int count = parts.first().count;
    QSet<int> indexes;
    for (const TestPart& part : parts) {
        if (!part.valid() || part.count != count)
            faults
                << QStringLiteral("part %1/%2 is not one of %3").arg(part.index).arg(part.count).arg(count);
        else if (indexes.contains(part.index))
            faults << QStringLiteral("part %1/%2 is registered twice").arg(part.index).arg(count);
        else
            indexes.insert(part.index);
    }
    for (int i = 1; i <= count; ++i)
        if (!indexes.contains(i)) faults << QStringLiteral("part %1/%2 is not registered").arg(i).arg(count);
    // How QtTest reads the arguments: "function" runs every row of that function, "function:tag"
    // the rows of that function with that tag (the first colon ends the function's name).
    QHash<qsizetype, int> runs;
    // Counts runs from the arguments, not from the rows picked. If two rows share the tag a and
    // fall in different parts, each part's argument matches both, and each row is counted twice.
    for (const TestPart& part : parts) {
        for (const QString& argument : testArguments(rowsOfPart(rows, part))) {
            const qsizetype colon = argument.indexOf(QLatin1Char(':'));
            const QString function = colon < 0 ? argument : argument.left(colon);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const TestRow& row = rows.at(i);
                if (row.function != function) continue;
                // An argument without a colon skips this test and so matches every row of the
                // function.
                if (colon >= 0 && (!row.hasTag || row.tag != argument.mid(colon + 1))) continue;
                ++runs[i];
            }
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TestRow& row = rows.at(i);
        // A row that no argument matched has no entry in the hash, and value() then gives 0.
        const int n = runs.value(i);
        const QString name = row.hasTag ? row.function + QLatin1Char(' ') + row.tag : row.function;
        if (n == 0)
            faults << QStringLiteral("%1 runs in no part").arg(name);
        else if (n > 1)
            faults << QStringLiteral("%1 runs %2 times").arg(name).arg(n);
    }
    return faults;
}

}  // namespace vk::test
