#pragma once

#include <string>

namespace main_form_test {

// A document type whose entities would grow to a billion "lol"s were they expanded, with "]>" in
// a comment and in an instruction of its internal subset.
std::string BillionLaughs();

// The main window's layout with a label of that text in its title bar, after the window's
// title, and the declaration before its Window element; the layout unchanged when it has no
// such places.
std::string DeclaredLayout(const std::string& layout, const std::string& declaration, const std::string& text);

}  // namespace main_form_test
