#pragma once
// Owning holders for Firebird interfaces, usable in headers without
// Firebird's own: a Ref gives its interface back on every path, exceptions
// included. After a call that finishes the interface itself (commit, close,
// free, detach), release() the Ref so it is not given back twice.
#include <memory>

namespace Firebird {
class IAttachment;
class IBlob;
class IMessageMetadata;
class IMetadataBuilder;
class IProvider;
class IResultSet;
class IStatement;
class ITransaction;
class IXpbBuilder;
} // namespace Firebird

namespace db::fb {

// How an interface is given back when nobody finished it: an open statement
// is freed, a cursor closed, a blob cancelled, a transaction rolled back, an
// attachment detached (each only released when that fails, as on a lost
// connection); builders are disposed and metadata released. Never throws.
struct Discard {
    void operator()(Firebird::IAttachment *p) const;
    void operator()(Firebird::ITransaction *p) const;
    void operator()(Firebird::IStatement *p) const;
    void operator()(Firebird::IResultSet *p) const;
    void operator()(Firebird::IBlob *p) const;
    void operator()(Firebird::IMessageMetadata *p) const;
    void operator()(Firebird::IMetadataBuilder *p) const;
    void operator()(Firebird::IXpbBuilder *p) const;
    void operator()(Firebird::IProvider *p) const;
};

template <class T>
using Ref = std::unique_ptr<T, Discard>;

} // namespace db::fb
