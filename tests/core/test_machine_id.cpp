/*
 * Checks how a machine identifier is settled: the Windows registry is asked in its 64-bit view and
 * then in its 32-bit view, next comes a copy kept in secure storage, and last a fresh random UUID.
 * An identifier taken from the registry or newly made is written back to the storage, so later
 * calls can give the same one. Scripted commands replace the reg program and an in-memory store
 * replaces the real one, and both can be made to fail. The parsing, trimming and decoding steps
 * are also tested alone.
 */
#include "core/machine_id.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/fake_system_commands.h"
#include "support/test_registry.h"

#include <QTest>
#include <QUuid>

#include <optional>

using namespace vk;
using vk::test::await;
using vk::test::FakeSystemCommands;

namespace {
const QString kStoredKey = QStringLiteral("varkendal_persisted_device_uuid_v1");
// One value is lower case and the other upper, so the checks notice a changed letter case as well
// as the wrong view.
const QString kGuid64 = QStringLiteral("4c4c4544-0042-3510-8052-b4c04f4a4d32");
const QString kGuid32 = QStringLiteral("9A7F1C2E-55B1-4E0F-A1D3-7C6B5E4F3A21");

// Has the layout of a reg query answer: the key on its own line, then name, type and value
// separated by blanks.
QByteArray regOutput(const QString& guid) {
    return ("\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n    MachineGuid    REG_SZ    " +
            guid + "\r\n\r\n")
        .toUtf8();
}

// One scripted answer of the registry query, per view.
struct RegAnswer {
    int exitCode = 1;
    QByteArray out;
    QByteArray err;
};
}  // namespace

Q_DECLARE_METATYPE(RegAnswer)

class MachineIdTest : public QObject {
    Q_OBJECT
  private:
    InMemorySecureStorage m_storage;

    // QUuid reads braces and capitals too, so the length of 36 and the lower-case test pin the
    // written form.
    static bool isFreshUuid(const QString& id) {
        const QUuid uuid = QUuid::fromString(id);
        return !uuid.isNull() && uuid.version() == QUuid::Random && id.size() == 36 && id == id.toLower();
    }

  private Q_SLOTS:
    void init() {
        // The store is a member shared by all tests of the class, so leftovers and failure flags
        // are cleared each time.
        m_storage.values.clear();
        m_storage.failReads = false;
        m_storage.failWrites = false;
        SecureStorage::setInstance(&m_storage);
    }
    void cleanup() { SecureStorage::setInstance(nullptr); }

    void registry_data() {
        QTest::addColumn<RegAnswer>("view64");
        QTest::addColumn<RegAnswer>("view32");
        QTest::addColumn<QString>("expected");  // empty: no identifier from the registry
        QTest::addColumn<int>("queries");
        const RegAnswer fails{
            1, {}, "ERROR: The system was unable to find the specified registry key or value."};
        QTest::newRow("64-bit view answers")
            << RegAnswer{0, regOutput(kGuid64), {}} << RegAnswer{0, regOutput(kGuid32), {}} << kGuid64 << 1;
        QTest::newRow("64-bit fails, 32-bit answers")
            << fails << RegAnswer{0, regOutput(kGuid32), {}} << kGuid32 << 2;
        QTest::newRow("non-zero exit ignores the output")
            << RegAnswer{1, regOutput(kGuid64), {}} << RegAnswer{0, regOutput(kGuid32), {}} << kGuid32 << 2;
        QTest::newRow("no match in 64-bit output") << RegAnswer{0, "MachineGuid    REG_DWORD    0x1\r\n", {}}
                                                   << RegAnswer{0, regOutput(kGuid32), {}} << kGuid32 << 2;
        // Lower-casing turns MachineGuid into machineguid, which must not match; the second view
        // fails too, leaving the stored copy.
        QTest::newRow("pattern is case-sensitive")
            << RegAnswer{0, regOutput(kGuid64).toLower(), {}} << fails << QString() << 2;
        QTest::newRow("found in error output")
            << RegAnswer{0, {}, regOutput(kGuid64)} << fails << kGuid64 << 1;
        // Neither stream holds the whole line; it matches once the error text is joined after the
        // output.
        QTest::newRow("output split across both streams")
            << RegAnswer{0, "    MachineGuid    REG_SZ", "    " + kGuid64.toUtf8()} << fails << kGuid64 << 1;
        QTest::newRow("malformed UTF-8 around the value")
            << RegAnswer{0, "\xff\xfe" + regOutput(kGuid64), {}} << fails << kGuid64 << 1;
        QTest::newRow("both fail") << fails << fails << QString() << 2;
    }
    void registry() {
        QFETCH(RegAnswer, view64);
        QFETCH(RegAnswer, view32);
        QFETCH(QString, expected);
        QFETCH(int, queries);
        FakeSystemCommands commands;
        commands.script = [&](const FakeSystemCommands::Call& call) {
            const RegAnswer& a = call.arguments.value(4) == QLatin1String("/reg:64") ? view64 : view32;
            return CommandResult{a.exitCode, a.out, a.err};
        };
        // An older copy is in place for each row: it shows the registry winning over it, and it is
        // the answer when both views give nothing.
        m_storage.values.insert(kStoredKey, QStringLiteral("copia-anterior"));

        const QString id = await(resolveMachineId());

        QCOMPARE(commands.calls.size(), queries);
        const QStringList views{QStringLiteral("/reg:64"), QStringLiteral("/reg:32")};
        for (int i = 0; i < queries; ++i) {
            const auto& call = commands.calls.at(i);
            QCOMPARE(call.program, QStringLiteral("reg"));
            QCOMPARE(call.arguments,
                     QStringList({QStringLiteral("query"),
                                  QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                                  QStringLiteral("/v"), QStringLiteral("MachineGuid"), views.at(i)}));
            QVERIFY(call.runInShell);
        }
        if (expected.isEmpty()) {
            QCOMPARE(id, QStringLiteral("copia-anterior"));
        } else {
            QCOMPARE(id, expected);
            QCOMPARE(m_storage.values.value(kStoredKey), expected);  // the stored copy follows the registry
        }
    }

