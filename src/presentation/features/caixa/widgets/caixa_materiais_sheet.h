#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class CaixaFinancialConfirmationController;

// "Materiais do pedido": one tile per material of the purchase, read-only or, for a user who
// may correct it, with the pencil (weight and unit price) and the trash; then the total, the
// reason and "Aplicar revisão". It follows the confirmation's state; typing keeps the keys.
class CaixaMateriaisSheet : public QDialog {
    Q_OBJECT
  public:
    CaixaMateriaisSheet(CaixaFinancialConfirmationController& controller, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Tile {
        QLabel* line = nullptr;
        QLineEdit* qty = nullptr;
        QLineEdit* price = nullptr;
        QLabel* total = nullptr;
        QLabel* gross = nullptr;
    };
    // What makes the tiles be built again (anything else only updates their texts).
    struct Shape {
        int count = 0;
        std::optional<int> editing;
        bool canEdit = false;
        bool applying = false;
        bool operator==(const Shape&) const = default;
    };

    void render();
    void rebuildTiles();

    CaixaFinancialConfirmationController& m_controller;
    std::optional<Shape> m_shape;
    QList<Tile> m_tiles;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listBody = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_reviewBox = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_apply = nullptr;
};

}  // namespace vk
