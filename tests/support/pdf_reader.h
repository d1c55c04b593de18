#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vk::test {

// A PDF read back with the poppler tools, independent of the writer that made it.
// The text of every page (pages separated by a form feed), in reading order with the
// physical layout kept, so columns stay on one line.
QString pdfText(const QByteArray& pdf);
// The names of the fonts the document uses (as pdffonts lists them).
QStringList pdfFontNames(const QByteArray& pdf);
// The number of pages and the size of the first one, in points.
int pdfPageCount(const QByteArray& pdf);
QSizeF pdfPageSize(const QByteArray& pdf);
// One word as poppler places it: its box in points on its page.
struct PdfWord {
    QString text;
    QRectF box;
    int page = 0;
};
QList<PdfWord> pdfWords(const QByteArray& pdf);

// Every page rendered at the given resolution, in page order.
QList<QImage> pdfPages(const QByteArray& pdf, int dpi = 150);

}  // namespace vk::test
