#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace vk {

struct MobileFanFabAction {
    QString label;
    QIcon icon;
    std::function<void()> onPressed;
    bool enabled = true;
};

// A floating button that fans out a column of labelled actions (narrow layouts). Open, the
// last action sits on top and the first just above the main button; an action closes the fan
// before it runs.
class MobileFanFabMenu : public QWidget {
    Q_OBJECT
  public:
    MobileFanFabMenu(QList<MobileFanFabAction> actions, QString heroTagPrefix,
                     QString openLabel = QStringLiteral("Acoes"),
                     QString closeLabel = QStringLiteral("Fechar"), QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QPushButton* mainButton() const { return m_main; }
    // The action buttons as shown, top to bottom (empty while closed).
    QList<QPushButton*> actionButtons() const;

  private:
    void rebuild();

    QList<MobileFanFabAction> m_actions;
    QString m_prefix;
    QString m_openLabel;
    QString m_closeLabel;
    bool m_open = false;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_main = nullptr;
    QList<QPushButton*> m_buttons;
};

}  // namespace vk
