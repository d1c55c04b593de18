#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace vk {

class InAppNotificationCenter;

// The owner of what follows a write the server already has: the proofs uploaded after a
// confirmed payment, the credit request linked to the movement it made. It outlives every
// screen (the program's context owns it), so such a step finishes when the screen that sent
// the write closes meanwhile, and what it could not do is told where the operator still looks:
// the screen that asked while it is shown, else the notification bell.
//
//   OwnedTask<Outcome> confirmReceipt(WriteFollowUps* owner, ...);   // owned by the follow-ups
//   co_await confirmReceipt(&WriteFollowUps::instance(), ...);
class WriteFollowUps : public QObject {
    Q_OBJECT
  public:
    explicit WriteFollowUps(QObject* parent = nullptr);
    ~WriteFollowUps() override;

    // The program's (put in place by its context); without one, a process-wide one without a
    // bell.
    static WriteFollowUps& instance();
    // nullptr leaves the place empty again; a destroyed one leaves its place.
    static void setInstance(WriteFollowUps* followUps);

    // Where a notice goes once the screen that asked is gone.
    void setNotices(InAppNotificationCenter* notices);

    // Said through `onAsker` while `asker` (the screen's controller) is still there, else as a
    // notice of the bell titled title (without a bell, only in the log).
    void tell(const QPointer<QObject>& asker, const std::function<void(const QString&)>& onAsker,
              const QString& title, const QString& text);

  private:
    QPointer<InAppNotificationCenter> m_notices;
};

}  // namespace vk
