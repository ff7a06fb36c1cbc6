// SPDX-License-Identifier: MIT
// Runs whose tags are read ahead by a pool of readers: they sort exactly as runs that read each
// tag at its turn, a file that cannot be read stays at its turn with the same reason however far
// ahead the readers were, a stop ends the readers with the run, and a file put in
// another's place after its read is read again at its turn. Where looks are round trips the
// readers take files together.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "ChildProcess.h"
#include "HookedOps.h"
#include "Id3v2Builder.h"
#include "PathRules.h"
#include "SortSandbox.h"
#include "TagPrefetch.h"

using namespace testing_files;

namespace {

std::string JobsName(int jobs) {
  return jobs == kAutomaticJobs ? "Automatic" : std::to_string(jobs) + "Jobs";
}

// Files of every kind a tag run meets, more than a few batches of them: tags that name the
// same artist in other cases, ID3v2 tags alone and beside ID3v1 ones, tiny files, files
// without a tag, a tag that names nothing, links, a file whose folder name is taken by a file,
// and one whose place in its folder is taken already.
void MakeMixedFixture(const fs::path& dir) {
  fs::create_directories(dir);
  const char* const artists[] = {"Abba", "abba", "ABBA", "Queen", "Toto", "  ", "Bj\xC3\xB6rk"};
  for (int i = 0; i < 120; ++i) {
    const std::string artist = artists[i % std::size(artists)];
    const Id3v1 v1{.title = "t", .artist = artist, .album = "Album " + std::to_string(i % 5)};
    const std::string name = "Track " + std::to_string(i) + ".mp3";
    switch (i % 6) {
      case 0:  // an ID3v2 tag that names the album artist, and the ID3v1 one
        WriteMp3(dir / name, 500, &v1,
                 Id3v2Tag{.frames = {Artist(4, TextFrameData(TextEncoding::Utf8, {"V2 " + artist})),
                                     AlbumArtist(4, TextFrameData(TextEncoding::Latin1, {"Va"}))}}
                     .Bytes());
        break;
      case 1:  // an ID3v2 tag alone
        WriteMp3(dir / name, 300, nullptr,
                 Id3v2Tag{.version = 3,
                          .frames = {Album(3, TextFrameData(TextEncoding::Utf16, {"Gold"}))}}
                     .Bytes());
        break;
      case 2:
        WriteFile(dir / name, std::string(static_cast<std::size_t>(i % 129), 'x'));
        break;
      case 3:
        WriteMp3(dir / name, 700);
        break;
      default:
        WriteMp3(dir / name, 200 + static_cast<std::size_t>(i), &v1);
        break;
    }
  }
  fs::create_directory(dir / "Toto");
  WriteMp3(dir / "Toto" / "Track 22.mp3", 100);  // taken already
  WriteFile(dir / "Queen", "a file where a folder would go");
#ifndef _WIN32  // a link needs a privilege on Windows
  const Id3v1 outside{.title = "t", .artist = "Outside"};
  WriteMp3(dir.parent_path() / "outside.mp3", 300, &outside);
  fs::create_symlink(fs::absolute(dir.parent_path() / "outside.mp3"), dir / "Absolute link.mp3");
  WriteMp3(dir / "beside.bin", 300, &outside);
  fs::create_symlink("beside.bin", dir / "Relative link.mp3");
#endif
}

// What a run did to each file, by name, in the order it did it.
std::vector<std::string> Outcomes(const ScriptedFrontEnd& fe) {
  std::vector<std::string> done;
  for (const FileReport& r : fe.reports)
    done.push_back(std::string(ExtractFileName(r.path)) + " -> " + r.folder + " " +
                   std::to_string(static_cast<int>(r.outcome)));
  return done;
}

class ReadAhead : public SortSandbox,
                  public testing::WithParamInterface<std::tuple<int, SortMode>> {};

// The same fixture sorted once reading each tag at its turn, in a sandbox of its own, and once
// with readers ahead: the same reports, the same trees, the same summary.
TEST_P(ReadAhead, SortsExactlyAsReadingAtTheTurns) {
  const auto& [readers, mode] = GetParam();
  const TempDir elsewhere;
  const fs::path serial = elsewhere / music.filename().string();
  MakeMixedFixture(serial);
  MakeMixedFixture(music);
  ScriptedFrontEnd atTheTurns(serial.string(), mode, true);
  FaultyTag serialTag;
  SystemFileOps serialOps;
  const RunResult expected = RunSort(atTheTurns, serialOps, serialTag, 1);
  ASSERT_EQ(expected.end, RunEnd::Finished) << expected.error;

  jobs = readers;
  auto fe = FrontEnd(mode);
  const RunResult outcome = RunChecked(fe);
  EXPECT_EQ(outcome.end, RunEnd::Finished) << outcome.error;
  EXPECT_EQ(outcome.fileCount, expected.fileCount);
  EXPECT_EQ(outcome.notSortedCount, expected.notSortedCount);
  EXPECT_EQ(fe.messages, atTheTurns.messages);
  // Both directories hold the same names, but only the chosen one's order is known here.
  const std::vector<std::string> done = Outcomes(fe), reference = Outcomes(atTheTurns);
  EXPECT_EQ(std::multiset(done.begin(), done.end()),
            std::multiset(reference.begin(), reference.end()));
  EXPECT_EQ(Paths(TakeSnapshot(music)), Paths(TakeSnapshot(serial)));
  EXPECT_LT(outcome.notSortedCount, outcome.fileCount) << "the fixture sorted nothing";
}

INSTANTIATE_TEST_SUITE_P(Pool, ReadAhead,
                         testing::Combine(testing::Values(2, 3, kMaxJobs, kAutomaticJobs),
                                          testing::Values(SortMode::Artist, SortMode::Album,
                                                          SortMode::AlbumArtist)),
                         [](const auto& info) {
                           return JobsName(std::get<0>(info.param)) + "_" +
                                  ModeName(std::get<1>(info.param));
                         });

#ifndef _WIN32
// How a file's read goes wrong, in the readers' open and in the run's own alike, as on a disk
// that fails at that file whoever reads it.
struct ReadFault {
  const char* what;
  std::error_code (*open)(const std::string& name, platform::ReadFile& out,
                          const HookedOps::Open& open);
  std::error_code reason;  // the system's reason the file stays with (none for a short read)
  // How often the file is opened with readers: an open that failed is made again at the turn,
  // a read that failed is the file's error, raised at its turn.
  int opensWithReaders;
};

const ReadFault kReadFaults[] = {
    {"refused open",
     [](const std::string&, platform::ReadFile&, const HookedOps::Open&) {
       return std::make_error_code(std::errc::permission_denied);
     },
     std::make_error_code(std::errc::permission_denied), 2},
    {"failing read",  // a handle that cannot be read from: every read fails
     [](const std::string&, platform::ReadFile& out, const HookedOps::Open& open) {
       if (const auto error = open(out)) return error;
       platform::ReadFile unreadable;
       const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
       unreadable.handle = platform::Handle(fd);
       unreadable.size = out.size;
       unreadable.identity = out.identity;
       out = std::move(unreadable);
       return std::error_code();
     },
     std::make_error_code(std::errc::bad_file_descriptor), 1},
    {"short read",  // the file ends before the size it was opened with
     [](const std::string&, platform::ReadFile& out, const HookedOps::Open& open) {
       const auto error = open(out);
       out.size += 1000;
       return error;
     },
     {},
     1},
};

void PrintTo(const ReadFault& fault, std::ostream* os) {
  *os << fault.what;
}

class ReadErrorAhead : public SortSandbox,
                       public testing::WithParamInterface<std::tuple<ReadFault, int>> {};

// The readers meet the fault long before the file's turn; at its turn the file stays where it
// is with the reason it stays with when the tags are read at the turns, and the run moves every
// other file. Every other file is opened once only, by its reader or at its turn.
TEST_P(ReadErrorAhead, LeavesThatFileWithTheSameReasonAndGoesOn) {
  const auto& [fault, readers] = GetParam();
  for (int i = 0; i < 100; ++i)
    Mp3("Artist " + std::to_string(i % 7) + " - " + std::to_string(i) + ".mp3",
        "Artist " + std::to_string(i % 7));
  const FileList order = ListingOrder();
  constexpr std::size_t kFaulty = 70;
  const std::string faultyName(ExtractFileName(order[kFaulty]));
  std::atomic<int> faultyOpens = 0;
  std::mutex mutex;
  std::map<std::string, int> opens;
  HookedOps ops;
  ops.onOpen = [&](const std::string& name, platform::ReadFile& out, const HookedOps::Open& open) {
    {
      const std::lock_guard lock(mutex);
      ++opens[name];
    }
    if (name != faultyName) return open(out);
    ++faultyOpens;
    return fault.open(name, out, open);
  };
  jobs = readers;
  auto fe = FrontEnd(SortMode::Artist);
  const RunResult outcome = RunChecked(fe, ops);

  EXPECT_EQ(outcome.end, RunEnd::Finished);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.notSortedCount, 1);
  ASSERT_EQ(fe.reports.size(), order.size());
  EXPECT_EQ(fe.reports[kFaulty].outcome, FileOutcome::ReadError);
  EXPECT_EQ(fe.reports[kFaulty].reason, fault.reason) << fe.reports[kFaulty].reason.message();
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(fs::exists(order[i]), i == kFaulty) << order[i];
  EXPECT_EQ(faultyOpens, readers == 1 ? 1 : fault.opensWithReaders);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == kFaulty) continue;
    EXPECT_EQ(opens[std::string(ExtractFileName(order[i]))], 1) << order[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Pool, ReadErrorAhead,
                         testing::Combine(testing::ValuesIn(kReadFaults),
                                          testing::Values(1, 4, 16)),
                         [](const auto& info) {
                           return Identifier(std::get<0>(info.param).what) + "_" +
                                  JobsName(std::get<1>(info.param));
                         });
