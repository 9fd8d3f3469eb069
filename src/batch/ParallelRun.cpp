#include "batch/ParallelRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "batch/CanonicalFolders.h"
#include "batch/ConvertRun.h"
#include "batch/Formats.h"
#include "batch/OutcomeText.h"
#include "batch/OutputPlan.h"
#include "batch/RowConflicts.h"
#include "batch/StatusText.h"

namespace carvelin::detail {

namespace {

// How often the calling thread, waiting for a file, lets the observer keep
// a window responsive.
constexpr auto kWaitStep = std::chrono::milliseconds(20);

// One row between being read and being committed.
struct Slot {
  std::u16string path;
  const InputFormat* format = nullptr;
  // The highest earlier row whose files this one may touch, or -1: the row
  // starts only once every row up to that one is done.
  int waitFor = -1;
  bool started = false;
  bool done = false;
  RowResult result;
};

// What the calling thread and the workers share, under one mutex. Rows are
// read into a ring of slots, converted in row order as their waits allow,
// and committed in row order; a slot is used again only once its row is
// committed, which bounds what the run holds however slow one file is.
class RunState {
 public:
  explicit RunState(int ringSize) : m_slots(static_cast<std::size_t>(ringSize)) {}

  int RingSize() const { return static_cast<int>(m_slots.size()); }
  Slot& At(int row) { return m_slots[static_cast<std::size_t>(row) % m_slots.size()]; }

  std::mutex mutex;
  std::condition_variable workReady;  // workers wait on it
  std::condition_variable rowDone;    // the calling thread waits on it
  int read = 0;                       // rows read into slots
  int unstarted = 0;                  // every row before it is started
  int finished = 0;                   // every row before it is done
  int committed = 0;                  // rows committed
  // A row was passed over since the last wake-up of every worker, for it
  // waits for one before it.
  bool heldBack = false;
  // No further file is started (the observer asked to stop).
  bool noMoreStarts = false;
  bool stop = false;

 private:
  std::vector<Slot> m_slots;
};

// The converting threads; on leaving by any way, each ends after its
// current file and is joined.
class Workers {
 public:
  Workers(RunState& state, IFileSystem& fs, const ConvertOptions& options)
      : m_state(state), m_fs(fs), m_options(options) {}
  ~Workers() {
    {
      const std::lock_guard lock(m_state.mutex);
      m_state.stop = true;
    }
    m_state.workReady.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts up to count threads; returns how many run.
  int Start(int count) noexcept {
    try {
      m_threads.reserve(static_cast<std::size_t>(count));
      while (static_cast<int>(m_threads.size()) < count) {
        m_threads.emplace_back([this] { Work(); });
      }
    } catch (const std::bad_alloc&) {
      // Fewer threads than asked for still do the work.
    } catch (const std::system_error&) {
      // The system gives no more threads; those that run do the work.
    }
    return static_cast<int>(m_threads.size());
  }

 private:
  // The first row read that has not started and whose wait is over: a row
  // held back for an earlier one does not hold back the rows behind it.
  bool FindStartable(int& row) {
    if (m_state.noMoreStarts) return false;
    while (m_state.unstarted < m_state.read && m_state.At(m_state.unstarted).started) {
      ++m_state.unstarted;
    }
    for (int r = m_state.unstarted; r < m_state.read; ++r) {
      const Slot& slot = m_state.At(r);
      if (slot.started) continue;
      if (slot.waitFor < m_state.finished) {
        row = r;
        return true;
      }
      m_state.heldBack = true;
    }
    return false;
  }

  void Work() {
    std::unique_lock lock(m_state.mutex);
    while (true) {
      int row = -1;
      m_state.workReady.wait(lock, [&] { return m_state.stop || FindStartable(row); });
      if (m_state.stop) return;
      Slot& slot = m_state.At(row);
      slot.started = true;
      lock.unlock();
      // The slot is this thread's until it is marked done: the calling
      // thread neither reads nor reuses it before.
      RowResult result = ConvertListedFile(slot.path, *slot.format, m_fs, m_options);
      lock.lock();
      slot.result = std::move(result);
      slot.done = true;
      const int before = m_state.finished;
      while (m_state.finished < m_state.read && m_state.At(m_state.finished).done) {
        ++m_state.finished;
      }
      if (row == m_state.committed) m_state.rowDone.notify_one();
      // A row held back for one before it may be free now.
      if (m_state.finished != before && m_state.heldBack) {
        m_state.heldBack = false;
        m_state.workReady.notify_all();
      }
    }
  }

  RunState& m_state;
  IFileSystem& m_fs;
  const ConvertOptions& m_options;
  std::vector<std::thread> m_threads;
};

// Reads rows for the workers on the calling thread, with what each must
// wait for.
class RowReader {
 public:
  RowReader(IRowStore& rows, IFileSystem& fs, const ConvertOptions& options)
      : m_rows(rows), m_outputs(options.outputs), m_choices(options.choices), m_folders(fs) {}

