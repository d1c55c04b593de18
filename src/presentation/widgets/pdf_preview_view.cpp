/*
 * Shows a PDF made by a layout function and offers its page format, orientation, sharing and
 * printing. New options or a change in the bar lead to render, which starts the layout; its answer
 * ends in showPdf or showError, and these pick the page of the stack to show. A counter ties each
 * answer to its request, so only the latest one counts. The bytes are kept for sharing, while
 * printing calls the layout function again. The zoom is worked out apart from the layout, on
 * loading, on a resize and on a new page width.
 */
#include "presentation/widgets/pdf_preview_view.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "platform/program_module.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/qt_pdf/pdf_pages_module.h"
#include "utils/user_facing_error.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace {

// The pages on screen come from the PDF module, loaded with the first preview.
std::unique_ptr<PdfPages> pdfPages() {
    // One module object serves all previews. Without its table the result is null, and the rest of
    // the view has to work without pages.
    static ProgramModule module(QStringLiteral("pdf"));
    const PdfPagesModule* table = module.table<PdfPagesModule>();
    return table ? std::unique_ptr<PdfPages>(table->pages()) : nullptr;
}

const QString kNoPdfModule = QStringLiteral(
    "Visualização do PDF indisponível: o módulo de PDF do programa não foi encontrado. Reinstale o "
    "programa.");

}  // namespace