#endif

class StopAhead : public SortSandbox, public testing::WithParamInterface<int> {};

// A stop at the 60th file of 2,500: the files before it are moved, it and the rest are not,
// and the readers, which never ran more than a window ahead, are gone when the run returns.
TEST_P(StopAhead, EndsTheReadersWithTheRun) {
  for (int i = 0; i < 2500; ++i)
    Mp3("Track " + std::to_string(i) + ".mp3", "Band " + std::to_string(i % 9));
  const FileList order = ListingOrder();
  constexpr int kStopAt = 60;
  std::atomic<int> readerOpens = 0;
  const auto runThread = std::this_thread::get_id();
  HookedOps ops;
  ops.onOpen = [&](const std::string&, platform::ReadFile& out, const HookedOps::Open& open) {
    if (std::this_thread::get_id() != runThread) ++readerOpens;
    return open(out);
  };
  jobs = GetParam();
  auto fe = FrontEnd(SortMode::Artist);
  fe.onEvents = [&](int position) {
    if (position == kStopAt) fe.stop = true;
  };
  const RunResult outcome = RunChecked(fe, ops);
  EXPECT_EQ(outcome.end, RunEnd::Stopped);
  EXPECT_EQ(fe.reports.size(), static_cast<std::size_t>(kStopAt - 1));
  for (std::size_t i = 0; i < order.size(); ++i)
    ASSERT_EQ(fs::exists(order[i]), i + 1 >= kStopAt) << order[i];
  EXPECT_LE(readerOpens,
            kStopAt + static_cast<int>(TagPrefetch::kMostFilesAhead + TagPrefetch::kBatch))
      << "the readers ran further ahead than their window";
}

