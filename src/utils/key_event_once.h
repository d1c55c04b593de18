#pragma once

#include <QPointer>

class QEvent;
class QObject;

namespace vk {

// An application-wide key filter sees one key press several times: at the window, at the
// focused object and, while nobody takes it, at each parent. This tells the one delivery that
// counts: the focused object's, or, while nothing has the focus (a key sent straight to a
// widget), the first receiver's.
class KeyEventOnce {
  public:
    bool counts(QObject* watched, QEvent* event);
    void reset();

  private:
    const QEvent* m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};

}  // namespace vk
