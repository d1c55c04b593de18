/*
 * Renders dialogs and snack bars in the light and the dark look, saves a picture of each and fails
 * with the list of texts the shared checks find hard to read. A test slot reads its row, applies
 * the look, shows the window, opens the widget over it and hands that widget to the checks, whose
 * fault list is empty on success. The dialog rows carry an index into a table of types, the snack
 * bar rows a word that picks the call to make. init and cleanup put a new window and a
 * ScopedAppLook around every row, because a look is set on the whole application.
 */
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace vk;

namespace test_feedback_contrast_detail {

// The text goes into row names and picture names, and the position is what a row carries, so the
// data slot and the test have to read this same array. A type is tested only if it has an entry
// here.
const std::pair<const char*, VarkenDialogType> kDialogTypes[] = {
    {"info", VarkenDialogType::info},       {"success", VarkenDialogType::success},
    {"confirm", VarkenDialogType::confirm}, {"warning", VarkenDialogType::warning},
    {"error", VarkenDialogType::error},     {"danger", VarkenDialogType::danger},
    {"price", VarkenDialogType::price},     {"payment", VarkenDialogType::payment},
    {"print", VarkenDialogType::print}};

// The label doubles as the value, since no test here asks which action was chosen.
VarkenDialogAction action(const QString& label, bool primary, bool destructive) {
    VarkenDialogAction a;
    a.label = label;
    a.value = label;
    a.primary = primary;
    a.destructive = destructive;
    return a;
}

// Sets the look on qApp, not on one widget, so it reaches everything shown afterwards; m_look is
// already in place when a test calls this.
void applyLook(bool dark) {
    applyAppTheme(*qApp,
                  AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
}

}  // namespace test_feedback_contrast_detail

// Every kind of dialog and every kind of snack bar the program shows, in the light and the
// dark look: the title, the message, the chip and each kind of button (plain, filled, and
// destructive) read at 4.5:1 on what lies under them.
class FeedbackContrastTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Optional so that init and cleanup decide when it starts and ends: built before the window,
    // dropped after it.
    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    void init() {
        m_look.emplace();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1024, 768);
    }
    void cleanup() {
        m_window.reset();
        // Objects given up with deleteLater wait for the event loop. Flushing them here, for every
        // receiver, keeps them from ending in the middle of the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_look.reset();
    }

    void everyDialogTypeReads_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("dark");
        int index = 0;
        for (const auto& [name, type] : test_feedback_contrast_detail::kDialogTypes) {
            // The index travels as an int, which needs no metatype for the enum. "warning_dark",
            // for one, carries 3 and true.
            QTest::addRow("%s_light", name) << index << false;
            QTest::addRow("%s_dark", name) << index << true;
            ++index;
        }
    }
    void everyDialogTypeReads() {
        namespace d = test_feedback_contrast_detail;
        QFETCH(int, type);
        QFETCH(bool, dark);
        // Comes before the dialog is built, so that its colours are taken from this look.
        d::applyLook(dark);
        m_window->show();
        VarkenDialogOptions o;
        o.type = d::kDialogTypes[type].second;
        o.title = QStringLiteral("Confirmar pagamento?");
        o.message = QStringLiteral("O valor de R$ 12.345,67 será lançado no caixa.");
        o.contextChip = QStringLiteral("Pedido 48213");
        // Two actions sit side by side, three stack: both layouts are looked at.
        for (bool stacked : {false, true}) {
            // Assigned anew on each pass: the first dialog gets these two actions, the second
            // these two and the destructive one.
            o.actions = {d::action(QStringLiteral("Cancelar"), false, false),
                         d::action(QStringLiteral("Confirmar"), true, false)};
            if (stacked) o.actions.append(d::action(QStringLiteral("Excluir"), false, true));
            // The dialog has a parent and is still owned here. Deleting it at the end of the pass
            // takes it off the window's list of children, so it is not deleted twice, and a failed
            // check that returns early frees it too.
            auto dialog = std::make_unique<VarkenDialog>(o, m_window.get());
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            // A button that was never built could not be reported as hard to read, so the count is
            // settled first.
            QCOMPARE(dialog->actionButtons().size(), o.actions.size());
            const QString name = QStringLiteral("dialog_%1_%2_%3")
                                     .arg(QString::fromLatin1(d::kDialogTypes[type].first),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(o.actions.size());
            // Saved before the checks, so a failing row leaves its picture, for example
            // "dialog_warning_dark_3".
            test::grabToPng(dialog.get(), name);
            const QStringList faults =
                test::lowContrastTexts(dialog.get()) + test::unreachableButtons(dialog.get());
            QVERIFY2(faults.isEmpty(),
                     qPrintable(name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
        }
    }

    // The plain, info and success snack bars, and one on a caller's own colour.
    void everySnackBarKindReads_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dark");
        for (const char* kind : {"plain", "info", "success", "error"})
            for (bool dark : {false, true})
                QTest::addRow("%s_%s", kind, dark ? "dark" : "light") << QString::fromLatin1(kind) << dark;
    }
    void everySnackBarKindReads() {
        QFETCH(QString, kind);
        QFETCH(bool, dark);
        test_feedback_contrast_detail::applyLook(dark);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QString text = QStringLiteral("Não foi possível salvar a configuração.");
        // The last branch takes any word not named above it, so a new kind needs a branch of its
        // own or it is tested as "error".
        if (kind == QLatin1String("plain"))
            SnackBar::show(m_window.get(), text);
        else if (kind == QLatin1String("info"))
            VarkenFeedback::showInfoSnack(m_window.get(), text);
        else if (kind == QLatin1String("success"))
            VarkenFeedback::showSuccessSnack(m_window.get(), text);
        else
            SnackBar::show(m_window.get(), text, SnackBar::defaultDurationMs, VarkenDialog::errorColor());
        // The feedback helpers are called for their effect alone, so the bar is looked up by its
        // window for all four kinds.
        SnackBar* bar = SnackBar::current(m_window.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), text);
        test::grabToPng(m_window.get(), QStringLiteral("snack_%1_%2").arg(kind, dark ? "dark" : "light"));
        const QStringList faults = test::lowContrastTexts(bar);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(FeedbackContrastTest)
#include "test_feedback_contrast.moc"
