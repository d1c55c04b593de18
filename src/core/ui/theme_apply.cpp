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

void applyAppTheme(QApplication& app, const ResolvedTheme& theme, double fontScale) {
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    }
    applicationTheme() = std::make_shared<const ResolvedTheme>(theme);
    QApplication::setPalette(theme.palette());
    app.setStyleSheet(theme.styleSheet(fontScale));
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
    return AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
}

}  // namespace vk
