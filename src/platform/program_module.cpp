#include "platform/program_module.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QMutex>

namespace vk {

namespace {

QMutex& dirsMutex() {
    static QMutex mutex;
    return mutex;
}

QStringList& extraDirs() {
    static QStringList dirs;
    return dirs;
}

}  // namespace

struct ProgramModule::Loaded {
    QLibrary library;
};

ProgramModule::ProgramModule(QString name) : m_name(std::move(name)) {}

// The library stays mapped to the end: the objects it made may outlive this handle.
ProgramModule::~ProgramModule() = default;

void ProgramModule::addSearchDir(const QString& dir) {
    const QMutexLocker lock(&dirsMutex());
    if (!dir.isEmpty() && !extraDirs().contains(dir)) extraDirs().append(dir);
}

QStringList ProgramModule::searchDirs() {
    QStringList dirs;
    if (QCoreApplication::instance()) dirs.append(QCoreApplication::applicationDirPath());
    const QMutexLocker lock(&dirsMutex());
    for (const QString& dir : extraDirs())
        if (!dirs.contains(dir)) dirs.append(dir);
    return dirs;
}

QString ProgramModule::errorString() const {
    const QMutexLocker lock(&m_mutex);
    return m_error;
}

const void* ProgramModule::load(std::size_t tableSize) {
    // The first use may come from two threads at once: the second waits for the first's answer.
    const QMutexLocker lock(&m_mutex);
    if (m_tried) return m_table;
    m_tried = true;
    const QString file = QStringLiteral("varkendal_") + m_name;
    QStringList failures;
    // Only the program's folder and the ones named by the program itself: never the working
    // folder or the system's search path, where anyone could leave a library of that name.
    for (const QString& dir : searchDirs()) {
        auto loaded = std::make_unique<Loaded>();
        loaded->library.setFileName(QDir(dir).absoluteFilePath(file));
        if (!loaded->library.load()) {
            failures.append(loaded->library.errorString());
            continue;
        }
        const auto entry = reinterpret_cast<ProgramModuleEntry>(loaded->library.resolve(kProgramModuleEntry));
        const void* table = entry ? entry(build::kVersion, tableSize) : nullptr;
        if (!table) {
            // Left mapped: its initialisers (and those of the Qt libraries it brought in) have
            // run and may have registered themselves with Qt.
            failures.append(
                QStringLiteral("%1 é de outra versão do programa").arg(loaded->library.fileName()));
            continue;
        }
        m_loaded = std::move(loaded);
        m_table = table;
        m_error.clear();
        return m_table;
    }
    m_error =
        failures.isEmpty() ? QStringLiteral("módulo %1 não encontrado").arg(file) : failures.join(u"; ");
    qWarning().noquote() << "Módulo" << file << "indisponível:" << m_error;
    return nullptr;
}

}  // namespace vk
