// carvelin-cli: the window's file list and Convert run, fed from the command
// line. Each argument is brought in as a dropped file would be; standard
// output then carries one status line per listed file, as it finishes.
#pragma once

#include <atomic>
#include <iosfwd>
#include <span>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Terminal.h"

namespace carvelin {

// Exit statuses of carvelin-cli.
inline constexpr int kExitSuccess = 0;  // every listed file converted
inline constexpr int kExitFailure = 1;  // a file failed, an argument was refused, a folder unread
inline constexpr int kExitUsage = 2;    // no FILE, an unknown option, a bad option value
// Ended by Ctrl+C or a closed console (Windows): the status a POSIX shell
// gives a command that SIGINT ended (128 + 2), which carvelin-cli there
// ends by itself.
inline constexpr int kExitInterrupted = 130;

// Runs carvelin-cli over args, the arguments after the program's name, as
// path text (PathToText of the system's own arguments). The options are
// those of CliOptions() (cli/CommandLine.h), read by ParseCommandLine;
// -h/--help prints CliHelpText() to out, --version the version line; a dry
// run prints "<path>\t<output>\n" for each output instead of the status
// line, with "\twould not replace" before the line end for one not written
// for a file not ours. Every other argument is a FILE: a symbolic link
// (on Windows also a shell shortcut) is replaced by its target; a path
// that is not a subtitle file is reported on err and skipped; a duplicate
// of an earlier FILE is skipped silently; the rest are converted through
// fs, and each prints "<status>\t<path>\n" to out, flushed, in the order
// given, as soon as it and every file before it have finished; a file
// that failed then prints "carvelin-cli: <path>: <reason>\n" to err. The
// outputs are those of -j1. Text goes out as TextToOutputBytes gives it.
// Once stop (when given) is set, no further file is started: the files in
// progress are finished and told, and the run ends there (an interrupted
// command's files are whole, with nothing left half-written).
// Returns one of the exit statuses above (kExitSuccess after a dry run).
// Never throws.
[[nodiscard]] int RunCli(std::span<const std::u16string> args, std::ostream& out, std::ostream& err,
                         IFileSystem& fs = SystemFileSystem(), const TerminalInfo& terminal = {},
                         const std::atomic<bool>* stop = nullptr) noexcept;

}  // namespace carvelin
