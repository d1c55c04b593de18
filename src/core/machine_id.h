#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A stable identifier of this workstation: the Windows machine GUID (or this system's machine
// id) when it can be read, else the copy kept in the secure store, else a new random UUID that
// is kept from then on. Never fails; each call resolves again, so callers keep their copy.
QCoro::Task<QString> resolveMachineId();

namespace machine_id_detail {
using IdSource = std::function<QCoro::Task<std::optional<QString>>()>;
QCoro::Task<QString> resolveOrGenerateDeviceId(IdSource source);
QCoro::Task<std::optional<QString>> loadPersistedDeviceId();
QCoro::Task<void> persistDeviceId(QString id);
QCoro::Task<std::optional<QString>> queryRegistryMachineGuid();
// Text of a child process's output: text unchanged, bytes decoded as UTF-8, else empty.
QString normalizeProcessOutput(const QVariant& output);
std::optional<QString> parseMachineGuid(const QString& output);
}  // namespace machine_id_detail

}  // namespace vk
