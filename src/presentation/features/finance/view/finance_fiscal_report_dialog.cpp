/*
 * Shows one day's fiscal purchases as a modal dialog of cards, one per group, and offers the same
 * groups as a PDF preview. mostrarDialogoRelatorioFiscal opens the dialog and waits until it
 * finishes. The constructor lays out the title, the scroll area and the buttons, then leaves the
 * cards to restyle, which builds them again from m_grupos after a style or palette change. The
 * save button hands the date and the groups to exportarRelatorioFiscalPdf, which works on its own
 * copies. Whether saving is allowed comes in as podeExportar and is settled once, at construction.
 */
#include "presentation/features/finance/view/finance_fiscal_report_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/css_color.h"
#include "core/time/clock.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/pdf_preview_screen.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vk {

namespace finance_fiscal_report_dialog_detail {

// The object name is what restyle searches for when it recolours the lines, so renaming it here
// alone would leave them in the old colour after a theme change.
QFrame* rule(const QColor& color, int height, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("financeFiscalRule"));
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssRgba(color)));
    return line;
}

// A label that wraps and fills its row.
QLabel* label(const QString& text, const QColor& color, int px, int weight, QWidget* parent) {
    QLabel* l = financeLabel(text, color, px, weight, parent);
    l->setWordWrap(true);
    // Names, documents and PIX keys can be selected with the mouse, so they can be copied from the
    // card.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The card's divider between orders: 16 pixels high with a 1-pixel line in the middle.
QWidget* orderDivider(const QColor& color, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedHeight(16);
    auto* column = new QVBoxLayout(box);
    // The margins and the line must add up to the fixed height: 7 above, 1 for the line and 8
    // below make 16.
    column->setContentsMargins(0, 7, 0, 8);
    column->addWidget(rule(color, 1, box));
    return box;
}

// Two decimals, as the yard reads weights on its scale tickets.
QString quantidadeCartao(double value) {
    return fmt::number(value, 2);
}

}  // namespace finance_fiscal_report_dialog_detail

// One text serves both the line beside the buttons and the disabled button's tooltip, so the two
// cannot drift apart.
QString FinanceFiscalReportDialog::refusalText() {
    return QStringLiteral("Sem permissão para exportar o relatório fiscal.");
}

