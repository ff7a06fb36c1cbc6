// SPDX-License-Identifier: MIT
// Reads the tags of one pass's files ahead of their turns, on threads of its own, so that the
// run's thread does not wait for the disk: on a cold disk each read waits for the device, and
// many readers wait together. Each reader takes the next few files of the list (a batch), in
// the list's order; opens each relative to the directory the run holds open, never through a
// link and without blocking (a FIFO or device is never read); reads its tags as the tag
// component does and closes it; and hands over, a batch at a time, the file's identity with
// the texts the tag modes read, or the error its read met. The run's thread takes them in the
// same order and does everything else as without readers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FileOps.h"
#include "FileSystem.h"
#include "TagRead.h"

namespace ordalo {

// The readers for `files` files when the number is chosen automatically: none for the files of
// one batch, which one reader would read no sooner than the run's thread does at their turns;
// else one per kFilesPerReader, at most kMaxJobs.
int AutomaticReaders(std::size_t files);

// One file read ahead: which file it was when opened, what its tags gave and, where asked, the
// fingerprint of its bytes (TakeFingerprint) from the same open.
struct PrefetchedTag {
  platform::FileIdentity identity;
  bool withId3v2 = true;
  bool failed = false;  // a read failed or came back short; `error` holds the system's reason
  std::error_code error;
  TagFields fields;
  bool hasFingerprint = false;
  unsigned long long fingerprint = 0;
};

// What the readers read of each file: its tags, and its fingerprint (for a journaled run on a
// file system that keeps no numbers, which then needs no open of its own at the file's turn).
// With neither, they only look at each file (FileOps::LookAhead), so that on a network share the
// client knows the file when its turn comes, and Take answers nullptr.
// Where each look is a round trip to a server (`roundTrips`: a file system that keeps no numbers,
// FUSE and network shares among them), every reader starts at once and takes kFewFiles at a time,
// so that many looks are in flight together: a rename out of the directory holds it, and the
// looks waiting then get through together in the moment before the next, one round trip for all.
struct ReadAheadOf {
  bool tags = true;
  bool fingerprints = false;
  bool roundTrips = false;
};

class TagPrefetch {
 public:
  // Files are handed over in batches of this many; a reader takes one batch at a time...
  static constexpr std::size_t kBatch = 16;
  // ...or of this many where looks are round trips (ReadAheadOf::roundTrips).
  static constexpr std::size_t kFewFiles = 2;
  // The readers stay at most this many files ahead of the run's thread, which keeps them as far
  // ahead on a cold disk as more would, unless the run decides many files before it moves them
  // (a journaled run: SortRun.h) and so asks for more...
  static constexpr std::size_t kMostFilesAhead = 512;
  // ...and hold at most about this many bytes of what they read, whatever the tags hold: a
  // reader waits before its next file until the run's thread has used some, unless its batch
  // is the one the run needs next.
  static constexpr std::size_t kMostBytesAhead = 4 << 20;

  // Reads the files `paths` of the directory `ops` holds open (each is opened by its name,
  // relative to it) on at most `readers` threads: one at first, and one more each time the run's
  // thread has to wait for them; at most `filesAhead` files ahead. `ops` and `paths` must
  // outlive the object. With no thread started, every Take answers nullptr.
  TagPrefetch(const FileOps& ops, const std::vector<std::string>& paths, bool withId3v2,
              int readers, std::size_t filesAhead = kMostFilesAhead, ReadAheadOf what = {});
  // Stops the readers after the file each has in hand, and waits for them.
  ~TagPrefetch();
  TagPrefetch(const TagPrefetch&) = delete;
  TagPrefetch& operator=(const TagPrefetch&) = delete;

  // What the read of file `index` of the list gave, waiting for it if the readers are not there
  // yet; nullptr when the file could not be opened (no such file, no regular file, an open that
  // failed, a link): it is then read at its turn as without readers, so that whatever went
  // wrong goes wrong at its turn. An index is never smaller than the one before. The answer is
  // the caller's until the next call, which frees it.
  PrefetchedTag* Take(std::size_t index);

  // Keeps the readers at most `files` files ahead from now on (at least one batch, at most the
  // `filesAhead` they were made with): on a network share what a reader learnt of a file is
  // kept by the client only for a while, and the run's thread should find it there.
  void SetLead(std::size_t files);

  int Readers() const { return static_cast<int>(threads_.size()); }
  // The most bytes the files read ahead held at any moment so far.
  std::size_t MostBytesHeld() const { return mostBytesHeld_.load(); }

 private:
  // The files of one batch, filled by one reader on its own and handed over whole.
  struct Batch {
    std::size_t number = 0;  // the batch's number plus one; 0 for none
    std::vector<std::optional<PrefetchedTag>> tags;
    std::size_t bytes = 0;  // what its files hold, as counted in bytesHeld_
  };

  void AddReader();
  void Reader();
  Batch ReadBatch(std::size_t batch);
  void ReadOne(std::size_t index, std::optional<PrefetchedTag>& out) const;
  bool WaitForRoom(std::size_t batch);
  bool HalfTheWindowFree() const;
  void Hold(std::size_t bytes);
  void Drop(Batch& batch);
  void Publish(Batch&& batch);

  const FileOps& ops_;
  const std::vector<std::string>& paths_;
  const bool withId3v2_;
  const ReadAheadOf what_;
  const std::size_t batchFiles_;
  const std::size_t batches_;
  const std::size_t windowBatches_;

  std::mutex mutex_;
  std::condition_variable room_;            // readers wait for a batch they may take, or for bytes
  std::condition_variable ready_;           // the run's thread waits for the batch it needs
  std::vector<Batch> done_;                 // per window place: a batch a reader has handed over
  std::size_t nextBatch_ = 0;               // the next batch a reader takes
  std::size_t leadBatches_;                 // how far ahead a reader may take one, <= the window
  std::atomic<std::size_t> released_ = 0;   // the batches before it are no longer wanted
  std::atomic<std::size_t> bytesHeld_ = 0;  // by the files read and not yet freed
  std::atomic<std::size_t> mostBytesHeld_ = 0;
  std::size_t waitingFor_ = 0;  // the batch the run's thread waits for, plus one
  int batchWaiters_ = 0;        // readers waiting for room in the window
  bool refilling_ = true;       // readers may take batches until the window is full
  int bytesWaiters_ = 0;        // readers waiting for bytes to be freed
  std::atomic<bool> stop_ = false;

  Batch held_;               // the run's thread: the batch it takes from
  std::size_t mostReaders_;  // the run's thread: how many readers it may start
  std::vector<std::thread> threads_;
};

}  // namespace ordalo
