/*
 * Answers run() without starting a process: the call is logged first, then passed to script, so a
 * script can already see it in calls.
 */
#include "support/fake_system_commands.h"

namespace vk::test {

FakeSystemCommands::FakeSystemCommands() {
    SystemCommands::setInstance(this);
}
FakeSystemCommands::~FakeSystemCommands() {
    SystemCommands::setInstance(nullptr);
}

QCoro::Task<CommandResult> FakeSystemCommands::run(QString program, QStringList arguments, bool runInShell) {
    Call call{program, arguments, runInShell};
    calls << call;
    if (!script) co_return CommandResult{};
    co_return script(call);
}

}  // namespace vk::test
