/*
 * Installs Qt's own Turkish catalogue when it can be found, and then a small translator that
 * answers only for the standard button texts in four Qt contexts. Qt asks the most recently
 * installed translator first, so the button texts here win over the catalogue's. An empty answer
 * lets the lookup go on to the catalogue.
 */
#include "common/Translations.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace common {

namespace {

// Answers only for the standard button texts; everything else falls
// through to the translators installed before it.
class ButtonTextTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // An empty string means "no translation here", so the lookup moves on to the next
        // translator.
        if (!context || !sourceText)
            return QString();
        // Only these four contexts are answered; an "OK" in any other context is left to the other
        // translators.
        const QLatin1String ctx(context);
        if (ctx != QLatin1String("QPlatformTheme") && ctx != QLatin1String("QDialogButtonBox")
            && ctx != QLatin1String("QGnomeTheme") && ctx != QLatin1String("QMessageBox"))
            return QString();
        // An unknown text such as "Apply" gives an empty QString from value() and falls through.
        return texts().value(QLatin1String(sourceText));
    }

    // Nothing is loaded into it from a file, so it reports itself as not empty in order to count
    // as holding texts.
    bool isEmpty() const override { return false; }

private:
    static const QHash<QString, QString> &texts()
    {
        // Each text appears with and without the '&' mnemonic because buttons ask in either form;
        // the map is built once, on first use.
        static const QHash<QString, QString> map = {
            {QStringLiteral("OK"), QStringLiteral("Tamam")},
            {QStringLiteral("&OK"), QStringLiteral("&Tamam")},
            {QStringLiteral("&Yes"), QStringLiteral("&Evet")},
            {QStringLiteral("Yes"), QStringLiteral("Evet")},
            {QStringLiteral("&No"), QStringLiteral("&Hayır")},
            {QStringLiteral("No"), QStringLiteral("Hayır")},
            {QStringLiteral("Cancel"), QStringLiteral("İptal")},
            {QStringLiteral("&Cancel"), QStringLiteral("&İptal")},
            {QStringLiteral("Close"), QStringLiteral("Kapat")},
            {QStringLiteral("&Close"), QStringLiteral("&Kapat")},
            {QStringLiteral("Save"), QStringLiteral("Kaydet")},
            {QStringLiteral("&Save"), QStringLiteral("&Kaydet")},
        };
        return map;
    }
};

} // namespace

bool installTurkishTranslations(QApplication &app)
{
    auto *qt = new QTranslator(&app);
    // Qt tries the locale's names in turn, for example qtbase_tr_TR.qm and then qtbase_tr.qm, in
    // Qt's translations folder.
    const bool loaded = qt->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // A translator that failed to load is deleted at once rather than left as an idle child of
    // app.
    if (loaded)
        app.installTranslator(qt);
    else
        delete qt;
    // Installed last, so asked first.
    app.installTranslator(new ButtonTextTranslator(&app));
    // The result is only about the catalogue; the button translator is installed either way.
    return loaded;
}

} // namespace common
