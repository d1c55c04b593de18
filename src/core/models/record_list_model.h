#pragma once

#include "core/formatting/br_format.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace vk {

// One column of a RecordListModel: what it shows and how it sorts. The display text of
// numbers, money, weights and dates comes from vk::fmt (the helpers below), while the sort
// value stays the number or the date, so "R$ 99,00" sorts before "R$ 1.234,56".
template <class T>
struct RecordColumn {
    QString header;
    std::function<QString(const T&)> display;
    // Empty: the column sorts by its display text (locale aware, accents ignored).
    std::function<QVariant(const T&)> sortValue;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const T&)> toolTip;
    // An invalid colour leaves the view's own.
    std::function<QColor(const T&)> foreground;
    std::function<QColor(const T&)> background;
    // Whether the text filter of a RecordFilterProxy looks at this column.
    bool searchable = true;

    static RecordColumn text(QString header, std::function<QString(const T&)> get) {
        RecordColumn c;
        c.header = std::move(header);
        c.display = std::move(get);
        return c;
    }
    static RecordColumn money(QString header, std::function<double(const T&)> get) {
        return numeric(std::move(header), get, [](double v) { return fmt::money(v); });
    }
    static RecordColumn number(QString header, std::function<double(const T&)> get, int decimals) {
        return numeric(std::move(header), get, [decimals](double v) { return fmt::number(v, decimals); });
    }
    static RecordColumn weightKg(QString header, std::function<double(const T&)> get) {
        return numeric(std::move(header), get, [](double v) { return fmt::weightKg(v); });
    }
    static RecordColumn integer(QString header, std::function<qint64(const T&)> get) {
        RecordColumn c;
        c.header = std::move(header);
        c.display = [get](const T& r) { return QString::number(get(r)); };
        c.sortValue = [get](const T& r) { return QVariant::fromValue(get(r)); };
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    }
    static RecordColumn date(QString header, std::function<QDate(const T&)> get) {
        RecordColumn c;
        c.header = std::move(header);
        c.display = [get](const T& r) { return fmt::date(get(r)); };
        c.sortValue = [get](const T& r) { return QVariant(get(r)); };
        return c;
    }
    static RecordColumn dateTime(QString header, std::function<QDateTime(const T&)> get) {
        RecordColumn c;
        c.header = std::move(header);
        c.display = [get](const T& r) { return fmt::dateTime(get(r)); };
        c.sortValue = [get](const T& r) { return QVariant(get(r)); };
        return c;
    }

  private:
    template <class Format>
    static RecordColumn numeric(QString header, std::function<double(const T&)> get, Format format) {
        RecordColumn c;
        c.header = std::move(header);
        c.display = [get, format](const T& r) { return format(get(r)); };
        c.sortValue = [get](const T& r) { return QVariant(get(r)); };
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    }
};

// The part of every RecordListModel that does not depend on the record type.
class RecordListModelBase : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Role {
        // The column's sort value (a number, a date, or the display text).
        SortRole = Qt::UserRole + 1,
        // The accent-free, case-folded texts of the searchable columns, joined by a blank.
        SearchTextRole,
    };

    using QAbstractTableModel::QAbstractTableModel;

  protected:
    // Cached search texts, one per row, built on first use.
    mutable std::vector<QString> m_searchText;
    mutable std::vector<bool> m_searchTextReady;
    void resetSearchCache(std::size_t rows);
    void dropSearchCache(int row);
};

// A table model over a vector of plain records, described by columns. Views sort and filter
// through a RecordFilterProxy; the model itself keeps the records in the order given.
template <class T>
class RecordListModel : public RecordListModelBase {
  public:
    using Column = RecordColumn<T>;

    explicit RecordListModel(std::vector<Column> columns, QObject* parent = nullptr)
        : RecordListModelBase(parent), m_columns(std::move(columns)) {}

    // Replaces every row at once (a reset: views drop their selection).
    void setRecords(std::vector<T> records) {
        beginResetModel();
        m_records = std::move(records);
        resetSearchCache(m_records.size());
        endResetModel();
    }

