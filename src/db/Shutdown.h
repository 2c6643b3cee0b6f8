#pragma once
// The process-wide end of Firebird's client: who closes the connections when
// the program is asked to stop.

namespace db {

// Firebird's client library answers SIGINT and SIGTERM by shutting every
// connection of the process from a thread of its own; a program that ends in
// order (rolling back, storing its state) is then left on dead connections.
// After this call those signals leave the connections alone and the program
// handles them itself. Call once, before the first connection.
void keepConnectionsOnSignals();

// Closes every connection of the process at once, rolling back their open
// transactions, even while another thread is inside a call; later calls fail.
// False when the client could not finish within the time.
bool closeAllConnections(unsigned timeoutMs = 5000);

} // namespace db
