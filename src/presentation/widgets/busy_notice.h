#pragma once

#include <QDialog>

class QLabel;

namespace vk {

// A notice held over the window while work runs: modal, a bar that runs without an end and,
// under it, what is running. Only the work ends it: Escape and a click outside do nothing, since
// the screen would come back while the work still runs and what the work opens would then come
// over whatever the operator went on to. `finish()` closes it and lets it go.
class BusyNotice : public QDialog {
    Q_OBJECT

  public:
    BusyNotice(QWidget* parent, const QString& objectName, const QString& caption);

    // The work ended: closes the notice and deletes it once control is back in the event loop.
    void finish();
    QLabel* caption() const { return m_caption; }

  protected:
    void reject() override {}

  private:
    QLabel* m_caption = nullptr;
};

}  // namespace vk
