/*
 * Reads where a material's stock came from and shows it in a modal dialog with one card per
 * purchase entry and an optional PDF export. showTraceOriginDialog drives it: it keeps a waiting
 * notice open during the read, turns the answer into an InventoryTraceOrigin and opens the dialog
 * on it. The dialog is built whole in its constructor from that fixed trace and reads no data
 * itself. Its export button only emits exportRequested, which the flow connects to
 * exportTraceOriginPdf with a copy of the trace.
 */
#include "presentation/features/inventory/view/inventory_trace_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/utils/inventory_trace_pdf.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/pdf_preview_screen.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace inventory_trace_dialog_detail {

// Marks what is still in stock: the remaining quantity and the share bar. The explanation text in
// the dialog calls this value the blue one, so the two have to change together.
const QColor kBlue(0xFF4FACFE);

// The style is copied before the pixel size is overridden, so the caller's style keeps its own
// size for other labels.
QLabel* styled(const QString& text, const FinanceTextStyle& style, QWidget* parent,
               std::optional<int> pixelSize = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    FinanceTextStyle s = style;
    if (pixelSize) s.font.setPixelSize(*pixelSize);
    applyFinanceTextStyle(label, s);
    return label;
}

QFrame* divider(const QColor& colour, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name(QColor::HexArgb)));
    return line;
}

// The modal "Rastreando origem do estoque..." notice, owned by the flow that opened it; only the
// read it waits for closes it.
BusyNotice* openWaiting(QWidget* context) {
    auto* dialog =
        new BusyNotice(context ? context->window() : nullptr, QStringLiteral("inventoryTraceWaiting"),
                       QStringLiteral("Rastreando origem do estoque..."));
    // The notice's parent is the window, which does not lead back to the widget that asked, so
    // that widget is passed on its own.
    closeWithOwner(dialog, context);
    dialog->open();
    return dialog;
}

}  // namespace inventory_trace_dialog_detail

