// The same writes as the captured test, into a std::ostringstream whose text
// is then taken out, in a plain program.
#include <sstream>
#include <string>

int main() {
    const std::string piece(4096, 'x');
    std::ostringstream stream;
    for (int i = 0; i < 100 * 256; ++i) stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    const std::string text = std::move(stream).str();
    return text.size() == 100u * 1024 * 1024 ? 0 : 1;
}
