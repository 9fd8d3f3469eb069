// The entry of the web page's core: the file list and the Convert run of the
// batch, as the window has them, over the files the page was given. The
// worker script calls these; every outcome, status and reason comes from
// the batch, so the page shows what the command line prints.
#include <emscripten.h>

#include <new>
#include <string>
#include <string_view>

#include "batch/ConvertOptions.h"
#include "batch/ConvertRun.h"
#include "batch/FileList.h"
#include "batch/MemoryRowStore.h"
#include "batch/OutcomeText.h"
#include "batch/RunObserver.h"
#include "batch/SyncReference.h"
#include "platform/PathRules.h"
#include "web/PageFileSystem.h"
#include "web/PageHooks.h"
#include "web/PageOptions.h"

namespace carvelin {

namespace {

// The page's list, alive as long as the worker.
struct Session {
  MemoryRowStore rows;
  FileList list{rows};
  PageFileSystem fs;
  // The options of the next run, as last set.
  ConvertOptions options;
};

Session& TheSession() {
  static Session session;
  return session;
}

// Tells the script of each row as its file is done; the closing message is
// the page's to show.
class PageObserver final : public IRunObserver {
 public:
  explicit PageObserver(const SyncReference* reference) : m_reference(reference) {}

  void OnRowDone(int row, std::u16string_view, const RowResult& result) override {
    const FileOutcome& outcome = result.outcome;
    std::u16string english;
    std::u16string korean;
    std::u16string synced;
    try {
      english = EnglishReason(outcome);
      korean = KoreanReason(outcome);
      if (m_reference) synced = EnglishSyncReport(outcome, m_reference->name);
    } catch (const std::bad_alloc&) {
      // Without memory for the reason the status still tells.
    }
    hooks::RowDone(row, StatusText(outcome), english, korean, synced);
  }
  void ShowMessage(std::u16string_view) override {}

 private:
  // The subtitle the run syncs to, or null.
  const SyncReference* m_reference;
};

}  // namespace

}  // namespace carvelin

using carvelin::TheSession;

extern "C" {

// Brings in one path as the last row when it names a subtitle file: -1
// (kNotListed) then, else kNotSubtitleFile, or kFindOutOfMemory when memory
// ran out on the way. The page tells its files apart itself (by their path
// within what was picked or dropped, and two picked files of one name by
// their size and time), so a path listed already is listed again: it is
// another file.
EMSCRIPTEN_KEEPALIVE int carvelin_add(const char16_t* path, int length) {
  const std::u16string_view text(path, static_cast<std::size_t>(length));
  static carvelin::MemoryRowStore noRows;
  static const carvelin::FileList acceptance{noRows};
  const int found = acceptance.FindFile(text);
  if (found != carvelin::kNotListed) return found;
  TheSession().list.AddFile(text);
  return carvelin::kNotListed;
}

// Deletes the rows whose indexes are given, as Delete does with the
// selected rows; returns how many went.
EMSCRIPTEN_KEEPALIVE int carvelin_delete(const int* rows, int count) {
  carvelin::Session& session = TheSession();
  for (int i = 0; i < count; ++i) session.rows.SetSelected(rows[i], true);
  return session.list.DeleteSelected().deleted;
}

EMSCRIPTEN_KEEPALIVE void carvelin_delete_all() { TheSession().rows.DeleteAllRows(); }

// Hands every row to the script, in order. Returns 0 when memory ran out
// on the way.
EMSCRIPTEN_KEEPALIVE int carvelin_list() {
  const carvelin::MemoryRowStore& rows = TheSession().rows;
  try {
    for (int i = 0; i < rows.RowCount(); ++i) {
      carvelin::hooks::ListRow(rows.CellText(i, carvelin::kColumnName),
                               rows.CellText(i, carvelin::kColumnFolder),
                               rows.CellText(i, carvelin::kColumnStatus));
    }
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Reads the options of the next run (PageOptions: a line for each, as
// carvelin-cli's arguments), telling the script of each problem. Returns
// how many there were: with none the options hold for the next run, else
// those set before stay. -1 when memory ran out.
EMSCRIPTEN_KEEPALIVE int carvelin_set_options(const char16_t* text, int length) {
  try {
    carvelin::PageOptions read =
        carvelin::ReadPageOptions({text, static_cast<std::size_t>(length)});
    for (const carvelin::OptionProblem& problem : read.problems) {
      carvelin::hooks::OptionProblem(problem.option, problem.reason);
    }
    if (!read.problems.empty()) return static_cast<int>(read.problems.size());
    carvelin::ConvertOptions& options = TheSession().options;
    options = std::move(read.settings.options);
    // The page writes its outputs into a zip, beside nothing of the user's.
    options.choices.replace = true;
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Reads the subtitle that the next run syncs to, held by the script under
// name, taking the class the options last set name (sync-class). Returns 1
// when it serves; else 0, having told the script why as a problem of the
// sync-to option ("NAME: holds no cue"), as carvelin-cli refuses it.
EMSCRIPTEN_KEEPALIVE int carvelin_read_reference(const char16_t* name, int length) {
  carvelin::Session& session = TheSession();
  carvelin::TimingChoices& timing = session.options.choices.timing;
  const std::u16string_view path(name, static_cast<std::size_t>(length));
  carvelin::ReadReference read = carvelin::ReadSyncReference(path, session.fs, timing.syncClass);
  try {
    if (!read.reference) {
      carvelin::hooks::OptionProblem(u"sync-to", carvelin::TextToOutputBytes(path) + ": " +
                                                     carvelin::TextToOutputBytes(read.problem));
      return 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  timing.syncTo = std::move(read.reference);
  return 1;
}

// The Convert run over every row, with the options last set (and the
// reference last read, when they sync to one).
EMSCRIPTEN_KEEPALIVE void carvelin_convert() {
  carvelin::Session& session = TheSession();
  carvelin::PageObserver observer(session.options.choices.timing.syncTo.get());
  carvelin::RunConvert(session.rows, observer, session.fs, session.options);
}

}  // extern "C"
