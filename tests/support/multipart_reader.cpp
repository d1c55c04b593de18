/*
 * Reads a recorded multipart body into parts, moving from delimiter to delimiter and splitting
 * each chunk at its first blank line. A request whose Content-Type names no boundary gives an
 * empty list; the multipart subtype itself is not checked.
 */
#include "support/multipart_reader.h"

#include <QRegularExpression>

namespace vk::test {

QList<ReceivedPart> multipartParts(const RecordedRequest& request) {
    QList<ReceivedPart> parts;
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0) return parts;
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;

    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        if (request.body.mid(start, 2) == "--") break;  // closing delimiter
        start += 2;                                     // CRLF after the delimiter
        const qsizetype next = request.body.indexOf(delimiter, start);
        if (next < 0) break;
        QByteArray chunk = request.body.mid(start, next - start);
        // Only the one line break that belongs to the delimiter goes, so data that itself ends in
        // a line break keeps its own.
        if (chunk.endsWith("\r\n")) chunk.chop(2);
        const qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        ReceivedPart part;
        const QByteArray headers = headerEnd >= 0 ? chunk.left(headerEnd) : QByteArray();
        // Without a blank line the whole chunk counts as data, and the part has no name or type.
        part.data = headerEnd >= 0 ? chunk.mid(headerEnd + 4) : chunk;
        for (const QByteArray& line : headers.split('\n')) {
            const QByteArray l = line.trimmed();
            // Lower case serves the comparison only; the value is cut from the line as sent, past
            // the 13 characters of "content-type:".
            if (l.toLower().startsWith("content-type:")) part.contentType = l.mid(13).trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                static const QRegularExpression nameRe(QStringLiteral("[; ]name=\"([^\"]*)\""));
                static const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
                const QString text = QString::fromUtf8(l);
                if (const auto m = nameRe.match(text); m.hasMatch()) part.name = m.captured(1);
                if (const auto m = fileRe.match(text); m.hasMatch()) part.fileName = m.captured(1);
            }
        }
        parts.append(part);
        // The delimiter was searched for without its CRLF, so next already stands on it.
        pos = next;
    }
    return parts;
}

}  // namespace vk::test
