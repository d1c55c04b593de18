#pragma once

#include "domain/errors/read_result.h"

#include <QString>

#include <optional>
#include <utility>

namespace vk {

// "Não foi possível carregar <what>. Tente novamente." — the failed face of a screen whose read
// could not be made (`what` with its article: "os pedidos", "o resumo do caixa").
inline QString loadFailedMessage(const QString& what) {
    return QStringLiteral("Não foi possível carregar %1. Tente novamente.").arg(what);
}

// Where a screen's read stands. A list that could not be read is never an empty list: "empty"
// means the server answered and there is nothing, "failed" that it could not be asked.
enum class LoadPhase {
    idle,     // nothing asked yet
    loading,  // asked, no answer yet
    loaded,   // answered with something to show
    empty,    // answered with nothing
    failed,   // could not be asked; `error` says so
};

// The one load state every screen keeps beside its content, and that LoadStateView shows.
// `hasContent` says that content from an earlier answer is on screen: a reload or a failure
// keeps it (the failure is told above it), never replaces it with a blank or an empty page.
struct LoadState {
    LoadPhase phase = LoadPhase::idle;
    QString error;
    bool hasContent = false;

    bool isLoading() const { return phase == LoadPhase::loading; }
    bool isFailed() const { return phase == LoadPhase::failed; }
    bool isEmpty() const { return phase == LoadPhase::empty; }
    bool isLoaded() const { return phase == LoadPhase::loaded; }

    // A read went out; what is on screen stays.
    void begin() {
        phase = LoadPhase::loading;
        error.clear();
    }
    // The server answered: with something to show, or with nothing.
    void succeed(bool nothing) {
        phase = nothing ? LoadPhase::empty : LoadPhase::loaded;
        error.clear();
        hasContent = !nothing;
    }
    // The server could not be asked: the content shown before stays, and so does hasContent.
    void fail(QString message) {
        phase = LoadPhase::failed;
        error = std::move(message);
    }

    // The face of a screen's read from where its state stands: a read running (what is shown
    // stays under the bar), else a failure (told above what is shown), else an answer, with
    // `nothing` to show or not. `shown`: content of an earlier answer is on screen.
    static LoadState from(bool loading, const std::optional<QString>& error, bool nothing,
                          bool shown = false) {
        LoadState load;
        load.hasContent = shown;
        if (loading)
            load.begin();
        else if (error)
            load.fail(*error);
        else
            load.succeed(nothing);
        return load;
    }
    // The same with the failure as a sentence, empty when there is none.
    static LoadState from(bool loading, const QString& error, bool nothing, bool shown = false) {
        return from(loading, error.isEmpty() ? std::nullopt : std::optional<QString>(error), nothing, shown);
    }
    // The same over the rows a screen shows: they are what is on screen, and an answer without
    // rows has nothing to show.
    template <class Error, class Rows>
    requires requires(const Rows& rows) { rows.isEmpty(); }
    static LoadState from(bool loading, const Error& error, const Rows& rows) {
        return from(loading, error, rows.isEmpty(), !rows.isEmpty());
    }

    bool operator==(const LoadState&) const = default;
};

// A value read from the server together with its load state. On a failure the value is the
// last one the server gave (or the default), kept for display and never to act on.
//
//   m_stock.begin();
//   m_stock.apply(co_await ds.fetchInventoryItemsResult(limit), loadFailedMessage("o estoque"));
//   if (m_stock.state.isFailed()) ...;   // the stock on screen is the last one read
template <class T>
struct Loadable {
    T value{};
    LoadState state;

    void begin() { state.begin(); }
    void succeed(T next) {
        value = std::move(next);
        state.succeed(isNothing(value));
    }
    void fail(QString message) { state.fail(std::move(message)); }

    // The read's outcome: its value, or its failure told as `failedText` when given (the
    // screen's own sentence), else as the read's own message.
    void apply(ReadResult<T> result, const QString& failedText = {}) {
        if (result.ok()) {
            succeed(std::move(result).value());
        } else {
            fail(failedText.isEmpty() ? result.error() : failedText);
        }
    }

    bool operator==(const Loadable&) const = default;

  private:
    static bool isNothing(const T& v) {
        if constexpr (requires { v.isEmpty(); }) {
            return v.isEmpty();
        } else if constexpr (requires { v.empty(); }) {
            return v.empty();
        } else {
            return false;
        }
    }
};

}  // namespace vk
