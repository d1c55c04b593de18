/*
 * Opens a library through QLibrary on request and looks up its functions, logging each failure
 * under the label. After a failed load, the next load() tries again.
 */
#include "platform/system_library.h"

#include <QDebug>

namespace vk {

// The label's pointer is kept, not its text, so it must outlive this object.
SystemLibrary::SystemLibrary(const QString& name, int version, const char* label)
    : m_library(name, version), m_label(label) {}

bool SystemLibrary::load() {
    if (m_library.isLoaded() || m_library.load()) return true;
    qWarning().noquote() << m_label << "indisponível:" << m_library.errorString();
    return false;
}

QFunctionPointer SystemLibrary::resolveAddress(const char* name) {
    const QFunctionPointer address = m_library.resolve(name);
    if (!address) qWarning().noquote() << m_label << "sem a função" << name;
    return address;
}

}  // namespace vk
