#!/usr/bin/env bash
# The scroll-area check passes on the tree, passes a small tree of allowed forms and fails,
# naming file and line, on each scroll area planted that is not the house one, in any spelling.
# Usage: check_scroll_areas_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-scroll-areas"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/core/ui" "$work/src/presentation/x"
    # Allowed: the house class itself, areas made as house ones (and classes derived from it),
    # pointers and holders of Qt's class, casts and look-ups, a forward declaration, a call to
    # Qt's own member, a style sheet and a comment naming it, a question asked by name, and a
    # deliberate area marked with its reason (on its line or the line above).
    cat > "$work/src/core/ui/page_scroll_area.h" <<'C'
#include <QScrollArea>
class QAbstractScrollArea;
class PageScrollArea : public QScrollArea {
  public:
    explicit PageScrollArea(QWidget* parent = nullptr);
};
C
    cat > "$work/src/core/ui/page_scroll_area.cpp" <<'C'
PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent) { setFocusPolicy(Qt::NoFocus); }
C
    cat > "$work/src/presentation/x/x.h" <<'C'
#include <QScrollArea>
class QScrollArea;
class SideScroll : public PageScrollArea {
  public:
    SideScroll(QWidget* parent) : PageScrollArea(parent), m_rows(0) {}
    void resizeEvent(QResizeEvent* e) override { QScrollArea::resizeEvent(e); }
    QPointer<QScrollArea> m_list;
    std::unique_ptr<QScrollArea, Later> m_owned;
    QScrollArea* m_scroll = nullptr;
    QList<QScrollArea*> m_areas;
};
C
    cat > "$work/src/presentation/x/x.cpp" <<'C'
void XScreen::build() {
    auto* scroll = new PageScrollArea(this);
    QScrollArea* area = new SideScroll(this);
    auto owned = std::make_unique<PageScrollArea>(this);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // a new QScrollArea would be a Tab stop
    if (auto* outer = qobject_cast<QScrollArea*>(parentWidget())) outer->ensureVisible(0, 0);
    for (QScrollArea* a : findChildren<QScrollArea*>()) a->setFocusPolicy(Qt::NoFocus);
    const bool framed = parentWidget()->inherits("QScrollArea");
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &XScreen::moved);
    auto* image = new QScrollArea(viewer);  // own-scroll-area: a zoomed image the arrows pan
    // own-scroll-area: the paper the arrows scroll, it holds no stop
    m_paper = new QScrollArea;
    static_cast<QScrollArea*>(area)->setWidget(nullptr);
}
class CountList : public QAbstractScrollArea {  // own-scroll-area: rows it paints, its field the stop
  public:
    CountList(std::function<void(int)> edited, QWidget* parent) : QAbstractScrollArea(parent) {}
};
void XScreen::count() { auto* list = new CountList(edited, this); }
C
    cat > "$work/src/presentation/x/y.cpp" <<'C'
void YScreen::check() {
    auto* area = findShownByName<QScrollArea>(this, QStringLiteral("rows"));
    const bool named = faults.contains(QStringLiteral("QScrollArea")) || kind == "QAbstractScrollArea";
    auto* list = new QListWidget(this);
    list->setFocusPolicy(Qt::StrongFocus);
    auto* rows = new PageScrollArea(this);
    rows->viewport()->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::ClickFocus);
    keepFocusInView(this);
}
void YScreen::other() {
    // The same names elsewhere for widgets that are no house area, which may need no focus said.
    auto* rows = new QListWidget(this);
    rows->setFocusPolicy(Qt::NoFocus);
    keepFocusInView(rows);
    QScrollArea* pane = new PageScrollArea(this);
    pane = m_image;
    pane->setFocusPolicy(Qt::NoFocus);
    auto* image = new QScrollArea(viewer);  // own-scroll-area: a zoomed image the arrows pan
    image->setFocusPolicy(Qt::NoFocus);
    keepFocusInView(image);
    m_side = new PageScrollArea(this);
    m_side = new QListView(this);
    m_side->setFocusPolicy(Qt::NoFocus);
    other.scroll->setFocusPolicy(Qt::NoFocus);
}
C
}

expect_base_passes