INSTANTIATE_TEST_SUITE_P(Pool, StopAhead, testing::Values(2, kMaxJobs),
                         [](const auto& info) { return JobsName(info.param); });

class ReplacedAfterItsRead : public SortSandbox, public testing::WithParamInterface<int> {};

// Another program puts a different file in a file's place after a reader read it: at its turn
// it is no longer the file that was read, so it is read again and sorted by its own tag. The
// swap comes when the reader opens the next file of its batch, once it has closed this one
// (Windows renames no file that is open for reading).
TEST_P(ReplacedAfterItsRead, IsReadAgainAtItsTurn) {
  for (int i = 0; i < 40; ++i) Mp3("Track " + std::to_string(i) + ".mp3", "Abba");
  const FileList order = ListingOrder();
  const std::string victim(ExtractFileName(order[30]));
  const std::string next(ExtractFileName(order[31]));  // in the same batch of 16
  const fs::path replacement = sandbox / "replacement.mp3";
  const Id3v1 queen{.title = "t", .artist = "Queen"};
  WriteMp3(replacement, 900, &queen);
  const std::string originalBytes = ReadFile(music / victim);
  const std::string replacementBytes = ReadFile(replacement);
  const auto runThread = std::this_thread::get_id();
  std::atomic<bool> readAhead = false;
  std::atomic<bool> replaced = false;
  HookedOps ops;
  ops.onOpen = [&](const std::string& name, platform::ReadFile& out, const HookedOps::Open& open) {
    const bool reader = std::this_thread::get_id() != runThread;
    if (reader && name == victim) readAhead = true;
    if (reader && name == next && readAhead && !replaced.exchange(true)) {
      // The file read before goes aside, out of the chosen directory, and another takes its
      // name.
      fs::create_directory(sandbox / "aside");
      fs::rename(music / victim, sandbox / "aside" / victim);
      fs::rename(replacement, music / victim);
    }
    return open(out);
  };
  jobs = GetParam();
  auto fe = FrontEnd(SortMode::Artist);
  RunResult outcome;
  {
    const ScopedHangLimit limit(kHangSeconds);
    outcome = RunSort(fe, ops, tag, jobs);
  }
  ASSERT_TRUE(replaced) << "no reader read the file ahead";
  EXPECT_EQ(outcome.end, RunEnd::Finished) << outcome.error;
  EXPECT_EQ(outcome.notSortedCount, 0);
  // Every file once, with its bytes: the replacement by its own tag, the one read ahead aside.
  EXPECT_EQ(ReadFile(music / "Queen" / victim), replacementBytes);
  EXPECT_EQ(ReadFile(sandbox / "aside" / victim), originalBytes);
  EXPECT_EQ(Paths(TakeSnapshot(music / "Abba")).size(), order.size() - 1);
  EXPECT_EQ(Paths(TakeSnapshot(sandbox.path())).size(), order.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Pool, ReplacedAfterItsRead, testing::Values(2, kMaxJobs),
                         [](const auto& info) { return JobsName(info.param); });

// Waits until `done` holds, at most a few seconds, so that a test whose scene never comes fails
// instead of waiting for it for ever.
bool AwaitFor(const std::atomic<bool>& done) {
  for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done;
}

class WholeBatchGone : public SortSandbox {};

// Every file of the second batch is gone at its turn, so the run asks for none of them and
// passes on while a reader, slowed by the disk, still reads that batch; a window later, other
// readers read a batch beyond. The slow reader finishes only then, and the run reaches that later
// batch only after it: the batch it then takes is the one read for it, and the run ends with
// every other file sorted by its own tag.
TEST_F(WholeBatchGone, WhileItsReaderIsSlowDoesNotStopTheRun) {
  constexpr std::size_t kBatch = TagPrefetch::kBatch;
  const std::size_t laterBatch = TagPrefetch::kMostFilesAhead / kBatch + 1;
  const std::size_t count = (laterBatch + 2) * kBatch;
  for (std::size_t i = 0; i < count; ++i)
    Mp3("Track " + std::to_string(i) + ".mp3", "Band " + std::to_string(i % 5));
  const FileList order = ListingOrder();
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < order.size(); ++i) place[std::string(ExtractFileName(order[i]))] = i;
  const auto batchOf = [&](const std::string& name) { return place.at(name) / kBatch; };
  const auto runThread = std::this_thread::get_id();
  std::atomic<bool> slowReaderStarted = false, laterBatchRead = false, slowReaderDone = false;
  HookedOps ops;
  ops.onOpen = [&](const std::string& name, platform::ReadFile& out, const HookedOps::Open& open) {
    const bool reader = std::this_thread::get_id() != runThread;
    if (reader && batchOf(name) == 1 && !slowReaderStarted.exchange(true)) {
      EXPECT_TRUE(AwaitFor(laterBatchRead)) << "no reader read the later batch";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const auto error = open(out);
      slowReaderDone = true;
      return error;
    }
    if (reader && place.at(name) == (laterBatch + 1) * kBatch - 1) laterBatchRead = true;
    return open(out);
  };
  const fs::path aside = sandbox / "aside";
  fs::create_directory(aside);
  jobs = kMaxJobs;
  auto fe = FrontEnd(SortMode::Artist);
  fe.onEvents = [&](int position) {
    const auto index = static_cast<std::size_t>(position - 1);
    if (index == 0) {
      for (std::size_t i = kBatch; i < 2 * kBatch; ++i)
        fs::rename(order[i], aside / fs::path(order[i]).filename());
    }
    if (index == laterBatch * kBatch) {
      EXPECT_TRUE(AwaitFor(slowReaderDone)) << "the slow reader never read";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  };
  const RunResult outcome = RunChecked(fe, ops);
  EXPECT_EQ(outcome.end, RunEnd::Finished) << outcome.error;
  EXPECT_EQ(outcome.notSortedCount, static_cast<int>(kBatch));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string name(ExtractFileName(order[i]));
    const int track = std::stoi(name.substr(name.find(' ') + 1));
    const fs::path expected =
        i / kBatch == 1 ? aside / name : music / ("Band " + std::to_string(track % 5)) / name;
    EXPECT_TRUE(fs::exists(expected)) << expected;
  }
}

