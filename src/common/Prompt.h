#pragma once
// Every message box of the program goes through Prompt::instance(). The
// program runs with QtPrompt; tests install a ScriptedPrompt, which records
// what would have been shown and answers questions from a script, so no
// modal box ever blocks a test.
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

class QWidget;

namespace common {

class Prompt {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Kind { Info, Warning, Error, Confirm, Plain };

    struct Message {
        Kind kind = Kind::Info;
        QString caption;
        QString text;
        Icon icon = Icon::None;
    };

    virtual ~Prompt();

    // A notice or refusal: information icon, OK button.
    void info(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Bilgi"));
    // Missing or wrong input: warning icon, OK button.
    void warning(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Uyarı"));
    // A failure: error icon, OK button.
    void error(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Uyarı"));
    // A Yes/No question; true for Yes. Closing the box counts as No.
    bool confirm(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Onay"),
                 Icon icon = Icon::Question);
    // The delete question: "Dikkat", exclamation (warning) icon, Yes/No.
    bool confirmDelete(QWidget *parent, const QString &text);
    // A plain message: the program's name as caption, no icon, OK button.
    void plain(QWidget *parent, const QString &text);

    // The process-wide prompt; a QtPrompt unless something else was installed.
    static Prompt &instance();
    // Replaces the process-wide prompt and returns the previous one (null if
    // none was made yet). Passing null goes back to a QtPrompt.
    static std::unique_ptr<Prompt> install(std::unique_ptr<Prompt> prompt);

protected:
    virtual void show(QWidget *parent, const Message &message) = 0;
    virtual bool ask(QWidget *parent, const Message &message) = 0;
};

// Real message boxes with Turkish buttons.
class QtPrompt : public Prompt {
protected:
    void show(QWidget *parent, const Message &message) override;
    bool ask(QWidget *parent, const Message &message) override;
};

// For tests: records every message and answers confirmations from a queue.
class ScriptedPrompt : public Prompt {
public:
    struct Record : Message {
        bool answer = false;     // for confirmations: what was answered
        bool unexpected = false; // a confirmation that found the queue empty
    };

    explicit ScriptedPrompt(bool defaultAnswer = false) : m_defaultAnswer(defaultAnswer) {}

    // Installs a fresh ScriptedPrompt as the process-wide prompt and returns it.
    static ScriptedPrompt &installNew(bool defaultAnswer = false);

    // Queues the answers of the next confirmations, in order.
    void answer(bool yes) { m_answers.append(yes); }
    void answer(std::initializer_list<bool> answers);
    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    qsizetype pendingAnswers() const { return m_answers.size(); }

    const QList<Record> &messages() const { return m_messages; }
    // The last message, or an empty record if there was none.
    Record last() const { return m_messages.isEmpty() ? Record() : m_messages.constLast(); }
    // Texts of the messages in order: the easiest thing for a test to compare.
    QStringList texts() const;
    // Confirmations that were asked with no answer queued.
    QList<Record> unexpected() const;
    void clear();

protected:
    void show(QWidget *parent, const Message &message) override;
    bool ask(QWidget *parent, const Message &message) override;

private:
    QList<Record> m_messages;
    QList<bool> m_answers;
    bool m_defaultAnswer;
};

} // namespace common
