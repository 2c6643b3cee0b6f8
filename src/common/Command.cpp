#include "common/Command.h"

#include "common/Prompt.h"
#include "db/Error.h"

#include <QString>

namespace common {

QString errorText(const db::Error &error)
{
    // A Turkish sentence for the common failures, the server's text under it.
    return error.userText();
}

bool runCommand(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const db::Error &e) {
        Prompt::instance().error(parent, errorText(e));
        return false;
    }
}

} // namespace common
