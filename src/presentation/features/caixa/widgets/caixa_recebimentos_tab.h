#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vk {

// The receivables of sales. Until their list lands it shows its place and takes the values the
// cash desk hands it: a payment id or code from the route (until it reports them handled), the
// session and activity flags, and the cash desk's reload.
class CaixaRecebimentosTab : public QWidget {
    Q_OBJECT
  public:
    struct Inputs {
        std::optional<int> initialPaymentId;
        std::optional<QString> initialAuthCode;
        std::optional<int> pixTenant;
        bool hasOpenSession = false;
        bool caixaActive = true;
        bool operator==(const Inputs&) const = default;
    };

    explicit CaixaRecebimentosTab(QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs) { m_inputs = inputs; }
    const Inputs& inputs() const { return m_inputs; }
    void setOnCaixaChanged(std::function<void()> action) { m_onCaixaChanged = std::move(action); }
    void setOnInitialOpenHandled(std::function<void()> action) { m_onInitialOpenHandled = std::move(action); }

    // Reloads the tab's own list.
    void reload() { ++m_reloads; }
    int reloadCount() const { return m_reloads; }

  private:
    Inputs m_inputs;
    std::function<void()> m_onCaixaChanged;
    std::function<void()> m_onInitialOpenHandled;
    int m_reloads = 0;
};

}  // namespace vk
