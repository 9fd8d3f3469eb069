// Small subtitle files for the command-line tests, a folder that holds them,
// and what a run of carvelin-cli gives back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace carvelin::testing {

inline constexpr char kSrtWithCue[] = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";
inline constexpr char kSrtWithoutCue[] = "no timing line here\r\n";
inline constexpr char kSamiTwoClasses[] =
    "<SAMI><BODY>\r\n"
    "<SYNC Start=1000><P Class=KRCC>안녕\r\n"
    "<SYNC Start=1000><P Class=ENCC>Hello\r\n"
    "<SYNC Start=3000><P Class=KRCC>&nbsp;\r\n"
    "</BODY></SAMI>\r\n";

// A temporary folder holding one file of each kind; dir is its canonical
// path with a trailing '/', as the status lines spell it.
class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::canonical(folder.Path()).string() + "/";
    folder.Write("good.srt", kSrtWithCue);
    folder.Write("nocue.srt", kSrtWithoutCue);
    folder.Write("two.smi", kSamiTwoClasses);
    folder.Write("notes.txt", "not subtitles");
  }

  TempFolder folder;
  std::string dir;
};

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

}  // namespace carvelin::testing
