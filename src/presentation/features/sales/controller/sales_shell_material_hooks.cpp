/*
 * Holds the suggestion state of the material field, the setter that applies a picked material and
 * the callback that focuses the field. Losing focus starts a delayed hide through Clock, and
 * regaining focus or disposing cancels it. The setter is tied to the QObject that registered it,
 * while the focus callback has no owner and the latest one replaces the one before. A focus
 * request is queued on the event loop instead of being run at once.
 */
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"

#include "core/time/clock.h"

#include <QDebug>

namespace vk {

SalesShellMaterialHooks::SalesShellMaterialHooks(QObject* parent) : QObject(parent) {}

SalesShellMaterialHooks::~SalesShellMaterialHooks() {
    cancelHideTimer();
}

void SalesShellMaterialHooks::cancelHideTimer() {
    // 0 stands for no pending hide, so cancelling twice is harmless.
    if (m_hideTimer == 0) return;
    Clock::instance().cancel(m_hideTimer);
    m_hideTimer = 0;
}

void SalesShellMaterialHooks::handleMaterialInput(const QString& text) {
    qDebug().noquote() << QStringLiteral("TopSuggestions: input -> \"") + text + QLatin1Char('"');
    m_state.suggestions.clear();
    m_state.highlighted = -1;
    m_state.shown = false;
}

void SalesShellMaterialHooks::handleMaterialFocusChanged(bool hasFocus) {
    qDebug().noquote() << QStringLiteral("TopSuggestions: focus changed -> ") +
                              (hasFocus ? QStringLiteral("true") : QStringLiteral("false"));
    // Each focus event drops the earlier hide first, so at most one is pending.
    cancelHideTimer();
    if (hasFocus) {
        m_state.pointerOnSuggestions = false;
        return;
    }
    if (m_state.pointerOnSuggestions || m_disposed) return;
    m_hideTimer = Clock::instance().schedule(kHideDelayMs, this, [this] {
        m_hideTimer = 0;
        // Asked again because the pointer may have gone down on the suggestions during the 450 ms.
        if (m_state.pointerOnSuggestions) return;
        m_state.shown = false;
        m_state.loading = false;
    });
}

void SalesShellMaterialHooks::registerMaterialSetter(QObject* owner, MaterialSetter setter) {
    qDebug().noquote() << QStringLiteral("TopSuggestions: registered material setter");
    m_setterOwner = owner;
    m_setter = std::move(setter);
}

void SalesShellMaterialHooks::unregisterMaterialSetter(QObject* owner) {
    // Form A registers, form B replaces it, then A withdraws late: the owners differ and B's
    // setter stays.
    if (!m_setter || m_setterOwner != owner) return;
    qDebug().noquote() << QStringLiteral("TopSuggestions: unregistered material setter");
    m_setter = nullptr;
    m_setterOwner.clear();
}

void SalesShellMaterialHooks::registerMaterialFocusCallback(std::function<void()> callback) {
    m_focusCallback = std::move(callback);
}

void SalesShellMaterialHooks::scheduleMaterialFocusForSubmenu(SalesSubmenu submenu) {
    if (submenu != SalesSubmenu::purchase && submenu != SalesSubmenu::sale) return;
    // After the frame: the tab's field exists once the tab was built.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the queued call runs, since the desk may have been disposed after the
            // request.
            if (m_disposed || !m_focusCallback) return;
            // The copy keeps the running function alive if the callback registers a new one in its
            // place.
            const std::function<void()> focus = m_focusCallback;
            focus();
        },
        Qt::QueuedConnection);
}

void SalesShellMaterialHooks::dispose() {
    m_disposed = true;
    cancelHideTimer();
}

}  // namespace vk
