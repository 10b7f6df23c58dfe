#pragma once
// The parts of a Markdown document that tests hold against the code: a
// section, the rows of its tables, the code spans of a cell, and prose as
// one line whichever way it wraps.

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// What follows the heading line (such as "## Make it fail") up to the next
// heading of the same or a higher level; empty when there is no such line.
std::string markdown_section(std::string_view document, std::string_view heading);

// The cells of every table row in text, trimmed, in order: the header rows
// (those above a |---| line) and the |---| lines left out. A | inside a
// code span does not split a cell.
std::vector<std::vector<std::string>> markdown_table_rows(std::string_view text);

// The texts between backticks, in order.
std::vector<std::string> markdown_code_spans(std::string_view text);

// The text with every run of white space, line breaks too, made one space.
std::string one_line(std::string_view text);

}  // namespace test_support