// Builds one group's card from top to bottom: name, document, total, then a block for each entry
// in linhas. The context widget only supplies the palette. The colours are fixed into the labels
// here, so a card cannot follow a later theme change and restyle has to build a new one.
QWidget* FinanceFiscalReportDialog::buildFornecedorRelatorioFiscalCard(
    const FinanceFiscalFornecedorGrupo& grupo, QWidget* context) {
    namespace d = finance_fiscal_report_dialog_detail;
    const FinancePalette p = financePaletteOf(context);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* name = d::label(grupo.nome, p.text, 15, QFont::ExtraBold, body);
    name->setObjectName(QStringLiteral("financeFiscalCardName"));
    column->addWidget(name);
    // An empty document leaves out the whole row, so no bare "CPF/CNPJ:" prefix appears.
    if (!grupo.cpfCnpj.isEmpty())
        column->addWidget(
            d::label(QStringLiteral("CPF/CNPJ: ") + grupo.cpfCnpj, p.textSecondary, 12, QFont::Normal, body));
    QLabel* total = d::label(
        fmt::keepMoneyTogether(QStringLiteral("Total: ") + fmt::money(grupo.total()) + QStringLiteral(" · ") +
                               QString::number(grupo.quantidadePedidos()) + QStringLiteral(" pedido(s)")),
        p.accent, 13, QFont::DemiBold, body);
    total->setObjectName(QStringLiteral("financeFiscalCardTotal"));
    column->addWidget(total);
    for (const FinanceFiscalPedidoLinha& linha : grupo.linhas) {
        column->addWidget(d::label(QStringLiteral("Pedido(s) ") + linha.rotuloPedidos() +
                                       QStringLiteral(" · ") + linha.rotuloHoras(),
                                   p.text, 13, QFont::DemiBold, body));
        // Empty fields are skipped, while the payment method is listed regardless. An entry with a
        // PIX key but no document or contact therefore gives two rows, "Forma" and "PIX".
        QStringList details;
        if (!linha.cpfCnpj.isEmpty()) details << QStringLiteral("CPF/CNPJ: ") + linha.cpfCnpj;
        if (!linha.contato.isEmpty()) details << QStringLiteral("Contato: ") + linha.contato;
        details << QStringLiteral("Forma: ") + linha.formaPagamento;
        if (!linha.chavePix.isEmpty()) details << QStringLiteral("PIX: ") + linha.chavePix;
        for (const QString& detail : details)
            column->addWidget(d::label(detail, p.textSecondary, 12, QFont::Normal, body));
        column->addWidget(
            d::label(fmt::keepMoneyTogether(QStringLiteral("Total: ") + fmt::money(linha.total)), p.text, 12,
                     QFont::DemiBold, body));
        // An entry without items still shows its total above and says so here, so the gap does not
        // look like a loading failure.
        if (linha.itens.isEmpty()) {
            column->addWidget(
                d::label(QStringLiteral("Sem itens listados."), p.textSecondary, 12, QFont::Normal, body));
        } else {
            for (const FinanceFiscalItemLinha& item : linha.itens) {
                auto* row = new QHBoxLayout;
                row->setSpacing(12);
                QLabel* material = d::label(item.material, p.text, 12, QFont::Normal, body);
                material->setObjectName(QStringLiteral("financeFiscalItemMaterial"));
                // Made with financeLabel directly, so the wrapping that label() turns on is not
                // requested here. The material holds the row's only stretch: a long name takes the
                // spare width and wraps, and the amount stays at the right edge.
                QLabel* value =
                    financeLabel(fmt::keepMoneyTogether(d::quantidadeCartao(item.quantidade) +
                                                        QStringLiteral(" · ") + fmt::money(item.total)),
                                 p.textSecondary, 12, QFont::Normal, body);
                value->setObjectName(QStringLiteral("financeFiscalItemValue"));
                value->setAlignment(Qt::AlignRight | Qt::AlignTop);
                row->addWidget(material, 1, Qt::AlignTop);
                row->addWidget(value, 0, Qt::AlignTop);
                column->addLayout(row);
            }
        }
        // Added after every entry, the last one included, so each card ends with a divider.
        column->addWidget(d::orderDivider(p.border, body));
    }
    auto* card = new FinanceDarkPanel(body, QMargins(16, 12, 16, 12));
    card->setObjectName(QStringLiteral("financeFiscalCard"));
    return card;
}

