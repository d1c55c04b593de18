#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace vk {

// The desk's keys, seen from an application event filter whatever has the focus (a dialog
// included): F1 and F2 run the operation shortcuts; the arrows and page keys scroll the view
// while no text field has the focus. It never takes a key: the focused control gets it too.
class SalesShellKeyHandler : public QObject {
    Q_OBJECT
  public:
    static constexpr int kArrowStep = 120;
    static constexpr int kPageStep = 420;

    struct Actions {
        std::function<void()> selectCounterparty;  // F1
        std::function<void()> selectDvrPerfil;     // F2
        std::function<void(int)> scroll;           // delta in pixels, positive downwards
    };

    explicit SalesShellKeyHandler(Actions actions, QObject* parent = nullptr);

    // Whether the widget is a text field or lies inside one.
    static bool isTextField(const QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void handle(const QKeyEvent& key);

    Actions m_actions;
    // A key press climbs from the focused widget to its parents; each climb passes this filter
    // again with the same event, which counts once.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

}  // namespace vk
