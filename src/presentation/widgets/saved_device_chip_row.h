#pragma once

// The saved-device row of a device register dialog (a scale, a recorder): one checkable chip
// per saved device, the one being edited checked, each with its "Excluir <nome>" mark.
#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;
class QToolButton;

namespace vk {

class FlowLayout;

class SavedDeviceChipRow : public QWidget {
    Q_OBJECT
  public:
    struct Chip {
        QString label;  // the chip's text
        QString name;   // the device's name, for the delete mark
        bool editing = false;
    };

    // chipName: the object name of each chip's frame.
    explicit SavedDeviceChipRow(QString chipName, QWidget* parent = nullptr);

    // Draws the chips again, in the given order; the old ones go once control returns to the
    // event loop (a click on one of them may be what asked for this).
    void setChips(const QList<Chip>& chips);

    // The chips and their delete marks as shown now, in order.
    QList<QPushButton*> chips() const { return m_chips; }
    QList<QToolButton*> deleteMarks() const { return m_deletes; }

  Q_SIGNALS:
    // A chip was clicked; the chip keeps the checked state the last setChips gave it only once
    // the receiver draws the row again.
    void chipClicked(int index);
    void deleteClicked(int index);

  private:
    QString m_chipName;
    FlowLayout* m_flow = nullptr;
    QList<QPushButton*> m_chips;
    QList<QToolButton*> m_deletes;
};

}  // namespace vk
