#pragma once

#include <string>
#include <string_view>

#include "tables/bound_names.h"  // made from content/tables/bound_names.txt

// A name of the content made from one of the patterns in names::, its first placeholder (%d, %0Nd or %s) filled:
// "day_button_%02d" and 3 give "day_button_03", "db01_text1_%s" and "quit" give "db01_text1_quit". A pattern with
// two placeholders takes two steps; a placeholder of the other kind, or none, leaves the pattern as it is.
std::string NameOf(std::string_view pattern, int number);
std::string NameOf(std::string_view pattern, std::string_view word);
// The fixed start of a pattern, before its first placeholder ("page_%d" gives "page_").
std::string_view PatternPrefix(std::string_view pattern);
