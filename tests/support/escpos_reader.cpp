/*
 * Turns a stream of ESC/POS printer bytes into a list of elements that tests can query, and reads
 * QR codes back from images. readEscPos walks the bytes once, keeping the current print modes and
 * the text since the last line feed; each line, raster, QR code, cut, code table or reset is
 * appended in stream order, stamped with the modes it needs. Malformed input is noted in problems
 * rather than thrown, and a truncated command ends the walk. The query methods filter that list,
 * and decodeQrImage takes any image, such as one drawn by EscPosRaster::image.
 */
#include "support/escpos_reader.h"

#include <QPainter>

#include "support/qr_reader.h"

namespace vk::test {

QImage EscPosRaster::image() const {
    // At least one pixel each way, since a QImage of zero width or height would be null.
    QImage out(std::max(1, widthDots()), std::max(1, rows), QImage::Format_Grayscale8);
    out.fill(255);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < widthDots(); ++x) {
            // Eight dots share a byte, the leftmost in the highest bit: x = 10 is in the row's
            // byte 1 under mask 0x20. Dots past the end of the data stay white.
            const qsizetype at = static_cast<qsizetype>(y) * bytesPerRow + x / 8;
            if (at < dots.size() && (static_cast<quint8>(dots.at(at)) & (0x80 >> (x % 8))))
                out.setPixel(x, y, 0);
        }
    return out;
}

QList<EscPosLine> EscPosDocument::lines() const {
    QList<EscPosLine> out;
    for (const EscPosElement& e : elements)
        if (e.kind == EscPosElement::Kind::line) out.append(e.line);
    return out;
}

QStringList EscPosDocument::texts() const {
    QStringList out;
    for (const EscPosElement& e : elements)
        if (e.kind == EscPosElement::Kind::line) out.append(e.line.text);
    return out;
}

QList<EscPosQr> EscPosDocument::qrs() const {
    QList<EscPosQr> out;
    for (const EscPosElement& e : elements)
        if (e.kind == EscPosElement::Kind::qr) out.append(e.qr);
    return out;
}

QList<EscPosRaster> EscPosDocument::rasters() const {
    QList<EscPosRaster> out;
    for (const EscPosElement& e : elements)
        if (e.kind == EscPosElement::Kind::raster) out.append(e.raster);
    return out;
}

int EscPosDocument::cuts() const {
    int n = 0;
    for (const EscPosElement& e : elements)
        if (e.kind == EscPosElement::Kind::cut) ++n;
    return n;
}

// The index counts elements of every kind, not lines, so it can be compared with what indexOfCut
// returns to tell whether a text comes before a cut.
int EscPosDocument::indexOfText(const QString& needle, int from) const {
    for (int i = std::max(0, from); i < elements.size(); ++i)
        if (elements[i].kind == EscPosElement::Kind::line && elements[i].line.text.contains(needle)) return i;
    return -1;
}

int EscPosDocument::indexOfCut(int from) const {
    for (int i = std::max(0, from); i < elements.size(); ++i)
        if (elements[i].kind == EscPosElement::Kind::cut) return i;
    return -1;
}

std::optional<EscPosLine> EscPosDocument::lineContaining(const QString& needle) const {
    const int at = indexOfText(needle);
    if (at < 0) return std::nullopt;
    return elements[at].line;
}

namespace escpos_reader_detail {

// The modes in force while reading. Font, emphasis, underline and size can be set by their own
// command or by the bits of printMode; both are kept apart and joined when a line is emitted, so
// clearing one does not clear the other.
struct Modes {
    int align = 0;
    int printMode = 0;
    int font = 0;
    bool emphasized = false;
    bool doubleStrike = false;
    bool underline = false;
    int size = 0;
};

}  // namespace escpos_reader_detail

