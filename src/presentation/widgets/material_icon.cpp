/*
 * Turns an icon name into a picture in two lookups: codePoints() maps the name to a character of
 * the icon font, and fontFamily() gives the family to draw it with. Each result is worked out at
 * its first use and kept for the life of the process, so setting VK_MATERIAL_ICONS_DIR after that
 * has no effect on it. materialPixmap joins the two and paints the glyph, and materialIcon hands
 * that work to iconDrawnOnUse as a function of the scale.
 */
#include "presentation/widgets/material_icon.h"

#include "core/ui/icon_drawn_on_use.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cctype>
#include <vector>

namespace vk {

namespace material_icon_detail {

// Where Debian's icon-font package puts the font and its name table; VK_MATERIAL_ICONS_DIR
// points elsewhere (a portable install keeps both files side by side).
QStringList candidateDirs(const char* debianDir) {
    // The environment directory comes first because both callers stop at the first place that
    // serves them. A value of blanks alone counts as unset.
    QStringList dirs;
    const QString own = qEnvironmentVariable("VK_MATERIAL_ICONS_DIR").trimmed();
    if (!own.isEmpty()) dirs << own;
    dirs << QString::fromLatin1(debianDir);
    return dirs;
}

// The font's name table, read once: the names side by side in one block and a sorted index into
// it. Some two thousand names; a hash of strings for them held ten times the memory.
class CodePointTable {
  public:
    // The offset is taken before the append, so it is where the new name will begin: after a first
    // name of 4 bytes the second gets offset 4. Entries hold offsets and not views because the
    // block may move as it grows. Names added here can be found only after finish() has sorted the
    // index.
    void add(QByteArrayView name, char32_t code) {
        m_entries.push_back({static_cast<quint32>(m_names.size()), static_cast<quint16>(name.size()), code});
        m_names.append(name);
    }
    void finish() {
        std::sort(m_entries.begin(), m_entries.end(),
                  [this](const Entry& a, const Entry& b) { return nameOf(a) < nameOf(b); });
        m_entries.shrink_to_fit();
        m_names.squeeze();
    }
    bool isEmpty() const { return m_entries.empty(); }
    std::optional<char32_t> find(QByteArrayView name) const {
        // The search gives the first entry not below the name, which may be the end or a
        // different, later name; both are ruled out before the code is read.
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                         [this](const Entry& e, QByteArrayView n) { return nameOf(e) < n; });
        if (it == m_entries.end() || nameOf(*it) != name) return std::nullopt;
        return it->code;
    }

  private:
    struct Entry {
        quint32 offset;
        quint16 length;
        char32_t code;
    };
    // The view points into m_names, so it holds only until that block changes.
    QByteArrayView nameOf(const Entry& e) const { return QByteArrayView(m_names).sliced(e.offset, e.length); }

    QByteArray m_names;
    std::vector<Entry> m_entries;
};

// A line of the form:  "trending_up": e8e5,  (names are lower-case letters, digits and "_").
bool parseEntry(QByteArrayView line, QByteArrayView& name, char32_t& code) {
    const auto blanksFrom = [&line](qsizetype i) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        return i;
    };
    const qsizetype open = blanksFrom(0);
    if (open >= line.size() || line[open] != '"') return false;
    // A missing closing quote gives -1 and an empty name gives open + 1; the one test below turns
    // both away.
    const qsizetype close = line.indexOf('"', open + 1);
    if (close <= open + 1) return false;
    // The name is a view into the line and is set before the remaining checks, so the caller may
    // use it only when the result is true and while the line's bytes live.
    name = line.sliced(open + 1, close - open - 1);
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    qsizetype i = blanksFrom(close + 1);
    if (i >= line.size() || line[i] != ':') return false;
    i = blanksFrom(i + 1);
    const qsizetype digits = i;
    while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == digits) return false;
    bool ok = false;
    // The digits end at the first character that is not hexadecimal, so "e8e5," reads as 0xE8E5
    // and whatever follows is ignored. A number too large for 32 bits clears ok, and the line is
    // refused.
    code = static_cast<char32_t>(line.sliced(digits, i - digits).toUInt(&ok, 16));
    return ok;
}

