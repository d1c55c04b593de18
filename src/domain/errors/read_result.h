#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace vk {

// Why a server read gave no answer: the Portuguese sentence to show and, when the server did
// answer, its status (0 for a time-out or a lost connection).
struct ReadFailure {
    QString message;
    int statusCode = 0;
};

// "Não foi possível consultar <what>. Tente novamente."
inline QString readFailedMessage(const QString& what) {
    return QStringLiteral("Não foi possível consultar %1. Tente novamente.").arg(what);
}

// What a read gives a caller that acts on it. A caller that creates something that may already
// exist, replaces stored data or decides money, stock or a price must tell "the server said
// there is none" (a value, possibly empty) from "the server could not be asked" (a failure).
// On a failure it keeps what it had, creates and writes nothing, and shows the message.
//
//   const auto open = co_await ds->fetchOpenTicketResult(plate);
//   if (!open) { showError(open.error()); co_return; }
//   if (!open.value()) co_await ds->createTicket(...);
template <class T>
class ReadResult {
  public:
    ReadResult(T value) : m_value(std::move(value)) {}                  // NOLINT(google-explicit-constructor)
    ReadResult(ReadFailure failure) : m_failure(std::move(failure)) {}  // NOLINT
    // Anything a T is made from (std::nullopt, a JsonObject for an optional one), so a read can
    // co_return what it holds.
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, ReadFailure> &&
             !std::is_same_v<std::remove_cvref_t<U>, ReadResult>) ReadResult(U&& value)
        : m_value(T(std::forward<U>(value))) {}  // NOLINT

    static ReadResult failed(QString message, int statusCode = 0) {
        return ReadResult(ReadFailure{std::move(message), statusCode});
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    const T& operator*() const& { return *m_value; }

    // For display only: never act on a fallback that stands in for a failed read.
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    // Empty on success.
    const QString& error() const { return m_failure.message; }
    const ReadFailure& failure() const { return m_failure; }

  private:
    std::optional<T> m_value;
    ReadFailure m_failure;
};

}  // namespace vk
