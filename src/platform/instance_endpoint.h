#pragma once

#include <QString>
#include <QtGlobal>

namespace vk {

// Where the instances of the program find each other, so that a later one hands its request to
// the one already running. On Windows a loopback port (the channel the program has always used
// there); elsewhere a local socket in the user's own runtime folder, which no other account can
// reach, so each account that signs in to the machine runs a program of its own.
struct InstanceEndpoint {
    enum class Kind { localSocket, loopbackPort };
    Kind kind = Kind::localSocket;
    // localSocket: the socket's full path.
    QString socketPath;
    // loopbackPort: the port on 127.0.0.1.
    quint16 port = 0;

    // The socket of that name in the folder.
    static InstanceEndpoint inFolder(const QString& folder);
    static InstanceEndpoint onPort(quint16 port);
};

// This platform's endpoint: on Windows the port; elsewhere the socket in the user's runtime
// folder (the one the desktop session gives, else one Qt makes for the user alone), or, when
// that folder is not the user's alone, in a folder of the program's own data made for the user
// alone.
InstanceEndpoint platformInstanceEndpoint(quint16 windowsPort);

// Whether the peer of a connected local socket runs as the same user as this program (the
// kernel's word for it, where the platform tells; true where it cannot be asked, as there the
// socket's folder is the only fence).
bool localPeerIsSameUser(qintptr socketDescriptor);

}  // namespace vk
