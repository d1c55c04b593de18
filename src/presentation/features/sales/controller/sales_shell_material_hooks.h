#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace vk {

// What the desk's own material suggestions hold. Nothing shows them: every input resets them,
// and the hooks keep their effects for the forms that call them.
struct SalesShellSuggestionState {
    QList<MaterialItem> suggestions;
    int highlighted = -1;
    bool shown = false;
    bool loading = false;
    bool pointerOnSuggestions = false;
    bool operator==(const SalesShellSuggestionState&) const = default;
};

// The material hooks the desk hands to every operation tab: the forms report their material
// text and focus, register how a picked material is applied, and the tabs register how their
// material field is focused when the operator switches to them.
class SalesShellMaterialHooks : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kHideDelayMs = 450;
    using MaterialSetter = std::function<void(const MaterialItem&)>;

    explicit SalesShellMaterialHooks(QObject* parent = nullptr);
    ~SalesShellMaterialHooks() override;

    void handleMaterialInput(const QString& text);
    void handleMaterialFocusChanged(bool hasFocus);
    // A form registers its setter under itself; a later registration replaces it.
    void registerMaterialSetter(QObject* owner, MaterialSetter setter);
    // Only the owner of the stored setter withdraws it.
    void unregisterMaterialSetter(QObject* owner);
    void registerMaterialFocusCallback(std::function<void()> callback);
    // The purchase and sale tabs get their material field focused after the frame.
    void scheduleMaterialFocusForSubmenu(SalesSubmenu submenu);
    // Stops the pending hide (the desk is closing).
    void dispose();

    const SalesShellSuggestionState& suggestionState() const { return m_state; }
    bool hasMaterialSetter() const { return static_cast<bool>(m_setter); }
    QObject* materialSetterOwner() const { return m_setterOwner; }
    bool hasPendingHide() const { return m_hideTimer != 0; }
    // The pointer went down on (or left) the suggestions.
    void setPointerOnSuggestions(bool on) { m_state.pointerOnSuggestions = on; }

  private:
    void cancelHideTimer();

    SalesShellSuggestionState m_state;
    MaterialSetter m_setter;
    QPointer<QObject> m_setterOwner;
    std::function<void()> m_focusCallback;
    quint64 m_hideTimer = 0;
    bool m_disposed = false;
};

}  // namespace vk