InventoryTraceOriginDialog::InventoryTraceOriginDialog(InventoryTraceOrigin trace, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_trace(std::move(trace)) {
    closeWithOwner(this, parent);
    namespace d = inventory_trace_dialog_detail;
    setObjectName(QStringLiteral("inventoryTraceDialog"));
    setWindowTitle(QStringLiteral("Origem do estoque"));
    setModal(true);
    const QWidget* window = parentWidget();
    const QSize area = window ? window->size() : QSize(1366, 768);
    // Without a parent window the dialog is sized as if on 1366 by 768: 0.94 of the width gives
    // 1284 and 0.88 of the height gives 675, both cut down to whole pixels.
    resize(int(area.width() * 0.94), int(area.height() * 0.88));
    const FinancePalette palette = financePaletteOf(parent ? parent : this);

    auto* background = new FinanceScreenBackground(nullptr, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* content = new QWidget(background);
    background->setChild(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 14, 14, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* eye = new QLabel(content);
    eye->setPixmap(appIconPixmap(AppIcon::visibility, palette.text, 24, devicePixelRatioF()));
    header->addWidget(eye);
    header->addWidget(
        d::styled(QStringLiteral("Origem do estoque"), FinanceDashboardTheme::tituloSecao(this), content), 1);
    m_closeIcon = new QToolButton(content);
    m_closeIcon->setObjectName(QStringLiteral("traceCloseIcon"));
    m_closeIcon->setAutoRaise(true);
    setButtonAppIcon(m_closeIcon, AppIcon::close, QStringLiteral("Fechar"));
    header->addWidget(m_closeIcon);
    column->addLayout(header);
    column->addWidget(d::divider(palette.border, content));

    auto* scroll = new PageScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget(scroll);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 6, 0);
    rows->setSpacing(10);
    QLabel* material = d::styled(m_trace.material, FinanceDashboardTheme::tituloSecao(this), body, 24);
    material->setObjectName(QStringLiteral("traceMaterial"));
    rows->addWidget(material);
    if (!m_trace.item.code.trimmed().isEmpty())
        rows->addWidget(d::styled(QStringLiteral("Código: ") + m_trace.item.code,
                                  FinanceDashboardTheme::subtituloSecao(this), body));

    // width() already holds the size set by resize above, so this line must stay after it. The
    // cards turn compact when the dialog is under 580 pixels wide: a 600 pixel window gives 564,
    // and 564 - 60 = 504 is below 520, so they are 96 high instead of 110. The choice is made once
    // and does not follow later resizing.
    const bool compact = width() - 60 < 520;
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    FinanceGradientKpiCard::Options stock;
    stock.title = QStringLiteral("Estoque atual");
    stock.value = m_trace.quantity(m_trace.currentStock);
    stock.gradient = {QColor(0xFF38F9D7), QColor(0xFF11998E)};
    stock.icon = QStringLiteral("inventory_2");
    stock.height = compact ? 96 : 110;
    stock.compact = compact;
    // Copied after height and compact are in place, so both cards keep the same size; only title,
    // value, gradient and icon are replaced.
    FinanceGradientKpiCard::Options identified = stock;
    identified.title = QStringLiteral("Total identificado");
    identified.value = m_trace.quantity(m_trace.totalIdentified);
    identified.gradient = {QColor(0xFF667EEA), QColor(0xFF764BA2)};
    identified.icon = QStringLiteral("checklist");
    auto* stockCard = new FinanceGradientKpiCard(stock, body);
    stockCard->setObjectName(QStringLiteral("traceStockCard"));
    auto* identifiedCard = new FinanceGradientKpiCard(identified, body);
    identifiedCard->setObjectName(QStringLiteral("traceIdentifiedCard"));
    cards->addWidget(stockCard, 1);
    cards->addWidget(identifiedCard, 1);
    rows->addLayout(cards);

    const QColor error = VarkenDialog::errorColor();
    if (m_trace.traceable) {
        rows->addWidget(d::styled(
            QStringLiteral(
                "As entradas mais antigas são consumidas primeiro nas saídas (FIFO). O valor em azul é o "
                "saldo que ainda está no estoque; \"Comprado\" é a quantidade da entrada original."),
            FinanceDashboardTheme::subtituloSecao(this), body));
        if (const std::optional<QString> warning = m_trace.warning()) {
            QLabel* w = financeLabel(*warning, error, 14, QFont::DemiBold, body);
            w->setObjectName(QStringLiteral("traceWarning"));
            w->setWordWrap(true);
            rows->addWidget(w);
        }
    } else {
        QLabel* w = financeLabel(QStringLiteral("Sem rastreio: estoque zerado ou negativo."), error, 14,
                                 QFont::DemiBold, body);
        w->setObjectName(QStringLiteral("traceNotTraceable"));
        w->setWordWrap(true);
        rows->addWidget(w);
    }

    auto* panelBody = new QWidget;
    auto* panelColumn = new QVBoxLayout(panelBody);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(8);
    panelColumn->addWidget(d::styled(QStringLiteral("Fornecedores e compras rastreadas"),
                                     FinanceDashboardTheme::tituloSecao(this), panelBody, 17));
    QLabel* summary =
        d::styled(m_trace.summaryLine(), FinanceDashboardTheme::subtituloSecao(this), panelBody);
    summary->setObjectName(QStringLiteral("traceSummary"));
    panelColumn->addWidget(summary);
    const QList<InventoryTraceOriginRow> origins = m_trace.rows();
    // Three outcomes: no trace at all, a trace without entries, or one card per entry. The first
    // is tested first, so rows are ignored for a material that cannot be traced.
    if (!m_trace.traceable) {
        panelColumn->addWidget(
            financeLabel(QStringLiteral("Não há origem para rastrear com estoque atual ≤ 0."),
                         palette.textSecondary, 14, QFont::Normal, panelBody));
    } else if (origins.isEmpty()) {
        QLabel* none =
            financeLabel(QStringLiteral("Nenhuma entrada com saldo foi encontrada para este material."),
                         palette.textSecondary, 14, QFont::Normal, panelBody);
        none->setObjectName(QStringLiteral("traceNoRows"));
        panelColumn->addWidget(none);
    } else {
        // One denominator for all cards, so their shares are parts of the same total.
        const double denominator = m_trace.shareDenominator();
        for (const InventoryTraceOriginRow& row : origins) {
            QWidget* card = buildTraceOrigemRow(row, denominator);
            m_cards.append(card);
            panelColumn->addWidget(card);
        }
    }
    rows->addWidget(new FinanceDarkPanel(panelBody, QMargins(16, 14, 16, 14), body));
    rows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    column->addWidget(d::divider(palette.border, content));
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    // The same condition under which cards were built. Otherwise m_export stays null, so users of
    // exportButton() have to test it.
    if (m_trace.traceable && !origins.isEmpty()) {
        m_export = new QPushButton(QStringLiteral("Exportar PDF"), content);
        m_export->setObjectName(QStringLiteral("traceExportPdf"));
        m_export->setProperty("vkVariant", QStringLiteral("tonal"));
        m_export->setIcon(appIcon(AppIcon::pdf, palette.text, 18));
        m_export->setAutoDefault(false);
        footer->addWidget(m_export);
        connect(m_export, &QPushButton::clicked, this, &InventoryTraceOriginDialog::exportRequested);
    }
    m_close = new QPushButton(QStringLiteral("Fechar"), content);
    m_close->setObjectName(QStringLiteral("traceClose"));
    m_close->setAutoDefault(false);
    footer->addWidget(m_close);
    column->addLayout(footer);
    connect(m_closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    m_close->setFocus(Qt::OtherFocusReason);
}

// Builds the card of one purchase entry from top to bottom: name, payment, quantities beside the
// remaining balance, share bar, then contact and order details. Optional lines without a value are
// left out rather than shown blank. The card has no parent yet; the caller's layout gives it one.
QWidget* InventoryTraceOriginDialog::buildTraceOrigemRow(const InventoryTraceOriginRow& row,
                                                         double denominator) {
    namespace d = inventory_trace_dialog_detail;
    const FinancePalette palette = financePaletteOf(this);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("traceOriginCard"));
    // The id selector keeps the border on the card alone. QLabel derives from QFrame, so a plain
    // QFrame rule would draw a box round each text as well.
    card->setStyleSheet(
        QStringLiteral(
            "QFrame#traceOriginCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(palette.background.name(QColor::HexArgb), palette.border.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    const auto secondary = [&](const QString& text, int size = 13) {
        QLabel* l = financeLabel(text, palette.textSecondary, size, QFont::Normal, card);
        l->setWordWrap(true);
        return l;
    };
    QLabel* name = financeLabel(row.displayName(), palette.text, 15, QFont::DemiBold, card);
    name->setObjectName(QStringLiteral("traceOriginName"));
    name->setWordWrap(true);
    column->addWidget(name);
    if (const std::optional<QString> payment = row.paymentLine()) column->addWidget(secondary(*payment));

    auto* quantities = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    // Amounts of zero or less get no line: an untouched entry of 10 shows what was bought and its
    // balance, but nothing about use.
    if (row.bought > 0)
        left->addWidget(secondary(QStringLiteral("Comprado: ") + m_trace.quantity(row.bought)));
    if (row.consumed > 0)
        left->addWidget(secondary(QStringLiteral("Utilizado nas saídas: ") + m_trace.quantity(row.consumed)));
    left->addStretch(1);
    quantities->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    QLabel* caption = secondary(QStringLiteral("Saldo no estoque"), 12);
    caption->setAlignment(Qt::AlignRight);
    QLabel* remaining = financeLabel(m_trace.quantity(row.remaining), d::kBlue, 15, QFont::Bold, card);
    remaining->setObjectName(QStringLiteral("traceOriginRemaining"));
    remaining->setAlignment(Qt::AlignRight);
    right->addWidget(caption);
    right->addWidget(remaining);
    quantities->addLayout(right);
    column->addLayout(quantities);

    // Remaining 30 of a denominator of 120 gives 0.25. A denominator of zero or less gives 0.0 for
    // both the bar and the percentage, which avoids a division by zero.
    const double share = denominator > 0 ? row.remaining / denominator : 0.0;
    auto* shareRow = new QHBoxLayout;
    auto* bar = new FinanceShareBar(share, d::kBlue, card);
    shareRow->addWidget(bar, 1);
    QLabel* percent = financeLabel(traceSharePercent(share), palette.text, 13, QFont::Medium, card);
    percent->setObjectName(QStringLiteral("traceOriginShare"));
    // The fixed width lets the bars of all cards end at the same place, whatever the number of
    // digits beside them.
    percent->setFixedWidth(52);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shareRow->addWidget(percent);
    column->addLayout(shareRow);

    if (!row.document.isEmpty()) column->addWidget(secondary(QStringLiteral("CPF/CNPJ: ") + row.document));
    if (!row.phone.isEmpty()) column->addWidget(secondary(QStringLiteral("Contato: ") + row.phone));
    if (!row.paymentMethod.isEmpty())
        column->addWidget(secondary(QStringLiteral("Forma de pagamento: ") + row.paymentMethod));
    if (const std::optional<QString> order = row.orderLine()) column->addWidget(secondary(*order, 12));
    return card;
}

// Takes the trace by value: the coroutine can be suspended in the preview while the dialog it came
// from goes away, and its own copy stays valid.
OwnedTask<void> exportTraceOriginPdf(QWidget* context, InventoryTraceOrigin trace) {
    // The dialog offers the export only with rows, but this function can be called without the
    // dialog and so makes its own check.
    const QList<InventoryTraceOriginRow> rows = trace.rows();
    if (rows.isEmpty()) {
        SnackBar::show(context, QStringLiteral("Não há entradas para exportar no PDF."), 4000);
        co_return;
    }
    PdfPreviewScreen::Options options;
    options.title = QStringLiteral("Rastreio — ") + trace.material;
    // The time is read here, when the export is asked for, not when the trace was loaded.
    options.build =
        inventoryTracePdfLayout(Clock::instance().now(), trace.item.code.trimmed(), trace.material, rows,
                                trace.unit, trace.currentStock, trace.totalIdentified);
    // A failure while the preview is shown ends here: the technical text goes to the log and the
    // user gets a general message. Exceptions not derived from std::exception pass through.
    try {
        co_await showPdfPreviewScreen(context, std::move(options));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("InventoryScreen: falha ao exportar PDF de rastreio: ") +
                                    QString::fromUtf8(e.what());
        SnackBar::show(context, QStringLiteral("Não foi possível gerar o PDF. Tente novamente."), 4000);
    }
}

namespace inventory_trace_dialog_detail {

// Closes the waiting box however the flow ends.
struct WaitingCloser {
    // A QPointer, since the notice is a child of the window and can be destroyed before the read
    // ends; the destructor then does nothing.
    QPointer<BusyNotice> dialog;
    ~WaitingCloser() {
        if (dialog) dialog->finish();
    }
};

}  // namespace inventory_trace_dialog_detail

// item is taken by value because it is needed again after the read resumes; screen is a reference
// and must stay alive for as long as the task runs.
OwnedTask<void> showTraceOriginDialog(InventoryScreen& screen, InventoryItem item) {
    namespace d = inventory_trace_dialog_detail;
    SalesLocalDataSource* ds = screen.dataSource();
    if (!ds) co_return;
    // Declared outside the block so that the answer outlives the waiting notice. It is filled
    // whenever the block is left normally, so the test below may dereference it; that test is then
    // on the read result itself.
    std::optional<ReadResult<JsonObject>> answer;
    {
        // The end of the block closes the notice before anything else opens. The closer is also
        // destroyed on an exception from the read, or when the suspended coroutine is destroyed.
        d::WaitingCloser waiting{d::openWaiting(&screen)};
        answer = co_await ds->fetchInventoryTraceOrigin(item.code, item.materialId);
    }
    // A trace that could not be read is no empty origin: the dialog does not open on it.
    if (!*answer) {
        SnackBar::show(&screen,
                       QStringLiteral("Não foi possível carregar o rastreio. Tente de novo em instantes."),
                       5000);
        co_return;
    }
    const InventoryTraceOrigin trace = InventoryTraceOrigin::fromAnswer(answer->value(), item);
    // The dialog is a child of the screen's window and can be deleted with it while this flow
    // waits, so it is watched through a QPointer.
    QPointer<InventoryTraceOriginDialog> dialog = new InventoryTraceOriginDialog(trace, &screen);
    InventoryTraceOriginDialog* raw = dialog.data();
    // The dialog is both sender and context, so the connection ends with it. The task is spawned
    // on the dialog too, and each click starts its own export.
    QObject::connect(raw, &InventoryTraceOriginDialog::exportRequested, raw,
                     [raw] { spawn(raw, exportTraceOriginPdf(raw, raw->trace())); });
    dialog->open();
    co_await awaitDialogFinished(raw);
    // Deleted later, not at once, because this can run inside the dialog's own finishing signal.
    if (dialog) dialog->deleteLater();
}

}  // namespace vk
