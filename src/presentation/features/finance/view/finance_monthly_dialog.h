#pragma once

#include "core/async/owned_task.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/finance/utils/finance_today.h"
#include "presentation/state/load_state.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vk {

class LoadStateView;
class SalesLocalDataSource;

// The content of "Receitas por mês": the loading face while the client entries load, then one
// row per month (the trend it was opened with, else the sale entries grouped per month), latest
// first. Entries that could not be read are not "no sales": the failed face says so with
// "Tentar novamente", and no month shows a count of sales it does not know.
class FinanceMonthlyContent : public QWidget {
    Q_OBJECT
  public:
    FinanceMonthlyContent(SalesLocalDataSource& dataSource, QList<FinanceTrendPoint> trend,
                          QWidget* parent = nullptr);

    // The entries were answered (rows, or none).
    bool loaded() const { return m_loaded; }
    const QList<FinanceMonthlyRow>& rows() const { return m_rows; }
    LoadStateView* loadView() const { return m_load; }
    // Reads the client entries again ("Tentar novamente").
    void reload();

    // "Não foi possível carregar as vendas por mês. Tente novamente."
    static QString failedText();

  private:
    void showRows(QList<FinanceMonthlyRow> rows);

    SalesLocalDataSource& m_dataSource;
    QList<FinanceTrendPoint> m_trend;
    QList<FinanceMonthlyRow> m_rows;
    LoadState m_state;
    RequestTicket m_ticket;
    LoadStateView* m_load = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    bool m_loaded = false;
};

// Opens the dialog over context (a tap outside does not close it; "Fechar" does) and returns
// when it is closed. The client entries are read anew at each opening.
OwnedTask<void> showFinanceMonthlyDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                         QList<FinanceTrendPoint> trend);

}  // namespace vk
