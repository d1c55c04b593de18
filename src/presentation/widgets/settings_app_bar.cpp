/*
 * Builds a horizontal bar without a parent, in which the title takes the spare width, so the
 * optional back arrow stays at the left and the optional bell at the right; the caller gives the
 * returned frame its parent.
 */
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/app_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vk {

QFrame* makeSettingsAppBar(const QString& title, QWidget* bell, std::function<void()> onBack) {
    auto* appBar = new QFrame;
    appBar->setObjectName(QStringLiteral("settingsAppBar"));
    appBar->setProperty("vkRole", QStringLiteral("appBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    // Read before the page under it, whatever that page reads as.
    appBar->setProperty("vkReadingRegion", true);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(16, 8, 12, 8);
    bar->setSpacing(8);
    if (onBack) {
        auto* back = new QToolButton;
        back->setObjectName(QStringLiteral("settingsBack"));
        setButtonAppIcon(back, AppIcon::arrowBack, QStringLiteral("Voltar"));
        back->setAccessibleName(QStringLiteral("Voltar"));
        back->setAutoRaise(true);
        // appBar is the connection's context, so the handler ends with the bar; the callback is
        // captured by copy because it has to outlive this call.
        QObject::connect(back, &QToolButton::clicked, appBar, [onBack] { onBack(); });
        bar->addWidget(back, 0, Qt::AlignVCenter);
    }
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("settingsTitle"));
    heading->setProperty("vkText", QStringLiteral("titleLarge"));
    bar->addWidget(heading, 1);
    if (bell) bar->addWidget(bell, 0, Qt::AlignVCenter);
    return appBar;
}

}  // namespace vk
