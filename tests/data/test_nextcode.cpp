/*
 * Table of codes and the code data::NextCode gives after each: the rightmost digit or capital
 * letter steps up, 9 and Z carry leftward past dashes, lower case and Ş, which never change, and a
 * carry off the left end is dropped, so 999 gives 000 and Z9 gives A0 at the same length.
 */
#include "data/DocumentNumber.h"

#include <QTest>

class TestNextCode : public QObject {
    Q_OBJECT
private slots:
    void nextCode_data();
    void nextCode();
};

void TestNextCode::nextCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("next");
    QTest::newRow("first") << "000000" << "000001";
    QTest::newRow("carry two") << "000099" << "000100";
    QTest::newRow("carry three") << "000999" << "001000";
    QTest::newRow("digit carries into letter") << "A9" << "B0";
    QTest::newRow("letter carries") << "AZ" << "BA";
    QTest::newRow("carry passes dash") << "12-9" << "13-0";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("letters wrap") << "Z9" << "A0";
    QTest::newRow("digits wrap") << "999" << "000";
    QTest::newRow("six wrap") << "999999" << "000000";
    // With nothing counting to its left, the carry from 9 is dropped.
    QTest::newRow("lower case stays") << "ab9" << "ab0";
    QTest::newRow("punctuation stays") << "a-9" << "a-0";
    QTest::newRow("only non-counting") << "a-b" << "a-b";
    QTest::newRow("turkish letter stays") << QString::fromUtf8("Ş9") << QString::fromUtf8("Ş0");
    QTest::newRow("middle of alphabet") << "M8" << "M9";
}

void TestNextCode::nextCode()
{
    QFETCH(QString, code);
    QFETCH(QString, next);
    QCOMPARE(data::NextCode(code), next);
}

QTEST_GUILESS_MAIN(TestNextCode)
#include "test_nextcode.moc"
