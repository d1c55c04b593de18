#include "utils/pdf_block_pager.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vk::pdf_block_pager {

namespace pdf_block_pager_detail {

// A block is laid out over this many pages at most: a height past it is a fault of whoever built
// the block, and the layout must still end.
constexpr double kMostPagesOfOneBlock = 1000;

// A height the layout can count with: a negative or not finite one (an infinite or NaN
// measure) takes no room, a huge one as much as the most pages one block may fill.
double saneHeight(double height, double pageHeight) {
    if (!std::isfinite(height) || height < 0) return 0;
    return std::min(height, kMostPagesOfOneBlock * std::max(1.0, pageHeight));
}

QList<PdfBlock> withSaneHeights(QList<PdfBlock> blocks, const PageSetup& setup) {
    for (PdfBlock& b : blocks) {
        b.height = saneHeight(b.height, setup.height);
        if (b.repeatOnBreak) {
            const double repeated = saneHeight(b.repeatOnBreak->height, setup.height);
            if (repeated != b.repeatOnBreak->height) {
                auto copy = std::make_shared<PdfBlock>(*b.repeatOnBreak);
                copy->height = repeated;
                b.repeatOnBreak = std::move(copy);
            }
        }
    }
    return blocks;
}

}  // namespace pdf_block_pager_detail

double heightOf(const QList<PdfBlock>& blocks) {
    double h = 0;
    for (const PdfBlock& b : blocks)
        if (std::isfinite(b.height) && b.height > 0) h += b.height;
    return h;
}

namespace pdf_block_pager_detail {

// The heights of the header and the footer of a page, asked once per page and count: a footer
// may build a long table, and a layout is tried more than once.
class Frame {
  public:
    Frame(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer)
        : m_setup(setup), m_header(header), m_footer(footer) {}
    double top(const PageContext& ctx) { return m_setup.marginTop + cached(m_tops, m_header, ctx); }
    double bottom(const PageContext& ctx) {
        return m_setup.height - m_setup.marginBottom - cached(m_bottoms, m_footer, ctx);
    }

  private:
    static double cached(QHash<std::pair<int, int>, double>& cache, const PageBlocks& blocks,
                         const PageContext& ctx) {
        if (!blocks) return 0.0;
        const std::pair<int, int> key{ctx.number, ctx.count};
        const auto it = cache.constFind(key);
        if (it != cache.constEnd()) return *it;
        const double h = heightOf(blocks(ctx));
        cache.insert(key, h);
        return h;
    }
    const PageSetup& m_setup;
    const PageBlocks& m_header;
    const PageBlocks& m_footer;
    QHash<std::pair<int, int>, double> m_tops;
    QHash<std::pair<int, int>, double> m_bottoms;
};

struct Pass {
    Layout layout;
    // The body ended on the page taken as the last one, or before it.
    bool fits = true;
    // The page of the last block that draws anything; -1 when none does.
    int lastDrawnPage = -1;
};

// One layout. Pages before `last` carry the footer of a page followed by others, page `last` the
// last footer; with `last` below 0 no page is the last. Block `forcedBreak` (when not -1) opens a
// page unless the page is still empty.
Pass layOutFor(Frame& frame, const QList<PdfBlock>& body, int last, int forcedBreak) {
    const auto ctxOf = [last](int p) {
        if (last < 0) return PageContext{p + 1, p + 2};
        return PageContext{p + 1, std::max(last + 1, p + 1)};
    };
    Pass out;
    out.layout.placements.reserve(body.size());
    int page = 0;
    double y = frame.top(ctxOf(0));
    double limit = frame.bottom(ctxOf(0));
    bool pageEmpty = true;
    const auto nextPage = [&] {
        ++page;
        y = frame.top(ctxOf(page));
        limit = frame.bottom(ctxOf(page));
        pageEmpty = true;
    };
    for (int i = 0; i < body.size(); ++i) {
        const PdfBlock& block = body[i];
        const bool breakBefore = block.pageBreakBefore || i == forcedBreak;
        // Blank space that does not fit ends the page instead of opening one of its own.
        if (!block.paint && !breakBefore && !pageEmpty && y + block.height > limit) {
            out.layout.placements.append(Placement{page, y, false, block.height, {}});
            y = limit;
            continue;
        }
        double need = block.height;
        if (block.keepWithNext && i + 1 < body.size()) need += body[i + 1].height;
        if (!pageEmpty && (breakBefore || y + need > limit)) nextPage();
        Placement placed{page, y, false, block.height, {}};
        // A table row that opens a page brings its header row back above it.
        if (pageEmpty && block.repeatOnBreak && i > 0) {
            placed.repeated = true;
            y += block.repeatOnBreak->height;
            placed.y = y;
        }
        if (y + block.height > limit && pageEmpty) {
            // Taller than the whole page: what does not fit continues at the top of the next ones.
            double offset = std::max(0.0, limit - y);
            placed.shown = offset;
            while (offset < block.height) {
                nextPage();
                double slice = limit - y;
                // A page with no room at all would never end the block: the rest goes on it.
                if (slice < 1) slice = block.height - offset;
                slice = std::min(slice, block.height - offset);
                placed.continued.append(Piece{page, y, offset, slice});
                offset += slice;
                y += slice;
            }
        } else {
            y += block.height;
        }
        if (block.paint) out.lastDrawnPage = page;
        out.layout.placements.append(placed);
        pageEmpty = false;
    }
    out.layout.pageCount = page + 1;
    out.fits = last < 0 || page <= last;
    return out;
}

// How many leading blocks of the last footer cannot stay in it: 0 when it fits on a page with
// nothing else, else the fewest whose removal lets the rest fit there.
int leadingBlocksThatFlow(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer) {
    if (!footer) return 0;
    // A footer this tall means at least two pages: measured as the last of two.
    const PageContext ctx{2, 2};
    const QList<PdfBlock> blocks = footer(ctx);
    const double room =
        setup.height - setup.marginTop - setup.marginBottom - (header ? heightOf(header(ctx)) : 0.0);
    double rest = heightOf(blocks);
    int k = 0;
    while (k < blocks.size() && rest > room) rest -= blocks[k++].height;
    return k;
}

}  // namespace pdf_block_pager_detail

