#pragma once

#include "presentation/features/app_shell/state/app_shell_state.h"

#include <QFrame>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class QPushButton;

namespace vk {

// The side drawer of the program's module navigation: the word mark (with "Ler cupom" when
// given), the user block with "Sair", the tenant chip and the entries. The app shell fills it
// from its routes; the trading desk fills it with its own entries and highlight.
class AppDrawer : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWidth = 304;

    explicit AppDrawer(QWidget* parent = nullptr);

    void setContent(const DrawerHeader& header, const QList<DrawerEntry>& entries,
                    const QString& highlightedPath = {});
    // The entry button with that title, or null.
    QPushButton* entryButton(const QString& title) const;
    QStringList entryTitles() const;
    // The icon colour each entry was drawn with, in order (black and white look: neutral).
    QList<QColor> entryIconColors() const;
    // Puts the keyboard on the highlighted entry, else on the first one.
    void focusFirstEntry();

  Q_SIGNALS:
    void entryActivated(const DrawerEntry& entry);
    void lerCupomRequested();
    void logoutRequested();

  public:
    void setVisible(bool visible) override;

  protected:
    // The keys walk the drawer: up and down (home, end) move between its buttons, Enter presses
    // the one in focus, and Tab goes round inside the open drawer.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    // The drawer's buttons in the order the keys walk them: the header's, then the entries.
    QList<QAbstractButton*> walkOrder() const;
    void moveFocus(int from, int step);
    // The entries are built when the drawer is first seen (or asked for them), and again only
    // when they or the look changed: a closed drawer keeps no widgets, icons or style rules.
    void rebuild();
    void rebuildWhenSeen();
    void ensureBuilt() const;
    QWidget* buildHeader();
    QWidget* buildEntry(const DrawerEntry& entry, bool highlighted);

    DrawerHeader m_header;
    QList<DrawerEntry> m_entries;
    QString m_highlighted;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QColor> m_iconColors;
    bool m_stale = true;
};

// The product's word mark for the drawer's header: "Varken" and "dal_", with the "Ler cupom"
// button when reading a receipt code is offered.
QWidget* buildCabecalhoMarcaDrawerDesktop(bool withLerCupom, const std::function<void()>& onLerCupom);

}  // namespace vk