class BytesAhead : public SortSandbox {};

// Files whose ID3v2 artist is a long text, far more of them than the bytes the readers may hold:
// however far ahead they run, they hold about that many bytes and the files the run's thread
// needs, and each file still gets its own text.
TEST_F(BytesAhead, StayWithinTheBoundWhateverTheTagsHold) {
  constexpr std::size_t kText = 60 * 1024;
  constexpr std::size_t kFiles = 200;
  static_assert(kFiles * kText > 2 * TagPrefetch::kMostBytesAhead);
  static_assert(kFiles < TagPrefetch::kMostFilesAhead);
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::string artist = std::to_string(i) + std::string(kText, 'a');
    WriteMp3(
        music / ("Track " + std::to_string(i) + ".mp3"), 100, nullptr,
        Id3v2Tag{.frames = {Artist(4, TextFrameData(TextEncoding::Latin1, {artist}))}}.Bytes());
  }
  const FileList order = ListingOrder();
  HookedOps ops;
  ASSERT_FALSE(ops.OpenDirectory(music.string()));
  // Beyond the bound: the batch the run's thread holds, the one it needs next, which comes
  // whatever the others hold, and a file each reader took before the bound was reached.
  const std::size_t slack = (2 * TagPrefetch::kBatch + kMaxJobs) * (kText + 1024);
  const ScopedHangLimit limit(kHangSeconds);
  TagPrefetch pool(ops, order, true, kMaxJobs);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const PrefetchedTag* tag = pool.Take(i);
    ASSERT_NE(tag, nullptr) << order[i];
    const std::string name(ExtractFileName(order[i]));
    EXPECT_EQ(tag->fields.id3v2.artist,
              name.substr(6, name.find('.') - 6) + std::string(kText, 'a'))
        << order[i];
    // The run's thread slow at first, so that the readers run as far ahead as they may.
    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_LE(pool.MostBytesHeld(), TagPrefetch::kMostBytesAhead + slack);
}

