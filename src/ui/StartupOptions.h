// What the window program answers before any window exists: --help and
// --version print and end it, with no display needed (the toolkit, which
// would look for one, is not started yet).
#pragma once

#include <optional>
#include <span>
#include <string>

// The text to print for args (the arguments after the program's name), or
// nothing when the window is to open. An argument "-h" or "--help" gives
// the usage, "--version" the version line; "--" ends the options, so that
// `carvelin -- --help` lists a file of that name.
[[nodiscard]] std::optional<std::string> StartupOutput(std::span<const char* const> args);
