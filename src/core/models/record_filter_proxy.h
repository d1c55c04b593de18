#pragma once

#include "core/models/record_list_model.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vk {

// The one filter and sort layer over a RecordListModel. Sorting uses each column's sort value
// (numbers as numbers, texts in pt_BR collation); the text filter ignores accents and case and
// wants every typed word somewhere in the row's searchable columns; a predicate narrows further.
class RecordFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit RecordFilterProxy(QObject* parent = nullptr);

    void setFilterText(const QString& text);
    QString filterText() const { return m_text; }

    // Keeps only the source rows for which `pred` answers true (empty: every row).
    void setRowPredicate(std::function<bool(int sourceRow)> pred);

    // The same over the records of a RecordListModel<T> (the source model must be one).
    template <class T>
    void setRecordPredicate(std::function<bool(const T&)> pred) {
        if (!pred) {
            setRowPredicate({});
            return;
        }
        setRowPredicate([this, pred = std::move(pred)](int row) {
            const auto* model = static_cast<const RecordListModel<T>*>(sourceModel());
            return pred(model->recordAt(row));
        });
    }

    // The source row behind a row of this proxy (-1 when out of range).
    int sourceRow(int proxyRow) const;

    void setSourceModel(QAbstractItemModel* model) override;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    // A source row's sort value as a sort compares it: a text as its collation key (comparing
    // two keys costs a fraction of collating the two texts), anything else as the value.
    struct SortValue {
        bool ready = false;
        std::optional<QCollatorSortKey> textKey;
        QVariant value;
    };
    const SortValue& sortValueOf(const QModelIndex& index) const;
    bool lessThanValues(const QVariant& l, const QVariant& r, const QModelIndex& left,
                        const QModelIndex& right) const;
    void dropSortValues() const;

    QString m_text;
    QStringList m_words;
    std::function<bool(int)> m_predicate;
    QCollator m_collator;
    // Built during a sort, one per source row of m_sortValuesColumn; dropped whenever the
    // source's rows or values change, before the proxy's own handling of the change sorts.
    mutable std::vector<SortValue> m_sortValues;
    mutable int m_sortValuesColumn = -1;
    mutable int m_sortValuesRole = -1;
    // Collation keys by text, kept across loads: a list loaded again mostly shows the texts it
    // showed before, and collating a text costs far more than finding its key. The collator
    // never changes, so a key never goes stale; the cache is emptied when it outgrows the rows.
    mutable QHash<QString, QCollatorSortKey> m_textKeys;
    QList<QMetaObject::Connection> m_sourceConnections;
};

}  // namespace vk
