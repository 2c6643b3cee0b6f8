/*
 * Bridges this layer to Firebird's object API: the master and utility interfaces fetched once per
 * process, translation of a failed status into db::Error, the two status wrappers, and the Discard
 * deleter behind Ref. Status throws toError's result from checkException, which BaseStatusWrapper
 * runs after each interface call, while QuietStatus only records the outcome. Discard tries the
 * interface's own finishing call under a QuietStatus and falls back to release().
 */
#include "db/Fb.h"

#include <ibase.h>

namespace db::fb {

using namespace Firebird;

IMaster *master()
{
    // A function-local static is initialised once, on first use, and later calls return the same
    // pointer.
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

Error toError(IStatus *status)
{
    char buf[4096];
    // The text is capped at the 4096-byte buffer; the returned length is clamped to it again
    // before decoding.
    const unsigned n = util()->formatStatus(buf, sizeof buf, status);
    QString msg = QString::fromUtf8(buf, static_cast<int>(std::min<unsigned>(n, sizeof buf))).trimmed();
    const intptr_t *errs = status->getErrors();
    char state[6] = {};
    // fb_sqlstate writes five characters plus a terminator; the zero-filled array keeps the later
    // fromLatin1 read within bounds.
    fb_sqlstate(state, errs);
    // Every error code of the vector: the first is often a general one
    // ("arithmetic exception") and the telling one follows.
    QList<long> codes;
    // Walks the vector as tag/value pairs up to isc_arg_end, keeping the value after each
    // isc_arg_gds tag as an error code.
    for (const intptr_t *p = errs; p && *p != isc_arg_end;) {
        const intptr_t arg = *p++;
        if (arg == isc_arg_gds)
            codes.append(static_cast<long>(*p));
        if (arg == isc_arg_cstring)
            ++p; // length, then the text
        ++p;
    }
    // The first collected code becomes code(); with none it is 0, and the fallback message then
    // shows that 0.
    const long code = codes.isEmpty() ? 0 : codes.first();
    if (msg.isEmpty())
        msg = QStringLiteral("Veritabanı hatası (kod %1)").arg(code);
    return Error(msg, QString::fromLatin1(state, 5), code, codes);
}

Status::Status() : BaseStatusWrapper(master()->getStatus()) {}

Status::~Status()
{
    // The status came from master()->getStatus(), so the wrapper disposes of it when it goes out
    // of scope.
    status->dispose();
}

void Status::checkException(Status *st)
{
    // A status no call has touched is not dirty, so its state is not read; only an error state
    // throws.
    if (st->isDirty() && (st->getState() & IStatus::STATE_ERRORS))
        throw toError(st->status);
}

QuietStatus::QuietStatus() : BaseStatusWrapper(master()->getStatus()) {}

QuietStatus::~QuietStatus()
{
    status->dispose();
}

// Each finishing call releases the interface when it succeeds; when it
// fails (the connection is gone) the reference is released by hand.
template <class T, class Finish>
static void finishOrRelease(T *p, Finish finish)
{
    QuietStatus st;
    finish(p, &st);
    // A finishing call that succeeds has already let go of the interface, so release() runs only
    // on failure, never twice.
    if (st.failed())
        p->release();
}

void Discard::operator()(IAttachment *p) const
{
    finishOrRelease(p, [](IAttachment *a, QuietStatus *st) { a->detach(st); });
}

void Discard::operator()(ITransaction *p) const
{
    finishOrRelease(p, [](ITransaction *t, QuietStatus *st) { t->rollback(st); });
}

void Discard::operator()(IStatement *p) const
{
    finishOrRelease(p, [](IStatement *s, QuietStatus *st) { s->free(st); });
}

void Discard::operator()(IResultSet *p) const
{
    finishOrRelease(p, [](IResultSet *r, QuietStatus *st) { r->close(st); });
}

void Discard::operator()(IBlob *p) const
{
    finishOrRelease(p, [](IBlob *b, QuietStatus *st) { b->cancel(st); });
}

void Discard::operator()(IMessageMetadata *p) const
{
    // Metadata and providers have no finishing call; they are only released.
    p->release();
}

void Discard::operator()(IMetadataBuilder *p) const
{
    p->release();
}

void Discard::operator()(IXpbBuilder *p) const
{
    // Builders are disposed rather than released.
    p->dispose();
}

void Discard::operator()(IProvider *p) const
{
    p->release();
}

} // namespace db::fb
