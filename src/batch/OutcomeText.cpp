/*
 * Turns a FileOutcome into display text by switching on its kind, with one function for each
 * language. Read failures and refused syncs go on to helpers that switch again on the error's kind
 * or the sync's status. Both languages share the system's error text, the code point and the
 * number formatting, but word their sentences separately, so a new kind needs a case in each. An
 * empty string means there is nothing to tell, and callers inside this code test for it before
 * adding punctuation.
 */
#include "batch/OutcomeText.h"

#include <cstdint>
#include <string>
#include <system_error>

#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "text/CharRules.h"
#include "textfile/TextBuffer.h"
#include "timing/SyncReport.h"

namespace carvelin {

namespace {

using Kind = FileOutcome::Kind;
using ErrorKind = FileError::Kind;

// Compares with a portable condition, not a raw number, so a system's own code matches when its
// category maps it to this condition.
bool IsInUse(const FileError& error) { return error.system == std::errc::device_or_resource_busy; }

// The system's own words for error (strerror), as text; empty when the
// error carries none. A file held by another program is told as such.
std::u16string SystemText(const FileError& error) {
  // An error code of value zero tests false, which is how an error without a system cause is
  // recognised.
  if (!error.system) return {};
  if (IsInUse(error)) return u"in use by another program";
  // The message's bytes are taken as UTF-8 and decoded to UTF-16, since the texts here are built
  // in UTF-16.
  const std::string message = error.system.message();
  return CTextBuffer::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(message.data()),
                                 message.size());
}

bool IsFolder(const FileError& error) { return error.system == std::errc::is_a_directory; }

// text, or fallback when text is empty.
std::u16string OrWhenEmpty(std::u16string text, std::u16string_view fallback) {
  return text.empty() ? std::u16string(fallback) : text;
}

// The error's kind picks the fallback, and the system's words win over it when there are any. Out
// of memory and too large ignore the system's words, and out of memory also drops the "cannot
// read" opening because the file itself is not at fault.
std::u16string EnglishReadReason(const FileError& error) {
  switch (error.kind) {
    case ErrorKind::kOutOfMemory:
      return u"out of memory";
    case ErrorKind::kTooLarge:
      return u"cannot read: 2 GiB or larger";
    case ErrorKind::kNotRegularFile:
      return u"cannot read: " + OrWhenEmpty(SystemText(error), u"not a regular file");
    case ErrorKind::kMissing:
      return u"cannot read: " + OrWhenEmpty(SystemText(error), u"No such file or directory");
    default:
      return u"cannot read: " + OrWhenEmpty(SystemText(error), u"read error");
  }
}

// Only the in-use case has a Korean wording; any other error keeps the text SystemText gives,
// which may be empty.
std::u16string KoreanSystemText(const FileError& error) {
  return IsInUse(error) ? u"다른 프로그램이 사용 중입니다" : SystemText(error);
}

// Unlike the English version, a missing file or one that is not regular gets a fixed Korean phrase
// even when the system has its own words; only the default case shows those.
std::u16string KoreanReadReason(const FileError& error) {
  constexpr std::u16string_view kCannotRead = u"파일을 읽을 수 없습니다: ";
  switch (error.kind) {
    case ErrorKind::kOutOfMemory:
      return u"메모리가 부족합니다";
    case ErrorKind::kTooLarge:
      return std::u16string(kCannotRead) + u"2 GiB 이상입니다";
    case ErrorKind::kNotRegularFile:
      return std::u16string(kCannotRead) +
             (IsFolder(error) ? u"폴더입니다" : u"일반 파일이 아닙니다");
    case ErrorKind::kMissing:
      return std::u16string(kCannotRead) + u"파일이 없습니다";
    default:
      return std::u16string(kCannotRead) + OrWhenEmpty(KoreanSystemText(error), u"읽기 오류");
  }
}

// The name of the path text: what follows its last separator.
std::u16string_view NameOf(std::u16string_view path) {
  // A path with no separator is a name already and comes back whole. The result is a view into
  // path, so it must not outlive it.
  const std::size_t slash = LastPathSeparator(path);
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// "U+AC00", four hex digits at least.
std::u16string CodePointText(char32_t character) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string digits;
  // Digits are taken from the low end and put in front. The loop runs until the value is used up
  // and four digits exist: 0x41 gives U+0041, and 0x1F600 gives U+1F600 with five.
  for (char32_t rest = character; rest != 0 || digits.size() < 4; rest >>= 4) {
    digits.insert(digits.begin(), kHex[rest & 0xF]);
  }
  return u"U+" + digits;
}

std::u16string NumberText(std::uint64_t number) {
  std::u16string text;
  // The body runs once before the test, so zero gives "0" and not an empty text.
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number != 0);
  return text;
}

std::u16string Count(std::uint64_t value) {
  std::u16string text;
  AppendDecimal(text, value);
  return text;
}

// The percentage of share, rounded down or up.
std::u16string Percent(double share, bool up) {
  // A negative or NaN share fails the comparison and becomes 0, since converting such a value to
  // an unsigned integer would be undefined.
  const double scaled = share > 0 ? share * 100 : 0;
  auto whole = static_cast<std::uint64_t>(scaled);
  // Callers round a measured share down and a needed share up, so a near miss never reads as a
  // pass: 0.596 against 0.598 shows 59% and 60%, where rounding to nearest would show 60% for
  // both.
  if (up && static_cast<double>(whole) < scaled) ++whole;
  return Count(whole) + u"%";
}

