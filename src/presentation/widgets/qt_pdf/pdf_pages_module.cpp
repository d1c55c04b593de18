#include "presentation/widgets/qt_pdf/pdf_pages_module.h"

#include "platform/program_module.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>

#include <memory>

namespace vk {

namespace {

class QtPdfPages final : public PdfPages {
  public:
    QtPdfPages() : m_view(new QPdfView) {
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setDocument(&m_document);
    }
    ~QtPdfPages() override {
        // The view lets go of the document before either goes; the bytes last.
        if (m_view) {
            m_view->setDocument(nullptr);
            delete m_view;
        }
        m_document.close();
    }

    QWidget* widget() override { return m_view; }
    QPdfView* view() override { return m_view; }
    QPdfDocument* document() override { return &m_document; }

    void setMargins(const QMargins& document, int pageSpacing) override {
        if (!m_view) return;
        m_view->setDocumentMargins(document);
        m_view->setPageSpacing(pageSpacing);
    }

    bool load(const QByteArray& pdf) override {
        // The document reads its bytes from the buffer while pages render; the old buffer
        // goes only once the document has let go of it.
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(pdf);
        buffer->open(QIODevice::ReadOnly);
        m_document.load(buffer.get());
        m_buffer = std::move(buffer);
        return m_document.status() != QPdfDocument::Status::Error && m_document.pageCount() > 0;
    }

    bool ready() const override { return m_document.status() == QPdfDocument::Status::Ready; }
    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }

    void setZoomFactor(double factor) override {
        if (m_view) m_view->setZoomFactor(factor);
    }

  private:
    std::unique_ptr<QBuffer> m_buffer;
    QPdfDocument m_document;
    QPointer<QPdfView> m_view;
};

PdfPages* pages() {
    return new QtPdfPages;
}

const PdfPagesModule kTable{&pages};

}  // namespace

}  // namespace vk

VARKENDAL_PROGRAM_MODULE(vk::PdfPagesModule, vk::kTable)
