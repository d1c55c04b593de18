// The company header of the ESC/POS stream, and the dots a thermal printer prints for a stream:
// the drawing the settings screen shows the header with, so that it is the header the printer
// is sent and not a likeness of it.
#include "utils/coupon_escpos_blocks.h"

#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace vk::coupon_escpos {

std::optional<QByteArray> resolveEscPosLogoBytesLocally(const CouponData& data) {
    if (data.logoBytes && !data.logoBytes->isEmpty()) return normalizeLogoToEscPosBox(*data.logoBytes);
    const std::optional<QByteArray> kept =
        CompanyPreferences::keptLogoFile(data.logoPath.value_or(QString()));
    if (kept && !kept->isEmpty()) return normalizeLogoToEscPosBox(*kept);
    for (const char* asset : coupon_pdf::kPackagedLogoAssets) {
        const std::optional<QByteArray> bytes = coupon_pdf::readPackagedAsset(QString::fromLatin1(asset));
        if (!bytes) continue;
        if (std::optional<QByteArray> normalized = normalizeLogoToEscPosBox(*bytes)) return normalized;
    }
    return std::nullopt;
}

void appendEscPosCompanyHeader(const EscPosByteWriter& writeBytes, const EscPosTextWriter& writeText,
                               const CouponData& data, CouponFormat format,
                               const std::optional<QByteArray>& logo) {
    std::optional<QImage> headerPicture;
    if (data.companyStyle.showLogo && logo && !logo->isEmpty())
        headerPicture = companyHeaderImage(data, format, *logo);
    if (headerPicture) {
        appendEscPosRasterImage(writeBytes, *headerPicture);
        return;
    }
    const int w = lineWidthForFormat(format);
    if (logo) appendEscPosLogo(writeBytes, *logo);
    writeText(composeCompanyBrandLine(data.companyName, w), {.bold = true});
    for (const QString& line : data.headerLines) writeText(composeRightWithReservedLeft(line, w), {});
}

namespace coupon_escpos_dots_detail {

constexpr int kLineSpacing = 30;
constexpr int kThreshold = 170;
// The longest paper drawn: some four metres of roll at 8 dots a millimetre, far past any receipt.
// A stream that feeds past it (ESC d 255 over and over, a raster of 65535 rows) is drawn up to
// here and read no further, so a drawing never takes more than about 75 MB nor minutes.
constexpr int kMaxPaperDots = 32768;
// The most lines one ESC d feeds: its argument's byte range, as the printer takes it.
constexpr int kMaxFeedLines = 255;

struct Modes {
    bool fontB = false;
    bool bold = false;
    bool underline = false;
    int widthTimes = 1;
    int heightTimes = 1;
    int align = 0;
};

struct Glyph {
    uchar code = ' ';
    Modes modes;
};

int cellWidth(const Modes& m) {
    return (m.fontB ? 9 : 12) * m.widthTimes;
}
int cellHeight(const Modes& m) {
    return (m.fontB ? 17 : 24) * m.heightTimes;
}

// The paper grows as the stream feeds it; drawn black on white, thresholded at the end.
class Paper {
  public:
    explicit Paper(int width) : m_width(width) {}

    // Whether `rows` more dots fit on the paper; once one does not, the paper is full.
    bool room(int rows) {
        if (m_full || y + rows > kMaxPaperDots) {
            m_full = true;
            return false;
        }
        return true;
    }
    bool full() const { return m_full; }
    // How many of `rows` dots fit; the paper is full once they do not all.
    int fit(int rows) {
        const int left = m_full ? 0 : std::max(0, kMaxPaperDots - y);
        if (rows >= left) m_full = true;
        return std::min(rows, left);
    }

    void ensure(int height) {
        if (height <= m_image.height()) return;
        QImage grown(m_width, std::min(kMaxPaperDots, std::max(height, m_image.height() * 2)),
                     QImage::Format_RGB32);
        grown.fill(Qt::white);
        if (!m_image.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, m_image);
        }
        m_image = grown;
    }
    QImage& image() { return m_image; }
    int width() const { return m_width; }
    int y = 0;

    QImage finish() {
        QImage out =
            m_image.isNull() ? QImage(m_width, 0, QImage::Format_RGB32) : m_image.copy(0, 0, m_width, y);
        for (int row = 0; row < out.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(row));
            for (int x = 0; x < out.width(); ++x)
                line[x] = qGray(line[x]) < kThreshold ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
        return out;
    }

  private:
    int m_width;
    QImage m_image;
    bool m_full = false;
};

