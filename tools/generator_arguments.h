#pragma once

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// The command lines of the survey generators: "PROGRAM COUNT SEED [options] > FILE".
namespace kraneol::bench {

// Reads the whole of `text` as a number of type T ("." as decimal separator whatever the
// locale). Returns false, leaving `value` unspecified, when any of it is not part of the number.
template <typename T>
bool ParseArgumentValue(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Takes `arg` as the next of the two positional arguments COUNT (called `countName` in
// messages) and SEED, `positional` counting those read so far. Returns the message of a wrong
// argument, or the empty text.
inline std::string ReadCountOrSeed(std::string_view arg, const char* countName, int& positional,
                                   std::size_t& count, std::uint64_t& seed) {
    if (positional == 0 && !ParseArgumentValue(arg, count))
        return std::string(countName) + " is not a whole number: " + std::string(arg);
    if (positional == 1 && !ParseArgumentValue(arg, seed))
        return "SEED is not a whole number: " + std::string(arg);
    if (positional > 1) return "unexpected argument " + std::string(arg);
    ++positional;
    return {};
}

// Writes stdout as bytes on every system: lines end with "\n", not CR LF, so that the same
// arguments give the same file everywhere.
inline void WriteStdoutAsBytes() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

// Flushes the survey written to stdout; returns the exit status, 1 with a message naming
// `program` when it could not be written.
inline int FinishOutput(const char* program) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << program << ": cannot write the output: " << std::strerror(errno) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace kraneol::bench
