#pragma once
// Where all report text goes: standard output, line-buffered, in one of two
// forms. The terminal form can also colour a word; the raw form writes the
// word plain.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "harness/internal/model/output_error.hpp"
#include "platform/terminal.hpp"

namespace harness {

// The usual eight-colour numbering.
enum class Colour { Red = 1, Green = 2, Yellow = 3, Cyan = 6 };

class ReportSink {
public:
    // Where the bytes finally go: one call per passed-on piece.
    using Writer = std::function<OutputResult(std::string_view bytes)>;

    // Standard output; the terminal form when a terminal object can be
    // made for it (platform/terminal.hpp), the raw form otherwise.
    static ReportSink standard_output();
    // Any writer (tests); terminal may be null for the raw form.
    ReportSink(Writer writer, std::unique_ptr<platform::Terminal> terminal);

    ReportSink(ReportSink&&) noexcept;
    ReportSink& operator=(ReportSink&&) noexcept;
    ~ReportSink();

    // Line-buffered: everything up to the last line break of what is
    // buffered is passed on at once.
    OutputResult write(std::string_view text);
    // The word in the colour when use_colour is on and the sink has the
    // terminal form; plain otherwise. Colour failures never fail it.
    OutputResult write_coloured(std::string_view word, Colour colour, bool use_colour);
    // Passes on whatever is buffered.
    OutputResult flush();

private:
    Writer writer_;
    std::unique_ptr<platform::Terminal> terminal_;
    std::string pending_;
};

}  // namespace harness