    const std::vector<T>& records() const { return m_records; }
    const T& recordAt(int row) const { return m_records.at(static_cast<std::size_t>(row)); }
    const T* recordAtIndex(const QModelIndex& index) const {
        if (!index.isValid() || index.model() != this || index.row() >= rowCount()) return nullptr;
        return &m_records[static_cast<std::size_t>(index.row())];
    }

    // Changes one row in place: the row keeps its place, so the views keep their selection.
    void updateRecord(int row, T record) {
        if (row < 0 || row >= rowCount()) return;
        m_records[static_cast<std::size_t>(row)] = std::move(record);
        dropSearchCache(row);
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    // The row of the first record matching `pred`, or -1.
    template <class Pred>
    int findRow(Pred&& pred) const {
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (pred(m_records[i])) return static_cast<int>(i);
        return -1;
    }

    void appendRecord(T record) {
        const int row = rowCount();
        beginInsertRows({}, row, row);
        m_records.push_back(std::move(record));
        m_searchText.emplace_back();
        m_searchTextReady.push_back(false);
        endInsertRows();
    }

    // Appends the records after the last row in one insertion: a view lays its rows out again
    // once for them, not once a record.
    template <class Range>
    void appendRecords(const Range& records) {
        const auto count = static_cast<int>(std::size(records));
        if (count == 0) return;
        const int row = rowCount();
        beginInsertRows({}, row, row + count - 1);
        m_records.insert(m_records.end(), std::begin(records), std::end(records));
        m_searchText.resize(m_records.size());
        m_searchTextReady.resize(m_records.size(), false);
        endInsertRows();
    }

    void removeRecord(int row) {
        if (row < 0 || row >= rowCount()) return;
        beginRemoveRows({}, row, row);
        m_records.erase(m_records.begin() + row);
        m_searchText.erase(m_searchText.begin() + row);
        m_searchTextReady.erase(m_searchTextReady.begin() + row);
        endRemoveRows();
    }

    // A view asks an index of every row each time it lays its rows out: answered here, with no
    // round of calls through the base class.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (parent.isValid() || row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_records.size() ||
            static_cast<std::size_t>(column) >= m_columns.size())
            return {};
        return createIndex(row, column);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_records.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
        const Column& c = m_columns[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole) return c.header;
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.alignment);
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const T* record = recordAtIndex(index);
        if (!record || index.column() >= columnCount()) return {};
        const Column& c = m_columns[static_cast<std::size_t>(index.column())];
        switch (role) {
            case Qt::DisplayRole:
                return c.display ? c.display(*record) : QString();
            case SortRole:
                if (c.sortValue) return c.sortValue(*record);
                return c.display ? c.display(*record) : QString();
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(c.alignment);
            case Qt::ToolTipRole:
                return c.toolTip ? QVariant(c.toolTip(*record)) : QVariant();
            case Qt::ForegroundRole:
                return colourOf(c.foreground, *record);
            case Qt::BackgroundRole:
                return colourOf(c.background, *record);
            case SearchTextRole:
                return searchText(index.row());
            default:
                return {};
        }
    }

  private:
    static QVariant colourOf(const std::function<QColor(const T&)>& fn, const T& r) {
        if (!fn) return {};
        const QColor colour = fn(r);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }

    QString searchText(int row) const;

    std::vector<Column> m_columns;
    std::vector<T> m_records;
};

QString joinFoldedForSearch(const QStringList& texts);

template <class T>
QString RecordListModel<T>::searchText(int row) const {
    const auto r = static_cast<std::size_t>(row);
    if (!m_searchTextReady[r]) {
        QStringList parts;
        for (const Column& c : m_columns)
            if (c.searchable && c.display) parts << c.display(m_records[r]);
        m_searchText[r] = joinFoldedForSearch(parts);
        m_searchTextReady[r] = true;
    }
    return m_searchText[r];
}

}  // namespace vk
