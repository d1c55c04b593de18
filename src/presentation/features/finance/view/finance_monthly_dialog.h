#pragma once

#include "presentation/features/finance/utils/finance_today.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace vk {

class SalesLocalDataSource;

// The content of "Receitas por mês": a spinner while the client entries load, then one row per
// month (the trend it was opened with, else the sale entries grouped per month), latest first.
class FinanceMonthlyContent : public QWidget {
    Q_OBJECT
  public:
    FinanceMonthlyContent(SalesLocalDataSource& dataSource, QList<FinanceTrendPoint> trend,
                          QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    const QList<FinanceMonthlyRow>& rows() const { return m_rows; }

  private:
    void showRows(QList<FinanceMonthlyRow> rows);

    QList<FinanceTrendPoint> m_trend;
    QList<FinanceMonthlyRow> m_rows;
    QVBoxLayout* m_layout = nullptr;
    QProgressBar* m_spinner = nullptr;
    bool m_loaded = false;
};

// Opens the dialog over context (a tap outside does not close it; "Fechar" does) and returns
// when it is closed. The client entries are read anew at each opening.
QCoro::Task<void> showFinanceMonthlyDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                           QList<FinanceTrendPoint> trend);

}  // namespace vk
