/*
 * Scans Markdown as plain text, without building a tree. The section and table readers share one
 * line splitter, whose views point into the caller's text, while the results are strings of their
 * own. A caller can therefore cut out a section, read its table rows, and then take the code spans
 * of one cell.
 */
#include "tests/support/markdown.hpp"

#include <algorithm>

namespace test_support {

namespace {

// The views are valid only as long as the text behind them. A final line break adds no empty line:
// "a\n" gives one line, "a\n\nb" three.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// 0 means no heading. A space must follow the hashes: "## Run" gives 2, "#tag" and a bare "##"
// give 0.
std::size_t heading_level(std::string_view line) {
    const std::size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes == std::string_view::npos || line[hashes] != ' ') return 0;
    return hashes;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The line must begin with |, which the caller checks. Backticks stay in the cell: "| `a|b` | c |"
// gives "`a|b`" and "c".
std::vector<std::string> cells_of(std::string_view line) {
    std::vector<std::string> cells;
    std::string cell;
    bool in_code = false;
    // The leading | opens the first cell; each later one ends a cell.
    for (char c : line.substr(1)) {
        if (c == '`') in_code = !in_code;
        if (c == '|' && !in_code) {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell.push_back(c);
        }
    }
    // Keeps the last cell of a row that has no closing |; the blank rest after a closing one is no
    // cell.
    if (!trimmed(cell).empty()) cells.push_back(trimmed(cell));
    return cells;
}

bool is_rule(const std::vector<std::string>& cells) {
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        return !cell.empty() && cell.find_first_not_of("-:") == std::string::npos;
    });
}

}  // namespace

std::string markdown_section(std::string_view document, std::string_view heading) {
    const std::size_t level = heading_level(heading);
    std::string section;
    bool inside = false;
    for (std::string_view line : lines_of(document)) {
        if (inside) {
            const std::size_t other = heading_level(line);
            // A deeper heading belongs to the section: under "## A", "### B" is kept, while "## C"
            // or "# D" ends it.
            if (other != 0 && other <= level) break;
            section.append(line);
            section.push_back('\n');
        } else if (line == heading) {
            inside = true;
        }
    }
    return section;
}

std::vector<std::vector<std::string>> markdown_table_rows(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t table_start = 0;
    for (std::string_view line : lines_of(text)) {
        if (!line.starts_with('|')) {
            table_start = rows.size();
            continue;
        }
        std::vector<std::string> cells = cells_of(line);
        if (is_rule(cells)) {
            // Drops only the rows gathered since this table began: with 4 rows from an earlier
            // table and one header row, the size goes from 5 back to 4.
            rows.resize(table_start);
            continue;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::vector<std::string> markdown_code_spans(std::string_view text) {
    std::vector<std::string> spans;
    for (std::size_t open = text.find('`'); open != std::string_view::npos; open = text.find('`', open)) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string_view::npos) break;
        spans.emplace_back(text.substr(open + 1, close - open - 1));
        // Goes on behind the closing backtick, which would otherwise open the next span.
        open = close + 1;
    }
    return spans;
}

std::string one_line(std::string_view text) {
    std::string line;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // Only noted here and written before the next visible character, so white space at
            // either end leaves nothing.
            space = !line.empty();
            continue;
        }
        if (space) line.push_back(' ');
        space = false;
        line.push_back(c);
    }
    return line;
}

}  // namespace test_support
