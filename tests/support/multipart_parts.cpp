/*
 * Splits the body of a recorded form upload into its parts by walking from one boundary delimiter
 * to the next and cutting each stretch at its first blank line into headers and data. The names
 * helper runs the same parse, so both give the same parts in the same order.
 */
#include "support/multipart_parts.h"

#include <QRegularExpression>
#include <QStringList>

namespace vk::test {

QList<ReceivedPart> multipartParts(const RecordedRequest& request) {
    QList<ReceivedPart> parts;
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) return parts;
    // Everything after "boundary=" (9 characters) is kept, so the boundary must be the last
    // parameter; quotes around it are dropped.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = QByteArray("--" + boundary);
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        if (request.body.mid(start, 2) == "--") break;
        start += 2;  // CRLF after the delimiter
        // The line break before a delimiter belongs to it, so searching for the two together keeps
        // it out of the data.
        const qsizetype next = request.body.indexOf(QByteArray("\r\n" + delimiter), start);
        // A part with no delimiter after it is left out.
        if (next < 0) break;
        const QByteArray chunk = request.body.mid(start, next - start);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        ReceivedPart part;
        const QByteArray head = split >= 0 ? chunk.left(split) : chunk;
        part.data = split >= 0 ? chunk.mid(split + 4) : QByteArray();
        for (const QByteArray& line : head.split('\n')) {
            const QString text = QString::fromUtf8(line.trimmed());
            if (text.startsWith(QLatin1String("Content-Disposition"), Qt::CaseInsensitive)) {
                // The character required before name= keeps this from matching inside filename=:
                // name="f"; filename="a.png" gives f, not a.png.
                static const QRegularExpression nameRe(QStringLiteral("[; ]name=\"([^\"]*)\""));
                static const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
                const auto n = nameRe.match(text);
                if (n.hasMatch()) part.name = n.captured(1);
                const auto f = fileRe.match(text);
                if (f.hasMatch()) part.fileName = f.captured(1);
            } else if (text.startsWith(QLatin1String("Content-Type"), Qt::CaseInsensitive)) {
                part.contentType = text.mid(text.indexOf(QLatin1Char(':')) + 1).trimmed().toUtf8();
            }
        }
        parts.append(part);
        // Steps over the CRLF so that pos stands on the delimiter's dashes again.
        pos = next + 2;
    }
    return parts;
}

QStringList multipartNames(const RecordedRequest& request) {
    QStringList names;
    for (const ReceivedPart& part : multipartParts(request)) names.append(part.name);
    return names;
}

}  // namespace vk::test
