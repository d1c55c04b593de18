#pragma once

#include "presentation/state/load_state.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vk {

class CurrentPageStack;

// The one frame every screen that loads from the server puts around its content. It shows the
// screen's LoadState with four faces:
//   loading  a running bar (over the content when content from an earlier answer is shown);
//   content  the screen's own widget;
//   empty    the screen's own "Nenhum …" text: the server answered and there is nothing;
//   failed   the read's sentence ("Não foi possível carregar … Tente novamente.") and a
//            "Tentar novamente" button; content shown before stays, with the sentence above it.
// The view decides nothing: the controller's state says which face, and a click on "Tentar
// novamente" asks the controller for the load again through retryRequested.
class LoadStateView : public QWidget {
    Q_OBJECT
  public:
    enum class Face { loading, content, empty, failed };

    // Takes `content` as its own child.
    explicit LoadStateView(QWidget* content, QWidget* parent = nullptr);

    // What the empty face says ("Nenhum pedido encontrado.").
    void setEmptyText(const QString& text);
    QString emptyText() const;
    // A button under the empty face's text ("Atualizar") for a screen whose empty page offers
    // one; none by default. A click emits emptyActionRequested.
    void setEmptyAction(const QString& text);
    QPushButton* emptyActionButton() const { return m_emptyAction; }
    // What the loading face says under its bar; none by default.
    void setLoadingText(const QString& text);

    void setState(const LoadState& state);
    const LoadState& state() const { return m_state; }

    Face face() const;
    // The page a screen of loading, failed and content pages would show: 0 loading, 1 failed,
    // else 2 + contentPage (the screens that had such pages still answer their number).
    int pageNumber(int contentPage) const;
    // Whether the content is on screen (the content face, or an earlier answer kept under a
    // reload or a failure).
    bool showsContent() const;
    // The failure sentence on screen (on the failed page or above kept content), else empty.
    QString failureText() const;

    QWidget* content() const { return m_content; }
    QPushButton* retryButton() const;
    // Puts the retry of the notice above kept content right after `above` in the Tab chain:
    // content built before this view would otherwise come first, though the notice stands
    // above it.
    void placeNoticeAfter(QWidget* above);

  Q_SIGNALS:
    void retryRequested();
    void emptyActionRequested();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void refresh();
    void paintIcons();

    LoadState m_state;
    QWidget* m_content = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QFrame* m_notice = nullptr;
    QLabel* m_noticeIcon = nullptr;
    QLabel* m_noticeText = nullptr;
    QPushButton* m_noticeRetry = nullptr;
    CurrentPageStack* m_pages = nullptr;
    QWidget* m_loadingPage = nullptr;
    QLabel* m_loadingText = nullptr;
    QWidget* m_emptyPage = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyText = nullptr;
    QPushButton* m_emptyAction = nullptr;
    QWidget* m_failedPage = nullptr;
    QLabel* m_failedIcon = nullptr;
    QLabel* m_failedText = nullptr;
    QPushButton* m_failedRetry = nullptr;
    bool m_painting = false;
};

}  // namespace vk
