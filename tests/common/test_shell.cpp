/*
 * Tests Shell::mailUrl: subject and body must survive being encoded and decoded, and the address
 * must not be able to add query fields. Also checks that a RecordingShell installed as the shell
 * instance records openUrl, openMail and openFolder calls with their kind and URL.
 */
#include "common/Shell.h"

#include <QTest>
#include <QUrlQuery>

using common::RecordingShell;
using common::Shell;

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void mailUrlKeepsTextsIntact_data();
    void mailUrlKeepsTextsIntact();
    void addressCannotAddFields();
    void recordsCalls();
};

void TestShell::mailUrlKeepsTextsIntact_data()
{
    // Each row below runs mailUrlKeepsTextsIntact once with its subject and body.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::newRow("turkish") << QStringLiteral("Velora Kuryon -Sürüm 1.0.1") << QString();
    // Query delimiters, and a body that imitates a second "body=" field, must come back as plain
    // values rather than splitting into new items.
    QTest::newRow("delimiters") << QStringLiteral("a&b=c+d #x ?y %20") << QStringLiteral("1&body=2");
    // A CRLF line break in the body has to come back unchanged.
    QTest::newRow("lines") << QStringLiteral("Ş") << QStringLiteral("satır 1\r\nsatır 2");
}

void TestShell::mailUrlKeepsTextsIntact()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    const QUrl url = Shell::mailUrl(QStringLiteral("info@example.com"), subject, body);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("info@example.com"));

    // Read back from the encoded form, as the mail program would.
    const QUrlQuery query(QUrl::fromEncoded(url.toEncoded()));
    // An empty body adds no body item, so the "turkish" row expects one item and the others expect
    // two.
    QCOMPARE(query.queryItems().size(), body.isEmpty() ? 1 : 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    // For the "turkish" row the missing body reads back as an empty string, which compares equal
    // to the empty QString.
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    // Spaces and plus signs must be percent-encoded, since a literal '+' is commonly read as a
    // space in query strings.
    QVERIFY(!url.toEncoded().contains(' '));
    QVERIFY(!url.toEncoded().contains('+'));
}

void TestShell::addressCannotAddFields()
{
    // The address has surrounding spaces and its own "?bcc=". The path is expected trimmed, with
    // the '?' kept inside the path instead of starting a query.
    const QUrl url = Shell::mailUrl(QStringLiteral(" x@y.com?bcc=z@w.com "), QStringLiteral("s"));
    const QUrlQuery query(QUrl::fromEncoded(url.toEncoded()));
    QVERIFY(!query.hasQueryItem(QStringLiteral("bcc")));
    QCOMPARE(url.path(), QStringLiteral("x@y.com?bcc=z@w.com"));
}

void TestShell::recordsCalls()
{
    // installNew returns the recorder it installed, while the calls go through Shell::instance()
    // as program code would.
    RecordingShell &shell = RecordingShell::installNew();
    Shell &s = Shell::instance();
    // The recorder reports success for openUrl.
    QVERIFY(s.openUrl(QUrl(QStringLiteral("https://example.com"))));
    s.openMail(QStringLiteral("a@b.com"), QStringLiteral("Konu"));
    s.openFolder(QStringLiteral("/tmp/Veri"));

    QCOMPARE(shell.calls().size(), 3);
    QCOMPARE(shell.calls().at(0).kind, RecordingShell::Kind::Url);
    QCOMPARE(shell.calls().at(0).url, QUrl(QStringLiteral("https://example.com")));
    QCOMPARE(shell.calls().at(1).kind, RecordingShell::Kind::Mail);
    QCOMPARE(shell.calls().at(1).subject, QStringLiteral("Konu"));
    // openMail is recorded with the mailto URL built from the address and subject.
    QCOMPARE(shell.calls().at(1).url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(shell.calls().at(2).kind, RecordingShell::Kind::Folder);
    // A folder is recorded as a local-file URL.
    QCOMPARE(shell.calls().at(2).url, QUrl::fromLocalFile(QStringLiteral("/tmp/Veri")));
}

// No QApplication is needed, so the GUI-less main is used.
QTEST_GUILESS_MAIN(TestShell)
#include "test_shell.moc"
