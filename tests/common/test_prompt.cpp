/*
 * Tests the prompt facade with a ScriptedPrompt installed in place of the program's message boxes.
 * The recorder keeps each call's kind, caption, icon and text. It answers confirmations first from
 * a queue and then from a default, and marks the questions the default answered. Prompt::install
 * swaps the process-wide instance, hands back the one it replaced, and falls back to a QtPrompt
 * when given null.
 */
#include "common/Prompt.h"

#include <QApplication>
#include <QTest>

using common::Prompt;
using common::ScriptedPrompt;

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void recordsKindCaptionAndIcon();
    void answersFromQueueThenDefault();
    void installReplacesInstance();
};

void TestPrompt::recordsKindCaptionAndIcon()
{
    ScriptedPrompt &p = ScriptedPrompt::installNew();
    // The name is set before plain() is called, because a Plain message takes the application name
    // as its caption, as the "Kuryon" row below expects.
    QCoreApplication::setApplicationName(QStringLiteral("Kuryon"));
    Prompt &prompt = Prompt::instance();
    prompt.info(nullptr, QStringLiteral("Kayıt bulunamadı !"));
    prompt.warning(nullptr, QStringLiteral("Ad boş olamaz !"));
    prompt.error(nullptr, QStringLiteral("Yanlış Şifre"));
    prompt.plain(nullptr, QStringLiteral("Düz"));
    prompt.confirmDelete(nullptr, QStringLiteral("Silinsin mi ?"));
    prompt.confirm(nullptr, QStringLiteral("Kaydedilsin mi ?"));

    using K = Prompt::Kind;
    using I = Prompt::Icon;
    // The rows are in call order, one per call above. Error shares the "Uyarı" caption with
    // Warning but has its own icon, and confirmDelete and confirm are both Kind::Confirm, told
    // apart only by caption and icon.
    const struct {
        K kind;
        const char *caption;
        I icon;
    } expected[] = {
        {K::Info, "Bilgi", I::Information},   {K::Warning, "Uyarı", I::Warning}, {K::Error, "Uyarı", I::Error},
        {K::Plain, "Kuryon", I::None},        {K::Confirm, "Dikkat", I::Warning},
        {K::Confirm, "Onay", I::Question},
    };
    // Six calls give six records.
    QCOMPARE(p.messages().size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto &m = p.messages().at(i);
        QCOMPARE(m.kind, expected[i].kind);
        QCOMPARE(m.caption, QString::fromUtf8(expected[i].caption));
        QCOMPARE(m.icon, expected[i].icon);
    }
    // Index 2 is the third call, the error message.
    QCOMPARE(p.texts().at(2), QStringLiteral("Yanlış Şifre"));
}

void TestPrompt::answersFromQueueThenDefault()
{
    // The default answers only once the queue is empty.
    ScriptedPrompt &p = ScriptedPrompt::installNew(/*defaultAnswer=*/true);
    // The queue is read front first: the first confirm gets false and the second gets true.
    p.answer({false, true});
    auto &prompt = Prompt::instance();
    QCOMPARE(prompt.confirm(nullptr, "1"), false);
    QCOMPARE(prompt.confirm(nullptr, "2"), true);
    // Questions answered from the queue are not counted as unexpected.
    QVERIFY(p.unexpected().isEmpty());
    QCOMPARE(p.pendingAnswers(), 0);

    // Queue empty: the default answers and the question is marked.
    QCOMPARE(prompt.confirm(nullptr, "3"), true);
    // The default can change between questions; question "4" gets false.
    p.setDefaultAnswer(false);
    QCOMPARE(prompt.confirm(nullptr, "4"), false);
    // Both default-answered questions, "3" and "4", are recorded in order.
    QCOMPARE(p.unexpected().size(), 2);
    QCOMPARE(p.unexpected().first().text, QStringLiteral("3"));
    // last() is the newest record and carries the answer that was given.
    QCOMPARE(p.last().answer, false);

    p.clear();
    QVERIFY(p.messages().isEmpty());
}

void TestPrompt::installReplacesInstance()
{
    // install takes ownership, so raw pointers are kept to compare identities after the move.
    auto first = std::make_unique<ScriptedPrompt>();
    Prompt *firstRaw = first.get();
    Prompt::install(std::move(first));
    auto second = std::make_unique<ScriptedPrompt>();
    Prompt *secondRaw = second.get();
    // install returns the instance it replaced, here the first recorder.
    auto previous = Prompt::install(std::move(second));
    QCOMPARE(previous.get(), firstRaw);
    QCOMPARE(&Prompt::instance(), secondRaw);

    // Nothing installed: the program's real message boxes come back.
    previous = Prompt::install(nullptr);
    QCOMPARE(previous.get(), secondRaw);
    // A non-null cast shows that installing null brings back a QtPrompt.
    QVERIFY(dynamic_cast<common::QtPrompt *>(&Prompt::instance()));
}

// QTEST_MAIN creates a QApplication here because QApplication is included.
QTEST_MAIN(TestPrompt)
#include "test_prompt.moc"
