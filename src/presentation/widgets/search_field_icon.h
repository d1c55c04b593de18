#pragma once

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QWidget>

namespace vk {

// The magnifier at the start of a search field. It is a picture, not a button: a click on it
// lands in the field, the keyboard never stops on it, and a screen reader reads it by its name.
// (A line edit's own leading action is an unnamed tool button of 22x18 px that does nothing.)
class SearchFieldIcon : public QLabel {
  public:
    SearchFieldIcon(QLineEdit* field, const QIcon& icon, int side = 18)
        : QLabel(field), m_field(field), m_side(side) {
        setObjectName(QStringLiteral("searchFieldIcon"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Pesquisar"));
        setAlignment(Qt::AlignCenter);
        setFixedSize(side, side);
        setIcon(icon);
        QMargins margins = field->textMargins();
        margins.setLeft(margins.left() + kInset + side);
        field->setTextMargins(margins);
        field->installEventFilter(this);
        place();
    }

    void setIcon(const QIcon& icon) {
        setPixmap(icon.pixmap(QSize(m_side, m_side), m_field->devicePixelRatioF()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_field &&
            (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
            place();
        return QLabel::eventFilter(watched, event);
    }

  private:
    static constexpr int kInset = 8;

    void place() {
        const int y = (m_field->height() - m_side) / 2;
        const int x = m_field->isRightToLeft() ? m_field->width() - kInset - m_side : kInset;
        move(x, y);
    }

    QLineEdit* m_field;
    int m_side;
};

// Names a field's clear button (`setClearButtonEnabled`): Qt leaves that tool button without a
// name, so a screen reader would find an unnamed button once the field holds text. The name goes
// on the button itself, never as its text: the button draws only its icon. Called after the
// button is enabled.
inline void nameClearButton(QLineEdit* field, const QString& name = QStringLiteral("Limpar")) {
    if (auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        for (QObject* shown : clear->associatedObjects())
            if (auto* button = qobject_cast<QWidget*>(shown); button && button != field)
                button->setAccessibleName(name);
}

}  // namespace vk