class PoolSize : public SortSandbox {};

// One reader starts; more join only while the run's thread has to wait for them. Readers slowed
// as by a cold disk are joined by others; readers that keep ahead of a slower run stay few.
TEST_F(PoolSize, GrowsOnlyWhileTheRunWaits) {
  for (int i = 0; i < 160; ++i) Mp3("Track " + std::to_string(i) + ".mp3", "Band");
  const FileList order = ListingOrder();
  HookedOps ops;
  ASSERT_FALSE(ops.OpenDirectory(music.string()));
  const auto readAll = [&](std::chrono::microseconds runPerFile) {
    const ScopedHangLimit limit(kHangSeconds);
    TagPrefetch pool(ops, order, false, kMaxJobs);
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_NE(pool.Take(i), nullptr) << order[i];
      std::this_thread::sleep_for(runPerFile);
    }
    return pool.Readers();
  };
  ops.onOpen = [](const std::string&, platform::ReadFile& out, const HookedOps::Open& open) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return open(out);
  };
  EXPECT_GT(readAll(std::chrono::microseconds(0)), 1) << "slow reads found no help";
  ops.onOpen = nullptr;
  // Two milliseconds a file is slower than a read even under wine, and ten batches would let a
  // pool that grew for no reason reach eleven.
  EXPECT_LT(readAll(std::chrono::milliseconds(2)), kMaxJobs / 2)
      << "readers that kept ahead were joined by others";
}

