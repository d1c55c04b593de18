/*
 * Loads the client sale entries, combines them with a trend into one row per month and shows the
 * result in an information dialog. The content widget starts a read as soon as it is built. Each
 * read takes a ticket, and an answer that still holds the latest one ends either in the failed
 * state or in showRows(), which swaps the list under the load view. The load view picks its face
 * from m_state, so each change of state is followed by a setState().
 */
#include "presentation/features/finance/view/finance_monthly_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

// Holds the data source by reference, so the source has to outlive the widget. reload() comes last
// because it already uses m_load, and its answer fills m_rowsLayout.
FinanceMonthlyContent::FinanceMonthlyContent(SalesLocalDataSource& dataSource, QList<FinanceTrendPoint> trend,
                                             QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_trend(std::move(trend)) {
    setObjectName(QStringLiteral("financeMonthlyContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("financeMonthlyRows"));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_load = new LoadStateView(rows, this);
    m_load->setObjectName(QStringLiteral("financeMonthlyCarga"));
    m_load->setEmptyText(QStringLiteral("Nenhum dado disponível para o período selecionado."));
    connect(m_load, &LoadStateView::retryRequested, this, &FinanceMonthlyContent::reload);
    layout->addWidget(m_load);
    reload();
}

QString FinanceMonthlyContent::failedText() {
    return loadFailedMessage(QStringLiteral("as vendas por mês"));
}

void FinanceMonthlyContent::reload() {
    m_state.begin();
    m_load->setState(m_state);
    // When a retry overlaps an earlier read, both answers may arrive. The earlier ticket is then
    // no longer the latest and its answer is dropped, so old rows cannot replace newer ones.
    const RequestTicket::Number ticket = m_ticket.next();
    const QList<FinanceTrendPoint> pinned = m_trend;
    spawn(this, m_dataSource.fetchFinanceClientEntriesResult(),
          [this, ticket, pinned](ReadResult<QList<FinanceClientEntry>> entries) {
              if (!m_ticket.isLatest(ticket)) return;
              if (!entries) {
                  // The trend alone would show every month with "0 vendas": nothing is shown
                  // from entries that could not be read.
                  m_state.fail(failedText());
                  m_load->setState(m_state);
                  return;
              }
              showRows(financeMonthlyRows(pinned, entries.value()));
          });
}

void FinanceMonthlyContent::showRows(QList<FinanceMonthlyRow> rows) {
    m_rows = std::move(rows);
    // Set for an empty answer too, and not cleared by a later reload() or a failed read.
    m_loaded = true;
    // The list of an earlier read goes first, also when the new answer has no rows.
    clearLayout(m_rowsLayout, ClearedWidgets::hideThenDelete);
    m_state.succeed(m_rows.isEmpty());
    if (m_rows.isEmpty()) {
        m_load->setState(m_state);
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
    // Takes up spare height, so that a few rows stay together at the top.
    column->addStretch(1);
    auto* scroll = new PageScrollArea(Qt::Vertical, m_rowsLayout->parentWidget());
    scroll->setWidget(list);
    // As tall as its rows up to 480, scrolling beyond.
    list->adjustSize();
    // The height follows the rows up to the cap: a hint of 200 gives 202, one of 600 gives 480.
    scroll->setFixedHeight(std::min(480, list->sizeHint().height() + 2));
    m_rowsLayout->addWidget(scroll);
    // Told last, when the list is already in place for the loaded face.
    m_load->setState(m_state);
}

OwnedTask<void> showFinanceMonthlyDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                         QList<FinanceTrendPoint> trend) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Receitas por mês");
    // Building the content already asks for the entries, before the dialog is on screen.
    options.details = new FinanceMonthlyContent(dataSource, std::move(trend));
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QStringLiteral("fechar"), true, false}};
    co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::normal, false);
}

}  // namespace vk
