#!/usr/bin/env bash
# The row-keys check passes on the tree, passes a small tree of allowed forms and fails, naming
# file and line, on each list whose rows a click works from code the row checks cannot see and
# no key of its file works: a viewport filter (directly or through a kept name), a viewportEvent
# of its own, an item view's own mouse handler.
# Usage: check_row_keys_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-row-keys"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/x"
    # Allowed: a viewport filter for tooltips alone, a filter whose click has Enter beside it, a
    # view whose own release is matched by the house row keys, and a marked file with its reason.
    cat > "$work/src/presentation/x/tips.cpp" <<'C'
void Tips::install(QListView* list) { list->viewport()->installEventFilter(this); }
bool Tips::eventFilter(QObject* o, QEvent* e) { return e->type() == QEvent::ToolTip; }
C
    cat > "$work/src/presentation/x/lista.cpp" <<'C'
void Lista::build() { m_list->viewport()->installEventFilter(this); }
bool Lista::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) return open();
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) return open();
    return false;
}
C
    cat > "$work/src/presentation/x/cards.h" <<'H'
class Cards : public QListView {
    void mouseReleaseEvent(QMouseEvent* event) override;
};
H
    cat > "$work/src/presentation/x/cards.cpp" <<'C'
Cards::Cards() { keepEnterOnRows(this); }
C
    cat > "$work/src/presentation/x/marked.cpp" <<'C'
// row-keys: the map's pins are reached from the list beside it
void Marked::build() { m_view->viewport()->installEventFilter(this); }
bool Marked::eventFilter(QObject*, QEvent* e) { return e->type() == QEvent::MouseButtonPress; }
C
}
expect_base_passes

plant_base
cat > "$work/src/presentation/x/filtro.cpp" <<'C'
void Filtro::build() {
    m_list->viewport()->installEventFilter(this);
}
bool Filtro::eventFilter(QObject*, QEvent* e) { return e->type() == QEvent::MouseButtonRelease && open(); }
C
expect_refused "a viewport filter taking clicks" "filtro.cpp:2: an event filter on a view's viewport"

plant_base
cat > "$work/src/presentation/x/guardado.cpp" <<'C'
void Guardado::build() {
    QWidget* vp = m_list->viewport();
    vp->installEventFilter(this);
}
bool Guardado::eventFilter(QObject*, QEvent* e) { return e->type() == QEvent::MouseButtonDblClick; }
C
expect_refused "a filter on a kept viewport" "guardado.cpp:3: an event filter on a view's viewport"

plant_base
cat > "$work/src/presentation/x/propria.h" <<'H'
class Propria : public QTableView {
    bool viewportEvent(QEvent* event) override;
};
H
cat > "$work/src/presentation/x/propria.cpp" <<'C'
bool Propria::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) return pick();
    return QTableView::viewportEvent(event);
}
C
expect_refused "a viewportEvent taking clicks" "viewportEvent of its own"

plant_base
cat > "$work/src/presentation/x/arvore.h" <<'H'
class Arvore final : public QTreeView {
  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
H
expect_refused "an item view's own mouse handler" "arvore.h:3: an item view's own mouseDoubleClickEvent"

plant_base
printf '// row-keys:\nvoid Vazio::f() {}\n' > "$work/src/presentation/x/vazio.cpp"
expect_refused "a marker without its reason" "vazio.cpp:1: a row-keys marker needs its reason"

exit $failed
