#pragma once

#include "utils/coupon_pdf_painting.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Multi-page A4 reports laid out as a column of blocks: a header and a footer per page that
// know their page number and the page count, body blocks that may ask to stay with the next
// one (a heading with its first row), and table rows that bring their header row back when a
// page break falls inside the table. A block is never split over two pages unless it is taller
// than a whole page can hold: such a block starts on a page of its own and continues on the
// next ones.
namespace vk::pdf_block_pager {

struct PageContext {
    int number = 1;  // counted from 1
    int count = 1;
    bool first() const { return number == 1; }
    bool last() const { return number == count; }
};

// A piece of a page: its height in points and how to draw it with its top at y.
struct PdfBlock {
    double height = 0;
    std::function<void(coupon_pdf_painting::PtPainter&, double y)> paint;
    // Moved to the next page with the block after it when both do not fit where it would go.
    bool keepWithNext = false;
    // Drawn first when this block opens a page (a table's header row).
    std::shared_ptr<PdfBlock> repeatOnBreak;
    // Starts a new page unless the page is still empty (a report's next section).
    bool pageBreakBefore = false;
};

struct PageSetup {
    double width = 595.28;
    double height = 841.89;
    double marginLeft = 20;
    double marginTop = 20;
    double marginRight = 20;
    double marginBottom = 20;
    QString title;
    double contentWidth() const { return width - marginLeft - marginRight; }
};

using PageBlocks = std::function<QList<PdfBlock>(const PageContext&)>;

// The part of a block taller than a page that is drawn on a later page: the block's slice
// from offset to offset + height, drawn with its top at y.
struct Piece {
    int page = 0;
    double y = 0;
    double offset = 0;
    double height = 0;
};

// Where every body block went: its page (from 0) and its top.
struct Placement {
    int page = 0;
    double y = 0;
    bool repeated = false;  // the block's repeated header row is drawn above it
    // For a block taller than a page: how much of it the first page shows (the whole block
    // when it is not split) and the slices on the pages after it.
    double shown = 0;
    QList<Piece> continued;
};

struct Layout {
    int pageCount = 1;
    // One per body block, in order; after them, one per leading block of a last footer too tall
    // for a page (see layOut), which flow like body blocks.
    QList<Placement> placements;
    // How many of the last footer's leading blocks flow with the body.
    int footerBlocksInBody = 0;
};

double heightOf(const QList<PdfBlock>& blocks);

// Lays the body out under the header and over the footer of each page. Every page but the last
// has the footer of a page that is not the last; the footer of the last page may be taller. The
// page count is the number of pages used: the last page is the first one on which the rest of
// the body fits over the last footer. When that footer does not fit under the end of the body,
// the last page opens with the body's closing blocks (a heading with the row it keeps) rather
// than with nothing but its footer. A last footer taller than an empty page flows: its leading
// blocks follow the body like body blocks, so that the end of it, as much as fits, is the last
// page's footer. A document always has at least one page.
Layout layOut(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
              const QList<PdfBlock>& body);

// A page drawn after the laid-out ones, with a size of its own (a landscape photo sheet).
struct ExtraPage {
    double width = 841.89;
    double height = 595.28;
    std::function<void(coupon_pdf_painting::PtPainter&)> paint;
};

// The whole document, then the extra pages, which count in every page's PageContext::count.
// Throws when the PDF writer fails.
QByteArray render(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
                  const QList<PdfBlock>& body, const QList<ExtraPage>& extraPages = {});

}  // namespace vk::pdf_block_pager