# file | text appended | what the message must name
expect_appended_refused <<'ROWS'
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new QScrollArea(this);\n}|x.cpp:22: new QScrollArea
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new ::QScrollArea;\n}|x.cpp:22: new ::QScrollArea
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new (std::nothrow) QAbstractScrollArea(this);\n}|x.cpp:22: new QAbstractScrollArea
presentation/x/x.cpp|void A::a() {\n    auto* rows = new QScrollArea[2];\n}|x.cpp:22: new QScrollArea
presentation/x/x.cpp|void A::a() {\n    auto scroll = std::make_unique<QScrollArea>(this);\n}|x.cpp:22: make_unique<QScrollArea>
presentation/x/x.cpp|void A::a() {\n    auto scroll = std::make_shared< const QAbstractScrollArea >();\n}|x.cpp:22: make_shared<QAbstractScrollArea>
presentation/x/x.cpp|void A::a() {\n    auto scroll = QSharedPointer<QScrollArea>::create(this);\n}|x.cpp:22: QSharedPointer<QScrollArea>
presentation/x/x.cpp|void A::a() {\n    std::optional<QScrollArea> scroll;\n    scroll.emplace(this);\n}|x.cpp:22: optional<QScrollArea>
presentation/x/x.cpp|void A::a() {\n    std::vector<QScrollArea> areas(2);\n}|x.cpp:22: vector<QScrollArea>
presentation/x/x.cpp|void A::a() {\n    auto* scroll = makeChild<QScrollArea>(this);\n}|x.cpp:22: makeChild<QScrollArea>
presentation/x/x.cpp|void A::a() {\n    QWidget* w = static_cast<QWidget*>(QMetaType::fromType<QScrollArea>().create());\n}|x.cpp:22: fromType<QScrollArea>
presentation/x/x.cpp|template <class Area = QScrollArea>\nArea* make(QWidget* p) { return new Area(p); }|x.cpp:21: a template's default QScrollArea
presentation/x/x.h|class B {\n    QScrollArea m_area;\n};|x.h:13: a value (QScrollArea m_area)
presentation/x/x.cpp|void A::a() {\n    QScrollArea area(this);\n}|x.cpp:22: a value (QScrollArea area)
presentation/x/x.cpp|void A::a() {\n    QScrollArea area{this};\n}|x.cpp:22: a value (QScrollArea area)
presentation/x/x.cpp|void A::a() {\n    const QAbstractScrollArea frame;\n}|x.cpp:22: a value (QAbstractScrollArea frame)
presentation/x/x.cpp|void A::a() {\n    static QScrollArea shared;\n}|x.cpp:22: a value (QScrollArea shared)
presentation/x/x.cpp|void A::a() {\n    QScrollArea *first = nullptr, second;\n}|x.cpp:22: a value beside a pointer ('second')
presentation/x/x.cpp|void A::a() {\n    auto area = QScrollArea(this);\n}|x.cpp:22: a temporary QScrollArea
presentation/x/x.cpp|void A::a() {\n    layout->addWidget(&QScrollArea{});\n}|x.cpp:22: a temporary QScrollArea
presentation/x/x.h|class C : public QScrollArea {\n};|x.h:12: class C derives from a Qt scroll area
presentation/x/x.h|struct C final : QWidget, private QAbstractScrollArea {\n};|x.h:12: class C derives from a Qt scroll area
presentation/x/x.h|class C\n    : public QScrollArea\n{\n};|x.h:12: class C derives from a Qt scroll area
presentation/x/x.h|class C : public ::QScrollArea {\n};|x.h:12: class C derives from a Qt scroll area
presentation/x/x.h|class C : public CountList {\n};|x.h:12: class C derives from a Qt scroll area
presentation/x/x.h|class PageScrollArea : public QScrollArea {\n};|x.h:12: class PageScrollArea derives
presentation/x/x.h|template <class Base>\nclass Framed : public Base {};\nusing FramedArea = Framed<QScrollArea>;|x.h:14: 'FramedArea' names
presentation/x/x.cpp|using Area = QScrollArea;\nvoid A::a() {\n    auto* scroll = new Area(this);\n}|x.cpp:21: 'Area' names a Qt scroll area
presentation/x/x.cpp|using Area = QScrollArea;\nvoid A::a() {\n    auto* scroll = new Area(this);\n}|x.cpp:23: .*new Area
presentation/x/x.cpp|using First = QAbstractScrollArea;\nusing Second = First;\nvoid A::a() {\n    Second frame(this);\n}|x.cpp:24: a value (Second frame)
presentation/x/x.cpp|typedef QScrollArea Area;\nvoid A::a() {\n    Area area;\n}|x.cpp:21: typedef 'Area'
presentation/x/x.cpp|typedef ::QScrollArea Area;\nclass D : public Area {};|x.cpp:22: class D derives
presentation/x/x.cpp|#define AREA QScrollArea\nvoid A::a() {\n    auto* scroll = new AREA(this);\n}|x.cpp:21: #define 'AREA'
presentation/x/x.cpp|#define MAKE(what) new Q##what(this)\nvoid A::a() {\n    auto* scroll = MAKE(ScrollArea);\n}|x.cpp:21: #define 'MAKE'
presentation/x/x.cpp|void A::a() {\n    std::remove_pointer_t<QScrollArea*> area;\n}|x.cpp:22: a type computed
presentation/x/x.cpp|void A::a() {\n    auto* again = new std::remove_pointer_t<decltype(m_scroll)>(this);\n}|x.cpp:22: .*decltype
presentation/x/x.cpp|void A::a() {\n    QScrollArea* found = findChild<QScrollArea*>();\n    auto* again = new std::decay_t<decltype(*found)>;\n}|x.cpp:23: .*decltype
presentation/x/x.cpp|void A::a() {\n    auto* local = findChild<QScrollArea*>();\n    auto* twin = new std::remove_pointer_t<decltype(local)>(this);\n}|x.cpp:23: a type taken with decltype
presentation/x/x.cpp|void A::a() {\n    auto* local = findChild<QScrollArea*>();\n    auto twin = std::make_unique<std::decay_t<decltype(*local)>>();\n}|x.cpp:23: a type taken with decltype
presentation/x/x.cpp|void A::a() {\n    QWidget* made = loader.createWidget(QStringLiteral("QScrollArea"), this);\n}|x.cpp:22: "QScrollArea" handed on by name
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new QScrollArea(this);  // own-scroll-area:\n}|x.cpp:22: an own-scroll-area marker without its reason
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new QScrollArea(this);  // own-scroll-area: images\n}|x.cpp:22: an own-scroll-area marker without its reason
presentation/x/x.cpp|void A::a() {\n    // own-scroll-area: a zoomed image the arrows pan\n\n    auto* scroll = new QScrollArea(this);\n}|x.cpp:24: new QScrollArea
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new PageScrollArea(this);\n    scroll->setFocusPolicy(Qt::StrongFocus);\n}|x.cpp:23: a scroll area given the focus policy 'Qt::StrongFocus'
presentation/x/x.cpp|void A::a() {\n    m_scroll->viewport()->setFocusPolicy(Qt::TabFocus);\n}|x.cpp:22: a scroll area given the focus policy 'Qt::TabFocus'
presentation/x/x.cpp|void A::a() {\n    qobject_cast<QScrollArea*>(parentWidget())->setFocusPolicy(Qt::WheelFocus);\n}|x.cpp:22: a scroll area given the focus policy 'Qt::WheelFocus'
presentation/x/x.cpp|void A::a() {\n    m_list->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);\n}|x.cpp:22: a scroll area given the focus policy
presentation/x/x.cpp|SideScroll::SideScroll(QWidget* parent, int rows) : PageScrollArea(parent), m_rows(rows) {\n    setFocusPolicy(Qt::StrongFocus);\n}|x.cpp:22: a scroll area given the focus policy 'Qt::StrongFocus'
presentation/x/x.h|class Wide : public SideScroll {\n  public:\n    Wide() { this->setFocusPolicy(Qt::TabFocus); }\n};|x.h:14: a scroll area given the focus policy 'Qt::TabFocus'
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new PageScrollArea(Qt::Vertical, this);\n    scroll->setFocusPolicy(Qt::NoFocus);  // no stop\n}|x.cpp:23: scroll is a house scroll area, which takes no focus already
presentation/x/x.cpp|void A::a() {\n    auto* scroll = new SideScroll(this);\n    keepFocusInView(scroll);\n}|x.cpp:23: keepFocusInView(scroll) repeats
presentation/x/x.cpp|void A::a() {\n    m_pane = new PageScrollArea(this);\n}\nvoid A::b() {\n    m_pane->setFocusPolicy(Qt::FocusPolicy::NoFocus);\n}|x.cpp:25: m_pane is a house scroll area
presentation/x/x.cpp|SideScroll::SideScroll(QWidget* parent, int rows) : PageScrollArea(parent), m_rows(rows) {\n    this->setFocusPolicy(Qt::NoFocus);\n}|x.cpp:22: SideScroll is a house scroll area, which takes no focus
presentation/x/x.h|class Wide : public SideScroll {\n  public:\n    Wide() { keepFocusInView(this); }\n};|x.h:14: keepFocusInView(this) in Wide
presentation/x/form.ui|<ui version="4.0">\n <widget class="QScrollArea" name="scrollArea"/>\n</ui>|form.ui:2: a .ui file's QScrollArea
ROWS

exit $failed
