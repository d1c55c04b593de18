#pragma once

#include "core/write_confirmation/write_confirmation_gate.h"

#include <memory>

namespace vk::test {

// Answers the typed-code question without a screen, counting how often it was asked.
class ScriptedConfirmation : public WriteConfirmationDialogContext {
  public:
    explicit ScriptedConfirmation(bool answer) : m_answer(answer) {}
    bool isMounted() const override { return true; }
    QCoro::Task<bool> showRandomCodeConfirmDialog(QString, QString, QString) override {
        ++asked;
        co_return m_answer;
    }
    int asked = 0;

  private:
    bool m_answer;
};

// Installs a scripted answer for the typed-code question while in scope.
class ScopedConfirmation {
  public:
    explicit ScopedConfirmation(bool answer) : context(std::make_shared<ScriptedConfirmation>(answer)) {
        WriteConfirmationGate::resetForTests();
        auto shared = context;
        WriteConfirmationGate::setDialogContextResolver([shared] { return shared; });
    }
    ~ScopedConfirmation() { WriteConfirmationGate::resetForTests(); }
    ScopedConfirmation(const ScopedConfirmation&) = delete;
    ScopedConfirmation& operator=(const ScopedConfirmation&) = delete;

    std::shared_ptr<ScriptedConfirmation> context;
};

}  // namespace vk::test
