/*
 * Picks where instances of the program meet and checks who is at the other end.
 * platformInstanceEndpoint() gives a port on Windows and elsewhere a socket path, in the runtime
 * folder or else in one of the program's own. It only describes the endpoint; nothing here listens
 * or connects. localPeerIsSameUser() is for a socket that is already connected.
 */
#include "platform/instance_endpoint.h"

#include "platform/owner_only_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vk {

namespace {
const QString kSocketName = QStringLiteral("varkendal-instance");
}  // namespace

InstanceEndpoint InstanceEndpoint::inFolder(const QString& folder) {
    InstanceEndpoint endpoint;
    endpoint.kind = Kind::localSocket;
    endpoint.socketPath = QDir(folder).filePath(kSocketName);
    return endpoint;
}

InstanceEndpoint InstanceEndpoint::onPort(quint16 port) {
    InstanceEndpoint endpoint;
    endpoint.kind = Kind::loopbackPort;
    endpoint.port = port;
    return endpoint;
}

bool localPeerIsSameUser(qintptr socketDescriptor) {
#if defined(Q_OS_LINUX)
    struct ucred peer {};
    socklen_t length = sizeof(peer);
    // A failed query counts as another user, so a peer whose identity is unknown is refused.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(static_cast<int>(socketDescriptor), &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#else
    Q_UNUSED(socketDescriptor);
    return true;
#endif
}

InstanceEndpoint platformInstanceEndpoint(quint16 windowsPort) {
#ifdef Q_OS_WIN
    return InstanceEndpoint::onPort(windowsPort);
#else
    Q_UNUSED(windowsPort);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (isOwnerOnlyFolder(runtime)) return InstanceEndpoint::inFolder(runtime);
    // A runtime folder others can enter would let them reach the socket: one of the program's
    // own, for this user alone.
    const QString own = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                            .filePath(QStringLiteral("instance"));
    // The folder must exist before its permissions can be set.
    QDir().mkpath(own);
    // Mode 0700, whatever the umask gave mkpath; the execute bit is what lets the owner enter the
    // folder.
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return InstanceEndpoint::inFolder(own);
#endif
}

}  // namespace vk
