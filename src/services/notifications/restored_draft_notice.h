#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

class InAppNotificationCenter;

// The drafts the trading desk brought back after a restart.
struct RestoredDrafts {
    bool purchaseRestored = false;
    int purchaseLines = 0;
    double purchaseTotal = 0;
    bool saleRestored = false;
    int saleLines = 0;
    double saleTotal = 0;
};

// The notice's body: the item count, one line per restored draft, then the total.
QString restoredDraftNoticeBody(const RestoredDrafts& drafts);
// The desktop notification's text: the body's non-blank lines joined with "   ·   ".
QString restoredDraftToastText(const QString& body);

// Tells a user who may see notifications that unsaved lines came back: a notice in the centre
// and a desktop notification. Does nothing when no draft was restored or without the right.
QCoro::Task<void> showRestoredDraftRecoveryNotice(InAppNotificationCenter& center, RestoredDrafts drafts);

}  // namespace vk