EscPosDocument readEscPos(const QByteArray& bytes) {
    using escpos_reader_detail::Modes;
    EscPosDocument doc;
    Modes m;
    QByteArray text;
    // The QR settings and data gather here over several commands until the print function copies
    // them out. Nothing clears them afterwards, so a second print command repeats the same code.
    EscPosQr pending;
    const auto n = bytes.size();
    const auto at = [&bytes](qsizetype i) { return static_cast<int>(static_cast<quint8>(bytes.at(i))); };
    // True when count bytes are there from i on. Otherwise it records the problem, and the callers
    // leave the loop, because the next command's start can no longer be found.
    const auto need = [&](qsizetype i, qsizetype count, const char* what) {
        if (i + count <= n) return true;
        doc.problems.append(QStringLiteral("truncated ") + QString::fromLatin1(what));
        return false;
    };
    const auto emitLine = [&] {
        EscPosElement e;
        e.kind = EscPosElement::Kind::line;
        // Latin-1 maps each byte to the character of the same number; the selected code table is
        // recorded as an element but does not change the text.
        e.line.text = QString::fromLatin1(text);
        // Modes are read when the line feed arrives, so a change halfway through a line marks the
        // whole line.
        e.line.align = m.align;
        e.line.bold = m.emphasized || (m.printMode & 8);
        e.line.compact = m.font == 1 || (m.printMode & 1);
        // The low half of size is the extra height and the high half the extra width: 0x11 sets
        // both, 0x10 the width alone. In printMode the same pair is bits 16 and 32.
        e.line.doubleHeight = (m.size & 0x0F) > 0 || (m.printMode & 16);
        e.line.doubleWidth = (m.size & 0xF0) > 0 || (m.printMode & 32);
        e.line.doubleStrike = m.doubleStrike;
        e.line.underline = m.underline || (m.printMode & 128);
        doc.elements.append(e);
        text.clear();
    };
    qsizetype i = 0;
    while (i < n) {
        const int b = at(i);
        if (b == 10) {
            emitLine();
            ++i;
            continue;
        }
        if (b == 27) {
            if (!need(i, 2, "ESC")) break;
            const int c = at(i + 1);
            // The reset is two bytes long, so it is handled before the check for a third byte and
            // may stand last in the stream.
            if (c == '@') {
                m = Modes();
                doc.elements.append({EscPosElement::Kind::init});
                i += 2;
                continue;
            }
            if (!need(i, 3, "ESC command")) break;
            const int v = at(i + 2);
            switch (c) {
                case 'a':
                    m.align = v;
                    break;
                case '!':
                    m.printMode = v;
                    break;
                case 'M':
                    m.font = v;
                    break;
                case 'E':
                    m.emphasized = v & 1;
                    break;
                case 'G':
                    m.doubleStrike = v & 1;
                    break;
                case '-':
                    m.underline = v != 0;
                    break;
                case 't': {
                    EscPosElement e;
                    e.kind = EscPosElement::Kind::codeTable;
                    e.value = v;
                    doc.elements.append(e);
                    break;
                }
                default:
                    doc.problems.append(QStringLiteral("unknown ESC %1").arg(c));
            }
            i += 3;
            continue;
        }
        if (b == 29) {
            if (!need(i, 2, "GS")) break;
            const int c = at(i + 1);
            if (c == '!') {
                if (!need(i, 3, "GS !")) break;
                m.size = at(i + 2);
                i += 3;
                continue;
            }
            if (c == 'V') {
                if (!need(i, 4, "GS V")) break;
                EscPosElement e;
                e.kind = EscPosElement::Kind::cut;
                e.value = at(i + 2);
                doc.elements.append(e);
                i += 4;
                continue;
            }
            if (c == 'v') {
                if (!need(i, 8, "GS v 0")) break;
                EscPosRaster r;
                // Sizes come low byte first: 48, 0 is 48 bytes a row, or 384 dots, and 44, 1 is
                // 300 rows.
                r.bytesPerRow = at(i + 4) + 256 * at(i + 5);
                r.rows = at(i + 6) + 256 * at(i + 7);
                r.align = m.align;
                const qsizetype size = static_cast<qsizetype>(r.bytesPerRow) * r.rows;
                if (!need(i + 8, size, "raster")) break;
                r.dots = bytes.mid(i + 8, size);
                EscPosElement e;
                e.kind = EscPosElement::Kind::raster;
                e.raster = r;
                doc.elements.append(e);
                i += 8 + size;
                continue;
            }
            if (c == '(') {
                if (!need(i, 8, "GS ( k")) break;
                // The length counts what follows its own two bytes: two selector bytes, then the
                // parameters. For stored data one more byte precedes the text, hence len - 3: a
                // text of 10 bytes has len 13, starts at i + 8, and the next command is at i + 18.
                const int len = at(i + 3) + 256 * at(i + 4);
                const int fn = at(i + 6);
                if (!need(i + 5, len, "GS ( k data")) break;
                if (fn == 65) pending.model = at(i + 7);
                if (fn == 67) pending.moduleSize = at(i + 7);
                if (fn == 69) pending.errorCorrection = at(i + 7);
                if (fn == 80) pending.data = bytes.mid(i + 8, len - 3);
                if (fn == 81) {
                    // Alignment is taken at the print command, not when the data was stored.
                    pending.align = m.align;
                    EscPosElement e;
                    e.kind = EscPosElement::Kind::qr;
                    e.qr = pending;
                    doc.elements.append(e);
                }
                i += 5 + len;
                continue;
            }
            doc.problems.append(QStringLiteral("unknown GS %1").arg(c));
            i += 2;
            continue;
        }
        // A stray control byte is reported yet kept in the text, so the line still shows where it
        // stood.
        if (b < 32 || b == 127) doc.problems.append(QStringLiteral("control byte %1 in text").arg(b));
        text.append(static_cast<char>(b));
        ++i;
    }
    // Leftover text is reported but makes no line element, so texts() does not show it.
    if (!text.isEmpty()) doc.problems.append(QStringLiteral("text without LF at the end"));
    return doc;
}

std::optional<QString> decodeQrImage(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    // A QR code needs a light quiet zone to be found. The white border is a fifth of the width but
    // at least 16 pixels: 20 for an image 100 wide, 16 for one of 50.
    const int border = std::max(16, image.width() / 5);
    QImage padded(image.width() + 2 * border, image.height() + 2 * border, QImage::Format_Grayscale8);
    padded.fill(255);
    {
        // The inner block ends the painter before padded is scaled and reassigned, as a QImage
        // must not be replaced while it is being painted on.
        QPainter painter(&padded);
        painter.drawImage(border, border, image.convertToFormat(QImage::Format_Grayscale8));
    }
    // Small modules read better a little larger.
    if (padded.width() < 400) padded = padded.scaled(padded.width() * 3, padded.height() * 3);
    return decodeQr(padded);
}

}  // namespace vk::test
