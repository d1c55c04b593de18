#include "core/ui/theme_apply.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace vk {

namespace {
using SharedTheme = std::shared_ptr<const ResolvedTheme>;
constexpr const char* kThemeProperty = "vkResolvedTheme";

SharedTheme& applicationTheme() {
    static SharedTheme theme;
    return theme;
}
}  // namespace

}  // namespace vk

Q_DECLARE_METATYPE(vk::SharedTheme)

namespace vk {

namespace {
bool isFusion(const QStyle* style) {
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// Whether the application already draws with Fusion. Once an application style sheet is set,
// QApplication::style() is the sheet's own style, which has no name and keeps the style it
// draws with as its child: asking only its name made every later call install a new Fusion,
// and Qt polishes every widget of the application again for each style installed.
bool drawsWithFusion() {
    const QStyle* style = QApplication::style();
    if (isFusion(style)) return true;
    if (!style) return false;
    for (const QObject* child : style->children())
        if (isFusion(qobject_cast<const QStyle*>(child))) return true;
    return false;
}
}  // namespace

void applyAppTheme(QApplication& app, const ResolvedTheme& theme, double fontScale) {
    if (!drawsWithFusion()) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    }
    applicationTheme() = std::make_shared<const ResolvedTheme>(theme);
    // Setting the same palette or sheet again still makes Qt polish every widget once more.
    const QPalette palette = theme.palette();
    const QPalette current = QApplication::palette();
    if (!(current == palette) || current.resolveMask() != palette.resolveMask())
        QApplication::setPalette(palette);
    const QString sheet = theme.styleSheet(fontScale);
    if (app.styleSheet() != sheet) app.setStyleSheet(sheet);
}

void applyThemeTo(QWidget& root, const ResolvedTheme& theme, double fontScale) {
    root.setProperty(kThemeProperty,
                     QVariant::fromValue(SharedTheme(std::make_shared<const ResolvedTheme>(theme))));
    root.setPalette(theme.palette());
    root.setStyleSheet(theme.styleSheet(fontScale));
}

ResolvedTheme themeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kThemeProperty);
        if (v.canConvert<SharedTheme>()) {
            if (const SharedTheme t = v.value<SharedTheme>()) return *t;
        }
    }
    if (const SharedTheme& t = applicationTheme()) return *t;
    // Resolving derives the whole colour scheme; the default one is the same every time, and
    // painters that ask on every paint (a list's cards) would derive it per card.
    static const ResolvedTheme standard = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
    return standard;
}

}  // namespace vk