FinanceFiscalReportDialog::FinanceFiscalReportDialog(QDateTime dataRelatorio,
                                                     QList<FinanceFiscalFornecedorGrupo> grupos,
                                                     bool podeExportar, QWidget* parent)
    : QDialog(parent), m_dataRelatorio(std::move(dataRelatorio)), m_grupos(std::move(grupos)) {
    namespace d = finance_fiscal_report_dialog_detail;
    setObjectName(QStringLiteral("financeFiscalReportDialog"));
    setWindowTitle(QStringLiteral("Relatório Fiscal — Compras de Hoje"));
    setModal(true);
    // Summed from the groups' own totals, so the subtitle agrees with the cards: groups of 100 and
    // 250 give 350.
    for (const FinanceFiscalFornecedorGrupo& g : m_grupos) m_total += g.total();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("Relatório Fiscal — Compras de Hoje"), content);
    m_title->setObjectName(QStringLiteral("financeFiscalTitle"));
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_closeIcon = new QToolButton(content);
    m_closeIcon->setObjectName(QStringLiteral("financeFiscalCloseIcon"));
    m_closeIcon->setAutoRaise(true);
    setButtonAppIcon(m_closeIcon, AppIcon::close, QStringLiteral("Fechar"));
    connect(m_closeIcon, &QToolButton::clicked, this, &QDialog::accept);
    titleRow->addWidget(m_closeIcon, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    m_subtitle = new QLabel(content);
    m_subtitle->setObjectName(QStringLiteral("financeFiscalSubtitle"));
    m_subtitle->setWordWrap(true);
    // The count is the number of groups, and so of cards, not of orders: two groups with three
    // orders each read "2 pagamento(s)".
    m_subtitle->setText(fmt::keepMoneyTogether(
        fmt::date(m_dataRelatorio.date()) + QStringLiteral(" · ") + QString::number(m_grupos.size()) +
        QStringLiteral(" pagamento(s) · Total ") + fmt::money(m_total)));
    column->addWidget(m_subtitle);
    const FinancePalette p = financePaletteOf(this);
    column->addWidget(d::rule(p.border, 1, content));

    m_scroll = new PageScrollArea(Qt::Vertical, content);
    m_scroll->setObjectName(QStringLiteral("financeFiscalCards"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The viewport must not paint its own background, or it would cover the screen background that
    // wraps the content.
    m_scroll->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(m_scroll->viewport(), QScroller::TouchGesture);
    column->addWidget(m_scroll, 1);
    column->addWidget(d::rule(p.border, 1, content));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_refusal = new QLabel(refusalText(), content);
    m_refusal->setObjectName(QStringLiteral("financeFiscalRefusal"));
    m_refusal->setWordWrap(true);
    m_refusal->setVisible(!podeExportar);
    actions->addWidget(m_refusal, 1);
    // A hidden label takes no room in the layout, so this stretch pushes the buttons right when
    // the refusal is not shown. When it is shown, its own stretch factor does that work.
    if (podeExportar) actions->addStretch(1);
    m_save = new QPushButton(QStringLiteral("Salvar PDF"), content);
    m_save->setObjectName(QStringLiteral("financeFiscalSavePdf"));
    m_save->setProperty("vkButton", QStringLiteral("tonal"));
    m_save->setEnabled(podeExportar);
    if (!podeExportar) m_save->setToolTip(refusalText());
    // The date and the groups are passed by value, so the export keeps its own copies while it is
    // suspended and does not read the dialog's members.
    connect(m_save, &QPushButton::clicked, this,
            [this] { spawn(this, exportarRelatorioFiscalPdf(this, m_dataRelatorio, m_grupos)); });
    actions->addWidget(m_save);
    m_close = new QPushButton(QStringLiteral("Fechar"), content);
    m_close->setObjectName(QStringLiteral("financeFiscalClose"));
    m_close->setProperty("vkButton", QStringLiteral("text"));
    // Both close controls end in accept, and mostrarDialogoRelatorioFiscal ignores the result, so
    // the ways of closing are not told apart.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(m_close);
    column->addLayout(actions);

    outer->addWidget(new FinanceScreenBackground(content, this));

    QSize room(1366, 768);
    if (parent && parent->window()) room = parent->window()->size();
    // Leaves 48 pixels of the parent window free, within 360 to 720 wide and 360 to 640 high. The
    // fallback 1366 by 768 gives 720 by 640; a 600 by 400 window gives 552 by 360, because 352 is
    // raised to the minimum.
    resize(std::min(720, std::max(360, room.width() - 48)), std::min(640, std::max(360, room.height() - 48)));
    // Builds the cards for the first time. It has to come after the widgets above exist, since
    // restyle uses them without null checks, and after the save button is enabled or disabled,
    // since its icon colour depends on that.
    restyle();
    // Enter saves the report where it may, else it closes it.
    (podeExportar ? m_save : m_close)->setDefault(true);
    (podeExportar ? m_save : m_close)->setFocus();
}

// Applies the current look to the fixed labels, icons and lines, then replaces the whole card
// list. It changes no report data, so it can run any number of times.
void FinanceFiscalReportDialog::restyle() {
    namespace d = finance_fiscal_report_dialog_detail;
    // Styling and swapping widgets can raise further style events; this flag, also tested in
    // changeEvent, stops a rebuild from starting inside another.
    if (m_restyling) return;
    m_restyling = true;
    const FinancePalette p = financePaletteOf(this);
    applyFinanceTextStyle(m_title, FinanceDashboardTheme::tituloSecao(this));
    applyFinanceTextStyle(m_subtitle, FinanceDashboardTheme::subtituloSecao(this));
    styleFinanceLabel(m_refusal, p.textSecondary, 12, QFont::Normal);
    setButtonAppIcon(m_closeIcon, AppIcon::close, QStringLiteral("Fechar"));
    m_save->setIcon(appIcon(AppIcon::pdf, m_save->isEnabled() ? p.accent : p.textSecondary, 18));
    // The search is recursive, so it also finds the dividers inside the cards on show; those are
    // replaced with their cards just below.
    for (QFrame* line : findChildren<QFrame*>(QStringLiteral("financeFiscalRule")))
        if (line->height() == 1)
            line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssRgba(p.border)));
    // The cards take the look's colours when they are built.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("financeFiscalCardList"));
    list->setAutoFillBackground(false);
    // The selector names this widget alone, so the transparent background does not cascade to the
    // cards and labels inside it.
    list->setStyleSheet(QStringLiteral("#financeFiscalCardList { background: transparent; }"));
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 4, 0);
    cards->setSpacing(8);
    for (const FinanceFiscalFornecedorGrupo& g : m_grupos)
        cards->addWidget(buildFornecedorRelatorioFiscalCard(g, this));
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    cards->addStretch(1);
    // The position must be read before setWidget, which deletes the previous list along with its
    // cards. It is then set on the new list, so that a theme change does not send the reader back
    // to the top.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll->setWidget(list);
    // Must be updated with every swap, because the previous list no longer exists.
    m_list = list;
    if (m_scroll->verticalScrollBar()) m_scroll->verticalScrollBar()->setValue(scrolled);
    m_restyling = false;
}

