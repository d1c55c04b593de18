#pragma once

#include "platform/update_platform.h"

namespace vk {

// The updater's platform outside Windows: packages carry a signed manifest of SHA-256 hashes
// checked against the public key given (the one the program was built with by default), the
// updater is "varkendal_updater" beside the program, started with QProcess::startDetached.
class LinuxUpdatePlatform : public UpdatePlatform {
  public:
    // DER SubjectPublicKeyInfo; empty refuses every package.
    explicit LinuxUpdatePlatform(QByteArray publisherKeyDer);
    // The key the program was built with (nothing when the build names none).
    static QByteArray builtInPublisherKey();

    QString executablePath() const override;
    qint64 processId() const override;
    QString updaterFileName() const override;
    QString legacyUpdaterFileName() const override;
    std::optional<update_package::SignedRelease> verifyStagedPackage(const QString& folder,
                                                                     QString* error) const override;
    bool launchDetached(const QString& program, const QStringList& arguments,
                        const QString& workingFolder) const override;
    void endProcess(int code) const override;

  private:
    QByteArray m_publisherKey;
};

}  // namespace vk
