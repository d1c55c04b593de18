#include "utils/pdf_block_pager.h"

namespace vk::pdf_block_pager {

double heightOf(const QList<PdfBlock>& blocks) {
    double h = 0;
    for (const PdfBlock& b : blocks) h += b.height;
    return h;
}

namespace pdf_block_pager_detail {

// One pass for an assumed page count; the pages it needed.
Layout layOutFor(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
                 const QList<PdfBlock>& body, int assumedCount) {
    Layout out;
    out.placements.reserve(body.size());
    int page = 0;
    const auto top = [&](int p) {
        return setup.marginTop + (header ? heightOf(header(PageContext{p + 1, assumedCount})) : 0.0);
    };
    const auto bottom = [&](int p) {
        const PageContext ctx{p + 1, std::max(assumedCount, p + 1)};
        return setup.height - setup.marginBottom - (footer ? heightOf(footer(ctx)) : 0.0);
    };
    double y = top(0);
    double limit = bottom(0);
    bool pageEmpty = true;
    for (int i = 0; i < body.size(); ++i) {
        const PdfBlock& block = body[i];
        double need = block.height;
        if (block.keepWithNext && i + 1 < body.size()) need += body[i + 1].height;
        if (!pageEmpty && (block.pageBreakBefore || y + need > limit)) {
            ++page;
            y = top(page);
            limit = bottom(page);
            pageEmpty = true;
        }
        Placement placed{page, y, false};
        // A table row that opens a page brings its header row back above it.
        if (pageEmpty && block.repeatOnBreak && i > 0) {
            placed.repeated = true;
            placed.y = y + block.repeatOnBreak->height;
            y += block.repeatOnBreak->height;
        }
        out.placements.append(placed);
        y += block.height;
        pageEmpty = false;
    }
    out.pageCount = page + 1;
    return out;
}

}  // namespace pdf_block_pager_detail

Layout layOut(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
              const QList<PdfBlock>& body) {
    int assumed = 1;
    for (;;) {
        Layout layout = pdf_block_pager_detail::layOutFor(setup, header, footer, body, assumed);
        if (layout.pageCount <= assumed) {
            // The body may end before the assumed last page: that page then only carries the
            // header and the last footer.
            layout.pageCount = assumed;
            return layout;
        }
        assumed = layout.pageCount;
    }
}

QByteArray render(const PageSetup& setup, const PageBlocks& header, const PageBlocks& footer,
                  const QList<PdfBlock>& body, const QList<ExtraPage>& extraPages) {
    namespace pp = coupon_pdf_painting;
    const Layout layout = layOut(setup, header, footer, body);
    pp::PdfCanvas canvas(setup.width, setup.height, setup.title);
    pp::PtPainter& p = canvas.painter();
    int next = 0;
    for (int n = 0; n < layout.pageCount; ++n) {
        if (n > 0) canvas.newPage();
        const PageContext ctx{n + 1, layout.pageCount + static_cast<int>(extraPages.size())};
        if (header) {
            double y = setup.marginTop;
            for (const PdfBlock& b : header(ctx)) {
                if (b.paint) b.paint(p, y);
                y += b.height;
            }
        }
        while (next < body.size() && layout.placements[next].page == n) {
            const Placement& at = layout.placements[next];
            const PdfBlock& block = body[next];
            if (at.repeated && block.repeatOnBreak->paint)
                block.repeatOnBreak->paint(p, at.y - block.repeatOnBreak->height);
            if (block.paint) block.paint(p, at.y);
            ++next;
        }
        if (footer) {
            const QList<PdfBlock> blocks = footer(ctx);
            double y = setup.height - setup.marginBottom - heightOf(blocks);
            for (const PdfBlock& b : blocks) {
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