  // Fills slot with row's path and waits, every row before committed being
  // done. May throw std::bad_alloc.
  void Read(int row, int committed, Slot& slot) {
    // No row waits for a row that is done, so what those touch is dropped.
    m_conflicts.ForgetBefore(committed);
    const std::u16string name = m_rows.CellText(row, kColumnName);
    const std::u16string folder = m_rows.CellText(row, kColumnFolder);
    std::u16string path = folder + name;
    // Outputs placed elsewhere are told apart in their own folder.
    std::u16string outputFolder;
    if (m_outputs != nullptr && m_outputs->FolderFor(path) != folder) {
      outputFolder = CanonicalOutput(m_outputs->FolderFor(path));
    }
    const InputFormat& format = FormatOfRow(name);
    slot.waitFor =
        m_conflicts.Add(m_folders.Of(folder), name, format.reach(name, m_choices), outputFolder);
    slot.format = &format;
    slot.path = std::move(path);
    slot.done = false;
  }

 private:
  // An output folder below the plan's root may not be made yet: the root,
  // made before the run, is resolved and the rest of the path kept.
  std::u16string CanonicalOutput(std::u16string_view folder) {
    const std::u16string_view root = m_outputs->Root();
    if (root.empty() || !folder.starts_with(root)) return m_folders.Of(folder);
    return m_folders.Of(root) + std::u16string(folder.substr(root.size()));
  }

  IRowStore& m_rows;
  const OutputPlan* m_outputs;
  const OutputChoices& m_choices;
  RowConflicts m_conflicts;
  CanonicalFolders m_folders;
};

}  // namespace

ParallelEnd RunConvertInParallel(IRowStore& rows, IRunObserver& observer, IFileSystem& fs,
                                 const ConvertOptions& options) {
  // Rows read ahead of the next to commit: enough to keep every thread at
  // work behind a slow file, few enough that the outcomes waiting stay small.
  RunState state(std::max(256, 64 * options.jobs));
  Workers workers(state, fs, options);
  if (workers.Start(options.jobs) == 0) return ParallelEnd::kNoThread;
  RowReader reader(rows, fs, options);
  bool moreRows = true;
  bool stopped = false;
  // The row whose reading ran out of memory, or -1.
  int outOfMemoryAt = -1;
  // Once the observer asks, no file starts any more; the rows whose files
  // have started are still committed, the others are passed over.
  const auto checkStop = [&] {
    if (stopped || !observer.StopRequested()) return;
    stopped = true;
    moreRows = false;
    const std::lock_guard lock(state.mutex);
    state.noMoreStarts = true;
  };
  while (true) {
    // The row count is read anew on every step, as in the run of one job.
    for (int row = state.read; moreRows && row < state.committed + state.RingSize(); ++row) {
      checkStop();
      if (stopped) break;
      try {
        if (row >= rows.RowCount()) {
          moreRows = false;
          break;
        }
        Slot next;
        reader.Read(row, state.committed, next);
        const std::lock_guard lock(state.mutex);
        state.At(row) = std::move(next);
        state.read = row + 1;
      } catch (const std::bad_alloc&) {
        // Out of memory while a row is read: the run ends with it, told
        // as out of memory once the rows before it are committed.
        outOfMemoryAt = row;
        moreRows = false;
        break;
      }
      state.workReady.notify_one();
    }

    std::u16string path;
    RowResult result;
    bool done = true;
    {
      std::unique_lock lock(state.mutex);
      if (state.committed == state.read) break;
      Slot& slot = state.At(state.committed);
      while (!slot.done && (slot.started || !state.noMoreStarts)) {
        if (state.rowDone.wait_for(lock, kWaitStep) == std::cv_status::timeout) {
          lock.unlock();
          observer.OnWait();
          checkStop();
          lock.lock();
        }
      }
      done = slot.done;
      path = std::move(slot.path);
      result = std::move(slot.result);
    }
    const int row = state.committed;
    if (done) {
      bool statusSet = true;
      try {
        rows.SetCellText(row, kColumnStatus, StatusText(result.outcome));
      } catch (const std::bad_alloc&) {
        statusSet = false;
        result.outcome = FileOutcome::OutOfMemory(result.outcome.conversion);
      }
      observer.OnRowDone(row, path, result);
      if (!statusSet) break;
      checkStop();
    }
    const std::lock_guard lock(state.mutex);
    state.committed = row + 1;
  }
  if (outOfMemoryAt >= 0 && state.committed == outOfMemoryAt && !stopped) {
    observer.OnRowDone(outOfMemoryAt, {},
                       {FileOutcome::OutOfMemory(FormatOfRow({}).conversion), {}});
  }
  return stopped ? ParallelEnd::kStopped : ParallelEnd::kDone;
}

}  // namespace carvelin::detail
