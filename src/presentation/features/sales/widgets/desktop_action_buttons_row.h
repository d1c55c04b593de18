#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace vk {

// The style sheet of a button filled with an operation's colour and white text. The colour is
// deepened as far as the white text needs to read on it at 4.5:1 (the sale's orange and the
// purchase's green are too light as they are); hovering and pressing darken it further. The
// sheet carries its own focus ring, chosen against the fill and `surround`, what the button sits on.
QString accentFilledButtonStyle(const QColor& accent, const QColor& surround);

// The counterparty buttons of an operation: choose it (filled, in the operation's colour) and,
// when the tab allows, "Limpar " and the caption (outlined).
class DesktopPartnerButtonsRow : public QWidget {
    Q_OBJECT
  public:
    DesktopPartnerButtonsRow(const QString& counterpartyCaption, std::function<void()> onSelectCounterparty,
                             std::function<void()> onClearCounterparty, std::optional<QColor> accentColor,
                             QWidget* parent = nullptr);
    QPushButton* selectButton() const { return m_select; }
    QPushButton* clearButton() const { return m_clear; }  // null when not offered

  private:
    QPushButton* m_select = nullptr;
    QPushButton* m_clear = nullptr;
};

// The operation buttons in one row that wraps when the window is narrow: "Adicionar",
// "Lote" (only with its action), "Cancelar" and the finalize button (disabled without theirs).
class DesktopOperationButtonsRow : public QWidget {
    Q_OBJECT
  public:
    DesktopOperationButtonsRow(std::function<void()> onAdd, std::function<void()> onBatch,
                               std::function<void()> onCancel, std::function<void()> onFinalize,
                               const QString& finalizeLabel, std::optional<QColor> accentColor,
                               QWidget* parent = nullptr);
    QPushButton* addButton() const { return m_add; }
    QPushButton* batchButton() const { return m_batch; }  // null without a batch action
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* finalizeButton() const { return m_finalize; }

  private:
    QPushButton* m_add = nullptr;
    QPushButton* m_batch = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_finalize = nullptr;
};

// Both rows of an operation on a wide window: the counterparty buttons above the operation
// buttons (8 px apart), or only one of them.
class DesktopActionButtonsRow : public QWidget {
    Q_OBJECT
  public:
    struct Fields {
        QString counterpartyCaption;
        std::function<void()> onSelectCounterparty;
        std::function<void()> onClearCounterparty;
        std::function<void()> onAdd;
        std::function<void()> onBatch;
        std::function<void()> onCancel;
        std::function<void()> onFinalize;
        QString finalizeLabel;
        std::optional<QColor> accentColor;
        bool counterpartyOnly = false;
        bool operationsOnly = false;
    };

    explicit DesktopActionButtonsRow(Fields fields, QWidget* parent = nullptr);
    DesktopPartnerButtonsRow* partnerRow() const { return m_partner; }        // null when not shown
    DesktopOperationButtonsRow* operationRow() const { return m_operation; }  // null when not shown

  private:
    DesktopPartnerButtonsRow* m_partner = nullptr;
    DesktopOperationButtonsRow* m_operation = nullptr;
};

}  // namespace vk
