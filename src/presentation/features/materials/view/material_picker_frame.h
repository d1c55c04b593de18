#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;
class QVBoxLayout;

namespace vk {

// The frame both catalogue pickers share: title with a close button and a hint, a selectors
// panel (a group list above an item list) and an information panel, side by side from 640 px
// of screen width and stacked (information on top) below it; "Cancelar" and "Selecionar".
class MaterialPickerFrame : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWideFrom = 640;

    MaterialPickerFrame(const QString& title, const QString& hint, const QString& groupHeading,
                        const QString& itemHeading, QWidget* parent);

    // 920 x 620 within 24 px of the screen's edges; narrower screens 96 % x 92 % of it.
    static QRect geometryFor(const QRect& screen);
    static bool isWide(int screenWidth) { return screenWidth >= kWideFrom; }

    QListView* groupList() const { return m_groups; }
    QListView* itemList() const { return m_items; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* infoTitle() const { return m_infoTitle; }
    QString infoText() const;
    bool stacked() const { return m_stacked; }

  protected:
    void setGroups(const QStringList& names, int selected);
    void setItems(const QStringList& labels, int selected);
    // The information panel: a title, plain lines under it and headed paragraphs below.
    void setInfo(const QString& title, const QStringList& lines,
                 const QList<QPair<QString, QString>>& sections);
    virtual void groupChosen(int row) = 0;
    virtual void itemChosen(int row) = 0;
    // Whether "Selecionar" may close the dialog now.
    virtual bool canSelect() const = 0;

  private:
    void layoutFor(int screenWidth);
    void restyle();

    QListView* m_groups = nullptr;
    QListView* m_items = nullptr;
    QStringListModel* m_groupModel = nullptr;
    QStringListModel* m_itemModel = nullptr;
    QBoxLayout* m_body = nullptr;
    QWidget* m_selectors = nullptr;
    QWidget* m_info = nullptr;
    QLabel* m_infoTitle = nullptr;
    QVBoxLayout* m_infoLines = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    QList<QLabel*> m_headings;
    QStringList m_infoTexts;
    bool m_stacked = false;
    bool m_filling = false;
};

}  // namespace vk