// A theme switch may arrive as a style change, a palette change or both, and each one rebuilds the
// cards. The m_scroll test skips events that come before there is a scroll area to fill.
void FinanceFiscalReportDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !m_restyling &&
        m_scroll)
        restyle();
}

OwnedTask<void> mostrarDialogoRelatorioFiscal(QWidget* context, QDateTime dataRelatorio,
                                              QList<FinanceFiscalFornecedorGrupo> grupos, bool podeExportar) {
    // The parent is the context's whole window rather than the context itself, and the constructor
    // sizes the dialog from it. A null context gives a dialog with no parent, sized from the
    // fallback.
    QPointer<FinanceFiscalReportDialog> dialog = new FinanceFiscalReportDialog(
        std::move(dataRelatorio), std::move(grupos), podeExportar, context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    // The dialog deletes itself when it closes, accept included, so callers must not keep a
    // pointer to it past the end of this task.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike exec, open returns at once without a nested event loop; the co_await below is what
    // holds the caller until the dialog finishes.
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
}

OwnedTask<void> exportarRelatorioFiscalPdf(QWidget* dialog, QDateTime dataRelatorio,
                                           QList<FinanceFiscalFornecedorGrupo> grupos) {
    // With no dialog on screen there is nothing to show the preview over, so the export ends
    // without a message.
    if (!dialog || !dialog->isVisible()) co_return;
    // The moment of export, kept apart from dataRelatorio: the title and file name carry the
    // report's day, while the layout receives both times.
    const QDateTime geradoEm = Clock::instance().now();
    PdfPreviewScreen::Options options;
    options.title = QStringLiteral("Relatório fiscal — ") + fmt::date(dataRelatorio.date());
    // Year, month and day in that order, zero-padded, make the files sort by day and keep slashes
    // out of the name.
    options.shareFileName = QStringLiteral("relatorio_fiscal_") +
                            dataRelatorio.date().toString(QStringLiteral("yyyy-MM-dd")) +
                            QStringLiteral(".pdf");
    options.build = financeFiscalReportPdfLayout(dataRelatorio, std::move(grupos), geradoEm);
    try {
        co_await showPdfPreviewScreen(dialog, std::move(options));
    } catch (...) {
        // The failure stops here: the detail goes to the log, the user gets a general message, and
        // the exception does not reach whoever started the task.
        qDebug().noquote() << QStringLiteral("FinanceDashboard: falha PDF relatório fiscal: ") +
                                  describeError(std::current_exception());
        if (dialog->isVisible())
            SnackBar::show(dialog, QStringLiteral("Não foi possível gerar o PDF. Tente novamente."), 4000);
    }
}

}  // namespace vk
