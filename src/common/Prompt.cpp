/*
 * Message boxes behind one replaceable instance. info, warning, error, confirm and plain build a
 * Message and pass it to the virtual show or ask. instance() makes a QtPrompt on first use unless
 * install has already put another prompt in place, and install returns the previous prompt.
 * QtPrompt shows modal boxes with Turkish button captions. ScriptedPrompt records each message and
 * answers confirmations from a queue, falling back to a default answer and flagging that record as
 * unexpected.
 */
#include "common/Prompt.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace common {

namespace {
// The slot owns the current prompt; replacing it destroys the old one unless install hands it back
// to the caller.
std::unique_ptr<Prompt> &current()
{
    static std::unique_ptr<Prompt> prompt;
    return prompt;
}
} // namespace

Prompt::~Prompt() = default;

void Prompt::info(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {Kind::Info, caption, text, Icon::Information});
}

void Prompt::warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {Kind::Warning, caption, text, Icon::Warning});
}

void Prompt::error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {Kind::Error, caption, text, Icon::Error});
}

bool Prompt::confirm(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    return ask(parent, {Kind::Confirm, caption, text, icon});
}

bool Prompt::confirmDelete(QWidget *parent, const QString &text)
{
    return confirm(parent, text, QStringLiteral("Dikkat"), Icon::Warning);
}

void Prompt::plain(QWidget *parent, const QString &text)
{
    show(parent, {Kind::Plain, QGuiApplication::applicationDisplayName(), text, Icon::None});
}

Prompt &Prompt::instance()
{
    auto &p = current();
    if (!p)
        p = std::make_unique<QtPrompt>();
    return *p;
}

std::unique_ptr<Prompt> Prompt::install(std::unique_ptr<Prompt> prompt)
{
    // install(nullptr) empties the slot, and the next instance() call makes a fresh QtPrompt.
    std::unique_ptr<Prompt> previous = std::move(current());
    current() = std::move(prompt);
    return previous;
}

// ---------------------------------------------------------------------------

namespace {
QMessageBox::Icon boxIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::None:
        return QMessageBox::NoIcon;
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Error:
        return QMessageBox::Critical;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void prepare(QMessageBox &box, const Prompt::Message &message)
{
    box.setWindowTitle(message.caption);
    box.setIcon(boxIcon(message.icon));
    // Database messages may contain '<': never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    // Texts carry Windows line breaks; a label wants plain '\n'.
    QString text = message.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(text);
}
} // namespace

void QtPrompt::show(QWidget *parent, const Message &message)
{
    QMessageBox box(parent);
    prepare(box, message);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("Tamam"));
    box.setDefaultButton(ok);
    // Escape and closing the box both count as the only button, OK.
    box.setEscapeButton(ok);
    box.exec();
}

bool QtPrompt::ask(QWidget *parent, const Message &message)
{
    QMessageBox box(parent);
    prepare(box, message);
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    yes->setText(QStringLiteral("Evet"));
    QPushButton *no = box.addButton(QMessageBox::No);
    no->setText(QStringLiteral("Hayır"));
    box.setDefaultButton(yes);
    // Escape answers No and Enter answers Yes, the default; ask is true only when Yes was the
    // button clicked.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// ---------------------------------------------------------------------------

ScriptedPrompt &ScriptedPrompt::installNew(bool defaultAnswer)
{
    auto prompt = std::make_unique<ScriptedPrompt>(defaultAnswer);
    ScriptedPrompt &ref = *prompt;
    // The previous prompt returned by install is dropped here. The reference stays usable only
    // until another install replaces this prompt.
    Prompt::install(std::move(prompt));
    return ref;
}

void ScriptedPrompt::answer(std::initializer_list<bool> answers)
{
    for (bool a : answers)
        m_answers.append(a);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList list;
    for (const Record &r : m_messages)
        list.append(r.text);
    return list;
}

QList<ScriptedPrompt::Record> ScriptedPrompt::unexpected() const
{
    QList<Record> list;
    for (const Record &r : m_messages)
        if (r.unexpected)
            list.append(r);
    return list;
}

void ScriptedPrompt::clear()
{
    // Clears both the recorded messages and any queued answers not yet used.
    m_messages.clear();
    m_answers.clear();
}

void ScriptedPrompt::show(QWidget *, const Message &message)
{
    Record r;
    // A shown message records only its Message part; no answer is taken from the queue.
    static_cast<Message &>(r) = message;
    m_messages.append(r);
}

bool ScriptedPrompt::ask(QWidget *, const Message &message)
{
    Record r;
    static_cast<Message &>(r) = message;
    // Answers are used in the order given to answer(); with the queue empty, the default answer is
    // returned and the record shows up in unexpected().
    r.unexpected = m_answers.isEmpty();
    r.answer = r.unexpected ? m_defaultAnswer : m_answers.takeFirst();
    m_messages.append(r);
    return r.answer;
}

} // namespace common
