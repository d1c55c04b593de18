#include "services/balanca/balanca_com_sessao.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>

namespace vk::balanca_detail {

namespace {

struct Fila {
    bool ocupada = false;
    std::deque<std::shared_ptr<VezSessao::Espera>> esperas;
};

Fila& fila() {
    static Fila f;
    return f;
}

}  // namespace

bool VezSessao::Entrada::await_ready() {
    Fila& f = fila();
    if (f.ocupada) return false;
    f.ocupada = true;
    return true;
}

void VezSessao::Entrada::await_suspend(std::coroutine_handle<> h) {
    espera = std::make_shared<Espera>(Espera{h, true});
    fila().esperas.push_back(espera);
}

void VezSessao::sair() {
    Fila& f = fila();
    while (!f.esperas.empty() && !f.esperas.front()->ativa) f.esperas.pop_front();
    if (f.esperas.empty()) {
        f.ocupada = false;
        return;
    }
    // The turn passes straight on; the next session starts from the event loop, after the one
    // that ended has handed its result to its caller.
    std::shared_ptr<Espera> proxima = f.esperas.front();
    f.esperas.pop_front();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [proxima] {
            if (proxima->ativa)
                proxima->handle.resume();
            else
                VezSessao::sair();
        },
        Qt::QueuedConnection);
}

int VezSessao::pendentes() {
    const Fila& f = fila();
    int n = f.ocupada ? 1 : 0;
    for (const auto& e : f.esperas)
        if (e->ativa) ++n;
    return n;
}

}  // namespace vk::balanca_detail
