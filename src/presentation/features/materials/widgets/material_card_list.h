#pragma once

#include "core/models/record_list_model.h"
#include "domain/entities/material_item.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>

namespace vk {

// The materials as cards: code, dot and name, the picture when there is one, and the purchase
// price of the selected table beside the catalogue sale price. Tap, double tap, long press,
// secondary click and the keyboard (Enter: the price, Space: the picture, the menu key: the
// actions) reach the owner through the signals.
class MaterialCardList : public QListView {
    Q_OBJECT
  public:
    static constexpr int kLongPressMs = 500;
    static constexpr int kThumbSize = 40;
    static constexpr int kThumbDecodePx = 128;

    explicit MaterialCardList(QWidget* parent = nullptr);

    // Replaces every card (the scroll position is kept where it can be).
    void setMaterials(const QList<MaterialItem>& materials);
    // What the second line and the thumbnails show; call refresh() after a change.
    std::function<double(const MaterialItem&)> purchasePrice;
    std::function<QByteArray(const MaterialItem&)> pendingImage;
    void refresh() { viewport()->update(); }

    RecordListModel<MaterialItem>& model() const { return *m_model; }
    const MaterialItem* materialAt(int row) const;
    // Where the card of a row is, in viewport coordinates, and its "Ver imagem" button.
    QRect cardRect(int row) const;
    QRect eyeRect(int row) const;
    // Whether the card shows a thumbnail (a picture on the server or one being sent).
    bool showsThumbnail(const MaterialItem& material) const;
    // The decoded thumbnail of an address, null while loading or after a failure.
    QImage thumbnail(const QString& address) const { return m_thumbs.value(address); }
    bool thumbnailFailed(const QString& address) const { return m_failed.contains(address); }
    void setPreviewEnabled(bool enabled) { m_previewEnabled = enabled; }
    bool previewEnabled() const { return m_previewEnabled; }

  Q_SIGNALS:
    void tapped(const MaterialItem& material);
    void doubleTapped(const MaterialItem& material);
    void actionsRequested(const MaterialItem& material, const QPoint& globalPos);
    void previewRequested(const MaterialItem& material);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class MaterialCardDelegate;
    void requestThumbnail(const QString& address) const;

    RecordListModel<MaterialItem>* m_model = nullptr;
    QTimer m_longPress;
    QTimer m_tapDelay;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_longPressFired = false;
    int m_pendingTapRow = -1;
    bool m_previewEnabled = false;
    mutable QHash<QString, QImage> m_thumbs;
    mutable QSet<QString> m_requested;
    mutable QSet<QString> m_failed;
};

// Paints one card; the list gives it the prices and pictures.
class MaterialCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit MaterialCardDelegate(MaterialCardList* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    MaterialCardList* m_list;
};

}  // namespace vk
