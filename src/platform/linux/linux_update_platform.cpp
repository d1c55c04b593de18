#include "platform/linux/linux_update_platform.h"

#include "platform/build_config.h"
#include "platform/update_package.h"

#include <QCoreApplication>
#include <QProcess>

namespace vk {

LinuxUpdatePlatform::LinuxUpdatePlatform(QByteArray publisherKeyDer)
    : m_publisherKey(std::move(publisherKeyDer)) {}

QByteArray LinuxUpdatePlatform::builtInPublisherKey() {
    return QByteArray::fromBase64(QByteArray(build::kUpdatePublisherKey));
}

QString LinuxUpdatePlatform::executablePath() const {
    return QCoreApplication::applicationFilePath();
}

qint64 LinuxUpdatePlatform::processId() const {
    return QCoreApplication::applicationPid();
}

QString LinuxUpdatePlatform::updaterFileName() const {
    return QStringLiteral("varkendal_updater");
}

QString LinuxUpdatePlatform::legacyUpdaterFileName() const {
    return QStringLiteral("VarkendalUpdate");
}

std::optional<update_package::SignedRelease> LinuxUpdatePlatform::verifyStagedPackage(const QString& folder,
                                                                                      QString* error) const {
    return update_package::readSignedManifest(folder, m_publisherKey, error);
}

bool LinuxUpdatePlatform::launchDetached(const QString& program, const QStringList& arguments,
                                         const QString& workingFolder) const {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

void LinuxUpdatePlatform::endProcess(int code) const {
    QCoreApplication::exit(code);
}

std::unique_ptr<UpdatePlatform> createSystemUpdatePlatform() {
    return std::make_unique<LinuxUpdatePlatform>(LinuxUpdatePlatform::builtInPublisherKey());
}

}  // namespace vk
