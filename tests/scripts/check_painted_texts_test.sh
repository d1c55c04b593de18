#!/usr/bin/env bash
# The painted-texts check passes on the tree, passes a small tree of allowed forms and fails,
# naming file and line, on each planted text the layout checks could not read: a painter path's
# text anywhere, a text drawn into a picture in a delegate's file.
# Usage: check_painted_texts_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-painted-texts"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/x" "$work/src/presentation/w"
    # Allowed: a delegate painting its texts onto the painter it is handed, a cached card fill
    # drawn into a pixmap, a widget's own painter and its viewport's, a helper of the tree called
    # addText beside a painter path, an icon badge drawn into a pixmap outside any delegate's file,
    # and a marked use with its reason.
    cat > "$work/src/presentation/x/row_delegate.h" <<'H'
class RowDelegate : public QStyledItemDelegate {
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
H
    cat > "$work/src/presentation/x/row_delegate.cpp" <<'C'
void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QPixmap card(option.rect.size());
    {
        QPainter q(&card);
        QPainterPath path;
        path.addRoundedRect(QRectF(card.rect()), 10, 10);
        q.fillPath(path, Qt::white);
    }
    painter->drawPixmap(option.rect.topLeft(), card);
    painter->drawText(option.rect, Qt::AlignLeft, index.data().toString());
    // q.drawText(rect, text) into a pixmap would not be read
    QTextDocument doc;
    doc.drawContents(painter);
}
void RowList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.drawText(QPoint(4, 12), QStringLiteral("Nenhum pedido"));
}
void RowHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawText(QPoint(4, 12), QStringLiteral("Pedidos"));
}
QPixmap RowDelegate::badge(const QString& count) const {
    QPixmap pixmap(16, 16);
    // painted-texts: the badge's count is a two-digit number on a fixed disc, read by its test
    QPainter q(&pixmap);
    q.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, count);
    return pixmap;
}
C
    cat > "$work/src/presentation/w/bell.cpp" <<'C'
QLabel* addText(QVBoxLayout* column, const QString& value);
void Panel::build() {
    QPainterPath path;
    addText(m_column, QStringLiteral("Produto obtido (fardo)"));
}
QPixmap badgedBell(int count) {
    QPixmap pixmap(40, 40);
    QPainter painter(&pixmap);
    painter.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, QString::number(count));
    return pixmap;
}
C
}

expect_base_passes

# file | text appended | what the message must name
expect_appended_refused <<'ROWS'
presentation/w/bell.cpp|void Panel::title(QPainter* p) {\n    QPainterPath path;\n    path.addText(QPointF(0, 12), font(), QStringLiteral("Fardo"));\n    p->fillPath(path, Qt::black);\n}|bell.cpp:[0-9]*: a text drawn as a painter path
presentation/w/bell.cpp|void Panel::title(QPainter* p) {\n    auto path = std::make_unique<QPainterPath>();\n    path->addText(QPointF(0, 12), font(), QStringLiteral("Fardo"));\n}|bell.cpp:[0-9]*: a text drawn as a painter path
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QModelIndex& index) const {\n    QPixmap pixmap(120, 20);\n    QPainter q(&pixmap);\n    q.drawText(QPointF(0, 12), index.data().toString());\n}|row_delegate.cpp:[0-9]*: a delegate's file draws text into a picture (&pixmap)
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QModelIndex& index) const {\n    QImage image(120, 20, QImage::Format_ARGB32);\n    QPainter q{&image};\n    QApplication::style()->drawItemText(&q, image.rect(), 0, palette, true, index.data().toString());\n}|row_delegate.cpp:[0-9]*: a delegate's file draws text into a picture (&image)
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QModelIndex& index) const {\n    QPicture picture;\n    QPainter q;\n    q.begin(&picture);\n    QTextDocument doc;\n    doc.drawContents(&q);\n    q.end();\n}|row_delegate.cpp:[0-9]*: a delegate's file draws text into a picture (&picture)
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QModelIndex& index, QTextLayout& layout) const {\n    QPixmap pixmap(120, 20);\n    QPainter q(&pixmap);\n    layout.draw(&q, QPointF(0, 0));\n}|row_delegate.cpp:[0-9]*: a delegate's file draws text into a picture
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QStyleOptionViewItem& option, const QModelIndex& index) const {\n    QPixmap pixmap(option.rect.size());\n    QPainter q(&pixmap);\n    QStyledItemDelegate::paint(&q, option, index);\n}|row_delegate.cpp:[0-9]*: a delegate's file draws text into a picture
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QModelIndex& index) const {\n    QPixmap pixmap = m_editor->grab();\n}|row_delegate.cpp:[0-9]*: a delegate's file grabs a widget
presentation/w/bell.cpp|class WideRowDelegate : public RowDelegate {};\nvoid WideRowDelegate::cached(const QModelIndex& index) const {\n    QPixmap pixmap(120, 20);\n    QPainter q(&pixmap);\n    q.drawStaticText(QPointF(0, 0), m_text);\n}|bell.cpp:[0-9]*: a delegate's file draws text into a picture
presentation/x/row_delegate.cpp|void RowDelegate::cached(const QModelIndex& index) const {\n    QPixmap pixmap(120, 20);\n    // painted-texts:\n    QPainter q(&pixmap);\n    q.drawText(QPointF(0, 12), index.data().toString());\n}|row_delegate.cpp:[0-9]*: a painted-texts marker without its reason
ROWS

# The fault is told at the painter's line.
plant_base
printf '%s\n' 'void RowDelegate::cached(const QModelIndex& index) const {' '    QPixmap pixmap(120, 20);' \
    '    QPainter q(&pixmap);' '    q.drawText(QPointF(0, 12), index.data().toString());' '}' \
    >> "$work/src/presentation/x/row_delegate.cpp"
line=$(grep -n '^    QPainter q(&pixmap);$' "$work/src/presentation/x/row_delegate.cpp" | tail -1 | cut -d: -f1)
expect_refused "a text drawn into a pixmap, told at its painter" "row_delegate.cpp:$line: a delegate's file"

exit $failed
