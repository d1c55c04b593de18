#include "presentation/widgets/pdf_preview_view.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "utils/user_facing_error.h"

#include <QBuffer>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

PdfPreviewView::PdfPreviewView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("pdfPreviewView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_stack = new QStackedWidget;
    // The pages view before the document: children go in the order they were made.
    m_pages = new QPdfView;
    m_pages->setObjectName(QStringLiteral("pdfPreviewPages"));
    m_pages->setPageMode(QPdfView::PageMode::MultiPage);
    m_pages->setZoomMode(QPdfView::ZoomMode::Custom);
    m_document = new QPdfDocument(this);
    m_pages->setDocument(m_document);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("pdfPreviewStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMargin(24);
    m_stack->addWidget(m_status);
    m_stack->addWidget(m_pages);
    column->addWidget(m_stack, 1);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("pdfPreviewActions"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_formatBox = new QComboBox;
    m_formatBox->setObjectName(QStringLiteral("pdfPreviewPageFormat"));
    m_formatBox->setToolTip(QStringLiteral("Formato da página"));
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

    connect(m_formatBox, &QComboBox::activated, this, [this](int index) {
        if (index == m_formatIndex) return;
        m_formatIndex = index;
        render();
    });
    connect(m_orientation, &QToolButton::toggled, this, [this](bool on) {
        if (on == m_landscape) return;
        m_landscape = on;
        render();
    });
    connect(m_print, &QPushButton::clicked, this, &PdfPreviewView::print);
    connect(m_share, &QPushButton::clicked, this, &PdfPreviewView::share);
    applyOptions();
}

PdfPreviewView::~PdfPreviewView() {
    if (m_pages) {
        m_pages->setDocument(nullptr);
        delete m_pages;
        m_pages = nullptr;
    }
    delete m_document;
    m_document = nullptr;
    delete m_buffer;
    m_buffer = nullptr;
}

void PdfPreviewView::setOptions(Options options) {
    m_options = std::move(options);
    applyOptions();
}

void PdfPreviewView::setPageWidth(std::optional<double> width) {
    m_options.pageWidth = width;
    updateZoom();
}

void PdfPreviewView::applyOptions() {
    m_formatBox->clear();
    m_formatIndex = -1;
    for (int i = 0; i < m_options.pageFormats.size(); ++i) {
        m_formatBox->addItem(m_options.pageFormats[i].first);
        if (m_formatIndex < 0 && m_options.pageFormats[i].second == m_options.initialPageFormat)
            m_formatIndex = i;
    }
    m_formatBox->setCurrentIndex(m_formatIndex);
    m_formatBox->setVisible(m_options.canChangePageFormat && !m_options.pageFormats.isEmpty());
    m_orientation->setVisible(m_options.canChangeOrientation);
    if (!m_options.canChangeOrientation) {
        const QSignalBlocker block(m_orientation);
        m_orientation->setChecked(false);
        m_landscape = false;
    }
    m_print->setVisible(m_options.allowPrint);
    m_share->setVisible(m_options.allowShare);
    const QMargins& m = m_options.pageMargin;
    m_pages->setDocumentMargins(
        QMargins(m.left(), m.top() + m_options.listPadding, m.right(), m.bottom() + m_options.listPadding));
    m_pages->setPageSpacing(m.top() + m.bottom());
    render();
}

PdfPageFormat PdfPreviewView::pageFormat() const {
    PdfPageFormat format = m_formatIndex >= 0 && m_formatIndex < m_options.pageFormats.size()
                               ? m_options.pageFormats[m_formatIndex].second
                               : m_options.initialPageFormat;
    if (m_landscape && format.width < format.height) {
        std::swap(format.width, format.height);
        format = {format.width,       format.height,       format.marginTop,
                  format.marginRight, format.marginBottom, format.marginLeft};
    }
    return format;
}

int PdfPreviewView::pageCount() const {
    return m_document ? m_document->pageCount() : 0;
}

void PdfPreviewView::render() {
    const int generation = ++m_generation;
    m_ready = false;
    m_error.clear();
    if (!m_options.build) {
        // Nothing to lay out (yet): the opener gives the document next, or it is the opener's
        // mistake, said rather than a blank page.
        m_status->setText(QStringLiteral("Nenhum documento para visualizar."));
        m_stack->setCurrentWidget(m_status);
        return;
    }
    m_status->setText(QStringLiteral("Gerando PDF..."));
    if (m_document->status() != QPdfDocument::Status::Ready) m_stack->setCurrentWidget(m_status);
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
    // The document reads its bytes from the buffer while pages render; the old buffer goes
    // only once the document has let go of it.
    auto* buffer = new QBuffer;
    buffer->setData(m_bytes);
    buffer->open(QIODevice::ReadOnly);
    m_document->load(buffer);
    delete m_buffer;
    m_buffer = buffer;
    ++m_renders;
    if (m_document->status() == QPdfDocument::Status::Error || m_document->pageCount() <= 0) {
        showError(QStringLiteral("Erro ao gerar o PDF: documento ilegível."));
        return;
    }
    m_ready = true;
    m_stack->setCurrentWidget(m_pages);
    updateZoom();
    Q_EMIT rendered();
}

void PdfPreviewView::showError(const QString& text) {
    m_error = text;
    m_ready = false;
    m_status->setText(text);
    m_stack->setCurrentWidget(m_status);
    ++m_renders;
    Q_EMIT rendered();
}

double PdfPreviewView::shownPageWidth() const {
    if (m_options.pageWidth) return *m_options.pageWidth;
    const QMargins& m = m_options.pageMargin;
    // The viewport less the page margins and room for a scroll bar.
    double room = std::max(1, m_stack->width() - m.left() - m.right() - 16);
    if (m_options.maxPageWidth > 0) room = std::min(room, m_options.maxPageWidth);
    return room;
}

void PdfPreviewView::updateZoom() {
    if (!m_document || m_document->pageCount() <= 0) return;
    const double points = m_document->pagePointSize(0).width();
    if (points <= 0) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double perPoint = (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
    m_pages->setZoomFactor(shownPageWidth() / (points * perPoint));
}

void PdfPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateZoom();
}

void PdfPreviewView::print() {
    if (!m_options.build) return;
    if (!PrintService::hasInstance()) {
        SnackBar::show(this, QStringLiteral("Impressão indisponível neste computador."));
        return;
    }
    const QString job = m_options.jobName.isEmpty() ? QStringLiteral("documento") : m_options.jobName;
    spawn(
        this, PrintService::instance().layoutPdf(job, m_options.build, pageFormat()), [](bool) {},
        [this](std::exception_ptr error) {
            SnackBar::show(this, userFacingError(error, QStringLiteral("Falha ao imprimir o documento.")));
        });
}

void PdfPreviewView::share() {
    if (m_bytes.isEmpty() || !m_ready) return;
    if (!PrintService::hasInstance()) {
        SnackBar::show(this, QStringLiteral("Compartilhamento indisponível neste computador."));
        return;
    }
    QString name =
        m_options.shareFileName.isEmpty() ? QStringLiteral("documento.pdf") : m_options.shareFileName;
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
    spawn(
        this, PrintService::instance().sharePdf(m_bytes, name), [](bool) {},
        [this](std::exception_ptr error) {
            SnackBar::show(this, userFacingError(error, QStringLiteral("Falha ao compartilhar o PDF.")));
        });
}

}  // namespace vk
