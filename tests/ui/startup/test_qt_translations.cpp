/*
 * Installs the translator on the running application and reads texts that Qt itself supplies: the
 * buttons of a dialog box and the context menu of a line edit. The widgets are created after the
 * installation, so they pick up the translated texts as they are built.
 */
#include "core/startup/qt_translations.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace vk;

// Qt's own texts speak Portuguese once the start-up has installed Qt's catalogue.
class QtTranslationsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void standardButtonsAndMenusInPortuguese() {
        QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
        QVERIFY2(translator, "qtbase_pt_BR not found (Debian package qt6-translations-l10n)");

        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));

        QLineEdit field(QStringLiteral("texto"));
        // The caller owns this menu, so the unique_ptr deletes it.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList actions;
        // Drops the mnemonic mark and the shortcut after the tab, so "&Copiar\tCtrl+C" becomes
        // "Copiar".
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                actions << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(actions.contains(QStringLiteral("Copiar")), qPrintable(actions.join(QStringLiteral(", "))));
        QVERIFY(!actions.contains(QStringLiteral("Copy")));

        // The translator acts on the whole application, so it is taken out before it is deleted
        // and later tests see Qt's own texts.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};

VK_TEST_CLASS(QtTranslationsTest)
#include "test_qt_translations.moc"
