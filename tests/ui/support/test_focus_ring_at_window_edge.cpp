#include "support/keyboard_checks.h"
#include "support/test_registry.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace vk;

namespace test_focus_ring_at_window_edge_detail {

const QColor kPage(0xF9, 0xF9, 0xFF);
const QColor kTint(0xE8, 0xE7, 0xEE);

// A list's row that paints its own focus, as the registers' rows do: a faint tint over the whole
// row and, when `ring` is set, a 2 px dark ring inside its edge.
class PaintedRow : public QWidget {
  public:
    PaintedRow(bool ring, QWidget* parent) : QWidget(parent), m_ring(ring) {
        setObjectName(QStringLiteral("paintedRow"));
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), hasFocus() ? kTint : kPage);
        if (m_ring && hasFocus()) {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

  private:
    bool m_ring;
};

}  // namespace test_focus_ring_at_window_edge_detail

// A control flush with its window's edge (a list's last row over the window's bottom, a row
// running to its right edge) shows its focus ring there as anywhere else: the ring check reads it
// as it reads one in the middle of the window, and still refuses a focus shown by a tint alone.
class FocusRingAtWindowEdgeTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void ringIsReadAtTheWindowsEdge_data() {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("ring");
        const struct {
            const char* where;
            QRect place;
        } places[] = {
            {"middle", QRect(40, 60, 480, 44)},        {"bottom edge", QRect(40, 156, 480, 44)},
            {"right edge", QRect(120, 60, 480, 44)},   {"bottom right corner", QRect(120, 156, 480, 44)},
            {"top left corner", QRect(0, 0, 480, 44)},
        };
        for (const auto& place : places) {
            QTest::addRow("%s, ring", place.where) << place.place << true;
            QTest::addRow("%s, tint only", place.where) << place.place << false;
        }
    }
    void ringIsReadAtTheWindowsEdge() {
        namespace d = test_focus_ring_at_window_edge_detail;
        QFETCH(QRect, place);
        QFETCH(bool, ring);
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, d::kPage);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(600, 200);
        auto* row = new d::PaintedRow(ring, &window);
        row->setGeometry(place);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString detail;
        const double contrast = test::focusRingOf(row, &detail);
        if (ring)
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1:1 (%2)").arg(contrast).arg(detail)));
        else
            QVERIFY2(contrast < 3.0, qPrintable(QStringLiteral("%1:1 (%2)").arg(contrast).arg(detail)));
    }
};

VK_TEST_CLASS(FocusRingAtWindowEdgeTest)
#include "test_focus_ring_at_window_edge.moc"
