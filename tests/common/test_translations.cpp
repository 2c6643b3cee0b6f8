/*
 * Checks that installTurkishTranslations succeeds on the running QApplication and that standard
 * dialog buttons then read in Turkish. Texts it does not cover must still be translated by Qt's
 * own Turkish catalog.
 */
#include "common/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsAreTurkish();
};

void TestTranslations::standardButtonsAreTurkish()
{
    // QTEST_MAIN created a QApplication because QApplication is included, so this cast yields the
    // application object.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    QVERIFY(common::installTurkishTranslations(*app));

    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                         | QDialogButtonBox::Close | QDialogButtonBox::Save);
    const struct {
        QDialogButtonBox::StandardButton button;
        QString text;
    } expected[] = {
        {QDialogButtonBox::Yes, QStringLiteral("Evet")},     {QDialogButtonBox::No, QStringLiteral("Hayır")},
        {QDialogButtonBox::Ok, QStringLiteral("Tamam")},     {QDialogButtonBox::Cancel, QStringLiteral("İptal")},
        {QDialogButtonBox::Close, QStringLiteral("Kapat")},  {QDialogButtonBox::Save, QStringLiteral("Kaydet")},
    };
    // The '&' mnemonic markers are stripped before comparing, so a translation that marks a
    // shortcut letter still matches.
    for (const auto &e : expected)
        QCOMPARE(box.button(e.button)->text().remove(u'&'), e.text);

    // Texts we do not cover still come from Qt's own Turkish file.
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "Apply") != QLatin1String("Apply"));
}

// A QApplication is needed to build the QDialogButtonBox.
QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
