#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace sorvin::tool {

// Reads a password as typed (UTF-8): from the terminal without echo, or a line of
// standard input.
using PasswordSource = std::function<std::string()>;

// Runs one command of sorvin-tool (`args` without the program name). Text is
// written as UTF-8; lines and columns are 1-based. Returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const PasswordSource& password);

// The password source of the real program.
std::string readPasswordFromStdin();

} // namespace sorvin::tool
