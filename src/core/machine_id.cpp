#include "core/machine_id.h"

#include "platform/secure_storage.h"
#include "platform/system_commands.h"

#include <QUuid>

namespace vk {

namespace machine_id_detail {

namespace {
const QString kKey = QStringLiteral("varkendal_persisted_device_uuid_v1");

QCoro::Task<std::optional<QString>> queryView(QString view) {
    try {
        const QStringList args{QStringLiteral("query"),
                               QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                               QStringLiteral("/v"), QStringLiteral("MachineGuid"), view};
        const CommandResult r = co_await SystemCommands::instance().run(QStringLiteral("reg"), args, true);
        if (r.exitCode != 0) co_return std::nullopt;
        co_return parseMachineGuid(normalizeProcessOutput(r.standardOutput) +
                                   normalizeProcessOutput(r.standardError));
    } catch (...) {
        co_return std::nullopt;
    }
}
}  // namespace

QString normalizeProcessOutput(const QVariant& output) {
    if (output.typeId() == QMetaType::QString) return output.toString();
    if (output.typeId() == QMetaType::QByteArray) return QString::fromUtf8(output.toByteArray());
    return {};
}

namespace {
bool isAsciiHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}
bool isGuidChar(QChar c) {
    return isAsciiHexDigit(c) || c == u'-';
}
// The end of the run of blanks at `from`; `from` itself when there is none.
qsizetype skipBlanks(QStringView text, qsizetype from) {
    while (from < text.size() && isBlank(text[from])) ++from;
    return from;
}
}  // namespace

// reg's answer names the value, its type and its data, parted by blanks:
// "MachineGuid    REG_SZ    8f2c...". Read by hand: this runs at every start, and a regular
// expression would bring its compiler into memory for one line.
std::optional<QString> parseMachineGuid(const QString& output) {
    const QStringView text(output);
    const QLatin1StringView name("MachineGuid");
    const QLatin1StringView type("REG_SZ");
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        qsizetype i = skipBlanks(text, at + name.size());
        if (i == at + name.size() || !text.sliced(i).startsWith(type)) continue;
        const qsizetype afterType = i + type.size();
        i = skipBlanks(text, afterType);
        if (i == afterType) continue;
        qsizetype end = i;
        while (end < text.size() && isGuidChar(text[end])) ++end;
        if (end > i) return text.sliced(i, end - i).toString();
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> queryRegistryMachineGuid() {
    auto v64 = co_await queryView(QStringLiteral("/reg:64"));
    if (v64 && !v64->isEmpty()) co_return v64;
    auto v32 = co_await queryView(QStringLiteral("/reg:32"));
    if (v32 && !v32->isEmpty()) co_return v32;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> loadPersistedDeviceId() {
    try {
        const auto stored = co_await SecureStorage::instance().read(kKey);
        if (stored && !stored->trimmed().isEmpty()) co_return stored->trimmed();
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<void> persistDeviceId(QString id) {
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty()) co_return;
    try {
        co_await SecureStorage::instance().write(kKey, trimmed);
    } catch (...) {
    }
}

QCoro::Task<QString> resolveOrGenerateDeviceId(IdSource source) {
    try {
        const std::optional<QString> platformId = co_await source();
        if (platformId && !platformId->isEmpty()) {
            co_await persistDeviceId(*platformId);
            co_return *platformId;
        }
    } catch (...) {
    }
    const std::optional<QString> stored = co_await loadPersistedDeviceId();
    if (stored) co_return *stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    co_await persistDeviceId(fresh);
    co_return fresh;
}

}  // namespace machine_id_detail

QCoro::Task<QString> resolveMachineId() {
    co_return co_await machine_id_detail::resolveOrGenerateDeviceId(
        &machine_id_detail::queryRegistryMachineGuid);
}

}  // namespace vk
