#pragma once

#include "platform/system_commands.h"

#include <QList>

#include <functional>

namespace vk::test {

// Scripted answers for system commands; records every call. Installs itself process-wide.
class FakeSystemCommands : public SystemCommands {
  public:
    struct Call {
        QString program;
        QStringList arguments;
        bool runInShell;
    };
    using Script = std::function<CommandResult(const Call&)>;

    FakeSystemCommands();
    ~FakeSystemCommands() override;

    QCoro::Task<CommandResult> run(QString program, QStringList arguments, bool runInShell = false) override;

    Script script;  // when empty, every command answers exit code 0 with no output
    QList<Call> calls;
};

}  // namespace vk::test
