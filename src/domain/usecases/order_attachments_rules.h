#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk::order_attachments {

// Reading of the server's attachment records, kept as maps exactly as they came.
QList<QVariantMap> dedupeAttachments(const QList<QVariantMap>& list);
int attachmentScore(const QVariantMap& attachment);
std::optional<QDateTime> attachmentDate(const QVariantMap& attachment);
QString tipoLabel(const QString& tipo);
bool isPdfAttachment(const QVariantMap& attachment, const QString& name);
bool isImageName(const QString& name);
// Only these are handed to the system; anything else could be a program.
bool isSafeToOpenExternally(const QString& name);
// The server's name reduced to a plain base name: no folders, slashes or backslashes, "..", a
// leading dot or control characters, at most 80 characters. The approved extension the name
// ends with (isSafeToOpenExternally) is always kept, so the copy opens as what was approved; a
// cut falls inside the stem.
QString safeBaseName(const QString& serverName);
QString tempFileName(const QString& orderNumber, qint64 nowMs, const QString& serverName);
// Only web addresses leave the program.
bool isWebAddress(const QString& url);
QString buildUploadSignature(const QByteArray& bytes, const QString& mimeType, const QString& tipo);
QString mimeTypeForFileName(const QString& fileName);
std::optional<QVariantMap> attachmentFromUploadResponse(const QVariantMap& answer, const QString& fileName,
                                                        const QString& tipo);
QString textOf(const QVariantMap& map, const char* key);
// Second line of a row: the kind, and " - dd/MM/yyyy HH:mm" of the upload when it reads.
QString subtitleFor(const QVariantMap& attachment);

// Last known list of each order, for a sheet opened again; copies in and out.
class AttachmentsCache {
  public:
    static std::optional<QList<QVariantMap>> get(const QString& orderNumber);
    static void put(const QString& orderNumber, const QList<QVariantMap>& list);
    static void resetForTests();
};

}  // namespace vk::order_attachments