std::u16string KoreanSyncRefusal(const timing::SyncResult& result) {
  using timing::SyncStatus;
  switch (result.status) {
    case SyncStatus::kMatched:
      return {};
    case SyncStatus::kNoMatch:
      // Against speech the text also gives rivalShare, the share reached when the cues are moved
      // by more than two seconds; against a reference subtitle that figure is left out.
      if (result.reference == timing::ReferenceKind::kSpeech) {
        return u"영상의 음성과 맞지 않습니다: 자막 시간의 " + Percent(result.Share(), false) +
               u"만 음성과 겹칩니다 (" + Percent(result.shareNeeded, true) +
               u" 필요, 2초 넘게 옮기면 " + Percent(result.rivalShare, false) + u")";
      }
      return u"기준 자막과 맞지 않습니다: 자막 시간의 " + Percent(result.Share(), false) +
             u"만 겹칩니다 (" + Percent(result.shareNeeded, true) + u" 필요)";
    case SyncStatus::kTooFewCues:
      return u"맞출 자막 큐가 너무 적습니다: " + Count(result.cues) + u"개 (" +
             Count(timing::kFewestCues) + u"개 이상 필요)";
    case SyncStatus::kTooLittleOfFilm:
      return u"자막이 영상의 음성을 너무 적게 덮습니다: 음성 시간의 " +
             Percent(result.speechCovered, false) + u" (" +
             Percent(result.speechCoveredNeeded, true) + u" 이상 필요)";
    case SyncStatus::kNoInputTime:
      return u"맞출 자막 큐가 없습니다";
    case SyncStatus::kNoReferenceTime:
      return result.reference == timing::ReferenceKind::kSpeech
                 ? u"영상의 소리에서 음성을 찾지 못했습니다"
                 : u"기준 자막에 큐가 없습니다";
    case SyncStatus::kOutOfMemory:
      return u"메모리가 부족합니다";
  }
  return {};
}

}  // namespace

std::u16string_view StatusText(const FileOutcome& outcome) noexcept {
  // The conversion picks the pair of texts and success picks one of the pair; the kind of failure
  // plays no part here.
  if (outcome.conversion == FileOutcome::Conversion::kRewriteSrt) {
    return outcome.Succeeded() ? kStatusRewriteSucceeded : kStatusRewriteFailed;
  }
  return outcome.Succeeded() ? kStatusConvertSucceeded : kStatusConvertFailed;
}

std::u16string EnglishReason(const FileOutcome& outcome) {
  switch (outcome.kind) {
    case Kind::kSucceeded:
      return {};
    case Kind::kReadFailed:
      return EnglishReadReason(outcome.error);
    case Kind::kNoCue:
      return u"no cue found (no timing line such as 00:00:01,000 --> 00:00:02,000 with caption "
             u"text "
             u"after it)";
    case Kind::kNoClass:
      return u"no language class found (no P tag names a Class)";
    case Kind::kSyncRefused:
      // sync may hold nothing, so it is tested before it is dereferenced; a refusal without a
      // result gives an empty reason.
      return outcome.sync ? timing::SyncRefusal(*outcome.sync) : std::u16string();
    case Kind::kWriteFailed: {
      // Tested before the general wording, because here a file already in place was kept, and the
      // message names the option that replaces it.
      if (outcome.error.kind == ErrorKind::kNotReplaced) {
        return outcome.output +
               u" exists and is not this conversion's output; --replace replaces it";
      }
      std::u16string reason = u"cannot write " + outcome.output;
      const std::u16string system = SystemText(outcome.error);
      // The colon is added only when a system text follows, so the line never ends in a bare
      // colon.
      if (!system.empty()) reason += u": " + system;
      return reason;
    }
    case Kind::kUnencodable:
      return u"cannot write " + outcome.output + u": CP949 cannot hold " +
             CodePointText(outcome.character) + u" (line " + NumberText(outcome.line) + u")";
    case Kind::kNothingToMerge:
      return u"none of the classes to merge";
  }
  return {};
}

// Follows the same cases as EnglishReason, but names an output by its file name alone, where the
// English text gives the whole path.
std::u16string KoreanReason(const FileOutcome& outcome) {
  switch (outcome.kind) {
    case Kind::kSucceeded:
      return {};
    case Kind::kReadFailed:
      return KoreanReadReason(outcome.error);
    case Kind::kNoCue:
      return u"자막 큐가 없습니다";
    case Kind::kNoClass:
      return u"언어 클래스가 없습니다";
    case Kind::kSyncRefused:
      return outcome.sync ? KoreanSyncRefusal(*outcome.sync) : std::u16string();
    case Kind::kWriteFailed: {
      if (outcome.error.kind == ErrorKind::kNotReplaced) {
        return u"이 변환의 출력이 아닌 파일이 이미 있어 바꾸지 않았습니다: " +
               std::u16string(NameOf(outcome.output));
      }
      std::u16string reason = u"출력 파일을 쓸 수 없습니다: ";
      reason += NameOf(outcome.output);
      const std::u16string system = KoreanSystemText(outcome.error);
      if (!system.empty()) reason += u" (" + system + u")";
      return reason;
    }
    case Kind::kUnencodable:
      return u"CP949로 쓸 수 없는 문자가 있습니다: " + std::u16string(NameOf(outcome.output)) +
             u" (" + CodePointText(outcome.character) + u", " + NumberText(outcome.line) +
             u"번째 줄)";
    case Kind::kNothingToMerge:
      return u"합칠 언어 클래스가 없습니다";
  }
  return {};
}

std::u16string EnglishSyncReport(const FileOutcome& outcome, std::u16string_view referenceName) {
  // The test for a result must come first, as the status is read through it. outcome.kind is not
  // consulted, so a file that matched but then failed to be written still gets its report.
  if (!outcome.sync || outcome.sync->status != timing::SyncStatus::kMatched) return {};
  return timing::SyncReportLine(referenceName, *outcome.sync);
}

}  // namespace carvelin