Layout layOut(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
              const QList<PdfBlock>& body) {
    namespace d = pdf_block_pager_detail;
    QList<PdfBlock> flow = d::withSaneHeights(body, setup);
    PageBlocks footerOf = footer;
    const int k = d::leadingBlocksThatFlow(setup, header, footer);
    if (k > 0) {
        flow += d::withSaneHeights(footer(PageContext{2, 2}).mid(0, k), setup);
        footerOf = [footer, k](const PageContext& ctx) {
            return ctx.last() ? footer(ctx).mid(k) : footer(ctx);
        };
    }
    d::Frame frame(setup, header, footerOf);
    // Laid out with no last page, the body needs this many pages: the last one cannot come before.
    const int earliest = d::layOutFor(frame, flow, -1, -1).layout.pageCount - 1;
    // The last page is the first on which the rest of the body fits over the last footer. Page
    // heights barely change with the count, so this takes one or two tries; the bound only
    // guards against frames whose height keeps changing with it.
    for (int last = earliest; last <= earliest + flow.size() + 1; ++last) {
        d::Pass pass = d::layOutFor(frame, flow, last, -1);
        if (!pass.fits) continue;
        if (pass.lastDrawnPage >= 0 && pass.lastDrawnPage < last) {
            // The body ended a page before the last footer: the last page opens with the body's
            // closing blocks (the last one that draws, with those it is kept with).
            int start = int(flow.size()) - 1;
            while (start > 0 && !flow[start].paint) --start;
            while (start > 0 && flow[start - 1].keepWithNext) --start;
            d::Pass pulled = d::layOutFor(frame, flow, last, start);
            if (pulled.fits && pulled.lastDrawnPage == last) pass = std::move(pulled);
        }
        pass.layout.pageCount = last + 1;
        pass.layout.footerBlocksInBody = k;
        return pass.layout;
    }
    d::Pass pass = d::layOutFor(frame, flow, -1, -1);
    pass.layout.footerBlocksInBody = k;
    return pass.layout;
}

QByteArray render(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
                  const QList<PdfBlock>& body, const QList<ExtraPage>& extraPages) {
    namespace pp = coupon_pdf_painting;
    const Layout layout = layOut(setup, header, footer, body);
    const int k = layout.footerBlocksInBody;
    const int count = layout.pageCount + static_cast<int>(extraPages.size());
    // The last footer's leading blocks flow after the body, drawn as the last page would.
    namespace d = pdf_block_pager_detail;
    QList<PdfBlock> flow = d::withSaneHeights(body, setup);
    if (k > 0)
        flow += d::withSaneHeights(footer(PageContext{layout.pageCount, layout.pageCount}).mid(0, k), setup);

    // What each page draws of the flow: whole blocks, or slices of a block taller than a page.
    struct Draw {
        int block = 0;
        double y = 0;  // the block's top as drawn (above the page for a later slice)
        double clipTop = 0;
        double clipHeight = -1;  // below 0: not clipped
        bool repeated = false;
    };
    QList<QList<Draw>> pages(layout.pageCount);
    for (int i = 0; i < layout.placements.size() && i < flow.size(); ++i) {
        const Placement& at = layout.placements[i];
        const bool split = !at.continued.isEmpty();
        pages[at.page].append(Draw{i, at.y, at.y, split ? at.shown : -1.0, at.repeated});
        for (const Piece& piece : at.continued)
            pages[piece.page].append(Draw{i, piece.y - piece.offset, piece.y, piece.height, false});
    }

    pp::PdfCanvas canvas(setup.width, setup.height, setup.title);
    pp::PtPainter& p = canvas.painter();
    for (int n = 0; n < layout.pageCount; ++n) {
        if (n > 0) canvas.newPage();
        const PageContext ctx{n + 1, count};
        if (header) {
            double y = setup.marginTop;
            for (const PdfBlock& b : header(ctx)) {
                if (b.paint) b.paint(p, y);
                y += b.height;
            }
        }
        for (const Draw& draw : std::as_const(pages[n])) {
            const PdfBlock& block = flow[draw.block];
            if (draw.repeated && block.repeatOnBreak->paint)
                block.repeatOnBreak->paint(p, draw.y - block.repeatOnBreak->height);
            if (!block.paint) continue;
            if (draw.clipHeight >= 0) {
                p.save();
                p.setClipRect(QRectF(0, draw.clipTop, setup.width, draw.clipHeight));
            }
            block.paint(p, draw.y);
            if (draw.clipHeight >= 0) p.restore();
        }
        if (footer) {
            // The end of a last footer too tall for a page, as the layout measured it.
            const bool tallLast = k > 0 && n == layout.pageCount - 1;
            const QList<PdfBlock> blocks =
                tallLast ? footer(PageContext{n + 1, layout.pageCount}).mid(k) : footer(ctx);
            double y = setup.height - setup.marginBottom - heightOf(blocks);
            for (const PdfBlock& b : std::as_const(blocks)) {
                if (b.paint) b.paint(p, y);
                y += b.height;
            }
        }
    }
    for (const ExtraPage& extra : extraPages) {
        canvas.newPage(extra.width, extra.height);
        if (extra.paint) extra.paint(p);
    }
    return canvas.finish();
}

}  // namespace vk::pdf_block_pager
