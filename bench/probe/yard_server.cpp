// The filled yard of the desk benchmarks (bench/filled_yard.h) as a server of its own, over TLS
// on a loopback port: scripts/startup-order records the start-up order against it. Prints
// "PORT AUTHORITY_FILE" once it listens and serves until it is ended.
#include "filled_yard.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vk::bench::FilledYardServer server;
    if (!server.start()) {
        std::fputs("varkendal_yard_server: the loopback TLS server did not start\n", stderr);
        return 1;
    }
    std::printf("%u %s\n", unsigned(server.serverPort()), server.authorityFile().toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
}
