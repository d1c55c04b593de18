#pragma once

#include "core/models/record_list_model.h"

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <functional>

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

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    QString m_text;
    QStringList m_words;
    std::function<bool(int)> m_predicate;
    QCollator m_collator;
};

}  // namespace vk
