#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <optional>
#include <stdexcept>

namespace vk {

// Why sending a queued purchase or an offline payee failed.
enum class OfflineSyncErrorKind {
    unknown,
    orderDuplicate,
    paymentDocumentDuplicate,
    paymentDocumentMissing,
    paymentSuspectDuplicate,
    paymentPushFailed,
    serverError,
    networkTimeout,
    networkOffline,
    validation,
};

// What the operator chose to do about a failed send.
enum class OfflineSyncResolution {
    retry,
    skip,
    sendWithoutPayment,
    useExistingOnlineRegistration,
    confirmDespiteSimilar,
    editPaymentRecord,
};

namespace OfflineSyncResolutions {
// The button label; skip reads differently when a payee, not a purchase, is being sent.
QString label(OfflineSyncResolution resolution, bool isPagamentoSync = false);
bool isPrimary(OfflineSyncResolution resolution);
// The choices the error dialog offers for a kind, in order ("Cancelar envio" comes after them).
QList<OfflineSyncResolution> choicesFor(OfflineSyncErrorKind kind, bool isPagamentoSync = false);
}  // namespace OfflineSyncResolutions

// A payee push that failed, in the payee service's own terms.
class OfflinePagamentoSyncException : public std::runtime_error {
  public:
    OfflinePagamentoSyncException(OfflineSyncErrorKind kind, const QString& message,
                                  std::optional<QString> hint = std::nullopt, QList<QVariantMap> similar = {},
                                  std::optional<qint64> existingId = std::nullopt,
                                  std::optional<QString> challengeId = std::nullopt,
                                  std::optional<QString> challengeCode = std::nullopt);

    OfflineSyncErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    const std::optional<QString>& hint() const { return m_hint; }
    const QList<QVariantMap>& similar() const { return m_similar; }
    std::optional<qint64> existingId() const { return m_existingId; }
    const std::optional<QString>& challengeId() const { return m_challengeId; }
    const std::optional<QString>& challengeCode() const { return m_challengeCode; }

  private:
    OfflineSyncErrorKind m_kind;
    QString m_message;
    std::optional<QString> m_hint;
    QList<QVariantMap> m_similar;
    std::optional<qint64> m_existingId;
    std::optional<QString> m_challengeId;
    std::optional<QString> m_challengeCode;
};

// A failed send as the operator sees it: its kind, a short Portuguese message, what to do, and
// the similar online payees the server reported. Classification and wording never fail.
struct OfflineSyncErrorInfo {
    OfflineSyncErrorKind kind = OfflineSyncErrorKind::unknown;
    QString message;
    QStringList hints;
    // Online payees ("id", "nome_completo", "nome", "cpf_cnpj").
    QList<QVariantMap> similar;
    std::optional<qint64> existingId;
    std::optional<QString> challengeId;
    std::optional<QString> challengeCode;

    // Any caught failure: a payee push failure, an HTTP error with the server's answer, an API
    // error, or anything else by its text.
    static OfflineSyncErrorInfo fromException(std::exception_ptr error);
    static OfflineSyncErrorKind classifyMessage(const QString& message, std::exception_ptr error = nullptr);
    static QString humanize(const QString& message, OfflineSyncErrorKind kind,
                            std::exception_ptr error = nullptr);
    // A stored error text reworded like any other message; "" for none or blank.
    static QString humanizeStored(const std::optional<QString>& text);

    bool operator==(const OfflineSyncErrorInfo&) const = default;
};

}  // namespace vk
