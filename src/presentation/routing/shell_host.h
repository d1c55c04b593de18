#pragma once

#include <QPointer>
#include <QWidget>

namespace vk {

// The frame around the pages inside the shell (drawer, top bar). The router keeps one while
// the user moves between shell pages and hands it each new page.
class ShellHost : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    // Shows page in place of the current one, taking it over; the old page is deleted.
    virtual void setPage(QWidget* page) = 0;
    virtual QWidget* page() const = 0;
};

// A shell that only holds the page; stands in until the app shell with its drawer exists.
class PlainShellHost : public ShellHost {
    Q_OBJECT
  public:
    explicit PlainShellHost(QWidget* parent = nullptr);
    void setPage(QWidget* page) override;
    QWidget* page() const override { return m_page; }

  private:
    QPointer<QWidget> m_page;
};

}  // namespace vk