// Waits until `done()` holds, at most a few seconds: false when it never did.
template <typename Done>
bool AwaitUntil(const Done& done) {
  for (int i = 0; i < 1000 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

class Lead : public SortSandbox {};

// The readers take a batch only within the lead the run's thread set last, counted through the
// seam: each reader's open is checked against the batches the run allows at that moment. The
// lead shrinks and grows as the run asks (at least one batch, at most the window), and readers
// waiting at a lead that grows are woken to read up to it without the run having to move on.
TEST_F(Lead, KeepsTheReadersWithinIt) {
  constexpr std::size_t kBatch = TagPrefetch::kBatch;
  constexpr std::size_t kWindow = 12;  // batches
  constexpr std::size_t kBatches = 30;
  for (std::size_t i = 0; i < kBatches * kBatch; ++i)
    WriteMp3(music / ("Track " + std::to_string(i) + ".mp3"), 64);
  const FileList order = ListingOrder();
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < order.size(); ++i) place[std::string(ExtractFileName(order[i]))] = i;

  // What the run allows: batches before `allowed`. What the readers did: each batch's opens, and
  // the furthest batch one of them opened beyond what was allowed then.
  std::atomic<std::size_t> allowed = 1;
  std::atomic<bool> started = false;
  std::mutex mutex;
  std::vector<int> opened(kBatches);
  std::atomic<std::size_t> beyond = 0;
  const auto runThread = std::this_thread::get_id();
  HookedOps ops;
  ops.onOpen = [&](const std::string& name, platform::ReadFile& out, const HookedOps::Open& open) {
    EXPECT_NE(std::this_thread::get_id(), runThread) << "a file was read at its turn";
    // The first reader starts with the pool, before the run's thread has set any lead.
    EXPECT_TRUE(AwaitFor(started)) << "the run never set the first lead";
    const std::size_t batch = place.at(name) / kBatch;
    if (batch >= allowed) beyond = std::max<std::size_t>(beyond, batch + 1);
    {
      const std::lock_guard lock(mutex);
      ++opened[batch];
    }
    return open(out);
  };
  ASSERT_FALSE(ops.OpenDirectory(music.string()));
  const auto readWhole = [&](std::size_t first, std::size_t end) {  // the batches from first
    return AwaitUntil([&] {
      const std::lock_guard lock(mutex);
      for (std::size_t b = first; b < end; ++b)
        if (opened[b] != static_cast<int>(kBatch)) return false;
      return true;
    });
  };

  const ScopedHangLimit limit(kHangSeconds);
  TagPrefetch pool(ops, order, false, kMaxJobs, kWindow * kBatch);
  // Each step: the lead the run sets in files, the batch it then takes a file of, and the
  // batches that are then to be read, counted from that one. A lead grows where the run stands:
  // readers that filled the lead wait until half of it is free, so one grown while the run moves
  // on may be read only that far.
  struct Step {
    std::size_t lead;
    std::size_t at;
    std::size_t batches;
  };
  const Step steps[] = {
      {3 * kBatch, 0, 3},      // a lead of three batches
      {8 * kBatch + 5, 0, 8},  // grown where the run stands: the waiting readers go on
      {1, 10, 1},              // never less than the batch the run needs
      {3 * kBatch, 10, 3},     // grown again at the new place
      {1 << 20, 10, kWindow},  // never more than the window
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("lead " + std::to_string(step.lead) + " at batch " + std::to_string(step.at));
    // What the readers read before stays allowed: they may finish a batch they took.
    allowed = std::max(allowed.load(), step.at + step.batches);
    pool.SetLead(step.lead);
    started = true;
    ASSERT_NE(pool.Take(step.at * kBatch), nullptr);
    EXPECT_TRUE(readWhole(step.at, std::min(step.at + step.batches, kBatches)))
        << "the readers stopped short of their lead";
  }
  EXPECT_EQ(beyond, 0u) << "a reader read batch " << beyond - 1 << ", beyond its lead";
}

// A file system known to hand wrong bytes to reads made at the same time (fusefat gives one of
// two opens of a file read at once zeros) is read by one reader, however many the run may
// start; on any other, slow reads are joined by more readers. The opens are slowed as on a cold
// disk, so that the run waits for its reader and would start others.
struct ParallelReadsCase {
  const char* what;
  bool readsGoWrongInParallel;
  bool oneAtATime;
};

void PrintTo(const ParallelReadsCase& c, std::ostream* os) {
  *os << c.what;
}

class ReadsInParallel : public SortSandbox,
                        public testing::WithParamInterface<ParallelReadsCase> {};

TEST_P(ReadsInParallel, OnlyWhereTheFileSystemReadsThemRight) {
  struct Ops : HookedOps {
    bool goWrong = false;
    bool ReadsGoWrongInParallel() const override { return goWrong; }
  } ops;
  ops.goWrong = GetParam().readsGoWrongInParallel;
  std::atomic<int> reading = 0;
  std::atomic<int> most = 0;
  ops.onOpen = [&](const std::string&, platform::ReadFile& out, const HookedOps::Open& open) {
    const int now = ++reading;
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto error = open(out);
    --reading;
    return error;
  };
  for (int i = 0; i < 160; ++i) {
    const std::string band = "Band" + std::to_string(i % 4);
    Mp3(band + " - " + std::to_string(i) + ".mp3", band);
  }
  jobs = kMaxJobs;
  auto fe = FrontEnd(SortMode::Artist);
  const RunResult result = RunChecked(fe, ops);
  EXPECT_EQ(result.sortedCount, 160);
  if (GetParam().oneAtATime) {
    EXPECT_EQ(most, 1) << "files were read at the same time";
  } else {
    EXPECT_GT(most, 1) << "slow reads found no help";
  }
}

const ParallelReadsCase kParallelReadsCases[] = {
    {"a file system that reads wrong in parallel", true, true},
    {"any other", false, false},
};
INSTANTIATE_TEST_SUITE_P(Pool, ReadsInParallel, testing::ValuesIn(kParallelReadsCases),
                         [](const auto& info) { return Identifier(info.param.what); });

class ReadersOnAShare : public SortSandbox {};

// Where looks are round trips, every reader starts at once, and once the window was full they
// all take files again together when half of it is free: their opens are in flight together,
// and on a share they get through together between two renames. The opens are held at a gate, so
// that what is in flight at once can be counted: four readers, a window of eight batches of two.
TEST_F(ReadersOnAShare, StartTogetherAndRefillTheWindowTogether) {
  constexpr int kReaders = 4;
  constexpr std::size_t kFew = TagPrefetch::kFewFiles;
  constexpr std::size_t kWindow = 8 * kFew;
  for (int i = 0; i < 40; ++i) Mp3("Track " + std::to_string(i) + ".mp3", "Band");
  const FileList order = ListingOrder();
  HookedOps ops;
  ASSERT_FALSE(ops.OpenDirectory(music.string()));
  std::mutex mutex;
  std::condition_variable changed;
  bool gateOpen = false;
  int started = 0;
  int done = 0;
  ops.onOpen = [&](const std::string&, platform::ReadFile& out, const HookedOps::Open& open) {
    std::unique_lock lock(mutex);
    ++started;
    changed.notify_all();
    changed.wait(lock, [&] { return gateOpen; });
    ++done;
    changed.notify_all();
    lock.unlock();
    return open(out);
  };
  // Waits (within a deadline, so that a fault fails instead of hanging) until `enough`.
  const auto awaitCount = [&](const int& count, int enough) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(kHangSeconds / 4), [&] { return count >= enough; });
    return count;
  };
  const auto setGate = [&](bool open) {
    const std::lock_guard lock(mutex);
    gateOpen = open;
    changed.notify_all();
  };
  const ScopedHangLimit limit(kHangSeconds);
  {
    TagPrefetch pool(ops, order, false, kReaders, kWindow, {.roundTrips = true});
    EXPECT_EQ(pool.Readers(), kReaders);
    EXPECT_EQ(awaitCount(started, kReaders), kReaders) << "the readers did not start together";
    setGate(true);
    EXPECT_EQ(awaitCount(done, static_cast<int>(kWindow)), static_cast<int>(kWindow));
    setGate(false);
    // Half the window given back: the next four batches are taken together, one by each reader.
    EXPECT_NE(pool.Take(kWindow / 2), nullptr);
    EXPECT_EQ(awaitCount(started, static_cast<int>(kWindow) + kReaders),
              static_cast<int>(kWindow) + kReaders)
        << "one reader refilled the window alone";
    setGate(true);
    for (std::size_t i = kWindow / 2; i < order.size(); ++i) EXPECT_NE(pool.Take(i), nullptr);
  }
  EXPECT_EQ(done, static_cast<int>(order.size()));
}

}  // namespace
