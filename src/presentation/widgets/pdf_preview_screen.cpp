#include "presentation/widgets/pdf_preview_screen.h"

#include "core/ui/varken_dialog.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vk {

PdfPreviewScreen::PdfPreviewScreen(QByteArray pdf, QString title, QWidget* parent)
    : QDialog(parent), m_pdf(std::move(pdf)) {
    setObjectName(QStringLiteral("pdfPreviewScreen"));
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* bar = new QHBoxLayout;
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("pdfPreviewTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    bar->addWidget(m_title, 1);
    m_close = new QPushButton(QStringLiteral("Fechar"));
    m_close->setObjectName(QStringLiteral("pdfPreviewClose"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(m_close);
    column->addLayout(bar);

    m_buffer = new QBuffer(&m_pdf, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_document = new QPdfDocument(this);
    m_document->load(m_buffer);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pdfPreviewView"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    column->addWidget(m_view, 1);

    // A roll receipt is narrow and tall: a column of the window, never wider than it.
    const QWidget* host = parent ? parent->window() : nullptr;
    const QSize room =
        host ? host->size()
             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                 : QSize(1366, 768));
    resize(std::min(560, std::max(320, room.width() - 48)), std::max(420, room.height() - 48));
    m_close->setFocus();
}

PdfPreviewScreen::~PdfPreviewScreen() = default;

QString PdfPreviewScreen::title() const {
    return m_title->text();
}

int PdfPreviewScreen::pageCount() const {
    return m_document->pageCount();
}

QCoro::Task<void> showPdfPreview(QWidget* context, QByteArray pdf, QString title) {
    QPointer<PdfPreviewScreen> screen =
        new PdfPreviewScreen(std::move(pdf), std::move(title), context ? context->window() : nullptr);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
    co_await awaitDialogFinished(screen.data());
}

}  // namespace vk