    void lineShapes_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");  // empty: none read
        QTest::newRow("tabs and line ends") << "\tMachineGuid\tREG_SZ\t\tab-12\r\n"
                                            << "ab-12";
        // The first mention is followed by other words instead of a type, so the search has to go
        // on to the next.
        QTest::newRow("an earlier mention is passed over")
            << "MachineGuid not found in cache\r\nMachineGuid    REG_SZ    C0FFEE"
            << "C0FFEE";
        QTest::newRow("value ends at the first other character") << "MachineGuid REG_SZ 12ab}x"
                                                                 << "12ab";
        QTest::newRow("no blank after the name") << "MachineGuidREG_SZ 12ab" << QString();
        QTest::newRow("no blank after the type") << "MachineGuid REG_SZ12ab" << QString();
        QTest::newRow("no value") << "MachineGuid    REG_SZ    \r\n" << QString();
        QTest::newRow("value cut at the end") << "MachineGuid REG_SZ" << QString();
    }
    void lineShapes() {
        QFETCH(QString, output);
        QFETCH(QString, expected);
        const std::optional<QString> guid = machine_id_detail::parseMachineGuid(output);
        QCOMPARE(guid.value_or(QString()), expected);
        // An empty text and no answer look alike after value_or, so presence is checked by itself.
        QCOMPARE(guid.has_value(), !expected.isEmpty());
    }
    void commandThatCannotStartFallsBackToStoredCopy() {
        FakeSystemCommands commands;
        // A command that never starts counts like a failed query: the error is caught for each
        // view, giving two calls before the stored copy, trimmed, is used.
        commands.script = [](const FakeSystemCommands::Call&) -> CommandResult {
            throw CommandStartError("cannot start reg");
        };
        m_storage.values.insert(kStoredKey, QStringLiteral("  guardado-1  "));
        QCOMPARE(await(resolveMachineId()), QStringLiteral("guardado-1"));
        QCOMPARE(commands.calls.size(), 2);
    }

    void freshUuidIsKeptAcrossCalls_data() {
        QTest::addColumn<QString>("stored");  // "<none>" stores nothing
        QTest::newRow("nothing stored") << "<none>";
        QTest::newRow("blank copy") << "   ";
    }
    void freshUuidIsKeptAcrossCalls() {
        QFETCH(QString, stored);
        FakeSystemCommands commands;
        commands.script = [](const FakeSystemCommands::Call&) { return CommandResult{1, {}, {}}; };
        if (stored != QLatin1String("<none>")) m_storage.values.insert(kStoredKey, stored);

        const QString first = await(resolveMachineId());
        QVERIFY2(isFreshUuid(first), qPrintable(first));
        QCOMPARE(m_storage.values.value(kStoredKey), first);
        // A second random UUID would differ, so equality means that the first one was kept.
        QCOMPARE(await(resolveMachineId()), first);
        QCOMPARE(await(resolveMachineId()), first);
    }

    void unreadableStoreStillAnswers() {
        FakeSystemCommands commands;
        commands.script = [](const FakeSystemCommands::Call&) { return CommandResult{1, {}, {}}; };
        m_storage.failReads = true;
        // With writes failing as well, the identifier cannot be stored, yet the caller still gets
        // one instead of an error.
        m_storage.failWrites = true;
        QVERIFY(isFreshUuid(await(resolveMachineId())));
    }

    void sourceErrorGoesToStoredCopy() {
        m_storage.values.insert(kStoredKey, QStringLiteral("guardado-2"));
        // The co_return after the throw is not reached, but it makes the lambda a coroutine, so
        // the error comes out when the task is awaited and not when the source is called.
        machine_id_detail::IdSource failing = []() -> QCoro::Task<std::optional<QString>> {
            throw std::runtime_error("sem registro");
            co_return std::nullopt;
        };
        QCOMPARE(await(machine_id_detail::resolveOrGenerateDeviceId(failing)), QStringLiteral("guardado-2"));
    }

    void persistTrimsAndSkipsEmpty() {
        await(machine_id_detail::persistDeviceId(QStringLiteral("  abc  ")));
        QCOMPARE(m_storage.values.value(kStoredKey), QStringLiteral("abc"));
        // Blank input leaves the earlier copy alone instead of wiping it.
        await(machine_id_detail::persistDeviceId(QStringLiteral("   ")));
        QCOMPARE(m_storage.values.value(kStoredKey), QStringLiteral("abc"));
    }

    void normalizeProcessOutput() {
        using machine_id_detail::normalizeProcessOutput;
        QCOMPARE(normalizeProcessOutput(QVariant(QStringLiteral("texto"))), QStringLiteral("texto"));
        QCOMPARE(normalizeProcessOutput(QVariant(QByteArray("ol\xc3\xa1"))), QStringLiteral("olá"));
        // A byte that is not valid UTF-8 becomes U+FFFD; the number and the null value below,
        // neither text nor bytes, give empty text.
        QCOMPARE(normalizeProcessOutput(QVariant(QByteArray("a\xff"))), QStringLiteral("a\uFFFD"));
        QCOMPARE(normalizeProcessOutput(QVariant(42)), QString());
        QCOMPARE(normalizeProcessOutput(QVariant()), QString());
    }
};

VK_TEST_CLASS(MachineIdTest)
#include "test_machine_id.moc"
