#pragma once

#include <QtGlobal>

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

namespace balanca_detail {

// The process-wide turn of the short scale sessions: one at a time, in the order they asked.
class VezSessao {
  public:
    struct Espera {
        std::coroutine_handle<> handle;
        bool ativa = true;  // false once the waiting coroutine is gone
    };

    // Held by a running session; giving it back hands the turn to the next one.
    class Posse {
      public:
        Posse() = default;
        explicit Posse(bool tem) : m_tem(tem) {}
        Posse(Posse&& o) noexcept : m_tem(std::exchange(o.m_tem, false)) {}
        Posse& operator=(Posse&&) = delete;
        ~Posse() {
            if (m_tem) VezSessao::sair();
        }

      private:
        bool m_tem = false;
    };

    struct Entrada {
        std::shared_ptr<Espera> espera;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> h);
        Posse await_resume() {
            espera.reset();
            return Posse(true);
        }
        ~Entrada() {
            // A coroutine destroyed while waiting gives up its place.
            if (espera) espera->ativa = false;
        }
    };

    static Entrada entrar() { return Entrada{}; }
    static void sair();
    // For tests: sessions running or waiting.
    static int pendentes();
};

template <typename>
struct ResultadoTask;
template <typename T>
struct ResultadoTask<QCoro::Task<T>> {
    using type = T;
};

}  // namespace balanca_detail

// Runs short scale sessions one after another, so two short readings never open one port at
// once. A failing session does not hold up the ones after it; each caller receives its own
// session's result or error.
class BalancaComSessao {
  public:
    template <typename F>
    static auto exclusiva(F acao) -> std::invoke_result_t<F&> {
        using Resultado = typename balanca_detail::ResultadoTask<std::invoke_result_t<F&>>::type;
        balanca_detail::VezSessao::Posse vez = co_await balanca_detail::VezSessao::entrar();
        if constexpr (std::is_void_v<Resultado>) {
            co_await acao();
        } else {
            co_return co_await acao();
        }
    }
};

}  // namespace vk
