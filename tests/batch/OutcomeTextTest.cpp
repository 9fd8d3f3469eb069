// The texts derived from an outcome: the row's status for each conversion,
// and the reason for each kind of failure in English and in Korean.
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "batch/OutcomeText.h"
#include "batch/StatusText.h"

namespace carvelin {
namespace {

using Conversion = FileOutcome::Conversion;
using ErrorKind = FileError::Kind;

// Pairs a failure kind with a code from the generic category, whose message supplies the system's
// words some reasons repeat, such as "Permission denied". Cases that want a failure without such
// words pass a braced {} instead, which holds an error code of value 0.
FileError Error(ErrorKind kind, std::errc error) { return {kind, std::make_error_code(error)}; }

// A file the sync to a reference refused, as the sync left it.
FileOutcome Refused(Conversion conversion, timing::SyncStatus status) {
  // Every figure is filled in whatever the status, so a reason that quoted the wrong one for its
  // status would show up in the text.
  timing::SyncResult result;
  result.status = status;
  result.inputTime = 1000;
  // 417 of 1000 is 41.7%, which the reason must give as 41%, rounded down, while the needed share
  // of 0.691 must read 70%, rounded up. Rounded the other way, the pair would read 42% and 69% and
  // make the file look closer to a match than it was.
  result.sharedTime = 417;
  result.shareNeeded = 0.691;
  result.cues = 27;
  return FileOutcome::SyncRefused(conversion, result);
}

// The status says which conversion was tried and whether it worked, but not why it failed. The
// test therefore walks through the different failures of both conversions and expects one of just
// four texts.
TEST(OutcomeText, StatusFollowsTheConversionAndSuccessOnly) {
  struct Case {
    const char* name;
    FileOutcome outcome;
    std::u16string_view status;
  };
  // NoCue, NoClass and NothingToMerge take no conversion, so their status has to follow from the
  // kind of failure itself: NoCue counts as a failed rewrite, the other two as failed SAMI
  // conversions. The remaining outcomes are told which conversion they belong to.
  const Case cases[] = {
      {"rewritten", FileOutcome::Written(Conversion::kRewriteSrt, 3), kStatusRewriteSucceeded},
      {"rewrite unread",
       FileOutcome::ReadFailed(Conversion::kRewriteSrt, {ErrorKind::kMissing, {}}),
       kStatusRewriteFailed},
      {"no cue", FileOutcome::NoCue(), kStatusRewriteFailed},
      {"rewrite unwritten", FileOutcome::WriteFailed(Conversion::kRewriteSrt, u"a.UTF8.srt", {}),
       kStatusRewriteFailed},
      {"converted", FileOutcome::Written(Conversion::kConvertSami, 2), kStatusConvertSucceeded},
      {"conversion unread", FileOutcome::OutOfMemory(Conversion::kConvertSami),
       kStatusConvertFailed},
      {"no class", FileOutcome::NoClass(), kStatusConvertFailed},
      {"conversion unwritten",
       FileOutcome::WriteFailed(Conversion::kConvertSami, u"a.KRCC.srt", {}), kStatusConvertFailed},
      {"rewrite unencodable",
       FileOutcome::Unencodable(Conversion::kRewriteSrt, u"a.UTF8.srt", U'\u00e9', 3),
       kStatusRewriteFailed},
      {"conversion unencodable",
       FileOutcome::Unencodable(Conversion::kConvertSami, u"a.KRCC.srt", U'\u00e9', 3),
       kStatusConvertFailed},
      {"nothing to merge", FileOutcome::NothingToMerge(), kStatusConvertFailed},
      {"rewrite refused by the sync",
       Refused(Conversion::kRewriteSrt, timing::SyncStatus::kNoMatch), kStatusRewriteFailed},
      {"conversion refused by the sync",
       Refused(Conversion::kConvertSami, timing::SyncStatus::kNoMatch), kStatusConvertFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // StatusText sees nothing but the outcome, so the outcome alone must carry enough to tell a
    // rewrite from a conversion.
    EXPECT_EQ(StatusText(c.outcome), c.status);
  }
}

// Both languages are derived from one outcome, yet they need not say the same: the Korean text for
// a file without cues, for example, leaves out the sample timing line that the English one gives.
TEST(OutcomeText, ReasonForEachKindOfFailure) {
  struct Case {
    const char* name;
    FileOutcome outcome;
    std::u16string_view english;
    std::u16string_view korean;
  };
  // The kind is not always enough to choose the words. A folder and a pipe are both
  // kNotRegularFile, and it is the is_a_directory code that turns one into "Is a directory". For
  // kTooLarge the size limit replaces the system's message. A busy file gets words of its own in
  // both languages, whether it was being read or written, while permission_denied and
  // no_space_on_device keep the system's English words even inside the Korean text.
  const Case cases[] = {
      {"success", FileOutcome::Written(Conversion::kConvertSami, 1), u"", u""},
      {"missing",
       FileOutcome::ReadFailed(Conversion::kRewriteSrt,
                               Error(ErrorKind::kMissing, std::errc::no_such_file_or_directory)),
       u"cannot read: No such file or directory", u"파일을 읽을 수 없습니다: 파일이 없습니다"},
      {"folder",
       FileOutcome::ReadFailed(Conversion::kRewriteSrt,
                               Error(ErrorKind::kNotRegularFile, std::errc::is_a_directory)),
       u"cannot read: Is a directory", u"파일을 읽을 수 없습니다: 폴더입니다"},
      {"pipe", FileOutcome::ReadFailed(Conversion::kConvertSami, {ErrorKind::kNotRegularFile, {}}),
       u"cannot read: not a regular file", u"파일을 읽을 수 없습니다: 일반 파일이 아닙니다"},
      {"too large",
       FileOutcome::ReadFailed(Conversion::kRewriteSrt,
                               Error(ErrorKind::kTooLarge, std::errc::file_too_large)),
       u"cannot read: 2 GiB or larger", u"파일을 읽을 수 없습니다: 2 GiB 이상입니다"},
      {"unreadable",
       FileOutcome::ReadFailed(Conversion::kRewriteSrt,
                               Error(ErrorKind::kUnreadable, std::errc::permission_denied)),
       u"cannot read: Permission denied", u"파일을 읽을 수 없습니다: Permission denied"},
      // Held by another program without sharing (Windows).
      {"in use",
       FileOutcome::ReadFailed(Conversion::kRewriteSrt,
                               Error(ErrorKind::kUnreadable, std::errc::device_or_resource_busy)),
       u"cannot read: in use by another program",
       u"파일을 읽을 수 없습니다: 다른 프로그램이 사용 중입니다"},
      {"output in use",
       FileOutcome::WriteFailed(Conversion::kConvertSami, u"a.KRCC.srt",
                                Error(ErrorKind::kCannotWrite, std::errc::device_or_resource_busy)),
       u"cannot write a.KRCC.srt: in use by another program",
       u"출력 파일을 쓸 수 없습니다: a.KRCC.srt (다른 프로그램이 사용 중입니다)"},
      {"out of memory", FileOutcome::OutOfMemory(Conversion::kConvertSami), u"out of memory",
       u"메모리가 부족합니다"},
      {"no cue", FileOutcome::NoCue(),
       u"no cue found (no timing line such as 00:00:01,000 --> 00:00:02,000 with caption text "
       u"after it)",
       u"자막 큐가 없습니다"},
      {"no class", FileOutcome::NoClass(), u"no language class found (no P tag names a Class)",
       u"언어 클래스가 없습니다"},
      // The English reason names the output as the input was given, the
      // Korean one, shown beside the row's folder, by its name alone.
      {"full disk",
       FileOutcome::WriteFailed(Conversion::kRewriteSrt, u"sub/a.UTF8.srt",
                                Error(ErrorKind::kCannotWrite, std::errc::no_space_on_device)),
       u"cannot write sub/a.UTF8.srt: No space left on device",
       u"출력 파일을 쓸 수 없습니다: a.UTF8.srt (No space left on device)"},
      {"write error without the system's words",
       FileOutcome::WriteFailed(Conversion::kConvertSami, u"a.KRCC.srt",
                                {ErrorKind::kCannotWrite, {}}),
       u"cannot write a.KRCC.srt", u"출력 파일을 쓸 수 없습니다: a.KRCC.srt"},
      // The character as U+ and at least four hex digits, beyond the BMP too.
      {"unencodable",
       FileOutcome::Unencodable(Conversion::kConvertSami, u"sub/a.KRCC.srt", U'\U0001F600', 12),
       u"cannot write sub/a.KRCC.srt: CP949 cannot hold U+1F600 (line 12)",
       u"CP949로 쓸 수 없는 문자가 있습니다: a.KRCC.srt (U+1F600, 12번째 줄)"},
      {"unencodable in the first plane",
       FileOutcome::Unencodable(Conversion::kRewriteSrt, u"a.UTF8.srt", U'\u00e9', 1),
       u"cannot write a.UTF8.srt: CP949 cannot hold U+00E9 (line 1)",
       u"CP949로 쓸 수 없는 문자가 있습니다: a.UTF8.srt (U+00E9, 1번째 줄)"},
      {"nothing to merge", FileOutcome::NothingToMerge(), u"none of the classes to merge",
       u"합칠 언어 클래스가 없습니다"},
      // The figures say how far short of a match the file came.
      {"unrelated to the reference",
       Refused(Conversion::kConvertSami, timing::SyncStatus::kNoMatch),
       u"does not match the reference: at best 41% of its cue time over it, 70% needed",
       u"기준 자막과 맞지 않습니다: 자막 시간의 41%만 겹칩니다 (70% 필요)"},
      {"too few cues to sync", Refused(Conversion::kRewriteSrt, timing::SyncStatus::kTooFewCues),
       u"too few cues to sync: 27, at least 50 needed",
       u"맞출 자막 큐가 너무 적습니다: 27개 (50개 이상 필요)"},
      {"nothing shown to sync", Refused(Conversion::kRewriteSrt, timing::SyncStatus::kNoInputTime),
       u"no cue to sync", u"맞출 자막 큐가 없습니다"},
  };
  // A success goes through the same two checks and must give an empty text in each language, so an
  // empty reason can stand for "nothing went wrong".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EnglishReason(c.outcome), c.english);
    EXPECT_EQ(KoreanReason(c.outcome), c.korean);
  }
}

}  // namespace
}  // namespace carvelin
