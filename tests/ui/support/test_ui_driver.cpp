/*
 * Runs the widget-driving helpers against a small form and a fake clock. Tests that need widgets
 * build their own form on the stack, so the text and the save count start fresh each time. The
 * form's click handler copies the field into the status label, which lets a test see both that an
 * action arrived and what text it carried.
 */
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace vk;
using namespace vk::test;

namespace {
struct Form {
    QWidget root;
    QLineEdit* name = new QLineEdit;
    // The ampersand marks the keyboard mnemonic; the lookup test searches without it, so matching
    // must ignore it.
    QPushButton* save = new QPushButton(QStringLiteral("&Salvar alterações"));
    QLabel* status = new QLabel(QStringLiteral("Aguardando"));
    int saves = 0;

    Form() {
        name->setObjectName(QStringLiteral("nameField"));
        name->setPlaceholderText(QStringLiteral("Nome do cliente"));
        auto* layout = new QVBoxLayout(&root);
        layout->addWidget(name);
        layout->addWidget(save);
        layout->addWidget(status);
        QObject::connect(save, &QPushButton::clicked, &root, [this] {
            ++saves;
            status->setText(QStringLiteral("Salvo: ") + name->text());
        });
        // Return goes through the button's click, so both routes share one handler and one count.
        QObject::connect(name, &QLineEdit::returnPressed, save, &QPushButton::click);
        root.resize(300, 120);
    }
};
}  // namespace

class UiDriverTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void findsByTextAndName() {
        Form f;
        QCOMPARE(findByText<QPushButton>(&f.root, QStringLiteral("Salvar alterações")), f.save);
        QCOMPARE(findByText<QLineEdit>(&f.root, QStringLiteral("Nome do cliente")), f.name);
        QCOMPARE(findByText<QLabel>(&f.root, QStringLiteral("Aguardando")), f.status);
        QCOMPARE(findByName<QLineEdit>(&f.root, QStringLiteral("nameField")), f.name);
        QVERIFY(!findWidgetByText(&f.root, QStringLiteral("Excluir")));
        // The text exists, but on a label, so the type asked for must rule it out.
        QVERIFY(!findByText<QPushButton>(&f.root, QStringLiteral("Aguardando")));
    }

    void typesClicksAndPressesKeys() {
        Form f;
        typeText(f.name, QStringLiteral("João"));
        QCOMPARE(f.name->text(), QStringLiteral("João"));
        click(f.save);
        QCOMPARE(f.saves, 1);
        QCOMPARE(f.status->text(), QStringLiteral("Salvo: João"));
        replaceText(f.name, QStringLiteral("Zé"));
        pressKey(f.name, Qt::Key_Return);
        QCOMPARE(f.saves, 2);
        QCOMPARE(f.status->text(), QStringLiteral("Salvo: Zé"));
    }

    void waitsOnVirtualTime() {
        FakeClock clock;
        bool fired = false;
        clock.schedule(5000, nullptr, [&] { fired = true; });
        QVERIFY(waitFor([&] { return fired; }, &clock));
        QVERIFY(clock.now() >= QDateTime(QDate(2026, 1, 15), QTime(10, 0, 5)));
        bool never = false;
        // The condition stays false, so this returns only by giving up at the limit.
        QVERIFY(!waitFor([&] { return never; }, &clock, 1000));
    }

    void savesPicturesOnlyWhenAsked() {
        TempHome home;
        Form f;
        // Cleared first, since a value inherited from the environment would make this grab write a
        // file.
        home.unsetEnv("VK_SCREENSHOT_DIR");
        QCOMPARE(grabToPng(&f.root, QStringLiteral("form")), QString());
        const QString dir = home.file(QStringLiteral("shots"));
        QVERIFY(!QDir(dir).exists());
        home.setEnv("VK_SCREENSHOT_DIR", dir.toUtf8());
        const QString path = grabToPng(&f.root, QStringLiteral("form"));
        QCOMPARE(path, dir + QStringLiteral("/form.png"));
        QImage saved(path);
        QVERIFY(!saved.isNull());
        // A high-density screen can give more pixels than the 300 logical ones.
        QVERIFY(saved.width() >= 300);
    }
};

VK_TEST_CLASS(UiDriverTest)
#include "test_ui_driver.moc"
