#pragma once

#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vk {

// The look shared by the two password pages: a dark page, a centred card at most 440 wide
// holding the word mark, the title and the line under it.
struct PortalPageFrame {
    QWidget* card = nullptr;
    QVBoxLayout* body = nullptr;  // where the page puts its own parts, under the line
};
PortalPageFrame buildPortalPageFrame(QWidget* page, const QString& title, const QString& line);

// The rules of the filled buttons inside scope, a card of colour `card` that is dark green in
// every look (the sign-in page's and the password pages'): the light look's fill in either
// look, and the ring chosen against it. The dark look's light fill left no ring reading 3:1
// both on the card and beside the fill. Appended after the card's focusRingSheet.
QString portalCardFilledButtons(const QString& scope, const QColor& card, const QWidget* context);

// A field label, the field and its error line under it (hidden while empty).
QLineEdit* addPortalField(QVBoxLayout* layout, const QString& label, const char* objectName, QLabel** error);
// A light-red or green message line, hidden while empty.
QLabel* addPortalMessage(QVBoxLayout* layout, const char* objectName, bool success);
// The filled submit button with its busy indicator (shown instead of the label while busy).
QPushButton* addPortalSubmit(QVBoxLayout* layout, const QString& text, const char* objectName,
                             QProgressBar** busy);
QPushButton* addPortalTextButton(QVBoxLayout* layout, const QString& text, const char* objectName);
// Shows the text (or hides the line when there is none).
void setPortalMessage(QLabel* label, const QString& text);

}  // namespace vk
