/*
 * Drives the sharing of a receipt from the first dialog to its outcome, with fakes in place of the
 * dialogs, the URL launcher and the print service. The scripted answers choose the path: a PDF
 * goes to the print service, while text goes on to a second dialog that copies it, opens a web
 * page or, with pictures, uses the share sheet. Each test creates its fakes before it calls
 * share(), then reads what they recorded. Those records add up over several calls in one test, so
 * the order of the steps matters.
 */
#include "escpos_receipt_fixtures.h"
#include "platform/url_launcher.h"
#include "receipt_test_env.h"
#include "support/fake_print_service.h"
#include "support/pdf_reader.h"
#include "support/scripted_share_ui.h"
#include "support/test_registry.h"
#include "utils/coupon_sharing.h"

#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace test_coupon_sharing_detail {

// The scripted share screen, its clipboard holding an earlier text.
class ScriptedUi : public vk::test::ScriptedShareUi {
  public:
    // The seeded text lets a test tell "nothing was copied" from "something was copied": the
    // clipboard still reads "antes" only if the code left it alone.
    ScriptedUi() { clipboard = QStringLiteral("antes"); }
};

// Records the addresses it is asked to open; can refuse them.
class RecordingLauncher : public vk::UrlLauncher {
  public:
    // Registers itself as the global launcher for as long as it lives. Keep one at a time: the
    // destructor sets the instance to null without checking which launcher is registered.
    RecordingLauncher() { vk::UrlLauncher::setInstance(this); }
    ~RecordingLauncher() override { vk::UrlLauncher::setInstance(nullptr); }
    // The address is recorded even when the launcher refuses, so a longer list shows an attempt
    // and not a success.
    bool openUrl(const QUrl& url) override {
        opened << url;
        return !refuse;
    }
    QList<QUrl> opened;
    bool refuse = false;
};

// The purchase fixture turned into a sale. The label feeds both the "Operação: Venda" line of the
// text and the "Comprovante de venda" title in the PDF.
vk::CouponData sale() {
    vk::CouponData d = vk::test::escPosPurchase();
    d.transactionLabel = QStringLiteral("venda");
    d.counterpartyName = QStringLiteral("Metalúrgica Sul");
    return d;
}

// Runs one share to its end, so that the checks after it see the outcome. Without a forced choice
// the format dialog is asked first.
void share(const vk::CouponData& d, std::optional<QString> forced = std::nullopt,
           QList<vk::CouponWhatsAppAttachment> files = {}) {
    vk::test::await(vk::shareCouponViaWhatsApp(nullptr, d, files, forced));
}

}  // namespace test_coupon_sharing_detail

class CouponSharingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    // Runs before each test function with an empty configuration, so a setting made by one test
    // does not carry over to the next.
    void init() {
        m_env = std::make_unique<vk::test::ReceiptTestEnv>();
        m_env->start("{}");
    }
    void cleanup() { m_env.reset(); }

    // The label "venda" gains a capital. Each item ends with a blank line and the total block adds
    // another, hence two blank lines before the total. The amounts agree: 450,00 + 162,50 =
    // 612,50.
    void saleText() {
        const QString expected = QString::fromUtf8(
            "\U0001F9FE Pedido: 4471\n"
            "\U0001F501 Operação: Venda\n"
            "\u23F0 Data/Hora: 05/03/2026 14:30\n"
            "\U0001F464 Cliente: Metalúrgica Sul\n"
            "\n"
            "\U0001F4E6 Itens:\n"
            "*Cobre misto*\n"
            "10,00 KG x R$ 45,00\n"
            "R$ 450,00\n"
            "\n"
            "*Alumínio latinha*\n"
            "25,00 KG x R$ 6,50\n"
            "R$ 162,50\n"
            "\n"
            "\n"
            "\U0001F4B0 Total: R$ 612,50\n");
        QCOMPARE(vk::buildCouponWhatsAppText(test_coupon_sharing_detail::sale()), expected);
    }

    // A restricted purchase loses unit prices, item totals and the final total, keeping just the
    // weights. The label "pedido" yields no operation line, and a missing client prints as "-".
    // The two empty strings at the end come from splitting after the last item's line end and its
    // blank line.
    void restrictedAndUnlabelledText() {
        vk::CouponData d = test_coupon_sharing_detail::sale();
        d.restrictedPurchase = true;
        d.transactionLabel = QStringLiteral("pedido");
        d.counterpartyName.reset();
        const QStringList lines = vk::buildCouponWhatsAppText(d).split(QLatin1Char('\n'));
        QCOMPARE(lines, (QStringList{QString::fromUtf8("\U0001F9FE Pedido: 4471"),
                                     QString::fromUtf8("\u23F0 Data/Hora: 05/03/2026 14:30"),
                                     QString::fromUtf8("\U0001F464 Cliente: -"), QString(),
                                     QString::fromUtf8("\U0001F4E6 Itens:"), "*Cobre misto*", "10,00 KG",
                                     QString(), "*Alumínio latinha*", "25,00 KG", QString(), QString()}));
    }

    void formatDialogAnswers() {
        using namespace test_coupon_sharing_detail;
        ScriptedUi ui;
        RecordingLauncher launcher;
        vk::test::FakePrintService printService;
        share(sale());  // cancelled
        // The counters run through the whole test. The format dialog is asked for the cancelled,
        // PDF and text shares but not for the forced one, ending at 3; the text dialog is asked
        // only by the last two, ending at 2.
        QCOMPARE(ui.formatAsked, 1);
        QCOMPARE(ui.textAsked, 0);
        QCOMPARE(ui.clipboard, QStringLiteral("antes"));
        QVERIFY(ui.snacks.isEmpty() && printService.shares.isEmpty());

        ui.formatAnswer = QStringLiteral("pdf");
        vk::CouponData d = sale();
        // A slash would split the file name into folders, so it becomes an underscore, while the
        // blank stays: "12/34 x" gives "Pedido_12_34 x.pdf".
        d.orderNumber = QStringLiteral("12/34 x");
        share(d);
        QCOMPARE(printService.shares.size(), 1);
        QCOMPARE(printService.shares[0].fileName, QStringLiteral("Pedido_12_34 x.pdf"));
        QVERIFY(
            vk::test::pdfText(printService.shares[0].bytes).contains(QStringLiteral("Comprovante de venda")));
        QCOMPARE(ui.textAsked, 0);

        // No textAnswer is set, so the text dialog is shown and ends without an action. That is
        // why the clipboard and the launcher are still untouched below.
        ui.formatAnswer = QStringLiteral("text");
        share(sale());
        QCOMPARE(ui.textAsked, 1);
        // The forced choice skips the format dialog, not the text dialog.
        share(sale(), QStringLiteral("text"));
        QCOMPARE(ui.formatAsked, 3);
        QCOMPARE(ui.textAsked, 2);
        QCOMPARE(ui.clipboard, QStringLiteral("antes"));
        QVERIFY(launcher.opened.isEmpty());
    }

    void textPaths() {
        using namespace test_coupon_sharing_detail;
        ScriptedUi ui;
        RecordingLauncher launcher;
        const QString message = vk::buildCouponWhatsAppText(sale());

        ui.textAnswer = QStringLiteral("copy");
        share(sale(), QStringLiteral("text"));
        QCOMPARE(ui.clipboard, message);
        QCOMPARE(ui.snacks, QStringList{QStringLiteral("Texto copiado para a área de transferência.")});
        QCOMPARE(ui.durations, QList<int>{4000});
        QVERIFY(launcher.opened.isEmpty());

        // Emptied so that the next check proves sharing fills the clipboard itself, rather than
        // finding the text left by the copy step.
        ui.clipboard.clear();
        ui.snacks.clear();
        ui.textAnswer = QStringLiteral("share");
        share(sale(), QStringLiteral("text"));
        QCOMPARE(ui.clipboard, message);
        QVERIFY(ui.snacks.isEmpty());
        QCOMPARE(launcher.opened.size(), 1);
        const QUrl page = launcher.opened[0];
        QCOMPARE(page.scheme(), QStringLiteral("https"));
        QCOMPARE(page.path(), QStringLiteral("/send"));
        const QUrlQuery query(page);
        QCOMPARE(query.queryItems().size(), 1);
        // The message holds line breaks, accents, asterisks and emoji, so comparing the decoded
        // value shows that the encoding lost nothing.
        QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), message);

        QCOMPARE(page.host(), QStringLiteral("api.whatsapp.com"));

        // When the page cannot be opened the user still has the text: it is in the clipboard, and
        // the notice says so.
        launcher.refuse = true;
        share(sale(), QStringLiteral("text"));
        QCOMPARE(ui.snacks,
                 QStringList{QStringLiteral(
                     "Não foi possível abrir o WhatsApp. Texto copiado para a área de transferência.")});
        QCOMPARE(ui.clipboard, message);

        // With pictures: the share sheet, never the web page.
        launcher.opened.clear();
        ui.snacks.clear();
        // The bytes are only compared, so they need not form a real picture.
        const vk::CouponWhatsAppAttachment photo{QStringLiteral("foto.jpg"), QByteArray("jpeg"),
                                                 QStringLiteral("image/jpeg")};
        share(sale(), QStringLiteral("text"), {photo});
        QVERIFY(launcher.opened.isEmpty());
        QCOMPARE(ui.sheets, QStringList{message});
        QCOMPARE(ui.subjects, QStringList{QStringLiteral("Pedido 4471")});
        QCOMPARE(ui.sheetFiles, QList<vk::CouponWhatsAppAttachment>{photo});

        ui.failSheet = true;
        share(sale(), QStringLiteral("text"), {photo});
        // The notices were cleared before the successful sheet, so a list of exactly one entry
        // also shows that the successful sheet raised none.
        QCOMPARE(ui.snacks, QStringList{QStringLiteral("Falha ao preparar o texto para compartilhamento.")});
    }

    // The web host is a setting of the configuration file.
    void configuredWebHost() {
        using namespace test_coupon_sharing_detail;
        // Starts the environment again over the empty configuration from init(). The blanks around
        // the host are trimmed and it ends in lower case; the path stays "/send".
        m_env->start(R"({"whatsapp_web_host":" Web.Example.Test "})");
        ScriptedUi ui;
        RecordingLauncher launcher;
        ui.textAnswer = QStringLiteral("share");
        share(sale(), QStringLiteral("text"));
        QCOMPARE(launcher.opened.size(), 1);
        QCOMPARE(launcher.opened[0].host(), QStringLiteral("web.example.test"));
        QCOMPARE(launcher.opened[0].path(), QStringLiteral("/send"));
    }

    void pdfFailure() {
        using namespace test_coupon_sharing_detail;
        ScriptedUi ui;
        vk::test::FakePrintService printService;
        printService.failShare = true;
        const QByteArray logged =
            QByteArray("Erro ao compartilhar cupom (utils): ") + vk::test::FakePrintService::kShareFailure;
        // Must be registered before the share runs. It also makes the test fail if the message is
        // not logged, so the log line is checked as well as the notice.
        QTest::ignoreMessage(QtDebugMsg, logged.constData());
        share(sale(), QStringLiteral("pdf"));
        // Told with the folder the PDF could not go to.
        QCOMPARE(ui.snacks, QStringList{QString::fromUtf8(vk::test::FakePrintService::kShareFailure)});
        QCOMPARE(ui.clipboard, QStringLiteral("antes"));
    }
};

VK_TEST_CLASS(CouponSharingTest)
#include "test_coupon_sharing.moc"
