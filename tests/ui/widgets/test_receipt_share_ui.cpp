#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "platform/url_launcher.h"
#include "presentation/widgets/receipt_share_ui.h"
#include "support/async.h"
#include "support/fake_file_picker.h"
#include "support/temp_home.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/coupon_sharing.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace test_receipt_share_ui_detail {

// Takes the place of the link launcher for as long as it is in scope: the constructor registers it
// and the destructor clears the registration, so the pointer never outlives the object.
class RecordingLauncher : public vk::UrlLauncher {
  public:
    RecordingLauncher() { vk::UrlLauncher::setInstance(this); }
    ~RecordingLauncher() override { vk::UrlLauncher::setInstance(nullptr); }
    bool openUrl(const QUrl& url) override {
        opened << url;
        // True tells the caller the link was opened, so the flow takes its success path while
        // nothing leaves the test.
        return true;
    }
    QList<QUrl> opened;
};

// One line of R$ 10,00 with a matching total of 10. All values are fixed, the timestamp included,
// so two calls give the same text; copyFlow relies on that when it builds its expected clipboard
// content from a second call.
vk::CouponData receipt() {
    vk::CouponData d;
    d.transactionLabel = QStringLiteral("venda");
    d.orderNumber = QStringLiteral("88");
    d.timestamp = QDateTime(QDate(2026, 3, 5), QTime(9, 5));
    d.total = 10;
    d.lines = {vk::CouponLine{QStringLiteral("Cobre"),
                              QStringLiteral("1,00 KG"),
                              QStringLiteral("R$ 10,00"),
                              QStringLiteral("R$ 10,00"),
                              std::nullopt,
                              {}}};
    return d;
}

}  // namespace test_receipt_share_ui_detail

class ReceiptShareUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_host;
    vk::QtReceiptShareUi m_ui;
    // Held in an optional so that the look begins in initTestCase and ends in cleanupTestCase
    // instead of following the life of the test object.
    std::optional<vk::test::ScopedAppLook> m_look;

    // Runs one dialog question; `act` answers it with real clicks or keys.
    std::optional<QString> ask(bool format, const std::function<void(vk::VarkenDialog*)>& act,
                               const QString& picture = QString()) {
        bool done = false;
        std::optional<QString> answer;
        // The captures live in the lambda object and not in the coroutine, so run has to stay a
        // named local until the coroutine has finished.
        auto run = [&]() -> QCoro::Task<void> {
            if (format)
                answer = co_await m_ui.askShareFormat(m_host.get());
            else
                answer = co_await m_ui.askTextAction(m_host.get());
            done = true;
        };
        auto running = run();
        vk::VarkenDialog* dialog = nullptr;
        // The condition also stores the dialog it finds, so the pointer is ready as soon as the
        // wait succeeds.
        const bool shown =
            vk::test::waitFor([&] { return (dialog = vk::test::openDialog<vk::VarkenDialog>()); });
        // An empty optional is a real answer, the one "Cancelar" gives. A missing or stuck dialog
        // therefore returns a marker string, which no expected value equals, and cannot pass for a
        // cancel.
        if (!shown) return QStringLiteral("<no dialog>");
        // The picture is taken before act, because the answer closes the dialog.
        if (!picture.isEmpty()) vk::test::grabToPng(dialog, picture);
        act(dialog);
        vk::test::waitFor([&] { return done; });
        return done ? answer : std::optional<QString>(QStringLiteral("<still open>"));
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        // A new host for each data row, so a snack bar or dialog from one row is not found on the
        // host of the next.
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
    }
    void cleanup() { m_host.reset(); }

    void formatDialog_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void formatDialog() {
        QFETCH(QString, look);
        // The theme is applied before ask() builds the dialog, so the picture saved for each row
        // shows that row's look.
        vk::applyAppTheme(*qApp,
                          vk::AppTheme::resolve(vk::ThemeSettings{}, look == QLatin1String("dark")
                                                                         ? vk::ThemeBrightness::dark
                                                                         : vk::ThemeBrightness::light));
        const auto clickTile = [](const QString& name) {
            // The name is copied into the returned lambda, since the parameter is gone by the time
            // ask() calls it. A QVERIFY that fails in there leaves only the lambda: the tile is
            // not clicked and ask() returns "<still open>".
            return [name](vk::VarkenDialog* dialog) {
                QVERIFY(vk::test::findByText<QWidget>(dialog, QStringLiteral("Compartilhar via WhatsApp")));
                QVERIFY(vk::test::findByText<QWidget>(
                    dialog, QStringLiteral("Escolha o formato de compartilhamento:")));
                vk::test::click(
                    vk::test::findByName<QPushButton>(dialog, QStringLiteral("shareTile_") + name));
            };
        };
        QCOMPARE(ask(true, clickTile(QStringLiteral("PDF")), QStringLiteral("share_format_") + look),
                 std::optional<QString>(QStringLiteral("pdf")));
        QCOMPARE(ask(true, clickTile(QStringLiteral("Texto"))),
                 std::optional<QString>(QStringLiteral("text")));
        // Closing the window does not dismiss it; Escape is "Cancelar", which answers nothing.
        QCOMPARE(ask(true,
                     [](vk::VarkenDialog* dialog) {
                         dialog->close();
                         QVERIFY(dialog->isVisible());
                         vk::test::pressKey(dialog, Qt::Key_Escape);
                     }),
                 std::nullopt);
    }

    void textDialog_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("copy") << "Copiar" << std::optional<QString>(QStringLiteral("copy"));
        QTest::newRow("share") << "Compartilhar" << std::optional<QString>(QStringLiteral("share"));
        // The default-made optional is empty, so this row expects no answer at all, not an empty
        // string.
        QTest::newRow("cancel") << "Cancelar" << std::optional<QString>();
    }
    void textDialog() {
        QFETCH(QString, button);
        QFETCH(std::optional<QString>, expected);
        const std::optional<QString> answer = ask(
            false,
            [&](vk::VarkenDialog* dialog) {
                QVERIFY(vk::test::findByText<QWidget>(dialog, QStringLiteral("Texto do pedido")));
                QVERIFY(vk::test::findByText<QWidget>(
                    dialog, QStringLiteral("Deseja compartilhar (WhatsApp) ou apenas copiar o texto?")));
                vk::test::click(dialog->actionButton(button));
            },
            QStringLiteral("share_text_") + button);
        QCOMPARE(answer, expected);
    }

    // The whole flow on screen: the text copied, the snack bar over the host, cancel leaves the
    // clipboard as it was.
    void copyFlow() {
        using namespace test_receipt_share_ui_detail;
        // One launcher serves all three flows. The single link counted at the end therefore also
        // proves that "Cancelar" and "Copiar" opened none.
        RecordingLauncher launcher;
        // shareCouponViaWhatsApp is handed no dialogs object, so m_ui is registered as the
        // instance before the first flow.
        vk::ReceiptShareUi::setInstance(&m_ui);
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        auto flow = [&](const QString& button) {
            bool done = false;
            auto run = [&]() -> QCoro::Task<void> {
                // The format is given as "text", so the dialog that opens is already the one with
                // the copy and share buttons.
                co_await vk::shareCouponViaWhatsApp(m_host.get(), receipt(), {}, QStringLiteral("text"));
                done = true;
            };
            auto running = run();
            QVERIFY(vk::test::waitFor([] { return vk::test::openDialog<vk::VarkenDialog>() != nullptr; }));
            vk::test::click(vk::test::openDialog<vk::VarkenDialog>()->actionButton(button));
            QVERIFY(vk::test::waitFor([&] { return done; }));
        };
        flow(QStringLiteral("Cancelar"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("antes"));
        flow(QStringLiteral("Copiar"));
        QCOMPARE(QApplication::clipboard()->text(), vk::buildCouponWhatsAppText(receipt()));
        vk::SnackBar* snack = vk::SnackBar::current(m_host.get());
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("Texto copiado para a área de transferência."));
        vk::test::grabToPng(m_host.get(), QStringLiteral("share_copied"));
        flow(QStringLiteral("Compartilhar"));
        QCOMPARE(launcher.opened.size(), 1);
        QCOMPARE(launcher.opened[0].host(), QStringLiteral("api.whatsapp.com"));
        vk::ReceiptShareUi::setInstance(nullptr);
    }

    // A PDF has no send page to travel through: it is offered as "Salvar como".
    void aDocumentIsOfferedAsSaveAs_data() {
        QTest::addColumn<bool>("escolhe");
        QTest::addColumn<bool>("comFoto");
        QTest::newRow("saved") << true << false;
        QTest::newRow("chooser cancelled") << false << false;
        QTest::newRow("saved, photo beside it") << true << true;
    }
    void aDocumentIsOfferedAsSaveAs() {
        QFETCH(bool, escolhe);
        QFETCH(bool, comFoto);
        using namespace test_receipt_share_ui_detail;
        vk::test::TempHome home;  // the photos' folder lives under it
        RecordingLauncher launcher;
        vk::test::FakeFilePicker picker;
        vk::FilePicker::setInstance(&picker);
        QTemporaryDir dir;
        const QString destino = dir.filePath(QStringLiteral("copia.pdf"));
        // With no answer queued the picker acts as a chooser the user cancelled.
        if (escolhe) picker.saveAnswers << destino;
        const QByteArray pdf("%PDF-1.4\n%assinado\n");
        QList<vk::CouponWhatsAppAttachment> files{vk::CouponWhatsAppAttachment{
            QStringLiteral("sigvel_remoto_7_1.pdf"), pdf, QStringLiteral("application/pdf")}};
        // The photo is a second attachment. In that row the chooser must still be asked only once,
        // for the PDF, while the launcher gets the photo's link.
        if (comFoto)
            files << vk::CouponWhatsAppAttachment{QStringLiteral("f.jpg"), QByteArray("\xff\xd8\xff", 3),
                                                  QStringLiteral("image/jpeg")};
        vk::test::await(
            m_ui.shareWithAttachments(m_host.get(), QStringLiteral("Venda"), QStringLiteral("Venda"), files));
        // Cleared ahead of the comparisons: a failing QCOMPARE returns at once and would otherwise
        // leave the instance pointing at a dead local.
        vk::FilePicker::setInstance(nullptr);
        QCOMPARE(picker.savedTitles, QStringList{QStringLiteral("Salvar como")});
        QCOMPARE(picker.suggestedNames, QStringList{QStringLiteral("sigvel_remoto_7_1.pdf")});
        QCOMPARE(picker.saveExtensions.first(), QStringList{QStringLiteral("pdf")});
        QFile salvo(destino);
        QCOMPARE(salvo.exists(), escolhe);
        if (escolhe) {
            // Opened without QIODevice::Text, so the line breaks in the saved PDF are compared
            // byte for byte.
            QVERIFY(salvo.open(QIODevice::ReadOnly));
            QCOMPARE(salvo.readAll(), pdf);
        }
        // Only photos go through the send page.
        QCOMPARE(launcher.opened.isEmpty(), !comFoto);
    }
};

// Q_OBJECT sits in a .cpp here, so the generated .moc has to be included after the class.
VK_TEST_CLASS(ReceiptShareUiTest)
#include "test_receipt_share_ui.moc"
