#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vk::test {

// A large table runs as several CTest entries, each a part of its rows, so that no entry comes
// near the runner's time limit on a loaded machine: `runner Class --part 2/4` runs every fourth
// row of the class from its second on. `runner Class --check-parts 1/4 2/4 3/4 4/4` proves that
// the parts the build registered run every row of the class exactly once.

// One row a test class runs: its function and, when the function has data, the row's tag.
struct TestRow {
    QString function;
    QString tag;
    bool hasTag = false;

    friend bool operator==(const TestRow&, const TestRow&) = default;
};

// The rows of a class, read from what QtTest's -datatags prints ("Class function [tag]" a line),
// or why they cannot be split: a function with global data (initTestCase_data) or two rows of
// one function with the same tag, which one argument would run together.
struct TestRows {
    QList<TestRow> rows;
    QString error;
};
TestRows parseDataTags(const QString& className, const QByteArray& listing);

// A part as written on the command line, "i/n" (1 <= i <= n); nullopt-like {0, 0} when it is not.
struct TestPart {
    int index = 0;
    int count = 0;
    bool valid() const { return count > 0 && index >= 1 && index <= count; }
};
TestPart parseTestPart(const QString& text);

// The rows of one part: every count-th row from the part's own, so that each part takes rows from
// the whole table, its long rows and its short ones alike.
QList<TestRow> rowsOfPart(const QList<TestRow>& rows, TestPart part);

// The QtTest arguments that run exactly these rows: "function:tag", or "function" for one
// without data.
QStringList testArguments(const QList<TestRow>& rows);

// What is wrong with these parts as a split of `rows`: parts that are not 1/n .. n/n of one n
// (one missing, one twice, another n), and each row that the parts' arguments run never or more
// than once. Empty when together they run every row once.
QStringList partFaults(const QList<TestRow>& rows, const QList<TestPart>& parts);

}  // namespace vk::test
