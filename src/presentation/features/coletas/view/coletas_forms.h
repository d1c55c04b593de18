#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class ColetasNotasController;

// The driver's notes ("/coletas/notas"): a field and "+" to add, the notes newest first, each
// with its time and a delete button.
class ColetasNotasScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ColetasNotasScreen(std::function<void()> back = {}, QWidget* parent = nullptr);
    ColetasNotasController& controller() const { return *m_controller; }
    QLineEdit* field() const { return m_field; }
    QToolButton* addButton() const { return m_add; }
    // The delete buttons, in the order the notes are shown.
    QList<QToolButton*> deleteButtons() const;
    QLabel* emptyLabel() const { return m_empty; }

  private:
    void add();
    void render();

    ColetasNotasController* m_controller = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_add = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace vk
