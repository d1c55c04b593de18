#pragma once

// The pieces the user editor and the new-user dialog share: a labelled field with its icon, the
// refusal under a field, and a button that shows a small progress bar instead of its text while
// a save runs.

#include <QPushButton>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;

namespace vk {

// The label above the field, then the field; the icon sits at the field's start.
// The icon is named as the program's drawings are ("person", "phone").
QLineEdit* addUserFormField(QVBoxLayout* layout, const QString& label, const QString& icon,
                            const QString& objectName, QWidget* parent);
QComboBox* addUserFormChoice(QVBoxLayout* layout, const QString& label, const QString& objectName,
                             QWidget* parent);
// A hidden error line under the field just added.
QLabel* addUserFormError(QVBoxLayout* layout, const QString& objectName, QWidget* parent);
void showUserFormError(QLabel* label, const std::optional<QString>& error);

class UserFormBusyButton : public QPushButton {
    Q_OBJECT
  public:
    explicit UserFormBusyButton(const QString& text, QWidget* parent = nullptr);
    // Busy: disabled, with the progress bar in place of the text.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString m_text;
    QProgressBar* m_progress = nullptr;
    bool m_busy = false;
};

}  // namespace vk
