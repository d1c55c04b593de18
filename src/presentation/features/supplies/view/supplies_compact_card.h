#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace vk {

// One row of the supplies lists: the leading avatar, the title (two lines at most) with an
// optional subtitle, the value at the right and the information button "Ver detalhes".
class SuppliesCompactCard : public QFrame {
    Q_OBJECT
  public:
    SuppliesCompactCard(const QString& title, const QString& value, std::function<void()> onDetails,
                        const std::optional<QString>& subtitle, QWidget* leading, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }  // null without a subtitle
    QLabel* valueLabel() const { return m_value; }
    QToolButton* detailsButton() const { return m_details; }

    // A round avatar of radius 18 holding the named icon at size 18.
    static QWidget* avatar(const QString& iconName, const QColor& iconColor, const QColor& background);

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void restyle();
    void elideTitle();

    QString m_fullTitle;
    bool m_restyling = false;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_value = nullptr;
    QToolButton* m_details = nullptr;
    std::function<void()> m_onDetails;
};

}  // namespace vk
