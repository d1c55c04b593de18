#pragma once

#include "platform/device_position.h"

#include <coroutine>
#include <stdexcept>
#include <utility>

namespace vk::test {

// A position source with scripted outcomes; installs itself as the process-wide one. With
// `nuncaResponde` the position does not come until soltar() (a source stuck waiting for a fix).
class FakeDevicePosition final : public DevicePosition {
  public:
    FakeDevicePosition() { DevicePosition::setInstance(this); }
    ~FakeDevicePosition() override { DevicePosition::setInstance(nullptr); }
    FakeDevicePosition(const FakeDevicePosition&) = delete;
    FakeDevicePosition& operator=(const FakeDevicePosition&) = delete;

    QCoro::Task<bool> servicesEnabled() override { co_return ligado; }
    QCoro::Task<LocationPermission> permission() override { co_return permissao; }
    QCoro::Task<LocationPermission> requestPermission() override {
        ++pedidosPermissao;
        co_return respostaPedido;
    }
    QCoro::Task<std::optional<PositionFix>> currentPosition() override {
        ++pedidosPosicao;
        if (nuncaResponde) {
            Espera espera{this};
            co_await espera;
        }
        if (falha) throw std::runtime_error("fonte de posição indisponível");
        co_return fix;
    }

    // Lets a position that was not coming arrive now (late).
    void soltar() {
        if (m_espera) std::exchange(m_espera, {}).resume();
    }

    bool ligado = true;
    LocationPermission permissao = LocationPermission::granted;
    LocationPermission respostaPedido = LocationPermission::granted;
    std::optional<PositionFix> fix = PositionFix{-25.4284, -49.2733};
    bool falha = false;
    bool nuncaResponde = false;
    int pedidosPermissao = 0;
    int pedidosPosicao = 0;

  private:
    struct Espera {
        FakeDevicePosition* dono;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { dono->m_espera = h; }
        void await_resume() const noexcept {}
    };
    std::coroutine_handle<> m_espera;
};

}  // namespace vk::test
