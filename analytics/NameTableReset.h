#pragma once
// NameTableReset: every run starts the reassignable analytics names from their wire values.
//
// Each value is written once, in the name table's declaration. Registering a table's fields
// keeps a copy of what they hold then (at start-up, before anything can reassign them; the
// fields are defined in the headers that the registering file includes first, so they are
// initialised before it) and writes those copies back at the start and end of every run.
#include <initializer_list>
#include <string>

namespace NameTableReset {

// Returns true, for a static initialiser.
bool Register(std::initializer_list<std::string*> names);

}  // namespace NameTableReset
