// The one application style sheet, generated from a resolved look. Widgets never set colours
// of their own; they name what they are through dynamic properties and the sheet does the rest:
//   vkText    on QLabel:       "displayLarge" ... "labelSmall" (the Material type scale)
//   vkButton  on QPushButton:  "filled", "tonal", "outlined", "text" (none: elevated)
//   vkChip    on a checkable QPushButton: true
//   vkSegment on a checkable QToolButton or QPushButton: true (one segment of a group)
//   vkSwitch  on QCheckBox:    true
//   vkRole    on a container:  "card", "appBar", "drawer", "divider", "snackBar",
//                              "loadFailed" (the line that says a reload failed);
//             on a QListView:  "navigationDrawer"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace vk {

namespace {

QString css(const QColor& c) {
    if (c.alpha() == 0) return QStringLiteral("transparent");
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

using Declaration = std::pair<const char*, QString>;

class SheetWriter {
  public:
    void rule(const QString& selector, std::initializer_list<Declaration> declarations) {
        QStringList parts;
        for (const auto& [name, value] : declarations)
            parts << QLatin1String(name) + QLatin1String(": ") + value;
        m_lines << selector + QLatin1String(" { ") + parts.join(QLatin1String("; ")) + QLatin1String("; }");
    }
    void raw(const QString& text) { m_lines << text; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

  private:
    QStringList m_lines;
};

// "A, B" with a pseudo-state added to every selector: "A:focus, B:focus".
QString withState(const QString& selectors, const QString& state) {
    QStringList parts = selectors.split(QLatin1String(", "));
    for (QString& p : parts) p += state;
    return parts.join(QLatin1String(", "));
}

// "A, B" inside a container: "S A, S B" (unchanged for an empty scope).
QString within(const QString& scope, const QString& selectors) {
    if (scope.isEmpty()) return selectors;
    QStringList parts = selectors.split(QLatin1String(", "));
    for (QString& p : parts) p = scope + QLatin1Char(' ') + p;
    return parts.join(QLatin1String(", "));
}

struct TypeScaleEntry {
    const char* name;
    int pixelSize;
    int weight;
    QColor color;
};

}  // namespace

QString ResolvedTheme::styleSheet(double fontScale) const {
    const AppColorScheme& s = colors;
    const ComponentColors& c = components;
    const TextStyleColors& t = text;
    const bool compact = visualDensity == VisualDensity::compact;
    auto px = [fontScale](int size) -> QString {
        return QString::number(std::max(1L, std::lround(size * fontScale))) + QLatin1String("px");
    };
    auto border = [](int width, const QColor& color) -> QString {
        return color.alpha() == 0 ? QStringLiteral("none")
                                  : QStringLiteral("%1px solid ").arg(width) + css(color);
    };
    const int padV = compact ? 6 : 10;
    const int padH = compact ? 16 : 24;
    const QString buttonPadding = QStringLiteral("%1px %2px").arg(padV).arg(padH);
    const int inV = compact ? 5 : 9;
    const int inH = compact ? 8 : 12;
    // The focused border is wider; the padding gives way by the difference so nothing moves.
    const int grow = std::max(0, c.inputFocusedBorderWidth - 1);
    const QString inputPadding = QStringLiteral("%1px %2px").arg(inV).arg(inH);
    const QString focusedInputPadding = QStringLiteral("%1px %2px").arg(inV - grow).arg(inH - grow);
    const QString disabledText = css(withOpacity(s.onSurface, 0.38));
    const QString disabledOutline = border(1, withOpacity(s.onSurface, 0.12));

    SheetWriter w;

    // Text styles.
    const TypeScaleEntry scale[] = {
        {"displayLarge", 57, 400, t.display},
        {"displayMedium", 45, 400, t.display},
        {"displaySmall", 36, 400, t.display},
        {"headlineLarge", 32, t.headlineWeight, t.headline},
        {"headlineMedium", 28, t.headlineWeight, t.headline},
        {"headlineSmall", 24, t.headlineWeight, t.headline},
        {"titleLarge", 22, t.titleLargeWeight, t.titleLarge},
        {"titleMedium", 16, t.titleWeight, t.title},
        {"titleSmall", 14, t.titleWeight, t.title},
        {"bodyLarge", 16, 400, t.bodyLarge},
        {"bodyMedium", 14, 400, t.body},
        {"bodySmall", 12, 400, t.bodySmall},
        {"labelLarge", 14, t.labelLargeWeight, t.label},
        {"labelMedium", 12, 500, t.label},
        {"labelSmall", 11, 500, t.label},
    };
    w.rule(QStringLiteral("QLabel"), {{"color", css(t.body)}});
    for (const auto& e : scale) {
        w.rule(QStringLiteral("QLabel[vkText=\"%1\"]").arg(QLatin1String(e.name)),
               {{"color", css(e.color)},
                {"font-size", px(e.pixelSize)},
                {"font-weight", QString::number(e.weight)}});
    }

    // Surfaces.
    w.rule(QStringLiteral("QMainWindow, QDialog"), {{"background-color", css(c.scaffoldBackground)}});
    w.rule(QStringLiteral("QFrame[vkRole=\"card\"]"),
           {{"background-color", css(c.card)}, {"border-radius", "12px"}});
    w.rule(QStringLiteral("QFrame[vkRole=\"appBar\"]"),
           {{"background-color", css(c.appBarBackground)}, {"color", css(c.appBarForeground)}});
    w.rule(QStringLiteral("QFrame[vkRole=\"appBar\"] QLabel, QFrame[vkRole=\"appBar\"] QToolButton"),
           {{"color", css(c.appBarForeground)}});
    w.rule(QStringLiteral("QFrame[vkRole=\"drawer\"]"), {{"background-color", css(c.drawerBackground)}});
    w.rule(QStringLiteral("QFrame[vkRole=\"divider\"]"),
           {{"background-color", css(c.divider)},
            {"border", "none"},
            {"min-height", QString::number(c.dividerThickness) + QLatin1String("px")},
            {"max-height", QString::number(c.dividerThickness) + QLatin1String("px")}});
    w.rule(QStringLiteral("QFrame[vkRole=\"snackBar\"]"),
           {{"background-color", css(c.snackBarBackground)}, {"border-radius", "4px"}});
    w.rule(QStringLiteral("QFrame[vkRole=\"snackBar\"] QLabel"), {{"color", css(c.snackBarText)}});
    w.rule(QStringLiteral("QFrame[vkRole=\"loadFailed\"]"),
           {{"background-color", css(s.errorContainer)}, {"border-radius", "8px"}});
    w.rule(QStringLiteral("QFrame[vkRole=\"loadFailed\"] QLabel"), {{"color", css(s.onErrorContainer)}});
    w.rule(QStringLiteral("QFrame[vkRole=\"loadFailed\"] QPushButton"),
           {{"color", css(s.onErrorContainer)}, {"font-weight", "700"}});
    w.rule(QStringLiteral("QToolTip"), {{"background-color", css(s.inverseSurface)},
                                        {"color", css(s.onInverseSurface)},
                                        {"border", "none"},
                                        {"padding", "4px 8px"}});

    // Buttons.
    auto button = [&](const QString& selector, const ButtonColors& b) {
        w.rule(selector, {{"background-color", css(b.background)},
                          {"color", css(b.foreground)},
                          {"border", border(1, b.border)},
                          {"border-radius", "12px"},
                          {"padding", buttonPadding},
                          {"font-weight", QString::number(t.labelLargeWeight)}});
        w.rule(
            selector + QLatin1String(":hover"),
            {{"background-color", css(b.background.alpha() == 0 ? c.highlight : b.background.lighter(104))}});
        w.rule(selector + QLatin1String(":pressed"),
               {{"background-color", css(b.background.alpha() == 0 ? c.splash : b.background.darker(108))}});
        w.rule(selector + QLatin1String(":disabled"),
               {{"background-color", css(b.disabledBackground)}, {"color", css(b.disabledForeground)}});
    };
    button(QStringLiteral("QPushButton"), c.elevatedButton);
    button(QStringLiteral("QPushButton[vkButton=\"filled\"]"), c.filledButton);
    button(QStringLiteral("QPushButton[vkButton=\"tonal\"]"), c.tonalButton);
    button(QStringLiteral("QPushButton[vkButton=\"outlined\"]"), c.outlinedButton);
    w.rule(QStringLiteral("QPushButton[vkButton=\"outlined\"]:disabled"), {{"border", disabledOutline}});
    button(QStringLiteral("QPushButton[vkButton=\"text\"]"), c.textButton);

    w.rule(QStringLiteral("QToolButton"), {{"background-color", "transparent"},
                                           {"color", css(c.iconButton.foreground)},
                                           {"border", "none"},
                                           {"border-radius", "16px"},
                                           {"padding", "4px"}});
    w.rule(QStringLiteral("QToolButton:hover"), {{"background-color", css(c.highlight)}});
    w.rule(QStringLiteral("QToolButton:pressed"), {{"background-color", css(c.splash)}});
    w.rule(QStringLiteral("QToolButton:disabled"), {{"color", css(c.iconButton.disabledForeground)}});

    const SegmentedButtonColors& seg = c.segmentedButton;
    const QString segment =
        QStringLiteral("QToolButton[vkSegment=\"true\"], QPushButton[vkSegment=\"true\"]");
    w.rule(segment, {{"background-color", css(seg.background)},
                     {"color", css(seg.foreground)},
                     {"border", border(1, seg.border)},
                     {"border-radius", "0px"},
                     {"padding", buttonPadding}});
    w.rule(withState(segment, QStringLiteral(":checked")),
           {{"background-color", css(seg.selectedBackground)}, {"color", css(seg.selectedForeground)}});
    w.rule(withState(segment, QStringLiteral(":disabled")), {{"color", css(seg.disabledForeground)}});

    const QString chip = QStringLiteral("QPushButton[vkChip=\"true\"]");
    w.rule(chip, {{"background-color", css(c.chipBackground)},
                  {"color", css(c.chipLabel)},
                  {"border", border(1, c.chipBorder)},
                  {"border-radius", "8px"},
                  {"padding", "4px 12px"}});
    w.rule(chip + QLatin1String(":checked"), {{"background-color", css(c.chipSelectedBackground)}});

    // The keyboard's place: a 2 px ring on every focusable control, black or white as reads
    // on the window and on the control's own fill.
    const QColor surround = c.scaffoldBackground;
    w.raw(focusRingSheet(QString(), surround));
    // That ring is the control's one sign of the focus: Fusion's own focus frame, which it draws
    // inside a control once the keys moved the focus, would be a second ring within the first.
    // A list keeps it on its current row, the row the arrows are on.
    w.rule(QStringLiteral("QAbstractButton, QTabBar, QSlider, QGroupBox, QComboBox, QAbstractSpinBox"),
           {{"outline", "none"}});

    // Inputs.
    const QString inputs = QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, "
        "QDateTimeEdit");
    w.rule(inputs, {{"background-color", "transparent"},
                    {"color", css(t.bodyLarge)},
                    {"border", border(1, c.inputBorder)},
                    {"border-radius", "4px"},
                    {"padding", inputPadding},
                    {"selection-background-color", css(s.primary)},
                    {"selection-color", css(s.onPrimary)}});
    w.rule(withState(inputs, QStringLiteral(":focus")),
           {{"border", border(c.inputFocusedBorderWidth, c.inputFocusedBorder)},
            {"padding", focusedInputPadding}});
    w.rule(withState(inputs, QStringLiteral(":disabled")),
           {{"color", disabledText}, {"border", disabledOutline}});
    // The drop-down is the field's own, flat, with the look's arrow. Without this rule a field a
    // sheet of its own fills (a form's tinted fields) got Qt's old raised button at its end: a
    // light line down its left and a dark edge at its right.
    const bool whiteArrow =
        contrastRatio(Qt::white, c.scaffoldBackground) >= contrastRatio(Qt::black, c.scaffoldBackground);
    w.rule(QStringLiteral("QComboBox::drop-down"), {{"subcontrol-origin", "padding"},
                                                    {"subcontrol-position", "center right"},
                                                    {"width", "20px"},
                                                    {"border", "none"},
                                                    {"background", "transparent"}});
    w.rule(QStringLiteral("QComboBox::down-arrow"),
           {{"image", whiteArrow ? QStringLiteral("url(:/ui/arrow_down_white.svg)")
                                 : QStringLiteral("url(:/ui/arrow_down_black.svg)")},
            {"width", "12px"},
            {"height", "12px"}});
    w.rule(QStringLiteral("QLabel[vkText=\"inputLabel\"]"),
           {{"color", css(c.inputLabel)}, {"font-size", px(12)}});
    w.rule(QStringLiteral("QComboBox QAbstractItemView"),
           {{"background-color", css(c.menuBackground)},
            {"color", css(c.menuText)},
            {"selection-background-color", css(c.listSelectedBackground)},
            {"selection-color", css(c.listSelectedForeground)}});

    // Menus.
    w.rule(QStringLiteral("QMenu"), {{"background-color", css(c.menuBackground)},
                                     {"color", css(c.menuText)},
                                     {"border", "none"},
                                     {"padding", "4px 0px"}});
    w.rule(QStringLiteral("QMenu::item"), {{"padding", "6px 16px"}});
    w.rule(QStringLiteral("QMenu::item:selected"), {{"background-color", css(c.highlight)}});
    w.rule(QStringLiteral("QMenu::item:disabled"), {{"color", disabledText}});
    w.rule(QStringLiteral("QMenu::separator"), {{"background-color", css(c.divider)}, {"height", "1px"}});

    // Tabs.
    w.rule(QStringLiteral("QTabWidget::pane"), {{"border", "none"}, {"border-top", border(1, c.tabDivider)}});
    w.rule(QStringLiteral("QTabBar::tab"), {{"background-color", "transparent"},
                                            {"color", css(c.tabUnselectedLabel)},
                                            {"border", "none"},
                                            {"border-bottom", "3px solid transparent"},
                                            {"padding", "8px 16px"}});
    w.rule(QStringLiteral("QTabBar::tab:selected"),
           {{"color", css(c.tabSelectedLabel)}, {"border-bottom", border(3, c.tabIndicator)}});
    w.rule(QStringLiteral("QTabBar::tab:hover"), {{"background-color", css(c.highlight)}});
    // The current tab of a focused bar carries the keyboard's ring; the padding gives its width back.
    w.rule(QStringLiteral("QTabBar::tab:focus"), {{"border", border(2, focusRingColor(c.scaffoldBackground))},
                                                  {"border-bottom", border(3, c.tabIndicator)},
                                                  {"border-radius", "4px"},
                                                  {"padding", "6px 14px"}});

    // Lists and tables.
    w.rule(QStringLiteral("QListView, QTreeView, QTableView"),
           {{"background-color", css(s.surface)},
            {"color", css(c.listText)},
            {"alternate-background-color", css(s.surfaceContainer)},
            {"border", "2px solid transparent"},
            {"selection-background-color", css(c.listSelectedBackground)},
            {"selection-color", css(c.listSelectedForeground)},
            {"gridline-color", css(c.divider)},
            {"outline", "0"}});
    // A list or table the keys are on says so with the ring every control wears; unfocused its
    // border is there but clear, so the rows do not move when the focus comes.
    w.rule(QStringLiteral("QListView:focus, QTreeView:focus, QTableView:focus"),
           {{"border", border(2, focusRingColor(s.surface))}});
    w.rule(QStringLiteral("QHeaderView::section"), {{"background-color", css(s.surfaceContainer)},
                                                    {"color", css(t.title)},
                                                    {"border", "none"},
                                                    {"border-bottom", border(1, c.divider)},
                                                    {"padding", "4px 8px"},
                                                    {"font-weight", QString::number(t.titleWeight)}});
    const QString navigation = QStringLiteral("QListView[vkRole=\"navigationDrawer\"]");
    w.rule(navigation, {{"background-color", css(c.navigationDrawerBackground)},
                        {"color", css(c.navigationDrawerLabel)}});
    w.rule(navigation + QLatin1String("::item"), {{"border-radius", "20px"}, {"padding", "8px 16px"}});
    w.rule(navigation + QLatin1String("::item:selected"),
           {{"background-color", css(c.navigationDrawerIndicator)}, {"color", css(c.navigationDrawerLabel)}});

    // Progress, switches and check boxes.
    w.rule(QStringLiteral("QProgressBar"), {{"background-color", css(c.progressTrack)},
                                            {"border", "none"},
                                            {"border-radius", "2px"},
                                            {"color", css(t.body)},
                                            {"text-align", "center"}});
    w.rule(QStringLiteral("QProgressBar::chunk"),
           {{"background-color", css(c.progress)}, {"border-radius", "2px"}});
    // A transparent edge that turns into the focus ring, so the focus moves nothing.
    w.rule(QStringLiteral("QCheckBox, QRadioButton"),
           {{"color", css(t.body)}, {"border", "2px solid transparent"}, {"border-radius", "4px"}});
    // The plain box is drawn here rather than by the platform style, whose box takes its edge
    // from the window colour and vanishes on a dark look: an edge in the text colour, filled
    // with the accent and a contrasting check mark once ticked.
    const QColor tick = c.filledButton.background;
    const QString mark = contrastRatio(Qt::white, tick) >= contrastRatio(Qt::black, tick)
                             ? QStringLiteral("url(:/ui/check_white.svg)")
                             : QStringLiteral("url(:/ui/check_black.svg)");
    w.rule(QStringLiteral("QCheckBox::indicator"), {{"width", "14px"},
                                                    {"height", "14px"},
                                                    {"border-radius", "3px"},
                                                    {"border", border(2, t.body)},
                                                    {"background-color", "transparent"}});
    w.rule(QStringLiteral("QCheckBox::indicator:checked"),
           {{"background-color", css(tick)}, {"border", border(2, tick)}, {"image", mark}});
    w.rule(QStringLiteral("QCheckBox::indicator:disabled"), {{"border", disabledOutline}});
    // The same for the round choice: a ring in the text colour, an accent ring with its dot
    // when chosen.
    w.rule(QStringLiteral("QRadioButton::indicator"), {{"width", "14px"},
                                                       {"height", "14px"},
                                                       {"border-radius", "9px"},
                                                       {"border", border(2, t.body)},
                                                       {"background-color", "transparent"}});
    w.rule(QStringLiteral("QRadioButton::indicator:checked"),
           {{"border", border(2, tick)},
            {"background-color", QStringLiteral("qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, "
                                                "stop:0 %1, stop:0.55 %1, stop:0.6 transparent)")
                                     .arg(css(tick))}});
    w.rule(QStringLiteral("QRadioButton::indicator:disabled"), {{"border", disabledOutline}});
    // A switch's thumb sits left when off and right when on, in white or black, whichever
    // reads better on its track.
    const auto thumb = [](const char* side, const QColor& track) {
        const bool white = contrastRatio(Qt::white, track) >= contrastRatio(Qt::black, track);
        return QStringLiteral("url(:/ui/switch_%1_%2.svg)")
            .arg(QLatin1String(side), white ? QLatin1String("white") : QLatin1String("black"));
    };
    w.rule(QStringLiteral("QCheckBox[vkSwitch=\"true\"]::indicator"),
           {{"width", "36px"},
            {"height", "20px"},
            {"border-radius", "10px"},
            {"background-color", css(c.switchTrack)},
            {"border", border(2, c.switchThumb)},
            {"image", thumb("off", c.switchTrack)}});
    w.rule(QStringLiteral("QCheckBox[vkSwitch=\"true\"]::indicator:checked"),
           {{"background-color", css(c.switchTrackSelected)},
            {"border", border(2, c.switchThumbSelected)},
            {"image", thumb("on", c.switchTrackSelected)}});

    return w.text();
}

QString ResolvedTheme::focusRingSheet(const QString& scope, const QColor& surround) const {
    const ComponentColors& c = components;
    const SegmentedButtonColors& seg = c.segmentedButton;
    const bool compact = visualDensity == VisualDensity::compact;
    const int padV = compact ? 6 : 10;
    const int padH = compact ? 16 : 24;
    SheetWriter w;
    const auto border = [](const QColor& color) -> QString {
        return QStringLiteral("2px solid ") + css(color);
    };
    // Buttons give the ring's extra pixel back from their padding, so the focus moves nothing.
    const QString ringPadding = QStringLiteral("%1px %2px").arg(padV - 1).arg(padH - 1);
    const auto focusRing = [&](const QString& selector, const QColor& fill, const QString& padding) {
        w.rule(within(scope, selector),
               {{"border", border(focusRingColor(surround, fill))}, {"padding", padding}});
    };
    focusRing(QStringLiteral("QPushButton:focus"), c.elevatedButton.background, ringPadding);
    focusRing(QStringLiteral("QPushButton[vkButton=\"filled\"]:focus"), c.filledButton.background,
              ringPadding);
    focusRing(QStringLiteral("QPushButton[vkButton=\"tonal\"]:focus"), c.tonalButton.background, ringPadding);
    focusRing(QStringLiteral("QPushButton[vkButton=\"outlined\"]:focus"), c.outlinedButton.background,
              ringPadding);
    focusRing(QStringLiteral("QPushButton[vkButton=\"text\"]:focus"), c.textButton.background, ringPadding);
    focusRing(QStringLiteral("QPushButton[vkChip=\"true\"]:focus"), c.chipBackground,
              QStringLiteral("3px 11px"));
    focusRing(QStringLiteral("QToolButton[vkSegment=\"true\"]:focus, QPushButton[vkSegment=\"true\"]:focus"),
              seg.background, ringPadding);
    // The chosen segment's fill is another colour (white on the dark look's black): its ring is
    // chosen against that fill too, or it would vanish into it.
    focusRing(QStringLiteral("QToolButton[vkSegment=\"true\"]:checked:focus, "
                             "QPushButton[vkSegment=\"true\"]:checked:focus"),
              seg.selectedBackground, ringPadding);
    focusRing(QStringLiteral("QToolButton:focus"), QColor(), QStringLiteral("2px"));
    w.rule(within(scope, QStringLiteral("QCheckBox:focus, QRadioButton:focus, QSlider:focus")),
           {{"border", border(focusRingColor(surround))}});
    if (scope.isEmpty()) return w.text();
    // A container of a colour of its own: the boxes' edges and ticked fills are chosen against
    // that colour too, since the application's (text colour, accent) may vanish on it (the
    // light look's dark text on the login's dark green read 1.4:1).
    const auto against = [&](const QColor& wanted) {
        return contrastRatio(wanted, surround) >= 3.0 ? wanted : focusRingColor(surround);
    };
    const QColor edge = against(text.body);
    const QColor tick = against(c.filledButton.background);
    const QString mark = contrastRatio(Qt::white, tick) >= contrastRatio(Qt::black, tick)
                             ? QStringLiteral("url(:/ui/check_white.svg)")
                             : QStringLiteral("url(:/ui/check_black.svg)");
    const QString disabledEdge = QStringLiteral("1px solid ") + css(withOpacity(colors.onSurface, 0.12));
    w.rule(within(scope, QStringLiteral("QCheckBox::indicator, QRadioButton::indicator")),
           {{"border", border(edge)}});
    w.rule(within(scope, QStringLiteral("QCheckBox::indicator:checked")),
           {{"background-color", css(tick)}, {"border", border(tick)}, {"image", mark}});
    w.rule(within(scope, QStringLiteral("QRadioButton::indicator:checked")),
           {{"border", border(tick)},
            {"background-color", QStringLiteral("qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, "
                                                "stop:0 %1, stop:0.55 %1, stop:0.6 transparent)")
                                     .arg(css(tick))}});
    w.rule(within(scope, QStringLiteral("QCheckBox::indicator:disabled, QRadioButton::indicator:disabled")),
           {{"border", disabledEdge}});
    return w.text();
}

}  // namespace vk
