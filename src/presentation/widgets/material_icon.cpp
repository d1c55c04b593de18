#include "presentation/widgets/material_icon.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

namespace vk {

namespace material_icon_detail {

// Where Debian's icon-font package puts the font and its name table; VK_MATERIAL_ICONS_DIR
// points elsewhere (a portable install keeps both files side by side).
QStringList candidateDirs(const char* debianDir) {
    QStringList dirs;
    const QString own = qEnvironmentVariable("VK_MATERIAL_ICONS_DIR").trimmed();
    if (!own.isEmpty()) dirs << own;
    dirs << QString::fromLatin1(debianDir);
    return dirs;
}

const QHash<QString, char32_t>& codePoints() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> names;
        for (const QString& dir : candidateDirs("/usr/share/fonts-material-design-icons-iconfont/scss")) {
            QFile file(dir + QStringLiteral("/_variables.scss"));
            if (!file.open(QIODevice::ReadOnly)) continue;
            // Lines of the form:  "trending_up": e8e5,
            static const QRegularExpression entry(
                QStringLiteral("^\\s*\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-fA-F]+)"));
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                const QRegularExpressionMatch m = entry.match(line);
                if (!m.hasMatch()) continue;
                bool ok = false;
                const uint code = m.captured(2).toUInt(&ok, 16);
                if (ok) names.insert(m.captured(1), static_cast<char32_t>(code));
            }
            if (!names.isEmpty()) break;
        }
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
            if (!families.isEmpty()) return families.first();
        }
        return QFontDatabase::hasFamily(installed) ? installed : QString();
    }();
    return family;
}

}  // namespace material_icon_detail

std::optional<char32_t> materialCodePoint(const QString& name) {
    QString key = name.trimmed();
    if (key.endsWith(QLatin1String("_outlined"))) key.chop(9);
    const auto& table = material_icon_detail::codePoints();
    const auto it = table.constFind(key);
    if (it == table.cend()) return std::nullopt;
    return *it;
}

bool materialIconFontAvailable() {
    return !material_icon_detail::fontFamily().isEmpty();
}

QPixmap materialPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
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
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(color);
    const char32_t glyph = *code;
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    return pixmap;
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(materialPixmap(name, color, size, 1.0));
    icon.addPixmap(materialPixmap(name, color, size, 2.0));
    return icon;
}

}  // namespace vk
