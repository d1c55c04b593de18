#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "utils/coupon_pdf_painting.h"
#include "utils/pdf_block_pager.h"

#include <QRegularExpression>
#include <QTest>
#include <limits>

using namespace vk;
namespace pager = pdf_block_pager;
namespace pp = coupon_pdf_painting;

namespace pdf_block_pager_test_detail {

constexpr double kMargin = 20;

pager::PdfBlock text(const QString& line, double height = 14) {
    return {height, [line, height](pp::PtPainter& p, double y) {
                p.setPen(Qt::black);
                p.setFont(pp::sansFont(9, false));
                p.drawText(QRectF(kMargin, y, 555, height), Qt::AlignLeft | Qt::AlignVCenter, line);
            }};
}

// A report as the documents build theirs: a tall first header, a one-line footer on every page
// but the last, and a last footer with the totals and one line per material.
struct Report {
    int rows = 0;
    int materials = 0;
    pager::PageBlocks header() const {
        return [](const pager::PageContext& page) {
            if (page.first()) return QList<pager::PdfBlock>{text(QStringLiteral("Relatorio de teste"), 60)};
            return QList<pager::PdfBlock>{pager::PdfBlock{4, {}}};
        };
    }
    pager::PageBlocks footer() const {
        const int n = materials;
        return [n](const pager::PageContext& page) {
            if (!page.last())
                return QList<pager::PdfBlock>{
                    text(QStringLiteral("Pagina %1 Continua na proxima pagina").arg(page.number), 20)};
            QList<pager::PdfBlock> out{text(QStringLiteral("Total geral: 123"), 16),
                                       text(QStringLiteral("Quantidade total: 456"), 16)};
            for (int i = 1; i <= n; ++i) out.append(text(QStringLiteral("Peso material %1").arg(i), 12));
            return out;
        };
    }
    QList<pager::PdfBlock> body() const {
        pager::PdfBlock heading = text(QStringLiteral("Secao"), 20);
        heading.keepWithNext = true;
        QList<pager::PdfBlock> out{heading};
        for (int i = 1; i <= rows; ++i) out.append(text(QStringLiteral("Linha %1").arg(i)));
        out.append(pager::PdfBlock{8, {}});
        return out;
    }
};

pager::PageSetup setup() {
    pager::PageSetup s;
    s.title = QStringLiteral("Teste");
    return s;
}

// How often each numbered word appears in the text.
int occurrences(const QString& text, const QString& word) {
    return int(text.count(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(word) +
                                             QStringLiteral("\\b"))));
}

}  // namespace pdf_block_pager_test_detail

class PdfBlockPagerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Every row once, the totals and the whole last footer on the last page, no page without
    // a row or a total, and no more pages than the rows need.
    void pagesAsManyAsNeeded_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("materials");
        for (const int rows : {10, 100, 1000})
            for (const int materials : {0, 5, 40, 90}) {
                QTest::addRow("%d rows, %d materials", rows, materials) << rows << materials;
            }
    }
    void pagesAsManyAsNeeded() {
        namespace d = pdf_block_pager_test_detail;
        QFETCH(int, rows);
        QFETCH(int, materials);
        const d::Report report{rows, materials};
        const pager::Layout layout =
            pager::layOut(d::setup(), report.header(), report.footer(), report.body());
        const QByteArray pdf = pager::render(d::setup(), report.header(), report.footer(), report.body());
        const int pages = test::pdfPageCount(pdf);
        QCOMPARE(pages, layout.pageCount);
        const QStringList text = test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(int(text.size()), pages);
        const QString all = text.join(QLatin1Char('\n'));
        for (int i = 1; i <= rows; ++i) QCOMPARE(d::occurrences(all, QStringLiteral("Linha %1").arg(i)), 1);
        // The totals close the document: on its last page, and only there. A last footer taller
        // than a page cannot keep its head there: it flows, and only its end stays at the bottom.
        const bool footerFits = 32 + 12.0 * materials <= 841.89 - 2 * d::kMargin - 4;
        if (footerFits) {
            QVERIFY(text.last().contains(QStringLiteral("Total geral: 123")));
            QVERIFY(text.last().contains(QStringLiteral("Quantidade total: 456")));
        }
        QCOMPARE(d::occurrences(all, QStringLiteral("Total geral")), 1);
        QCOMPARE(layout.footerBlocksInBody > 0, !footerFits);
        if (materials > 0) {
            QVERIFY(text.last().contains(QStringLiteral("Peso material %1").arg(materials)));
            for (int i = 1; i <= materials; ++i)
                QCOMPARE(d::occurrences(all, QStringLiteral("Peso material %1").arg(i)), 1);
        }
        for (int p = 0; p < pages; ++p)
            QVERIFY2(text[p].contains(QStringLiteral("Linha ")) ||
                         text[p].contains(QStringLiteral("Total geral")) ||
                         text[p].contains(QStringLiteral("Peso material")),
                     qPrintable(QStringLiteral("page %1 is empty").arg(p + 1)));
        // Pages before the last are full up to their footer: one page more than the content
        // measured against the tallest room would need at most.
        const double room = 841.89 - 2 * d::kMargin - 4 - 20;
        const double content = 60 + 20 + 14.0 * rows + 32 + 12.0 * materials;
        QVERIFY2(pages <= int(std::ceil(content / room)) + 1, qPrintable(QString::number(pages)));
        if (rows == 1000) QVERIFY(pages > 15);
    }

    // A block taller than a page starts on a page of its own and goes on over the next ones;
    // the page count is the pages it takes.
    void aBlockTallerThanAPageContinues() {
        namespace d = pdf_block_pager_test_detail;
        constexpr int kLines = 150;
        const double lineH = 14;
        pager::PdfBlock tall{kLines * lineH, [=](pp::PtPainter& p, double y) {
                                 p.setPen(Qt::black);
                                 p.setFont(pp::sansFont(9, false));
                                 for (int i = 0; i < kLines; ++i)
                                     p.drawText(QRectF(d::kMargin, y + i * lineH, 555, lineH),
                                                Qt::AlignLeft | Qt::AlignVCenter,
                                                QStringLiteral("Parte %1").arg(i + 1));
                             }};
        const QList<pager::PdfBlock> body{d::text(QStringLiteral("Antes")), tall,
                                          d::text(QStringLiteral("Depois"))};
        const pager::PageBlocks footer = [](const pager::PageContext& page) {
            return QList<pager::PdfBlock>{
                d::text(QStringLiteral("pagina %1/%2").arg(page.number).arg(page.count))};
        };
        const pager::Layout layout = pager::layOut(d::setup(), {}, footer, body);
        const double room = 841.89 - 2 * d::kMargin - 14;
        QCOMPARE(layout.placements[1].page, 1);
        QCOMPARE(layout.placements[1].continued.size(), int(std::ceil(kLines * lineH / room)) - 1);
        QCOMPARE(layout.pageCount, 1 + int(std::ceil(kLines * lineH / room)));
        const QByteArray pdf = pager::render(d::setup(), {}, footer, body);
        QCOMPARE(test::pdfPageCount(pdf), layout.pageCount);
        const QString all = test::pdfText(pdf);
        for (int i = 1; i <= kLines; ++i)
            QVERIFY2(all.contains(QStringLiteral("Parte %1").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(all.contains(QStringLiteral("pagina %1/%1").arg(layout.pageCount)));
        QVERIFY(all.section(QLatin1Char('\f'), -2).contains(QStringLiteral("Depois")) ||
                all.section(QLatin1Char('\f'), -1).contains(QStringLiteral("Depois")));
    }

    // A block whose measure went wrong still ends the document: an infinite, unknown or negative
    // height takes no room, a huge one the height of a thousand pages at most; the blocks around it are
    // drawn.
    void aBlockOfNoSaneHeightStillEnds_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("mostPages");
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1;
        QTest::newRow("negative") << -500.0 << 1;
        QTest::newRow("huge") << 1e300 << 1100;
    }
    void aBlockOfNoSaneHeightStillEnds() {
        namespace d = pdf_block_pager_test_detail;
        QFETCH(double, height);
        QFETCH(int, mostPages);
        pager::PdfBlock odd = d::text(QStringLiteral("Estranho"));
        odd.height = height;
        const QList<pager::PdfBlock> body{d::text(QStringLiteral("Antes")), odd,
                                          d::text(QStringLiteral("Depois"))};
        const pager::PageBlocks footer = [](const pager::PageContext& page) {
            pager::PdfBlock last = d::text(QStringLiteral("pagina %1/%2").arg(page.number).arg(page.count));
            return QList<pager::PdfBlock>{last};
        };
        const pager::Layout layout = pager::layOut(d::setup(), {}, footer, body);
        QVERIFY(layout.pageCount >= 1);
        QVERIFY2(layout.pageCount <= mostPages, qPrintable(QString::number(layout.pageCount)));
        QCOMPARE(layout.placements.size(), 3);
        if (mostPages == 1) {
            const QString all = test::pdfText(pager::render(d::setup(), {}, footer, body));
            QVERIFY(all.contains(QStringLiteral("Antes")));
            QVERIFY(all.contains(QStringLiteral("Depois")));
            QVERIFY(all.contains(QStringLiteral("pagina 1/1")));
        }
    }

    // A body that ends exactly where the last footer would need its room: the last page opens
    // with the closing rows (a heading with its row), not with the footer alone.
    void theLastPageNeverHoldsTheFooterAlone() {
        namespace d = pdf_block_pager_test_detail;
        for (int rows = 40; rows <= 70; ++rows) {
            const d::Report report{rows, 20};
            const pager::Layout layout =
                pager::layOut(d::setup(), report.header(), report.footer(), report.body());
            bool bodyOnLast = false;
            for (int i = 0; i <= rows; ++i)
                if (layout.placements[i].page == layout.pageCount - 1) bodyOnLast = true;
            QVERIFY2(bodyOnLast, qPrintable(QString::number(rows)));
            QVERIFY(layout.pageCount <= 2);
        }
    }
};

VK_TEST_CLASS(PdfBlockPagerTest)
#include "test_pdf_block_pager.moc"
