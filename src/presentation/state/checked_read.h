#pragma once

#include "domain/errors/read_result.h"

#include <QString>

#include <type_traits>
#include <utility>

namespace vk {

// A read the caller acts on, checked in one line: true once a failed read's sentence went to
// `tell` (a snack bar, the screen's message line), so the caller stops there with nothing
// created, changed or chosen; false when the value is there to use.
//   if (failedAndTold(read, [this](const QString& text) { SnackBar::show(this, text); })) co_return;
//   if (failedAndTold(lido, this, &BalanceiroOperacoesController::message)) co_return;
template <class T, class Tell>
bool failedAndTold(const ReadResult<T>& read, Tell&& tell) {
    if (read) return false;
    std::forward<Tell>(tell)(read.error());
    return true;
}

template <class T, class Owner, class Member>
requires std::is_member_function_pointer_v<Member>
bool failedAndTold(const ReadResult<T>& read, Owner* owner, Member tell) {
    return failedAndTold(read, [owner, tell](const QString& text) { (owner->*tell)(text); });
}

}  // namespace vk