PdfPreviewView::PdfPreviewView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("pdfPreviewView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_stack = new QStackedWidget;
    m_pdf = pdfPages();
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("pdfPreviewStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMargin(24);
    // The first widget added is the current one, so the status is what shows until pages are
    // loaded.
    m_stack->addWidget(m_status);
    if (m_pdf) {
        m_pdf->widget()->setObjectName(QStringLiteral("pdfPreviewPages"));
        // The pages take the keys that scroll them: a stop named for what it shows, with the
        // ring a stop shows (its own sheet would hide the application's).
        m_pdf->widget()->setAccessibleName(QStringLiteral("Páginas do documento"));
        giveAccessibleRole(m_pdf->widget(), QAccessible::Document);
        // The transparent border holds the ring's place when there is no focus, so the pages do
        // not shift; shownPageWidth takes it off the width.
        m_pdf->widget()->setStyleSheet(
            QStringLiteral("#pdfPreviewPages { border: 2px solid transparent; }") +
            focusRingRule(QStringLiteral("#pdfPreviewPages"), themeOf(this).colors.surface));
        m_stack->addWidget(m_pdf->widget());
    }
    column->addWidget(m_stack, 1);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("pdfPreviewActions"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_formatBox = new QComboBox;
    m_formatBox->setObjectName(QStringLiteral("pdfPreviewPageFormat"));
    m_formatBox->setToolTip(QStringLiteral("Formato da página"));
    m_formatBox->setAccessibleName(QStringLiteral("Formato da página"));
    row->addWidget(m_formatBox);
    m_orientation = new QToolButton;
    m_orientation->setObjectName(QStringLiteral("pdfPreviewOrientation"));
    m_orientation->setCheckable(true);
    m_orientation->setText(QStringLiteral("Paisagem"));
    m_orientation->setToolTip(QStringLiteral("Alternar retrato / paisagem"));
    row->addWidget(m_orientation);
    row->addStretch(1);
    m_share = new QPushButton(QStringLiteral("Compartilhar"));
    m_share->setObjectName(QStringLiteral("pdfPreviewShare"));
    m_share->setToolTip(QStringLiteral("Salvar ou compartilhar o PDF"));
    row->addWidget(m_share);
    m_print = new QPushButton(QStringLiteral("Imprimir"));
    m_print->setObjectName(QStringLiteral("pdfPreviewPrint"));
    row->addWidget(m_print);
    column->addWidget(bar);

    // `activated` comes from the user only, so filling the box in applyOptions starts no layout.
    // Picking the same entry again starts none either.
    connect(m_formatBox, &QComboBox::activated, this, [this](int index) {
        if (index == m_formatIndex) return;
        m_formatIndex = index;
        render();
    });
    // `toggled` also comes when code changes the button, unlike the signal of the box above.
    connect(m_orientation, &QToolButton::toggled, this, [this](bool on) {
        if (on == m_landscape) return;
        m_landscape = on;
        render();
    });
    connect(m_print, &QPushButton::clicked, this, &PdfPreviewView::print);
    connect(m_share, &QPushButton::clicked, this, &PdfPreviewView::share);
    applyOptions();
}

// The pages (and their document) go before the widgets around them.
PdfPreviewView::~PdfPreviewView() = default;

QPdfDocument* PdfPreviewView::document() const {
    return m_pdf ? m_pdf->document() : nullptr;
}

QPdfView* PdfPreviewView::pagesView() const {
    return m_pdf ? m_pdf->view() : nullptr;
}

void PdfPreviewView::setOptions(Options options) {
    m_options = std::move(options);
    applyOptions();
}

// Changes only the scale of the pages already loaded, where setOptions would lay the document out
// again.
void PdfPreviewView::setPageWidth(std::optional<double> width) {
    m_options.pageWidth = width;
    updateZoom();
}

// The selection in the format box starts over from the initial format with each new set of
// options.
void PdfPreviewView::applyOptions() {
    m_formatBox->clear();
    m_formatIndex = -1;
    for (int i = 0; i < m_options.pageFormats.size(); ++i) {
        m_formatBox->addItem(m_options.pageFormats[i].first);
        // The first match wins when a format is listed twice. Without a match the index stays -1,
        // the box shows no choice and pageFormat uses the initial format.
        if (m_formatIndex < 0 && m_options.pageFormats[i].second == m_options.initialPageFormat)
            m_formatIndex = i;
    }
    m_formatBox->setCurrentIndex(m_formatIndex);
    m_formatBox->setVisible(m_options.canChangePageFormat && !m_options.pageFormats.isEmpty());
    m_orientation->setVisible(m_options.canChangeOrientation);
    if (!m_options.canChangeOrientation) {
        // The signal is held back because its handler would start a layout, and one follows at the
        // end of this method anyway.
        const QSignalBlocker block(m_orientation);
        m_orientation->setChecked(false);
        m_landscape = false;
    }
    m_print->setVisible(m_options.allowPrint);
    m_share->setVisible(m_options.allowShare);
    const QMargins& m = m_options.pageMargin;
    // The padding goes to the outer margins only. With page margins of 8 above and below and a
    // padding of 12, the outer ones are 20 and the last value is 16.
    if (m_pdf)
        m_pdf->setMargins(QMargins(m.left(), m.top() + m_options.listPadding, m.right(),
                                   m.bottom() + m_options.listPadding),
                          m.top() + m.bottom());
    render();
}

PdfPageFormat PdfPreviewView::pageFormat() const {
    PdfPageFormat format = m_formatIndex >= 0 && m_formatIndex < m_options.pageFormats.size()
                               ? m_options.pageFormats[m_formatIndex].second
                               : m_options.initialPageFormat;
    // Only an upright page is turned, 210 by 297 into 297 by 210; one that is already wide stays
    // as it is.
    if (m_landscape && format.width < format.height) {
        std::swap(format.width, format.height);
        // The braces build a whole new value before it is assigned, so no margin is read after
        // being overwritten.
        format = {format.width,       format.height,       format.marginTop,
                  format.marginRight, format.marginBottom, format.marginLeft};
    }
    return format;
}

int PdfPreviewView::pageCount() const {
    return m_pdf ? m_pdf->pageCount() : 0;
}

void PdfPreviewView::render() {
    // If request 4 answers after request 5 has begun, its number no longer matches and it is
    // dropped. The count also rises when there is no layout function, so an earlier layout cannot
    // replace the notice.
    const int generation = ++m_generation;
    m_ready = false;
    // The bytes of the last document are still held, and this flag keeps share from sending them
    // while the next is being made.
    m_built = false;
    m_error.clear();
    if (!m_options.build) {
        // Nothing to lay out (yet): the opener gives the document next, or it is the opener's
        // mistake, said rather than a blank page.
        m_status->setText(QStringLiteral("Nenhum documento para visualizar."));
        m_stack->setCurrentWidget(m_status);
        return;
    }
    m_status->setText(QStringLiteral("Gerando PDF..."));
    // Pages already loaded stay on screen until the new ones arrive, so a zoom step does not flash
    // the status text.
    if (!m_pdf || !m_pdf->ready()) m_stack->setCurrentWidget(m_status);
    spawn(
        this, m_options.build(pageFormat()),
        [this, generation](QByteArray bytes) {
            if (generation != m_generation) return;
            showPdf(std::move(bytes));
        },
        [this, generation](std::exception_ptr error) {
            if (generation != m_generation) return;
            showError(QStringLiteral("Erro ao gerar o PDF: ") +
                      userFacingError(error, QStringLiteral("falha ao montar o documento.")));
        });
}

void PdfPreviewView::showPdf(QByteArray bytes) {
    m_bytes = std::move(bytes);
    // Without the module the document is still there to print or share, only not shown.
    if (!m_pdf) {
        showError(kNoPdfModule);
        // Set after showError, which clears it; sharing depends on this flag.
        m_built = true;
        return;
    }
    const bool readable = m_pdf->load(m_bytes);
    ++m_renders;
    if (!readable) {
        showError(QStringLiteral("Erro ao gerar o PDF: documento ilegível."));
        return;
    }
    m_ready = true;
    m_built = true;
    m_stack->setCurrentWidget(m_pdf->widget());
    // The zoom needs the size of the first page, so it comes after loading. The signal goes last,
    // when the state is complete.
    updateZoom();
    Q_EMIT rendered();
}

// Sends the same signal as a success, so a listener waiting for the end of a layout hears of a
// failure too.
void PdfPreviewView::showError(const QString& text) {
    m_error = text;
    m_ready = false;
    m_built = false;
    m_status->setText(text);
    m_stack->setCurrentWidget(m_status);
    ++m_renders;
    Q_EMIT rendered();
}

// A width set by the opener is used as it is. Otherwise a stack 900 wide with side margins of 10
// gives 900 - 20 - 16 - 4 = 860, and a limit of 400 would cut that to 400; a limit of 0 means
// none.
double PdfPreviewView::shownPageWidth() const {
    if (m_options.pageWidth) return *m_options.pageWidth;
    const QMargins& m = m_options.pageMargin;
    // The viewport less the page margins, room for a scroll bar and the ring's clear border on
    // both sides: a page any wider would scroll sideways by a few pixels.
    double room = std::max(1, m_stack->width() - m.left() - m.right() - 16 - 2 * 2);
    if (m_options.maxPageWidth > 0) room = std::min(room, m_options.maxPageWidth);
    return room;
}

void PdfPreviewView::updateZoom() {
    if (!m_pdf || m_pdf->pageCount() <= 0) return;
    const double points = m_pdf->pagePointSize(0).width();
    if (points <= 0) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double perPoint = (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
    // The first page sets the factor for all. A page of 595 points at 96 dots per inch is 793.3
    // pixels wide unscaled, so a wanted width of 1190 gives 1.5.
    m_pdf->setZoomFactor(shownPageWidth() / (points * perPoint));
}

void PdfPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateZoom();
}

// Hands over the layout function and the chosen page format, not the bytes on screen, so printing
// does not wait for the preview to finish.
void PdfPreviewView::print() {
    if (!m_options.build) return;
    if (!PrintService::hasInstance()) {
        SnackBar::show(this, QStringLiteral("Impressão indisponível neste computador."));
        return;
    }
    const QString job = m_options.jobName.isEmpty() ? QStringLiteral("documento") : m_options.jobName;
    // The result is passed over; only an exception brings up a message.
    spawn(
        this, PrintService::instance().layoutPdf(job, m_options.build, pageFormat()), [](bool) {},
        [this](std::exception_ptr error) {
            SnackBar::show(this, userFacingError(error, QStringLiteral("Falha ao imprimir o documento.")));
        });
}

void PdfPreviewView::share() {
    // Needs finished bytes but not visible pages, so sharing works without the PDF module as well.
    if (m_bytes.isEmpty() || !m_built) return;
    if (!PrintService::hasInstance()) {
        SnackBar::show(this, QStringLiteral("Compartilhamento indisponível neste computador."));
        return;
    }
    QString name =
        m_options.shareFileName.isEmpty() ? QStringLiteral("documento.pdf") : m_options.shareFileName;
    // "Cupom" becomes "Cupom.pdf", while "NOTA.PDF" stays as it is.
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
    spawn(
        this, PrintService::instance().sharePdf(m_bytes, name), [](bool) {},
        [this](std::exception_ptr error) {
            SnackBar::show(this, userFacingError(error, QStringLiteral("Falha ao compartilhar o PDF.")));
        });
}

}  // namespace vk
