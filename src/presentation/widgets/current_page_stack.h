#pragma once

#include <QStackedLayout>
#include <QWidget>

namespace vk {

// Pages one on top of the other, the current one shown, as in a QStackedWidget, but needing the
// least room of the page it shows only: a plain stack takes the least size of its largest page,
// so a short list sits behind the room of a failed face nobody sees, and a tab's page is held to
// the height of another tab visited before. Every way a layout asks for a least height follows
// the shown page (its least size as its size policy reads it, its height for a width), else the
// layout above lays the stack out by its largest page anyway. The preferred size stays the
// largest page's, so a window sized before its data is in still opens as large as it will want.
class CurrentPageLayout : public QStackedLayout {
  public:
    explicit CurrentPageLayout(QWidget* parent);

    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;

  private:
    const QLayoutItem* shownPage() const { return itemAt(currentIndex()); }
};

class CurrentPageStack : public QWidget {
    Q_OBJECT
  public:
    explicit CurrentPageStack(QWidget* parent = nullptr);

    int addWidget(QWidget* page) { return m_pages->addWidget(page); }
    int insertWidget(int index, QWidget* page) { return m_pages->insertWidget(index, page); }
    void removeWidget(QWidget* page) { m_pages->removeWidget(page); }
    QWidget* currentWidget() const { return m_pages->currentWidget(); }
    int currentIndex() const { return m_pages->currentIndex(); }
    QWidget* widget(int index) const { return m_pages->widget(index); }
    int indexOf(const QWidget* page) const { return m_pages->indexOf(page); }
    int count() const { return m_pages->count(); }
    void setCurrentWidget(QWidget* page) { m_pages->setCurrentWidget(page); }
    void setCurrentIndex(int index) { m_pages->setCurrentIndex(index); }

  Q_SIGNALS:
    void currentChanged(int index);

  private:
    CurrentPageLayout* m_pages = nullptr;
};

}  // namespace vk
