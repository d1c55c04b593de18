/*
 * Checks how a MIME type is matched to an application from freedesktop registration files, at two
 * levels. The table-driven test passes its own folders to freedesktopHasHandlerFor, so the
 * environment plays no part. The other goes through desktopHasHandlerFor and DesktopUrlLauncher,
 * which take no folders, and therefore points the XDG variables into a temporary home first.
 */
#include "platform/desktop_file_handlers.h"
#include "platform/url_launcher.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTest>
#include <QUrl>

using namespace vk;

// Whether the desktop would open a file: read from the registrations a freedesktop system
// keeps, so a file nothing opens is reported instead of "opened" in silence.
class DesktopFileHandlersTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void registrations_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("found");
        // An empty file name means nothing is written: both folders exist but hold no
        // registration.
        QTest::newRow("nothing registered") << QString() << QByteArray() << false;
        QTest::newRow("mimeinfo cache")
            << "apps/mimeinfo.cache" << QByteArray("[MIME Cache]\napplication/pdf=evince.desktop;\n") << true;
        QTest::newRow("cache for another type")
            << "apps/mimeinfo.cache" << QByteArray("[MIME Cache]\nimage/png=eog.desktop;\n") << false;
        QTest::newRow("user default")
            << "config/mimeapps.list"
            << QByteArray("[Default Applications]\napplication/pdf=okular.desktop\n") << true;
        // The type and application do appear in the file, but under the section that withdraws
        // them, so finding the text alone must not count.
        QTest::newRow("only removed")
            << "config/mimeapps.list"
            << QByteArray("[Removed Associations]\napplication/pdf=okular.desktop\n") << false;
        // The key is present with no application after it, which counts as no handler.
        QTest::newRow("empty list") << "config/mimeapps.list"
                                    << QByteArray("[Default Applications]\napplication/pdf=\n") << false;
        QTest::newRow("desktop entry")
            << "apps/viewer.desktop"
            << QByteArray(
                   "[Desktop Entry]\nName=Viewer\nExec=viewer %f\nMimeType=image/png;application/pdf;\n")
            << true;
        QTest::newRow("hidden desktop entry")
            << "apps/viewer.desktop"
            << QByteArray("[Desktop Entry]\nHidden=true\nMimeType=application/pdf;\n") << false;
        // MimeType counts only inside [Desktop Entry]; here it follows an action's header, so the
        // entry itself declares no type.
        QTest::newRow("type in another section")
            << "apps/viewer.desktop"
            << QByteArray("[Desktop Entry]\nName=V\n[Desktop Action x]\nMimeType=application/pdf;\n")
            << false;
    }
    void registrations() {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(bool, found);
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("config"));
        QDir(root.path()).mkpath(QStringLiteral("apps"));
        if (!file.isEmpty()) test::writeFile(root.filePath(file), contents);
        // The first folder list is searched for mimeapps.list and the second for mimeinfo.cache
        // and .desktop files, which is why each row's path starts with config/ or apps/.
        QCOMPARE(freedesktopHasHandlerFor({QStringLiteral("application/pdf")}, {root.filePath("config")},
                                          {root.filePath("apps")}),
                 found);
    }

    // The launcher refuses a local file no application takes, so its caller can say so.
    void launcherRefusesAFileNothingOpens() {
        test::TempHome home;
        // All four XDG variables are redirected, since one left alone could let the real desktop's
        // registrations decide the result. BROWSER is cleared for the same reason.
        home.setEnv("XDG_CONFIG_HOME", home.file("config").toUtf8());
        home.setEnv("XDG_CONFIG_DIRS", home.file("etc").toUtf8());
        home.setEnv("XDG_DATA_HOME", home.file("data").toUtf8());
        home.setEnv("XDG_DATA_DIRS", home.file("share").toUtf8());
        home.unsetEnv("BROWSER");
        const QString pdf = home.file("cupom.pdf");
        test::writeFile(pdf, "%PDF-1.4\n%%EOF\n");
        QVERIFY(!desktopHasHandlerFor(QStringLiteral("application/pdf")));
        DesktopUrlLauncher launcher;
        QVERIFY(!launcher.openUrl(QUrl::fromLocalFile(pdf)));
        // A browser takes PDFs when nothing else does (nothing is opened here: the check only).
        test::writeFile(home.file("share/applications/mimeinfo.cache"),
                        "[MIME Cache]\nx-scheme-handler/http=browser.desktop;\n");
        // Only the http scheme is registered, so this answer comes from the browser rule. The zip
        // check that follows shows the rule does not stretch to every type.
        QVERIFY(desktopHasHandlerFor(QStringLiteral("application/pdf")));
        QVERIFY(!desktopHasHandlerFor(QStringLiteral("application/zip")));
    }
};

VK_TEST_CLASS(DesktopFileHandlersTest)
#include "test_desktop_file_handlers.moc"
