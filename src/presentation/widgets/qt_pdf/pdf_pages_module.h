#pragma once

// What the program asks of its PDF module (libvarkendal_pdf): the pages of a PDF shown on
// screen, through Qt PDF (PDFium), which the desk does not need until a preview opens.
#include <QByteArray>
#include <QMargins>
#include <QSizeF>

QT_BEGIN_NAMESPACE
class QPdfDocument;
class QPdfView;
class QWidget;
QT_END_NAMESPACE

namespace vk {

// A document and the view that shows its pages one under the other, zoomed as asked.
class PdfPages {
  public:
    virtual ~PdfPages() = default;
    // The view, to be placed by the caller (it takes the view's ownership with it).
    virtual QWidget* widget() = 0;
    virtual QPdfView* view() = 0;
    virtual QPdfDocument* document() = 0;
    // Room around the pages and between them.
    virtual void setMargins(const QMargins& document, int pageSpacing) = 0;
    // Shows these bytes from now on; false when they are no readable document with pages.
    virtual bool load(const QByteArray& pdf) = 0;
    // Whether a document is loaded and readable.
    virtual bool ready() const = 0;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    virtual void setZoomFactor(double factor) = 0;
};

struct PdfPagesModule {
    PdfPages* (*pages)();  // the caller owns them
};

}  // namespace vk
