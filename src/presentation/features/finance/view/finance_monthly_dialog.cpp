#include "presentation/features/finance/view/finance_monthly_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

FinanceMonthlyContent::FinanceMonthlyContent(SalesLocalDataSource& dataSource, QList<FinanceTrendPoint> trend,
                                             QWidget* parent)
    : QWidget(parent), m_trend(std::move(trend)) {
    setObjectName(QStringLiteral("financeMonthlyContent"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(120, 6);
    m_layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    const QList<FinanceTrendPoint> pinned = m_trend;
    spawn(this, dataSource.fetchFinanceClientEntries(), [this, pinned](QList<FinanceClientEntry> entries) {
        showRows(financeMonthlyRows(pinned, entries));
    });
}

void FinanceMonthlyContent::showRows(QList<FinanceMonthlyRow> rows) {
    m_rows = std::move(rows);
    m_loaded = true;
    m_spinner->hide();
    if (m_rows.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Nenhum dado disponível para o período selecionado."), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        m_layout->addWidget(empty);
        return;
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const FinanceMonthlyRow& row : m_rows) {
        auto* line = new QWidget(list);
        line->setObjectName(QStringLiteral("financeMonthlyRow"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(4, 2, 4, 2);
        auto* title = new QLabel(financeMonthTitle(row.label), line);
        title->setProperty("vkText", QStringLiteral("titleSmall"));
        h->addWidget(title, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(0);
        auto* total = new QLabel(fmt::money(row.total), line);
        total->setAlignment(Qt::AlignRight);
        auto* count = new QLabel(QString::number(row.vendas) + QStringLiteral(" vendas"), line);
        count->setAlignment(Qt::AlignRight);
        count->setProperty("vkText", QStringLiteral("bodySmall"));
        right->addWidget(total);
        right->addWidget(count);
        h->addLayout(right);
        column->addWidget(line);
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as its rows up to 480, scrolling beyond.
    list->adjustSize();
    scroll->setFixedHeight(std::min(480, list->sizeHint().height() + 2));
    m_layout->addWidget(scroll);
}

QCoro::Task<void> showFinanceMonthlyDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                           QList<FinanceTrendPoint> trend) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Receitas por mês");
    options.details = new FinanceMonthlyContent(dataSource, std::move(trend));
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QStringLiteral("fechar"), true, false}};
    co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::normal, false);
}

}  // namespace vk
