#pragma once
// The definitions windows: the lookup-table editors (units, places, payment
// types, couriers, regions) and the product group editor, opened through
// the navigator. Each works in a transaction of its own, so opening one
// from a card never commits or undoes the card's pending rows.
//
// Requests take an optional key to put the cursor on ("id"; "groupId" for
// the groups) and give back the row the operator last added or changed and
// saved, when it is still there: a card that opened the editor from its
// "Ekle" button can pick it. Otherwise the result is invalid.
namespace common { class WindowRegistry; }

namespace definitions {

void registerWindows(common::WindowRegistry &registry);

} // namespace definitions
