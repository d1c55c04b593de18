#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vk {

// How the details screen reads the fiscal server's answers when a developer issues a sale's
// NF-e against the test environment.
namespace orders_nfe_dev {

// Ready only when "pronto" is the boolean true (a text "true" is not).
bool isReady(const std::optional<QVariantMap>& answer);
// The not-ready dialog's text: "message", else "error", else the fixed text, then the pending
// entries one a line after a blank line.
QString pendingText(const std::optional<QVariantMap>& answer);
// The confirmation's text from the answer's "preview" ("—" for what is missing).
QString confirmText(const std::optional<QVariantMap>& answer);

struct IssueOutcome {
    QString title;
    QString content;
    // The issued document, when the answer names one above 0.
    std::optional<qint64> documentId;
};
IssueOutcome readIssueAnswer(const std::optional<QVariantMap>& answer);

}  // namespace orders_nfe_dev

}  // namespace vk
