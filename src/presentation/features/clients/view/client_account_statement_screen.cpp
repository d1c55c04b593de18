/*
 * Shows one client's account statement and lets the user filter it, post, reverse, abate or delete
 * movements, and print it. The controller holds the state: the controls call it, its stateChanged
 * signal leads to render, and render redraws the balance, the filters and the rows from that
 * state. Changes to the account go through the data source or the entry dialog and are followed by
 * a controller load, so the rows come from a fresh read and are not patched in place. m_busy spans
 * a reversal or a deletion together with its reload, and m_generatingPdf spans the build and the
 * preview. m_narrow chooses between wide rows and cards that open.
 */
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/ops/current_account_ops.h"
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "presentation/features/clients/utils/client_account_statement_pdf.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pressable_card.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <cmath>
#include <exception>

namespace vk {

namespace client_account_statement_screen_detail {

// Dark palettes get lighter shades, so the text stays readable on the background. Callers pass "at
// least zero" as positive, so a zero amount is green.
QString signColor(const QWidget* w, bool positive) {
    if (isDarkPalette(w->palette())) return positive ? QStringLiteral("#81c784") : QStringLiteral("#ef9a9a");
    return positive ? QStringLiteral("#2e7d32") : QStringLiteral("#c62828");
}

QString primaryColor(const QWidget* w) {
    return w->palette().color(QPalette::Highlight).name();
}

QString dateTimeText(const std::optional<QDateTime>& at) {
    return at ? fmt::dateTime(*at) : QStringLiteral("--");
}

// Labels wrap unless told otherwise; amounts and arrows turn wrapping off so that a figure is not
// broken over two lines.
QLabel* label(const QString& text, QWidget* parent, const QString& style = QString()) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Absent pieces are skipped and the dash stands only between those present, as in "Origem: Venda -
// Pedido nº 12". Groups pass withTerm as false, which leaves out the term and the due date.
QString headerParts(const ClientAccountEntry& e, bool withTerm) {
    QStringList parts;
    if (e.dataMovimento) parts << dateTimeText(e.dataMovimento);
    const QString origem = ClientStatementRules::origemExtratoLabel(e.origem);
    if (!origem.isEmpty()) parts << QStringLiteral("Origem: ") + origem;
    if (e.pedidoId) parts << QStringLiteral("Pedido nº ") + QString::number(*e.pedidoId);
    if (withTerm) {
        if (e.prazoDias && *e.prazoDias > 0)
            parts << QStringLiteral("Prazo: ") + QString::number(*e.prazoDias) + QStringLiteral(" dia(s)");
        if (e.dataLimite) parts << QStringLiteral("Limite: ") + fmt::date(e.dataLimite->date());
    }
    return parts.join(QStringLiteral(" - "));
}

}  // namespace client_account_statement_screen_detail

ClientAccountStatementScreen::ClientAccountStatementScreen(ContactSummary client,
                                                           SalesCurrentAccountOps& dataSource,
                                                           Reload onClientsReload, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_onClientsReload(std::move(onClientsReload)) {
    setObjectName(QStringLiteral("clientAccountStatementScreen"));
    // The client is moved into the controller, so later code asks m_controller->client() for it.
    // The controller is a child of the screen and is destroyed with it.
    m_controller = new ClientAccountStatementController(std::move(client), dataSource, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Extrato financeiro"), this);
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title->setFont(tf);
    outer->addWidget(title);

    m_balance = new QFrame(this);
    // render writes the tinted background under this name, which keeps the tint off the labels
    // inside the frame.
    m_balance->setObjectName(QStringLiteral("statementBalance"));
    auto* balanceRow = new QHBoxLayout(m_balance);
    balanceRow->setContentsMargins(14, 10, 14, 10);
    auto* balanceColumn = new QVBoxLayout;
    balanceColumn->setSpacing(2);
    balanceColumn->addWidget(new QLabel(QStringLiteral("Saldo conta corrente"), m_balance));
    m_saldo = new QLabel(m_balance);
    m_saldo->setObjectName(QStringLiteral("statementSaldo"));
    QFont sf = m_saldo->font();
    sf.setPixelSize(26);
    sf.setWeight(QFont::ExtraBold);
    m_saldo->setFont(sf);
    balanceColumn->addWidget(m_saldo);
    balanceRow->addLayout(balanceColumn, 1);
    m_tag = new QLabel(m_balance);
    m_tag->setObjectName(QStringLiteral("statementSaldoTag"));
    balanceRow->addWidget(m_tag, 0, Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(m_balance);

    m_options = new QPushButton(this);
    m_options->setObjectName(QStringLiteral("statementOptions"));
    m_options->setProperty("vkButton", QStringLiteral("outlined"));
    outer->addWidget(m_options);

    m_filters = new QWidget(this);
    auto* filterColumn = new QVBoxLayout(m_filters);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->setSpacing(6);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_refresh = new QToolButton(m_filters);
    m_refresh->setObjectName(QStringLiteral("statementRefresh"));
    m_refresh->setText(QStringLiteral("Atualizar"));
    m_refresh->setIcon(appIcon(AppIcon::refresh, m_filters->palette().color(QPalette::ButtonText), 18));
    m_refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_refresh->setToolTip(QStringLiteral("Atualizar"));
    actions->addWidget(m_refresh);
    m_pdf = new QPushButton(QStringLiteral("Gerar PDF"), m_filters);
    m_pdf->setObjectName(QStringLiteral("statementPdf"));
    m_pdf->setProperty("vkButton", QStringLiteral("outlined"));
    m_pdf->setToolTip(QStringLiteral("Gerar PDF"));
    m_pdf->setAutoDefault(false);
    actions->addWidget(m_pdf);
    m_newEntry = new QPushButton(QStringLiteral("+ Novo lançamento"), m_filters);
    m_newEntry->setObjectName(QStringLiteral("statementNewEntry"));
    m_newEntry->setProperty("vkButton", QStringLiteral("tonal"));
    m_newEntry->setAccessibleName(QStringLiteral("Novo lançamento"));
    actions->addWidget(m_newEntry);
    filterColumn->addLayout(actions);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    // The position in this list is a contract: the connections below and renderFilters address the
    // chips by index, from 0 (Hoje) to 5 (Permutas). A chip put in the middle would shift both.
    for (const QString& text :
         {QStringLiteral("Hoje"), QStringLiteral("Mes"), QStringLiteral("Todos"), QStringLiteral("Periodo"),
          QStringLiteral("Adiantamentos"), QStringLiteral("Permutas")}) {
        auto* c = new QPushButton(text, m_filters);
        c->setCheckable(true);
        c->setAutoDefault(false);
        // The look's chip: the period (or the kind) in force reads as chosen.
        c->setProperty("vkChip", true);
        // The custom chip's caption changes to the chosen days, so the original text is kept here
        // for chip() to find it by.
        c->setProperty("chipKey", text);
        chips->addWidget(c);
        m_chips.append(c);
    }
    chips->addStretch();
    filterColumn->addLayout(chips);
    auto* combos = new QHBoxLayout;
    combos->setSpacing(6);
    m_tipo = new QComboBox(m_filters);
    m_tipo->setObjectName(QStringLiteral("statementTipo"));
    m_tipo->setAccessibleName(QStringLiteral("Tipo"));
    // The empty code stands for no type filter; the handler below turns it into an absent value.
    // It has to stay at index 0, where renderFilters falls back.
    m_tipo->addItem(QStringLiteral("Todos os tipos"), QString());
    for (const QString& code : ClientStatementRules::tipoFilterCodes())
        m_tipo->addItem(ClientStatementRules::contaCorrenteTipoLabel(code), code);
    m_tipo->setFixedWidth(220);
    combos->addWidget(m_tipo);
    m_cycle = new QComboBox(m_filters);
    m_cycle->setObjectName(QStringLiteral("statementCycle"));
    m_cycle->setAccessibleName(QStringLiteral("Operação de crédito"));
    // The width follows the minimum length instead of the longest item, so a long operation text
    // does not widen the whole screen.
    m_cycle->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cycle->setMinimumContentsLength(24);
    combos->addWidget(m_cycle, 1);
    m_sort = new QToolButton(m_filters);
    m_sort->setObjectName(QStringLiteral("statementSort"));
    combos->addWidget(m_sort);
    filterColumn->addLayout(combos);
    outer->addWidget(m_filters);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    outer->addWidget(divider);

    m_scroll = new PageScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(m_list);
    // Loading, a period without movements and a statement that could not be read are the
    // house's load frame around the list.
    m_load = new LoadStateView(m_scroll, this);
    m_load->setObjectName(QStringLiteral("statementLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum movimento no periodo."));
    outer->addWidget(m_load, 1);

    auto* c = m_controller;
    connect(m_load, &LoadStateView::retryRequested, c, [c] { c->reload(); });
    connect(m_chips[0], &QPushButton::clicked, c, [c] { c->setPeriod(StatementPeriod::today); });
    connect(m_chips[1], &QPushButton::clicked, c, [c] { c->setPeriod(StatementPeriod::month); });
    connect(m_chips[2], &QPushButton::clicked, c, [c] { c->setPeriod(StatementPeriod::all); });
    connect(m_chips[3], &QPushButton::clicked, this, &ClientAccountStatementScreen::pickCustomRange);
    connect(m_chips[4], &QPushButton::clicked, c,
            [c] { c->toggleCreditKind(StatementCreditKind::adiantamento); });
    connect(m_chips[5], &QPushButton::clicked, c, [c] { c->toggleCreditKind(StatementCreditKind::permuta); });
    // activated fires only on the user's choice, not when renderFilters sets the index. With
    // currentIndexChanged, each redraw would report a choice back to the controller.
    connect(m_tipo, &QComboBox::activated, this, [this](int index) {
        const QString code = m_tipo->itemData(index).toString();
        m_controller->setTipo(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    });
    connect(m_cycle, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_cycle->itemData(index);
        // The first item carries an invalid QVariant, which means every operation; a valid one
        // holds the id of the movement that opened the cycle.
        m_controller->setCreditCycle(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_sort, &QToolButton::clicked, c, [c] { c->toggleAscending(); });
    connect(m_refresh, &QToolButton::clicked, c, [c] { c->reload(); });
    connect(m_options, &QPushButton::clicked, c, [c] { c->toggleOptions(); });
    connect(m_newEntry, &QPushButton::clicked, this, &ClientAccountStatementScreen::newEntry);
    connect(m_pdf, &QPushButton::clicked, this, &ClientAccountStatementScreen::gerarPdf);
    connect(c, &ClientAccountStatementController::stateChanged, this, [this] { render(); });
    // A first drawing from the initial state gives the controls their captions and checks before
    // any answer arrives.
    render();
    // Queued, so the first load starts once the event loop runs, after the constructor has
    // finished. The controller is the context object, so the call is dropped if the screen is
    // destroyed before that.
    QMetaObject::invokeMethod(
        c, [c] { c->reload(); }, Qt::QueuedConnection);
}

// Finds a chip by its original text or by its present caption: the custom chip answers to
// "Periodo" even while it reads "01/03 - 10/03". The result is null when no chip fits.
QPushButton* ClientAccountStatementScreen::chip(const QString& text) const {
    for (QPushButton* c : m_chips)
        if (c->property("chipKey").toString() == text || c->text() == text) return c;
    return nullptr;
}

void ClientAccountStatementScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowWidth;
    // Redraws only when the width crosses the limit, since render builds every row anew and a drag
    // of the window border sends many resize events.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        render();
    }
}

// Draws everything from the controller's state and keeps no earlier result, so it may be called at
// any time and repeatedly. The filters and the load frame come before the rows.
void ClientAccountStatementScreen::render() {
    namespace d = client_account_statement_screen_detail;
    const auto& s = m_controller->state();
    // A balance of exactly zero counts as credit, and so reads "Credor" in green.
    const bool credor = s.saldo >= 0;
    const QString color = d::signColor(this, credor);
    // A balance that could not be read is no "R$ 0,00 Credor".
    m_saldo->setText(s.saldoConhecido ? fmt::money(s.saldo) : QStringLiteral("—"));
    m_saldo->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    m_tag->setText(credor ? QStringLiteral("Credor") : QStringLiteral("Devedor"));
    m_tag->setVisible(s.saldoConhecido);
    m_tag->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; border: 1px solid %1; border-radius: 10px;"
                       " padding: 2px 10px;")
            .arg(color));
    QColor tint(color);
    // The text colour at 28 of 255, about 11 percent, gives a faint background of the same hue.
    tint.setAlpha(28);
    m_balance->setStyleSheet(
        QStringLiteral("#statementBalance { background: rgba(%1,%2,%3,%4); border-radius: 12px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alpha()));
    m_options->setVisible(m_narrow);
    m_options->setText(s.showOptions ? QStringLiteral("Ocultar opções") : QStringLiteral("⋮ Opções"));
    // Read by its words, not by the glyph drawn before them.
    m_options->setAccessibleName(s.showOptions ? QStringLiteral("Ocultar opções") : QStringLiteral("Opções"));
    // A wide window always shows the filters; a narrow one shows them only once the options button
    // has opened them.
    m_filters->setVisible(!m_narrow || s.showOptions);
    // setFixedWidth sets the minimum as well as the maximum, so in a narrow window the next line
    // must follow it: the minimum returns to 0 and the list can take whatever width there is. Back
    // in a wide window both become 220 again.
    m_tipo->setFixedWidth(m_narrow ? QWIDGETSIZE_MAX : 220);
    if (m_narrow) m_tipo->setMinimumWidth(0);
    renderFilters();

    // The rows of an earlier answer may be of another period or filter: a failed read shows
    // its own page, not them.
    m_load->setState(LoadState::from(s.loading, s.error, s.entries.isEmpty()));
    renderRows();
}

// Looks the label up by name inside the load frame at each call, so the pointer should not be kept
// over a redraw. It is null when the frame holds no label of that name.
QLabel* ClientAccountStatementScreen::messageLabel() const {
    // The failure's sentence, else the empty period's.
    return m_load->findChild<QLabel*>(m_load->state().isFailed() ? QStringLiteral("loadStateFailedText")
                                                                 : QStringLiteral("loadStateEmptyText"));
}

// Copies the state to the controls and never the other way. The setters used here do not emit
// clicked or activated, the signals the screen listens to, so a redraw does not start another
// change.
void ClientAccountStatementScreen::renderFilters() {
    const auto& s = m_controller->state();
    const auto& f = s.filters;
    m_chips[0]->setChecked(f.period == StatementPeriod::today);
    m_chips[1]->setChecked(f.period == StatementPeriod::month);
    m_chips[2]->setChecked(f.period == StatementPeriod::all);
    m_chips[3]->setChecked(f.period == StatementPeriod::custom);
    m_chips[3]->setText(ClientStatementRules::customChipLabel(f));
    m_chips[4]->setChecked(f.creditKind == StatementCreditKind::adiantamento);
    m_chips[5]->setChecked(f.creditKind == StatementCreditKind::permuta);
    m_tipo->setEnabled(f.creditKind == StatementCreditKind::none);
    const int tipoIndex = f.tipo ? m_tipo->findData(*f.tipo) : 0;
    m_tipo->setCurrentIndex(tipoIndex < 0 ? 0 : tipoIndex);
    // The operations depend on the movements and on the chosen kind, so the list is refilled each
    // time. Clearing it loses the selection, which is found again below by the cycle's id.
    m_cycle->clear();
    for (const auto& item : m_controller->creditCycleItems())
        m_cycle->addItem(item.text, item.movementId ? QVariant(item.movementId.value()) : QVariant());
    // A chosen operation that is no longer offered falls back to the first item on display; the
    // filter in the state is not touched here.
    const int cycleIndex = f.creditCycleId ? m_cycle->findData(QVariant(f.creditCycleId.value())) : 0;
    m_cycle->setCurrentIndex(cycleIndex < 0 ? 0 : cycleIndex);
    m_sort->setText(f.ascending ? QStringLiteral("↑") : QStringLiteral("↓"));
    m_sort->setToolTip(f.ascending ? QStringLiteral("Mais antigos primeiro")
                                   : QStringLiteral("Mais recentes primeiro"));
    m_sort->setAccessibleName(m_sort->toolTip());
    m_refresh->setEnabled(!s.loading);
    // Besides a running load, a PDF in progress keeps the button off; this is why gerarPdf and
    // endPdf both call this function.
    m_pdf->setEnabled(!s.loading && !m_generatingPdf);
}

void ClientAccountStatementScreen::renderRows() {
    // A fresh list each time: the old one goes at once, so nothing of it shows for a frame.
    m_rowWidgets.clear();
    // The keys stay on the row they were on (a card a key opened is drawn anew).
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Focus has to be read before the old list is hidden, because hiding a widget takes the focus
    // away from it. A widget without an object name is not remembered, as it could not be looked
    // up afterwards.
    const bool onRow = focused && m_list && m_list->isAncestorOf(focused) && !focused->objectName().isEmpty();
    const QString focusedName = onRow ? focused->objectName() : QString();
    const QVariant focusedEntry = onRow ? focused->property("entryId") : QVariant();
    const QVariant focusedGroup = onRow ? focused->property("groupKey") : QVariant();
    // takeWidget hands the old list over to this function. It is released with deleteLater because
    // the redraw may have been started by a press on one of its own rows, whose handler is then
    // still running.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_list = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(m_list);
    const auto& s = m_controller->state();
    // The new list stays empty in these three cases, and the load frame shows its own page in
    // place of rows.
    if (s.loading || s.error || s.entries.isEmpty()) return;
    m_listLayout->setSpacing(m_narrow ? 6 : 0);
    const auto rows = m_controller->rows();
    for (int i = 0; i < rows.size(); ++i) {
        QWidget* w = rows[i].isGroup() ? groupWidget(rows[i], m_list) : entryWidget(rows[i], m_list);
        m_listLayout->addWidget(w);
        m_rowWidgets.append(w);
        // Lines separate wide rows only and none follows the last one; narrow cards have borders
        // and spacing instead.
        if (!m_narrow && i + 1 < rows.size()) {
            auto* line = new QFrame(m_list);
            line->setFrameShape(QFrame::HLine);
            line->setFixedHeight(1);
            m_listLayout->addWidget(line);
        }
    }
    // The room the rows leave goes under the last one; rows spread over it would open gaps
    // inside each of them.
    m_listLayout->addStretch(1);
    if (!onRow) return;
    // Object names repeat from row to row ("entryCard", "creditActions"), so the entry id and the
    // group key must match as well. If the row is no longer listed, no widget is given the focus.
    for (QWidget* w : m_list->findChildren<QWidget*>(focusedName))
        if (w->property("entryId") == focusedEntry && w->property("groupKey") == focusedGroup) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
}

// Builds one movement in either of two forms: a wide row with all its details at once, which
// returns early, or a narrow card whose details are added only while it is open. Nothing in the
// widget is updated later; a change of state brings a new widget.
QWidget* ClientAccountStatementScreen::entryWidget(const ClientStatementRow& row, QWidget* parent) {
    namespace d = client_account_statement_screen_detail;
    const ClientAccountEntry e = row.representative();
    const auto& s = m_controller->state();
    const bool positive = e.valor >= 0;
    const QString color = d::signColor(this, positive);
    const bool payment = ClientStatementRules::isPaymentType(e.tipoMovimento);
    // Judged against all the movements, not only the filtered ones: the first payment of an order
    // may lie outside the period shown, and a later one must not pass for it.
    const auto mark = ClientStatementRules::abatimentoPedidoLabel(e, s.allEntries);
    const QString obs = formatClientAccountObservacao(e);
    // Down stands for money coming into the account and up for money leaving it.
    const QString arrow = positive ? QStringLiteral("↓") : QStringLiteral("↑");
    const QString tipo = ClientStatementRules::contaCorrenteTipoLabel(e.tipoMovimento);
    // The press handler keeps only the id, so it does not depend on the row or the entry that this
    // drawing was made from.
    const qint64 id = e.id;
    auto* frame = new PressableCard([this, id] { m_controller->toggleEntry(id); }, parent);
    frame->setProperty("entryId", id);
    auto* grid = new QHBoxLayout(frame);
    grid->setContentsMargins(10, 8, 10, 8);
    auto* lead =
        d::label(arrow, frame, QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(color));
    lead->setWordWrap(false);
    grid->addWidget(lead, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    grid->addLayout(column, 1);
    if (!m_narrow) {
        // The details are already in view in a wide row, so the cursor does not invite a press.
        frame->setCursor(Qt::ArrowCursor);
        column->addWidget(d::label(tipo, frame, QStringLiteral("font-weight: 600;")));
        const QString head = d::headerParts(e, true);
        if (!head.isEmpty()) column->addWidget(d::label(head, frame));
        if (mark)
            column->addWidget(d::label(
                *mark, frame, QStringLiteral("color: %1; font-weight: 700;").arg(d::primaryColor(this))));
        if (!obs.isEmpty()) column->addWidget(d::label(obs, frame));
        // The lines stay together at the top when the amounts or the menu beside them make the
        // row taller than they are.
        column->addStretch();
        auto* trailing = new QVBoxLayout;
        trailing->setSpacing(2);
        // A payment is shown without its sign, since "Recebido" already tells the direction; other
        // movements keep theirs.
        const QString amount =
            payment ? QStringLiteral("Recebido: ") + fmt::money(std::abs(e.valor)) : fmt::money(e.valor);
        auto* value = d::label(amount, frame, QStringLiteral("color: %1; font-weight: 700;").arg(color));
        value->setWordWrap(false);
        value->setAlignment(Qt::AlignRight);
        trailing->addWidget(value);
        if (e.saldoApos) {
            auto* after = d::label(QStringLiteral("Saldo apos operacao: ") + fmt::money(*e.saldoApos), frame);
            after->setWordWrap(false);
            after->setAlignment(Qt::AlignRight);
            trailing->addWidget(after);
        }
        trailing->addStretch();
        grid->addLayout(trailing);
        // No menu is built when the user may not post or the movement allows no action, so the
        // pointer has to be tested.
        if (auto* menu = creditActionsMenu(e, frame)) grid->addWidget(menu, 0, Qt::AlignTop);
        return frame;
    }
    // Narrow: a card that opens on a press, one at a time.
    const bool expanded = s.expandedEntryId == id;
    // QLabel is a QFrame too, so the selector names this very card; a plain QFrame rule would draw
    // the border around every label inside it.
    frame->setStyleSheet(
        QStringLiteral("QFrame#entryCard { border: %1px solid %2; border-radius: 10px; }")
            .arg(expanded ? 2 : 1)
            .arg(expanded ? d::primaryColor(this) : QStringLiteral("rgba(128,128,128,0.45)")) +
        focusRingRule(QStringLiteral("QFrame#entryCard"), palette().color(QPalette::Window), QColor(),
                      QString(), 10));
    frame->setObjectName(QStringLiteral("entryCard"));
    auto* header = new QHBoxLayout;
    header->addWidget(d::label(tipo, frame, QStringLiteral("font-weight: 700;")), 1);
    // The same amount serves the card's face and the text given to takeKeys, so both say one
    // figure.
    const QString amount = payment ? fmt::money(std::abs(e.valor)) : fmt::money(e.valor);
    // The keys open the card too: its actions are inside it.
    frame->takeKeys(tipo + QStringLiteral(", ") + amount);
    auto* value = d::label(amount, frame, QStringLiteral("color: %1; font-weight: 800;").arg(color));
    value->setWordWrap(false);
    header->addWidget(value);
    header->addWidget(d::label(expanded ? QStringLiteral("▴") : QStringLiteral("▾"), frame));
    column->addLayout(header);
    auto* second = new QHBoxLayout;
    second->addWidget(d::label(d::dateTimeText(e.dataMovimento), frame), 1);
    if (e.saldoApos) second->addWidget(d::label(QStringLiteral("Saldo ") + fmt::money(*e.saldoApos), frame));
    column->addLayout(second);
    if (expanded) {
        auto* line = new QFrame(frame);
        line->setFrameShape(QFrame::HLine);
        column->addWidget(line);
        if (payment)
            column->addWidget(d::label(QStringLiteral("Recebido: ") + fmt::money(std::abs(e.valor)), frame,
                                       QStringLiteral("color: %1; font-weight: 700;").arg(color)));
        if (mark)
            column->addWidget(d::label(
                *mark, frame, QStringLiteral("color: %1; font-weight: 700;").arg(d::primaryColor(this))));
        if (e.saldoApos)
            column->addWidget(
                d::label(QStringLiteral("Saldo após operação: ") + fmt::money(*e.saldoApos), frame));
        QStringList chips;
        const QString origem = ClientStatementRules::origemExtratoLabel(e.origem);
        if (!origem.isEmpty()) chips << origem;
        if (e.pedidoId) chips << QStringLiteral("Pedido ") + QString::number(*e.pedidoId);
        // The share appears as a chip only beside the full sentence above, that is, on the first
        // abatement of the order.
        if (mark && e.percentualAbatimentoPedido)
            chips << QStringLiteral("Abateu ") +
                         ClientStatementRules::percent(*e.percentualAbatimentoPedido) + QLatin1Char('%');
        // A term of zero or fewer days is treated as no term, as in the wide row's heading.
        if (e.prazoDias && *e.prazoDias > 0)
            chips << QStringLiteral("Prazo ") + QString::number(*e.prazoDias) + QLatin1Char('d');
        if (e.dataLimite) chips << QStringLiteral("Limite ") + fmt::date(e.dataLimite->date());
        if (!chips.isEmpty()) {
            auto* chipRow = new QHBoxLayout;
            for (const QString& text : chips) {
                auto* chip =
                    d::label(text, frame,
                             QStringLiteral("font-size: 11px; font-weight: 600; border: 1px solid "
                                            "rgba(128,128,128,0.5); border-radius: 8px; padding: 1px 6px;"));
                chip->setWordWrap(false);
                chip->setProperty("metaChip", true);
                chipRow->addWidget(chip);
            }
            chipRow->addStretch();
            column->addLayout(chipRow);
        }
        if (!obs.isEmpty()) column->addWidget(d::label(obs, frame));
        // In a narrow window the menu exists only inside an open card, so a closed card offers no
        // action.
        if (auto* menu = creditActionsMenu(e, frame)) column->addWidget(menu, 0, Qt::AlignRight);
    }
    return frame;
}

// Draws several movements as one row: a heading with the total and, while open, a line for each
// child. Whether it is open comes from the group's key in the state, so the choice outlives the
// redraw that replaces this widget.
QWidget* ClientAccountStatementScreen::groupWidget(const ClientStatementRow& row, QWidget* parent) {
    namespace d = client_account_statement_screen_detail;
    const auto& s = m_controller->state();
    const QString key = row.groupKey.value_or(QString());
    const bool expanded = s.expandedGroups.contains(key);
    // One movement speaks for the group: its date, origin and order fill the heading, while the
    // title, the total and the balance come from the row.
    const ClientAccountEntry rep = row.representative();
    const QString green = d::signColor(this, true);
    const QString red = d::signColor(this, false);
    auto* frame = new PressableCard([this, key] { m_controller->toggleGroup(key); }, parent);
    frame->setProperty("groupKey", key);
    // The keys open the group as a press does; its ring is drawn where its border is.
    const QString name = m_narrow ? QStringLiteral("groupCard") : QStringLiteral("groupRow");
    frame->setObjectName(name);
    frame->setStyleSheet(
        (m_narrow
             ? QStringLiteral("QFrame#groupCard { border: 1px solid rgba(128,128,128,0.45); border-radius: "
                              "10px; }")
             : QStringLiteral("QFrame#groupRow { border: 2px solid transparent; border-radius: 10px; }")) +
        focusRingRule(QStringLiteral("QFrame#") + name, palette().color(QPalette::Window), QColor(),
                      QString(), 10));
    auto* grid = new QHBoxLayout(frame);
    grid->setContentsMargins(10, 8, 10, 8);
    auto* lead = d::label(QStringLiteral("⇣"), frame,
                          QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(green));
    lead->setWordWrap(false);
    grid->addWidget(lead, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    grid->addLayout(column, 1);
    auto* head = new QHBoxLayout;
    head->addWidget(d::label(row.parentTitle(), frame, QStringLiteral("font-weight: 700;")), 1);
    // The sign is dropped because the words or the plus before the figure already say that it was
    // received.
    const QString total = m_narrow ? QStringLiteral("+ ") + fmt::money(std::abs(row.totalValor()))
                                   : QStringLiteral("Recebido: ") + fmt::money(std::abs(row.totalValor()));
    frame->takeKeys(row.parentTitle() + QStringLiteral(", ") + total);
    auto* value = d::label(total, frame, QStringLiteral("color: %1; font-weight: 800;").arg(green));
    value->setWordWrap(false);
    head->addWidget(value);
    head->addWidget(d::label(expanded ? QStringLiteral("▴") : QStringLiteral("▾"), frame));
    column->addLayout(head);
    auto* second = new QHBoxLayout;
    second->addWidget(
        d::label(m_narrow ? d::dateTimeText(rep.dataMovimento) : d::headerParts(rep, false), frame), 1);
    if (const auto after = row.saldoApos()) {
        auto* saldo =
            d::label((m_narrow ? QStringLiteral("Saldo ") : QStringLiteral("Saldo apos operacao: ")) +
                         fmt::money(*after),
                     frame);
        saldo->setWordWrap(false);
        second->addWidget(saldo);
    }
    column->addLayout(second);
    if (!m_narrow) {
        // An open group always says how to close it. Only a closed one tells whether it was
        // compensated, so the compensation sentence is not shown twice: in the open group it
        // introduces the lines below.
        const QString hint = expanded ? QStringLiteral("Toque para recolher o detalhe")
                             : row.temCompensacao()
                                 ? QStringLiteral("Este lançamento foi compensado automaticamente")
                                 : QStringLiteral("Toque para ver o detalhe");
        column->addWidget(d::label(hint, frame, QStringLiteral("color: %1;").arg(d::primaryColor(this))));
    }
    if (expanded) {
        const QString small = m_narrow ? QStringLiteral("font-size: 11px;") : QString();
        if (row.temCompensacao())
            column->addWidget(
                d::label(QStringLiteral("Este lançamento foi compensado automaticamente:"), frame, small));
        // A row without a child list gives an empty one, so the loop adds nothing.
        for (const auto& child : row.children.value_or(QList<ClientStatementGroupChild>{})) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(16, 0, 0, 0);
            line->addWidget(d::label(QStringLiteral("↳"), frame));
            auto* texts = new QVBoxLayout;
            auto* t = new QLabel(child.title, frame);
            t->setStyleSheet(small);
            texts->addWidget(t);
            if (!child.subtitle.isEmpty()) texts->addWidget(d::label(child.subtitle, frame, small));
            line->addLayout(texts, 1);
            // The remainder is what was left over for the client, in green with a plus; the other
            // lines were used up, in red with a minus. A receipt with children of 80 and a
            // remainder of 20 reads "- R$ 80,00" and "+ R$ 20,00".
            const QString amount =
                (child.isRemainder ? QStringLiteral("+ ") : QStringLiteral("- ")) + fmt::money(child.amount);
            auto* a = d::label(amount, frame,
                               QStringLiteral("color: %1; %2").arg(child.isRemainder ? green : red, small));
            a->setWordWrap(false);
            line->addWidget(a);
            // In a wide window a reversible payment of the group carries its own menu.
            if (!m_narrow && child.entry.podeEstornar && !child.entry.isEstornado())
                if (auto* menu = creditActionsMenu(child.entry, frame)) line->addWidget(menu);
            column->addLayout(line);
        }
        // The totals appear for a compensation or for a credit above the tolerance. The credit is
        // tested again below, so a rounding residue is not announced as "Crédito gerado".
        if (row.temCompensacao() || row.creditoGerado() > kClientCreditTolerance) {
            QString totals = QStringLiteral("Total compensado: ") + fmt::money(row.totalCompensado());
            if (row.creditoGerado() > kClientCreditTolerance)
                totals += QStringLiteral(" | Crédito gerado: ") + fmt::money(row.creditoGerado());
            column->addWidget(d::label(totals, frame, small + QStringLiteral("font-weight: 600;")));
        }
    }
    return frame;
}

// The right is checked on the press, so a user without it is told why nothing opens. The dialog
// receives the balance last read, not a new one.
void ClientAccountStatementScreen::newEntry() {
    if (!m_controller->canPostEntry()) {
        SnackBar::show(this, QStringLiteral("Sem permissão para lançamentos na conta corrente."));
        return;
    }
    QWidget* context = this;
    const ContactSummary client = m_controller->client();
    const double saldo = m_controller->state().saldo;
    spawn(this, showClientAccountEntryDialog(context, client, m_dataSource, saldo),
          [this](std::optional<double> result) {
              // No result means that the dialog ended without a posting, so nothing is said or
              // reloaded.
              if (!result) return;
              SnackBar::show(this, QStringLiteral("Lancamento registrado com sucesso."), 4000);
              // The order is deliberate: the statement is read again first, and the client list's
              // hook runs only after that load has finished.
              spawn(this, m_controller->load(), [this] {
                  // Held by the wait it starts, as the screen may change its hook meanwhile.
                  if (Reload reload = m_onClientsReload) spawn(this, reload(), [reload] {});
              });
          });
}

// Returns null when the user may not post, when the movement is reversed or when it has no action;
// each caller adds the button only if there is one.
QToolButton* ClientAccountStatementScreen::creditActionsMenu(const ClientAccountEntry& entry,
                                                             QWidget* parent) {
    if (!m_controller->canPostEntry() || !ClientStatementRules::hasActions(entry)) return nullptr;
    const QList<CreditAction> actions =
        ClientStatementRules::creditActions(entry, m_controller->state().allEntries);
    if (actions.isEmpty()) return nullptr;
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("creditActions"));
    // Every menu button has the same object name, so this id lets renderRows return the focus to
    // the right one after a redraw.
    button->setProperty("entryId", entry.id);
    button->setAccessibleName(QStringLiteral("Ações"));
    setButtonAppIcon(button, AppIcon::moreVert, QStringLiteral("Ações"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    // The three-dot icon already stands for a menu, so the small arrow that Qt draws beside it is
    // removed.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The button is made the parent because setMenu does not take ownership; this way the menu
    // goes when the row is replaced.
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("creditActionsEntries"));
    for (const CreditAction& action : actions) {
        QAction* item = menu->addAction(action.label);
        item->setData(action.value);
        item->setEnabled(action.enabled);
        const QString value = action.value;
        // The entry is captured by copy: the row and the controller's list may both be replaced
        // before an item is chosen.
        connect(item, &QAction::triggered, this, [this, value, entry] { runCreditAction(value, entry); });
    }
    button->setMenu(menu);
    return button;
}

void ClientAccountStatementScreen::runCreditAction(const QString& value, const ClientAccountEntry& entry) {
    // The menu is shown only to allowed users; the right may have changed since.
    if (!m_controller->canPostEntry()) {
        SnackBar::show(this, QStringLiteral("Sem permissão para lançamentos na conta corrente."), 4000);
        return;
    }
    // At most one of these holds, and an unknown value does nothing. The texts must stay equal to
    // those that creditActions gives.
    if (value == QLatin1String("estornar")) estornarEntry(entry);
    if (value == QLatin1String("abate")) abateCreditEntry(entry);
    if (value == QLatin1String("delete")) deleteCreditEntry(entry);
}

namespace client_account_statement_screen_detail {

// "Estornar lançamento": the reason, or none when the user gave up.
OwnedTask<std::optional<QString>> askEstornoMotivo(QWidget* context, QString question) {
    // A guarded pointer, as the dialog may be destroyed with its owner while the coroutine waits;
    // it then becomes null instead of dangling.
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->setObjectName(QStringLiteral("estornoDialog"));
    dialog->setWindowTitle(QStringLiteral("Estornar lançamento"));
    dialog->setModal(true);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Estornar lançamento"), dialog);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(17);
    title->setFont(tf);
    layout->addWidget(title);
    auto* text = new QLabel(question, dialog);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("estornoQuestion"));
    layout->addWidget(text);
    layout->addWidget(new QLabel(QStringLiteral("Motivo (obrigatório)"), dialog));
    auto* motivo = new QPlainTextEdit(dialog);
    motivo->setObjectName(QStringLiteral("estornoMotivo"));
    motivo->setAccessibleName(QStringLiteral("Motivo (obrigatório)"));
    // Without this, Tab would be typed into the reason and the keyboard could not move on to the
    // buttons.
    motivo->setTabChangesFocus(true);
    const int line = motivo->fontMetrics().lineSpacing();
    motivo->setFixedHeight(line * 2 + 14);  // at most two lines in view
    layout->addWidget(motivo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
    cancel->setObjectName(QStringLiteral("estornoCancel"));
    // Neither button takes Enter by default, so a reversal has to be confirmed on its own button.
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(QStringLiteral("Estornar"), dialog);
    confirm->setObjectName(QStringLiteral("estornoConfirm"));
    confirm->setProperty("vkButton", QStringLiteral("danger"));
    confirm->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->resize(460, dialog->sizeHint().height());
    // open() returns at once and needs no nested event loop; the coroutine waits below for the end
    // of the dialog.
    dialog->open();
    motivo->setFocus(Qt::OtherFocusReason);
    QDialog* raw = dialog.data();
    const bool accepted = co_await awaitDialogFinished(raw);
    std::optional<QString> result;
    // The reason field is a child of the dialog and dies with it, so the text is read only while
    // the dialog still exists. If it is gone, the answer is none, as if the user had given up.
    if (dialog) {
        // An accepted but blank reason comes back as an empty text, not as none. The caller relies
        // on the difference: one asks for a reason, the other stays silent.
        if (accepted) result = motivo->toPlainText().trimmed();
        dialog->deleteLater();
    }
    co_return result;
}

// Carries the typed fields out of the dialog, so that nothing reads its widgets after it has been
// released.
struct AbateInput {
    // Text that cannot be read as a number becomes 0, which abateCreditEntry refuses together with
    // zero and negative amounts.
    double valor = 0.0;
    std::optional<QString> pedido;
    std::optional<QString> observacao;
};

// A field of the abatement, named as its caption reads.
QLineEdit* abateField(const QString& name, const QString& caption, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(caption);
    return field;
}

// An optional field left blank is passed on as absent instead of as an empty text: "  12 " gives
// "12" and "   " gives none.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// "Abater operação de crédito": what the user typed, or none when the user gave up.
OwnedTask<std::optional<AbateInput>> askAbatimento(QWidget* context, double restante) {
    // Guarded for the same reason as in the reversal dialog: the wait below may outlive the
    // dialog.
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->setObjectName(QStringLiteral("abateDialog"));
    dialog->setWindowTitle(QStringLiteral("Abater operação de crédito"));
    dialog->setModal(true);
    dialog->setFixedWidth(420);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Abater operação de crédito"), dialog);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(17);
    title->setFont(tf);
    layout->addWidget(title);
    auto* rest = new QLabel(QStringLiteral("Restante: ") + fmt::money(restante), dialog);
    rest->setObjectName(QStringLiteral("abateRestante"));
    QFont rf = rest->font();
    rf.setBold(true);
    rest->setFont(rf);
    layout->addWidget(rest);
    layout->addWidget(new QLabel(QStringLiteral("Valor do abatimento"), dialog));
    auto* valorRow = new QHBoxLayout;
    valorRow->addWidget(new QLabel(QStringLiteral("R$ "), dialog));
    QLineEdit* valor =
        abateField(QStringLiteral("abateValor"), QStringLiteral("Valor do abatimento"), dialog);
    valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Starts with the whole remainder, so settling the operation in full needs no typing. The text
    // is selected once the dialog is open, so a typed amount replaces it.
    valor->setText(num::editableMoney(restante));
    valorRow->addWidget(valor, 1);
    layout->addLayout(valorRow);
    layout->addWidget(new QLabel(QStringLiteral("Nº pedido de compra (opcional)"), dialog));
    QLineEdit* pedido =
        abateField(QStringLiteral("abatePedido"), QStringLiteral("Nº pedido de compra (opcional)"), dialog);
    layout->addWidget(pedido);
    layout->addWidget(new QLabel(QStringLiteral("Observação (opcional)"), dialog));
    QLineEdit* obs =
        abateField(QStringLiteral("abateObservacao"), QStringLiteral("Observação (opcional)"), dialog);
    layout->addWidget(obs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
    cancel->setObjectName(QStringLiteral("abateCancel"));
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(QStringLiteral("Registrar abatimento"), dialog);
    confirm->setObjectName(QStringLiteral("abateConfirm"));
    confirm->setProperty("vkButton", QStringLiteral("primary"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(valor, &QLineEdit::returnPressed, pedido, [pedido] { pedido->setFocus(); });
    QObject::connect(pedido, &QLineEdit::returnPressed, obs, [obs] { obs->setFocus(); });
    QObject::connect(obs, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    dialog->open();
    valor->setFocus(Qt::OtherFocusReason);
    valor->selectAll();
    QDialog* raw = dialog.data();
    const bool accepted = co_await awaitDialogFinished(raw);
    std::optional<AbateInput> result;
    // The three fields belong to the dialog, so they are read only if it survived the wait, and
    // before it is released.
    if (dialog) {
        if (accepted) {
            // Read as Brazilians type it: "1.500" is fifteen hundred, "1.500,25" too.
            result = AbateInput{num::readTyped(valor->text()).value_or(0.0), trimmedOrNone(pedido->text()),
                                trimmedOrNone(obs->text())};
        }
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace client_account_statement_screen_detail

void ClientAccountStatementScreen::estornarEntry(const ClientAccountEntry& entry) {
    namespace d = client_account_statement_screen_detail;
    // Silent while another reversal or deletion, or a load, is under way: the entry in hand may be
    // about to change.
    if (m_busy || m_controller->state().loading) return;
    // Tested before podeEstornar so that a movement already reversed gets its own message and not
    // the general refusal.
    if (entry.isEstornado()) {
        SnackBar::show(this, QStringLiteral("Este lançamento já está estornado."), 4000);
        return;
    }
    if (!entry.podeEstornar) {
        SnackBar::show(this, QStringLiteral("Este lançamento não pode ser estornado."), 4000);
        return;
    }
    // Reads, for a barter of 200, "Estornar Permuta de R$ 200,00?", then an empty line and the
    // warning for that kind. The amount is shown without its sign.
    const QString question = QStringLiteral("Estornar ") +
                             ClientStatementRules::contaCorrenteTipoLabel(entry.tipoMovimento) +
                             QStringLiteral(" de ") + fmt::money(std::abs(entry.valor)) +
                             QStringLiteral("?\n\n") + ClientStatementRules::estornoAviso(entry);
    QWidget* context = this;
    spawn(this, d::askEstornoMotivo(context, question),
          [this, id = entry.id](const std::optional<QString>& motivo) {
              // None means that the user gave up, and nothing is said; an empty text means that
              // the reason is missing, and it is asked for.
              if (!motivo) return;
              if (motivo->isEmpty()) {
                  SnackBar::show(this, QStringLiteral("Informe o motivo do estorno."), 4000);
                  return;
              }
              sendEstorno(id, *motivo);
          });
}

void ClientAccountStatementScreen::sendEstorno(qint64 entryId, const QString& motivo) {
    namespace d = client_account_statement_screen_detail;
    // Raised before the request starts, so no second reversal or deletion gets past its guard.
    // Every way out has to lower it: endBusy after an answer, endBusyOnFailure after an exception.
    m_busy = true;
    const QString key = m_controller->client().clientKey();
    spawn(
        this, m_dataSource.estornarClientAccountEntry(key, entryId, motivo),
        [this](const ClientAccountReversal& outcome) {
            // A refusal is an answer, not an exception: its own text is shown when it has one, and
            // a general sentence when it does not.
            if (outcome.done)
                SnackBar::show(this, QStringLiteral("Estorno registrado (histórico preservado)."), 4000);
            else
                SnackBar::show(
                    this, outcome.refusal.isEmpty() ? QStringLiteral("Falha ao estornar.") : outcome.refusal,
                    4000);
            // Only a reversal that was done changes the account, so a refusal frees the screen
            // without a reload.
            endBusy(outcome.done);
        },
        endBusyOnFailure());
}

// Ends a reversal or a deletion. When the account changed, the flag stays up until the new
// movements are in, so the next action is not decided on the old rows.
void ClientAccountStatementScreen::endBusy(bool reload) {
    if (!reload) {
        m_busy = false;
        return;
    }
    spawn(
        this, m_controller->load(), [this] { m_busy = false; }, endBusyOnFailure());
}

// One handler serves the requests and the reload after them, so the screen does not stay locked
// when any of them throws.
std::function<void(std::exception_ptr)> ClientAccountStatementScreen::endBusyOnFailure() {
    return [this](const std::exception_ptr& error) {
        // The flag is lowered before the report, so the screen is usable again whatever the report
        // does.
        m_busy = false;
        reportUnhandledError(error);
    };
}

void ClientAccountStatementScreen::abateCreditEntry(const ClientAccountEntry& entry) {
    namespace d = client_account_statement_screen_detail;
    // Computed from all the movements, since abatements that count against this operation may be
    // hidden by the present filter.
    const double restante = clientCreditRemainingAmount(m_controller->state().allEntries, entry);
    // The negated form also stops a NaN remainder, which a test for "zero or less" would let
    // through.
    if (!(restante > 0)) {
        SnackBar::show(this, QStringLiteral("Esta operação já está quitada."), 4000);
        return;
    }
    QWidget* context = this;
    spawn(this, d::askAbatimento(context, restante),
          [this, id = entry.id](const std::optional<d::AbateInput>& input) {
              if (!input) return;
              if (!(input->valor > 0)) {
                  SnackBar::show(this, QStringLiteral("Informe um valor válido."), 4000);
                  return;
              }
              // No bound against the remainder: the server judges.
              const QString key = m_controller->client().clientKey();
              spawn(this,
                    m_dataSource.abateClientAccountEntry(key, id, input->observacao, input->pedido,
                                                         input->valor),
                    [this](const std::optional<JsonObject>& answer) {
                        // An absent answer means that the abatement was not registered; the
                        // statement is then left as it is, with no reload.
                        if (!answer) {
                            SnackBar::show(this, QStringLiteral("Falha ao registrar abatimento."), 4000);
                            return;
                        }
                        SnackBar::show(this, QStringLiteral("Abatimento registrado."), 4000);
                        // The balance, the remainder and the cycles all derive from the movement
                        // list, so it is read again instead of being corrected here.
                        spawn(this, m_controller->load());
                    });
          });
}

void ClientAccountStatementScreen::deleteCreditEntry(const ClientAccountEntry& entry) {
    if (m_busy || m_controller->state().loading) return;
    // Checked again although the menu disables the item when deletion is not possible: the menu
    // was built with an earlier drawing, and this test uses the movements held now.
    if (const auto refusal = ClientStatementRules::deleteRefusal(entry, m_controller->state().allEntries)) {
        SnackBar::show(this, *refusal, 4000);
        return;
    }
    QWidget* context = this;
    const QString message = QStringLiteral("Excluir ") +
                            ClientStatementRules::contaCorrenteTipoLabel(entry.tipoMovimento) +
                            QStringLiteral(" de ") + fmt::money(std::abs(entry.valor)) + QLatin1Char('?');
    spawn(this,
          showConfirmActionDialog(context, QStringLiteral("Excluir operação de crédito"), message,
                                  QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true),
          [this, id = entry.id](bool confirmed) {
              if (!confirmed) return;
              // Raised only after the confirmation, so a cancelled question leaves nothing to
              // undo.
              m_busy = true;
              const QString key = m_controller->client().clientKey();
              spawn(
                  this, m_dataSource.deleteClientAccountEntry(key, id),
                  [this](std::optional<double> saldo) {
                      // The returned balance serves only as the sign of success. Its value is not
                      // shown from here, as the reload in endBusy brings the new one.
                      if (saldo)
                          SnackBar::show(this, QStringLiteral("Movimento excluído."), 4000);
                      else
                          SnackBar::show(this, QStringLiteral("Falha ao excluir movimento."), 4000);
                      endBusy(saldo.has_value());
                  },
                  endBusyOnFailure());
          });
}

// Asks for the start and then for the end, and applies the range only when both were given; giving
// up at either step leaves the present filter in force.
void ClientAccountStatementScreen::pickCustomRange() {
    renderFilters();  // a cancelled pick leaves the chips as they were
    const auto& f = m_controller->state().filters;
    const QDate first(2020, 1, 1);
    // The latest day offered is the one 24 hours from now, normally tomorrow.
    const QDate last = Clock::instance().now().addSecs(24 * 3600).date();
    const QDate today = Clock::instance().now().date();
    // An earlier range is offered again only if it has both ends; otherwise the first calendar
    // opens on today.
    const QDate initialStart = f.customStart && f.customEnd ? f.customStart->date() : today;
    QWidget* context = this;
    spawn(this, pickDate(context, initialStart, first, last), [this, last](std::optional<QDate> start) {
        if (!start) return;
        // Read anew, because the filter may have changed while the first calendar was open.
        const auto& f = m_controller->state().filters;
        const QDate initialEnd = f.customStart && f.customEnd ? f.customEnd->date() : *start;
        // The end calendar never opens before the new start. With an earlier range of 1 to 10
        // March and a new start of 15 March, it opens on the 15th.
        const QDate endInitial = initialEnd < *start ? *start : initialEnd;
        // The chosen start is also the earliest day offered here, so the range cannot come out
        // reversed.
        spawn(this, pickDate(this, endInitial, *start, last), [this, a = *start](std::optional<QDate> end) {
            if (end) spawn(this, m_controller->setCustomRange(a, *end));
        });
    });
}

void ClientAccountStatementScreen::gerarPdf() {
    if (m_generatingPdf || m_controller->state().loading) return;
    // Stays set from here until the preview's task has ended, not just until the bytes are ready,
    // so a second request is ignored meanwhile.
    m_generatingPdf = true;
    // Redraws the filters at once to disable the button; the state did not change, so no signal
    // would do it.
    renderFilters();
    const auto& s = m_controller->state();
    ClientAccountStatementPdfInput input;
    input.cycles = m_controller->visibleCycles();
    input.clientName = m_controller->client().nome;
    input.filterDescription = m_controller->filterDescription();
    input.issuedAt = Clock::instance().now();
    // The document gets both lists: the movements that pass the filter and, next to it, the
    // complete set.
    input.movements = s.entries;
    input.allMovements = s.allEntries;
    input.balance = s.saldo;
    const QString title = QStringLiteral("Extrato - ") + input.clientName;
    spawn(
        this, buildClientAccountStatementPdf(input),
        [this, title](const QByteArray& pdf) { previewPdf(pdf, title); }, endPdfOnFailure());
}

void ClientAccountStatementScreen::previewPdf(const QByteArray& pdf, const QString& title) {
    spawn(
        this, showPdfPreview(this, pdf, title), [this] { endPdf(false); }, endPdfOnFailure());
}

// The way out that lowers the flag and enables the button again, used after a finished preview as
// well as after a reported failure.
void ClientAccountStatementScreen::endPdf(bool failed) {
    if (failed) SnackBar::show(this, QStringLiteral("Falha ao gerar o PDF do extrato."), 4000);
    m_generatingPdf = false;
    renderFilters();
}

// A failure of the build or of the preview is said; anything else is not the screen's to say.
std::function<void(std::exception_ptr)> ClientAccountStatementScreen::endPdfOnFailure() {
    // An exception_ptr does not reveal its type, so it is thrown again here to sort it:
    // std::exception and its subclasses bring the message on the screen, and anything else goes to
    // the general report.
    return [this](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception&) {
            endPdf(true);
        } catch (...) {
            reportUnhandledError(std::current_exception());
        }
    };
}

}  // namespace vk
