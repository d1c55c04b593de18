#pragma once

// The surroundings the start-up benchmarks give a program they start: a new home of its own
// and one screen of a yard's common size (1366 × 768), so that the program's maximized window
// and the empty one have the same pixels. The screen is offscreen unless VARKENDAL_BENCH_DISPLAY
// names an X display (scripts/bench-x11 starts one of that size): there the program pays what it
// pays on a desk, the connection to the display server and its window being mapped.
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <optional>

namespace vk::bench {

inline std::optional<QProcessEnvironment> childEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString display = qEnvironmentVariable("VARKENDAL_BENCH_DISPLAY");
    if (display.isEmpty()) {
        QFile screen(home.filePath(QStringLiteral("screen.json")));
        if (!screen.open(QIODevice::WriteOnly)) return std::nullopt;
        screen.write(R"({"screens":[{"name":"yard","x":0,"y":0,"width":1366,"height":768,"logicalDpi":96,)"
                     R"("logicalBaseDpi":96,"dpr":1}]})");
        screen.close();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + screen.fileName());
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    return env;
}

}  // namespace vk::bench