void printLine(Paper& paper, const QList<Glyph>& glyphs, int align) {
    if (glyphs.isEmpty()) {
        if (!paper.room(kLineSpacing)) return;
        paper.ensure(paper.y + kLineSpacing);
        paper.y += kLineSpacing;
        return;
    }
    // A line wider than the paper goes on on the next line, as the printer wraps it.
    QList<QList<Glyph>> rows(1);
    int used = 0;
    for (const Glyph& g : glyphs) {
        const int cw = cellWidth(g.modes);
        if (used + cw > paper.width() && !rows.last().isEmpty()) {
            rows.append(QList<Glyph>());
            used = 0;
        }
        rows.last().append(g);
        used += cw;
    }
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setStyleStrategy(QFont::NoAntialias);
    for (const QList<Glyph>& row : rows) {
        int width = 0;
        int height = 0;
        for (const Glyph& g : row) {
            width += cellWidth(g.modes);
            height = std::max(height, cellHeight(g.modes));
        }
        const int advance = std::max(kLineSpacing, height);
        if (!paper.room(advance)) return;
        paper.ensure(paper.y + advance);
        int x = 0;
        if (align == 1) x = (paper.width() - width) / 2;
        if (align == 2) x = paper.width() - width;
        QPainter p(&paper.image());
        p.setPen(Qt::black);
        for (const Glyph& g : row) {
            const int cw = cellWidth(g.modes);
            const int ch = cellHeight(g.modes);
            const int baseW = g.modes.fontB ? 9 : 12;
            const int baseH = g.modes.fontB ? 17 : 24;
            font.setPixelSize(g.modes.fontB ? 14 : 20);
            p.setFont(font);
            // Characters stand on the line's bottom, the taller ones of a mixed line reaching up.
            const int top = paper.y + height - ch;
            const QString text(QChar(static_cast<char16_t>(g.code)));
            for (int pass = 0; pass < (g.modes.bold ? 2 : 1); ++pass) {
                p.save();
                p.translate(x + pass, top);
                p.scale(g.modes.widthTimes, g.modes.heightTimes);
                p.drawText(QRect(0, 0, baseW, baseH), Qt::AlignHCenter | Qt::AlignBottom, text);
                p.restore();
            }
            if (g.modes.underline) p.fillRect(QRect(x, top + ch - 2, cw, 2), Qt::black);
            x += cw;
        }
        paper.y += advance;
    }
}

void printRaster(Paper& paper, const QByteArray& bytes, qsizetype at, int perRow, int rows, int align) {
    const int w = perRow * 8;
    // A picture longer than the paper left is drawn as far as the paper goes.
    rows = paper.fit(rows);
    if (rows <= 0) return;
    paper.ensure(paper.y + rows);
    int x0 = 0;
    if (align == 1) x0 = std::max(0, (paper.width() - w) / 2);
    if (align == 2) x0 = std::max(0, paper.width() - w);
    QImage& image = paper.image();
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(paper.y + y));
        for (int x = 0; x < w && x0 + x < paper.width(); ++x) {
            const auto byte = static_cast<uchar>(bytes.at(at + static_cast<qsizetype>(y) * perRow + x / 8));
            if (byte & (0x80 >> (x % 8))) line[x0 + x] = qRgb(0, 0, 0);
        }
    }
    paper.y += rows;
}

}  // namespace coupon_escpos_dots_detail

QImage renderEscPosDots(const QByteArray& bytes, CouponFormat format) {
    using namespace coupon_escpos_dots_detail;
    Paper paper(paperWidthDots(format));
    Modes modes;
    QList<Glyph> line;
    int lineAlign = 0;
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return i < n ? static_cast<uchar>(bytes.at(i)) : uchar(0); };
    qsizetype i = 0;
    while (i < n && !paper.full()) {
        const uchar b = at(i);
        if (b == '\n') {
            printLine(paper, line, line.isEmpty() ? modes.align : lineAlign);
            line.clear();
            ++i;
        } else if (b == 27) {
            const uchar c = at(i + 1);
            const uchar v = at(i + 2);
            switch (c) {
                case '@':
                    modes = {};
                    i += 2;
                    break;
                case 'a':
                    modes.align = std::clamp(v % 48, 0, 2);
                    i += 3;
                    break;
                case '!':
                    modes.fontB = v & 1;
                    modes.bold = v & 8;
                    modes.heightTimes = (v & 16) ? 2 : 1;
                    modes.widthTimes = (v & 32) ? 2 : 1;
                    modes.underline = v & 128;
                    i += 3;
                    break;
                case 'M':
                    modes.fontB = (v % 48) == 1;
                    i += 3;
                    break;
                case 'E':
                case 'G':
                    modes.bold = (v & 1) != 0;
                    i += 3;
                    break;
                case '-':
                    modes.underline = (v % 48) != 0;
                    i += 3;
                    break;
                case 'd':
                    for (int k = 0; k < std::min<int>(v, kMaxFeedLines) && !paper.full(); ++k)
                        printLine(paper, {}, modes.align);
                    i += 3;
                    break;
                case 'p':
                    i += 5;
                    break;
                default:
                    i += 3;  // ESC t, ESC 3 and the other one-argument commands
                    break;
            }
        } else if (b == 29) {
            const uchar c = at(i + 1);
            if (c == '!') {
                const uchar v = at(i + 2);
                modes.widthTimes = ((v >> 4) & 7) + 1;
                modes.heightTimes = (v & 7) + 1;
                i += 3;
            } else if (c == 'v' && at(i + 2) == '0') {
                const int perRow = at(i + 4) + 256 * at(i + 5);
                const int rows = at(i + 6) + 256 * at(i + 7);
                const qsizetype data = i + 8;
                if (data + static_cast<qsizetype>(perRow) * rows > n) break;
                printRaster(paper, bytes, data, perRow, rows, modes.align);
                i = data + static_cast<qsizetype>(perRow) * rows;
            } else if (c == '(' && at(i + 2) == 'k') {
                i += 5 + at(i + 3) + 256 * at(i + 4);  // the printer's QR: not drawn here
            } else if (c == 'V') {
                i += at(i + 2) >= 65 ? 4 : 3;
            } else {
                i += 3;
            }
        } else if (b >= 0x20) {
            if (line.isEmpty()) lineAlign = modes.align;
            line.append({b, modes});
            ++i;
        } else {
            ++i;
        }
    }
    if (!line.isEmpty() && !paper.full()) printLine(paper, line, lineAlign);
    return paper.finish();
}

}  // namespace vk::coupon_escpos
