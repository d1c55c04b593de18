/*
 * Turns the drafts restored at start into one notice, pushed to the centre and then shown as a
 * desktop toast. Both texts come from restoredDraftNoticeBody; the toast joins its lines into one.
 */
#include "services/notifications/restored_draft_notice.h"

#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "services/notifications/desktop_toast.h"
#include "services/notifications/in_app_notification_center.h"

#include <QStringList>

namespace vk {

QString restoredDraftNoticeBody(const RestoredDrafts& drafts) {
    // The flags decide, not the numbers: a draft not restored counts as zero in the sums even if
    // its fields hold values.
    const int purchaseLines = drafts.purchaseRestored ? drafts.purchaseLines : 0;
    const double purchaseTotal = drafts.purchaseRestored ? drafts.purchaseTotal : 0;
    const int saleLines = drafts.saleRestored ? drafts.saleLines : 0;
    const double saleTotal = drafts.saleRestored ? drafts.saleTotal : 0;
    QStringList lines;
    if (drafts.purchaseRestored)
        lines << QStringLiteral("🛒 Compra: ") + QString::number(purchaseLines) +
                     QStringLiteral(" item(ns) · ") + fmt::money(purchaseTotal);
    if (drafts.saleRestored)
        lines << QStringLiteral("🏷️ Venda: ") + QString::number(saleLines) +
                     QStringLiteral(" item(ns) · ") + fmt::money(saleTotal);
    // With 3 purchase lines worth 100 and 2 sale lines worth 50, the head says 5 item(ns), two
    // draft lines follow, and the total is 150.
    return QStringLiteral("📦 ") + QString::number(purchaseLines + saleLines) + QStringLiteral(" item(ns)\n") +
           lines.join(QLatin1Char('\n')) + QStringLiteral("\n💰 Total: ") +
           fmt::money(purchaseTotal + saleTotal);
}

QString restoredDraftToastText(const QString& body) {
    QStringList lines;
    for (const QString& line : body.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines.join(QStringLiteral("   ·   "));
}

QCoro::Task<void> showRestoredDraftRecoveryNotice(InAppNotificationCenter& center, RestoredDrafts drafts) {
    if (!drafts.purchaseRestored && !drafts.saleRestored) co_return;
    if (!AccessControl::canShowNotificationBell()) co_return;
    // One reading of the clock serves both the id and createdAt, so they name the same instant.
    const QDateTime now = Clock::instance().now();
    InAppNotificationItem item;
    item.id = QStringLiteral("draft_recovery_") + QString::number(now.toMSecsSinceEpoch());
    item.title = WindowsToastXml::kTitle;
    item.body = restoredDraftNoticeBody(drafts);
    item.createdAt = now;
    item.kind = InAppNotificationKind::draftRecovery;
    // The notice is in the centre before the toast is awaited, so it stays there whether or not
    // the toast appears.
    center.push(item);
    co_await showDesktopToast(restoredDraftToastText(item.body));
}

}  // namespace vk
