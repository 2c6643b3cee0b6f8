#include "db/Fb.h"

#include <ibase.h>

namespace db::fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status()
{
    m_status->dispose();
}

bool Status::failed() const
{
    return (m_status->getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check()
{
    if (failed())
        raise();
}

void Status::raise()
{
    char buf[4096];
    const unsigned n = util()->formatStatus(buf, sizeof buf, m_status);
    QString msg = QString::fromUtf8(buf, static_cast<int>(n)).trimmed();
    char state[6] = {};
    const ISC_STATUS *errs = m_status->getErrors();
    fb_sqlstate(state, errs);
    long code = (errs && errs[0] == isc_arg_gds) ? static_cast<long>(errs[1]) : 0;
    m_wrapper.clearException();
    throw Error(msg, QString::fromLatin1(state, 5), code);
}

} // namespace db::fb
