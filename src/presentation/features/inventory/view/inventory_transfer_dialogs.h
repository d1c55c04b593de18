#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/inventory/controller/inventory_transfer_controller.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class InventoryScreen;

// "Transferir de ...": the source, a search over the other materials, and one card per target
// with its quantity field and "Transferir". Closes accepted with the checked choice.
class InventoryTransferTargetDialog : public QDialog {
    Q_OBJECT
  public:
    InventoryTransferTargetDialog(InventoryItem source, QList<InventoryItem> targets, bool narrow,
                                  QWidget* parent = nullptr);

    std::optional<TransferParams> chosenTarget() const { return m_result; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* emptyLabel() const { return m_empty; }
    QToolButton* closeIcon() const { return m_closeIcon; }
    QPushButton* closeButton() const { return m_close; }
    // The cards shown for the search, by target code, in their order.
    QStringList visibleCodes() const;
    QLineEdit* quantityField(const QString& code) const { return m_fields.value(code); }
    QLabel* errorLabel(const QString& code) const { return m_errors.value(code); }
    QPushButton* transferButton(const QString& code) const { return m_buttons.value(code); }

  private:
    QWidget* buildTransferTargetCard(bool narrow, const InventoryItem& target);
    void refilter();
    void transfer(const InventoryItem& target);

    InventoryItem m_source;
    QList<InventoryItem> m_targets;
    std::optional<TransferParams> m_result;
    QLineEdit* m_search = nullptr;
    QLabel* m_empty = nullptr;
    QStackedWidget* m_body = nullptr;
    QToolButton* m_closeIcon = nullptr;
    QPushButton* m_close = nullptr;
    QList<QWidget*> m_cards;
    QList<QWidget*> m_dividers;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QLabel*> m_errors;
    // The error lines of further cards of a code already listed.
    QMultiHash<QString, QLabel*> m_twinErrors;
    QHash<QString, QPushButton*> m_buttons;
};

// "Selecionar material de origem": how a transfer works, a search and one card per material with
// stock, each with "Selecionar".
class InventoryTransferSourceDialog : public QDialog {
    Q_OBJECT
  public:
    InventoryTransferSourceDialog(QList<InventoryItem> candidates, bool narrow, QWidget* parent = nullptr);

    std::optional<InventoryItem> chosenSource() const { return m_result; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* emptyLabel() const { return m_empty; }
    QPushButton* cancelButton() const { return m_cancel; }
    QStringList visibleCodes() const;
    QPushButton* selectButton(const QString& code) const { return m_buttons.value(code); }

  private:
    QWidget* buildTransferSourceCard(bool narrow, const InventoryItem& item);
    void refilter();

    QList<InventoryItem> m_candidates;
    std::optional<InventoryItem> m_result;
    QLineEdit* m_search = nullptr;
    QLabel* m_empty = nullptr;
    QStackedWidget* m_body = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QWidget*> m_cards;
    QList<QWidget*> m_dividers;
    QHash<QString, QPushButton*> m_buttons;
};

// The stock screen's transfer: its dialogs answer the controller's questions; one per screen.
class InventoryTransferFlow : public QObject, public InventoryTransferPrompts {
    Q_OBJECT
  public:
    explicit InventoryTransferFlow(InventoryScreen& screen);

    // The screen's flow, made on first use.
    static InventoryTransferFlow& of(InventoryScreen& screen);

    InventoryTransferController& controller() const { return *m_controller; }

    QCoro::Task<std::optional<InventoryItem>> chooseTransferSource(QList<InventoryItem> candidates) override;
    OwnedTask<std::optional<InventoryItem>> chooseTransferSourceOwned(QList<InventoryItem> candidates);
    QCoro::Task<std::optional<TransferParams>> chooseTransferTarget(InventoryItem source,
                                                                    QList<InventoryItem> targets) override;
    OwnedTask<std::optional<TransferParams>> chooseTransferTargetOwned(InventoryItem source,
                                                                       QList<InventoryItem> targets);
    QCoro::Task<std::optional<TransferCredentials>> authorizeTransfer(Authorisation request) override;
    OwnedTask<std::optional<TransferCredentials>> authorizeTransferOwned(Authorisation request);
    void showTransferMessage(const QString& text) override;

  private:
    bool narrow() const;

    InventoryScreen& m_screen;
    InventoryTransferController* m_controller = nullptr;
};

}  // namespace vk
