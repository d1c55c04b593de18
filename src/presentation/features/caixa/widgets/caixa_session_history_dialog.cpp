/*
 * Shows a range of cash sessions as a column of cards inside a modal dialog. The controller holds
 * the range, the loading flag, the error and the rows; the buttons and the retry signal only start
 * its coroutines. Whatever changes there comes back through stateChanged to render, which brings
 * the widgets in line with the whole state. The constructor has to create the controller and the
 * widgets before its own call to render, and it leaves the first load to the next turn of the
 * event loop.
 */
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/caixa/controller/caixa_session_history_controller.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace caixa_session_history_dialog_detail {

// Text of blanks only counts as empty: "  " gives "-", while " Ana " gives "Ana".
QString dashIfEmpty(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// Text that does not parse as a date, an empty one included, becomes a dash, so one bad value
// never hides the rest of the card.
QString dateTimeOrDash(const QString& raw) {
    const std::optional<QDateTime> at = parseApiDateTime(raw);
    return at ? fmt::dateTime(*at) : QStringLiteral("-");
}

// A missing or null id gives a dash. A double takes its own branch because the plain text of a
// large one can come out with an exponent, 10000000 as "1e+07", which nobody would recognise as a
// session number.
QString idText(const QVariant& id) {
    if (!id.isValid() || id.isNull()) return QStringLiteral("-");
    if (id.typeId() == QMetaType::Double) return QString::number(caixa::wholeNumberOf(id));
    return dashIfEmpty(id.toString());
}

// The card belongs to the given parent and its labels to the card, so deleting the column they
// stand in frees everything. An id of 12 with the status " aberta " gets the title "Sessão #12 |
// ABERTA".
QWidget* sessionCard(const CashSessionHistoryEntry& row, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("caixaSessaoCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    QString status = row.status.trimmed().toUpper();
    if (status.isEmpty()) status = QStringLiteral("-");
    auto* title =
        new QLabel(QStringLiteral("Sessão #") + idText(row.id) + QStringLiteral(" | ") + status, card);
    title->setObjectName(QStringLiteral("caixaSessaoTitulo"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    const QStringList lines{QStringLiteral("Operador: ") + dashIfEmpty(row.operatorName),
                            QStringLiteral("Abertura: ") + dateTimeOrDash(row.openedAt),
                            QStringLiteral("Fechamento: ") + dateTimeOrDash(row.closedAt),
                            QStringLiteral("Saldo inicial: ") + fmt::money(row.initialBalance) +
                                QStringLiteral(" | Saldo final: ") + fmt::money(row.finalBalance)};
    auto* body = new QLabel(lines.join(QLatin1Char('\n')), card);
    body->setObjectName(QStringLiteral("caixaSessaoLinhas"));
    // Lets the operator select the lines with the mouse and copy them.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body);
    return card;
}

}  // namespace caixa_session_history_dialog_detail

CaixaSessionHistoryDialog::CaixaSessionHistoryDialog(SalesCashOps& dataSource, QDate start, QDate end,
                                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("caixaSessionHistoryDialog"));
    setWindowTitle(QStringLiteral("Histórico de abertura/fechamento de caixa"));
    setModal(true);
    // The controller asks for days through this function, so it needs no widget of its own and the
    // calendar opens over this dialog.
    auto picker = [this](QDate initial, QDate first, QDate last) {
        return vk::pickDate(this, initial, first, last);
    };
    m_controller = new CaixaSessionHistoryController(dataSource, start, end, picker, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Histórico de abertura/fechamento de caixa"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* buttons = new QWidget(this);
    auto* flow = new FlowLayout(buttons, 8);
    const QColor iconColor = palette().color(QPalette::ButtonText);
    m_start = new QPushButton(appIcon(AppIcon::dateRange, iconColor, 18), QString(), buttons);
    m_start->setObjectName(QStringLiteral("caixaHistoricoInicio"));
    m_end = new QPushButton(appIcon(AppIcon::event, iconColor, 18), QString(), buttons);
    m_end->setObjectName(QStringLiteral("caixaHistoricoFim"));
    m_refresh =
        new QPushButton(appIcon(AppIcon::refresh, iconColor, 18), QStringLiteral("Atualizar"), buttons);
    m_refresh->setObjectName(QStringLiteral("caixaHistoricoAtualizar"));
    for (QPushButton* b : {m_start, m_end, m_refresh}) flow->addWidget(b);
    // The flag tells the controller which end of the range is asked for: true for the start, false
    // for the end.
    connect(m_start, &QPushButton::clicked, this, [this] { spawn(this, m_controller->pickDate(true)); });
    connect(m_end, &QPushButton::clicked, this, [this] { spawn(this, m_controller->pickDate(false)); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { spawn(this, m_controller->load()); });
    layout->addWidget(buttons);

    m_scroll = new PageScrollArea;
    m_scroll->setObjectName(QStringLiteral("caixaHistoricoLista"));
    // The column takes the width of the viewport, so the cards stretch with the dialog.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // 380 high where the screen has room; on a short screen (a large scale) the list gives way
    // first, so "Fechar" stays in the window. Its cards show the focus, the area none.
    m_scroll->setMinimumHeight(120);
    m_scroll->setMaximumHeight(380);
    m_view = new LoadStateView(m_scroll, this);
    m_view->setObjectName(QStringLiteral("caixaHistoricoEstado"));
    m_view->setEmptyText(QStringLiteral("Nenhuma sessão encontrada no período selecionado."));
    connect(m_view, &LoadStateView::retryRequested, this, [this] { spawn(this, m_controller->load()); });
    layout->addWidget(m_view, 1);

    auto* box = new QDialogButtonBox(this);
    // The reject role makes the box emit rejected, so this button ends the dialog the same way as
    // Escape.
    auto* close = box->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("caixaHistoricoFechar"));
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    // Content 920 wide, or the window's width when it is narrower.
    int width = 920 + 40;
    // The 40 added above are the layout's side margins, 20 each. Under a window 800 wide the
    // dialog asks for 776, under one 1920 wide it keeps 960, and under one 300 wide it stops at
    // 360.
    if (parent && parent->window()) width = qMin(width, qMax(360, parent->window()->width() - 24));
    resize(width, 560);

    connect(m_controller, &CaixaSessionHistoryController::stateChanged, this,
            &CaixaSessionHistoryDialog::render);
    // Fills in the dates and the first, still unloaded list. It also leaves m_rowsShown true, so
    // the loads that follow find a column to keep.
    render();
    // The first load right after the dialog is set up.
    QTimer::singleShot(0, this, [this] { spawn(this, m_controller->load()); });
}

// Runs for each change of state and may be called at any time after construction, since it reads
// everything from the controller and keeps nothing but the cards and m_rowsShown.
void CaixaSessionHistoryDialog::render() {
    const CaixaSessionHistoryState& s = m_controller->state();
    m_start->setText(QStringLiteral("Início: ") + fmt::date(s.startDate));
    m_end->setText(QStringLiteral("Fim: ") + fmt::date(s.endDate));
    // While a load runs, neither a new range nor a second refresh can be started from these
    // buttons.
    for (QPushButton* b : {m_start, m_end, m_refresh}) b->setEnabled(!s.loading);
    // A failure is told, never the empty text: the rows shown before stay under it.
    m_view->setState(LoadState::from(s.loading, s.error, s.rows));
    if (s.loading && m_rowsShown) return;  // keep the old rows under the bar
    // The pointers go first, because setWidget below deletes the old column together with the
    // cards they point to.
    m_cards.clear();
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 4, 0);
    columnLayout->setSpacing(6);
    for (const CashSessionHistoryEntry& row : s.rows) {
        QWidget* card = caixa_session_history_dialog_detail::sessionCard(row, column);
        m_cards.append(card);
        columnLayout->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    columnLayout->addStretch(1);
    // The column goes in with its layout already set, as QScrollArea needs it to be. The scroll
    // area takes ownership and deletes the column it held before.
    m_scroll->setWidget(column);
    m_rowsShown = true;
}

}  // namespace vk