const CodePointTable& codePoints() {
    static const CodePointTable table = [] {
        CodePointTable names;
        for (const QString& dir : candidateDirs("/usr/share/fonts-material-design-icons-iconfont/scss")) {
            QFile file(dir + QStringLiteral("/_variables.scss"));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = file.readAll();
            // The lines are views into text, with no copy made. A last line without a line break
            // is still read: end is then negative, the whole rest is the line, and the emptied
            // rest ends the loop. add copies the name's bytes, so text may go afterwards.
            for (QByteArrayView rest(text); !rest.isEmpty();) {
                const qsizetype end = rest.indexOf('\n');
                const QByteArrayView line = end < 0 ? rest : rest.first(end);
                rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
                QByteArrayView name;
                char32_t code = 0;
                if (parseEntry(line, name, code)) names.add(name, code);
            }
            // A file that opens but yields no entry lets the next directory be tried. Tables of
            // two directories are never merged.
            if (!names.isEmpty()) break;
        }
        names.finish();
        return names;
    }();
    return table;
}

const QString& fontFamily() {
    static const QString family = [] {
        const QString installed = QStringLiteral("Material Icons");
        for (const QString& dir : candidateDirs("/usr/share/fonts/truetype/material-design-icons-iconfont")) {
            const int id =
                QFontDatabase::addApplicationFont(dir + QStringLiteral("/MaterialIcons-Regular.ttf"));
            if (id < 0) continue;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            // The family is the one the loaded file itself reports, which need not equal the
            // installed name tried below.
            if (!families.isEmpty()) return families.first();
        }
        // With no file loaded, a font already known to the system will do. The empty string stands
        // for no font at all, and it is what materialIconFontAvailable and materialPixmap test.
        return QFontDatabase::hasFamily(installed) ? installed : QString();
    }();
    return family;
}

}  // namespace material_icon_detail

std::optional<char32_t> materialCodePoint(const QString& name) {
    QString key = name.trimmed();
    // 9 is the length of "_outlined": "info_outlined" becomes "info".
    if (key.endsWith(QLatin1String("_outlined"))) key.chop(9);
    return material_icon_detail::codePoints().find(key.toLatin1());
}

bool materialIconFontAvailable() {
    return !material_icon_detail::fontFamily().isEmpty();
}

QPixmap materialPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    // The pixmap is sized in device pixels but drawn on in logical ones: size 18 at ratio 1.5
    // makes 27 by 27 pixels, while the painter still sees 18. It is cleared before the first early
    // return, since a new pixmap's content is undefined.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    const std::optional<char32_t> code = materialCodePoint(name);
    const QString& family = material_icon_detail::fontFamily();
    if (!code || family.isEmpty()) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(family);
    font.setPixelSize(size);
    // Without this a character the icon font lacks could be taken from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setPen(color);
    // The glyph is drawn by its index, centred as a line of text would be: laying it out as text
    // would shape it, and shaping loads the font's tables of ligatures for every icon name,
    // which the process would keep for nothing.
    const QRawFont raw = QRawFont::fromFont(font);
    const char32_t glyph = *code;
    // The conversion from UCS-4 also covers code points above 0xFFFF, which take two UTF-16 units.
    // Index 0 is the font's missing-glyph box, so it leaves the square transparent instead.
    const QList<quint32> indexes = raw.glyphIndexesForString(QString::fromUcs4(&glyph, 1));
    if (indexes.size() != 1 || indexes.first() == 0) return pixmap;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    const qreal width = advances.isEmpty() ? 0.0 : advances.first().x();
    // The run is placed by its baseline and not by its top, hence the ascent added at the end.
    // With size 24, width 20, ascent 22 and descent 6, x is 2 and y is -2 + 22 = 20.
    const QPointF baseline((size - width) / 2.0,
                           (size - (raw.ascent() + raw.descent())) / 2.0 + raw.ascent());
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(baseline, run);
    return pixmap;
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
    // The name and colour are captured by value, so the function keeps no reference to the
    // caller's arguments.
    return iconDrawnOnUse(
        size, [name, color, size](qreal scale) { return materialPixmap(name, color, size, scale); });
}

}  // namespace vk
