/*
 * Draws a small PDF straight into a byte array through QPdfWriter, at fixed positions on each
 * page.
 */
#include "support/written_pdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>

namespace vk::test {

QByteArray writtenPdf(const QStringList& pageTitles, int ruledLines, const QString& footer) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter, then the writer, so the document is complete before
        // the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(96);
        QPainter painter(&writer);
        for (qsizetype page = 0; page < pageTitles.size(); ++page) {
            if (page > 0) writer.newPage();
            painter.drawText(QPointF(60, 80), pageTitles.at(page));
            // Lines start at 120, 20 apart; the 35th, at 800, meets the footer's baseline.
            for (int row = 0; row < ruledLines; ++row)
                painter.drawLine(QPointF(60, 120 + row * 20), QPointF(700, 120 + row * 20));
            if (!footer.isEmpty()) painter.drawText(QPointF(60, 800), footer);
        }
    }
    return bytes;
}

}  // namespace vk::test
