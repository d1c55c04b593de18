/*
 * Each call writes the PDF bytes into a temporary directory of its own, runs one poppler
 * command-line tool on that file, and parses what the tool prints or loads the images it leaves
 * there. The only state kept between calls is the compiled patterns, and the directory goes when
 * the call returns. A write that fails, or a tool that does not exit with 0, throws
 * std::runtime_error, so a document the tool rejects is not mistaken for an empty one. The tools
 * must be found on the PATH.
 */
#include "support/pdf_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace vk::test {

namespace pdf_reader_detail {

QString writeTemp(const QTemporaryDir& dir, const QByteArray& pdf) {
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    // The file closes, and its buffer is flushed, when this function returns, so the tool started
    // afterwards reads the whole document.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        throw std::runtime_error("cannot write the PDF to read back");
    return path;
}

// Answers the tool's standard output as raw bytes. A program that is not installed never starts,
// waitForFinished then answers false, and the exception carries the program's name.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // No limit of its own: on a machine loaded far beyond its cores a large document's read-back
    // takes longer than any fixed wall time, and the test runner's time-out still ends a reader
    // that hangs.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(QString(program + QStringLiteral(" failed: ") +
                                         QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return process.readAllStandardOutput();
}

QString info(const QByteArray& pdf) {
    // A named local, so that the directory outlives the tool's run.
    QTemporaryDir dir;
    return QString::fromUtf8(run(QStringLiteral("pdfinfo"), {writeTemp(dir, pdf)}));
}

}  // namespace pdf_reader_detail

QString pdfText(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = pdf_reader_detail::writeTemp(dir, pdf);
    return QString::fromUtf8(pdf_reader_detail::run(QStringLiteral("pdftotext"),
                                                    {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                     QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
}

QStringList pdfFontNames(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = pdf_reader_detail::writeTemp(dir, pdf);
    const QStringList rows = QString::fromUtf8(pdf_reader_detail::run(QStringLiteral("pdffonts"), {path}))
                                 .split(QLatin1Char('\n'));
    QStringList out;
    // The first two rows are the table's heading and the dashes under it.
    for (int i = 2; i < rows.size(); ++i) {
        const QString name = rows[i].section(QLatin1Char(' '), 0, 0).trimmed();
        // A subset font carries a tag before a plus sign: ABCDEF+DejaVuSans gives DejaVuSans, and
        // a name without a plus stays whole. The empty row after the last line break is skipped. A
        // font listed twice stays twice.
        if (!name.isEmpty()) out << name.section(QLatin1Char('+'), -1);
    }
    out.sort();
    return out;
}

int pdfPageCount(const QByteArray& pdf) {
    // The line stands in the middle of pdfinfo's output, so ^ has to match at every line start.
    // Without such a line the answer is 0.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(pdf_reader_detail::info(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QByteArray& pdf) {
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = size.match(pdf_reader_detail::info(pdf));
    // "Page size: 595 x 842 pts" gives 595 by 842; with no match the size is an invalid QSizeF.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<PdfWord> pdfWords(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = pdf_reader_detail::writeTemp(dir, pdf);
    const QString html = QString::fromUtf8(pdf_reader_detail::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    // Starts before the first page, so the first page element makes it 0 and the words of the
    // third page get 2.
    int page = -1;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page "))) ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch()) continue;
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        out.append(PdfWord{m.captured(5), QRectF(from, to), page});
    }
    return out;
}

QList<QImage> pdfPages(const QByteArray& pdf, int dpi) {
    QTemporaryDir dir;
    const QString path = pdf_reader_detail::writeTemp(dir, pdf);
    // The result is not on standard output here: the tool writes one PNG for each page beside
    // doc.pdf, named from the prefix p.
    pdf_reader_detail::run(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), path,
                            dir.filePath(QStringLiteral("p"))});
    QList<QImage> out;
    QDir folder(dir.path());
    // pdftoppm pads the page numbers to one width (p-01 to p-12), so the order by name is the page
    // order. The images are loaded here, before the directory is removed.
    for (const QString& name : folder.entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name))
        out << QImage(folder.filePath(name));
    return out;
}

}  // namespace vk::test
