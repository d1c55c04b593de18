/*
 * Lets a test set the answers first, run the sharing code, then read back what that code asked for
 * and showed.
 */
#pragma once

#include "utils/coupon_sharing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace vk::test {

// A share screen that answers from a script and keeps the clipboard, the snack bars and what
// went to the share sheet. Installed while it lives.
class ScriptedShareUi : public ReceiptShareUi {
  public:
    ScriptedShareUi() { ReceiptShareUi::setInstance(this); }
    // Clears the instance rather than restoring an earlier one, so two of these must not overlap:
    // the end of either uninstalls both.
    ~ScriptedShareUi() override { ReceiptShareUi::setInstance(nullptr); }
    ScriptedShareUi(const ScriptedShareUi&) = delete;
    ScriptedShareUi& operator=(const ScriptedShareUi&) = delete;

    QCoro::Task<std::optional<QString>> askShareFormat(QObject*) override {
        ++formatAsked;
        co_return formatAnswer;
    }
    QCoro::Task<std::optional<QString>> askTextAction(QObject*) override {
        ++textAsked;
        co_return textAnswer;
    }
    void setClipboardText(const QString& text) override { clipboard = text; }
    void showSnackBar(QObject*, const QString& text, int durationMs) override {
        // Text and duration are appended together, so snacks[i] was shown for durations[i].
        snacks << text;
        durations << durationMs;
    }
    QCoro::Task<void> shareWithAttachments(QObject*, QString text, QString subject,
                                           QList<CouponWhatsAppAttachment> files) override {
        // Thrown before anything is recorded, so a failed share leaves the lists as they were; the
        // caller meets the exception when it awaits the task.
        if (failSheet) throw std::runtime_error("folha de compartilhamento indisponível");
        sheets << text;
        subjects << subject;
        // Replaced, not appended: after two shares sheets holds two texts, but sheetFiles only the
        // second's files.
        sheetFiles = files;
        co_return;
    }

    // Left unset, both answers come back as nullopt.
    std::optional<QString> formatAnswer;
    std::optional<QString> textAnswer;
    bool failSheet = false;
    int formatAsked = 0;
    int textAsked = 0;
    QString clipboard;
    QStringList snacks;
    QList<int> durations;
    QStringList sheets;
    QStringList subjects;
    QList<CouponWhatsAppAttachment> sheetFiles;
};

}  // namespace vk::test
