// SPDX-License-Identifier: MIT
// Reads the tags of one pass's files ahead of their turns, on threads of its own, so that the
// run's thread does not wait for the disk: on a cold disk each read waits for the device, and
// many readers wait together. Each reader takes the next few files of the list, in the list's
// order; opens each relative to the directory the run holds open, never through a link and
// without blocking (a FIFO or device is never read); makes the reads the tag component would
// make; closes it; and hands the bytes over with the file's identity, a few files at a time.
// The run's thread takes them in the same order and does everything else as without readers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FileOps.h"
#include "MP3Tag.h"

namespace ordalo {

// How many threads read tags: 1 reads each tag in the run's own thread at the file's turn;
// more start that many readers beside it; automatic chooses by the number of files.
inline constexpr int kAutomaticJobs = 0;
inline constexpr int kMaxJobs = 16;
// The readers for `files` files: one per kFilesPerReader, at least one, at most kMaxJobs.
int AutomaticReaders(std::size_t files);

// One file read ahead: its identity when it was opened and the reads made from it.
struct PrefetchedTag {
  platform::FileIdentity identity;
  bool withId3v2 = true;
  RecordedReads reads;
};

class TagPrefetch {
 public:
  // Files are handed over in batches of this many; a reader takes one batch at a time.
  static constexpr std::size_t kBatch = 16;
  // The readers stay at most this many files ahead of the run's thread, which bounds the
  // memory the reads take (about 4.3 KB a file) however long the list.
  static constexpr std::size_t kWindow = 512;

  // A file whose reads give more than this is read at its turn instead: a tag of many small
  // frames must not make the window large.
  static constexpr std::size_t kMostBytesPerFile = 256 * 1024;

  // Reads the files `paths` of the directory `ops` holds open (each is opened by its name,
  // relative to it) on at most `readers` threads: one at first, and one more each time the run's
  // thread has to wait for them. `ops` and `paths` must outlive the object. With no thread
  // started, every Take answers nullptr.
  TagPrefetch(const FileOps& ops, const std::vector<std::string>& paths, bool withId3v2,
              int readers);
  // Stops the readers after the file each has in hand, and waits for them.
  ~TagPrefetch();
  TagPrefetch(const TagPrefetch&) = delete;
  TagPrefetch& operator=(const TagPrefetch&) = delete;

  // The reads of file `index` of the list, waiting for them if the readers are not there yet;
  // nullptr when they could not be made (no such file, no regular file, an open or a read that
  // failed, a link): the file is then read at its turn as without readers, so that whatever
  // went wrong goes wrong at its turn. An index is never smaller than the one before, and the
  // answer stays valid until the next call.
  const PrefetchedTag* Take(std::size_t index);

  int Readers() const { return static_cast<int>(threads_.size()); }

 private:
  struct Slot {
    bool read = false;
    PrefetchedTag tag;
  };

  void AddReader();
  void Reader();
  void ReadBatch(std::size_t batch);
  void ReadOne(std::size_t index, Slot& slot) const;
  Slot& SlotOf(std::size_t index) { return slots_[index % slots_.size()]; }

  const FileOps& ops_;
  const std::vector<std::string>& paths_;
  const bool withId3v2_;
  const std::size_t batches_;
  const std::size_t windowBatches_;
  std::vector<Slot> slots_;

  std::mutex mutex_;
  std::condition_variable room_;        // readers wait for a batch they may take
  std::condition_variable ready_;       // the run's thread waits for the batch it needs
  std::vector<std::size_t> published_;  // per window place: the batch done there, plus one
  std::size_t nextBatch_ = 0;           // the next batch a reader takes
  std::size_t released_ = 0;            // the batches before it are done with
  std::size_t waitingFor_ = 0;          // the batch the run's thread waits for, plus one
  int readersWaiting_ = 0;
  std::atomic<bool> stop_ = false;

  std::size_t holding_ = 0;  // the run's thread: the batch it reads from, plus one
  std::size_t mostReaders_;  // the run's thread: how many readers it may start
  std::vector<std::thread> threads_;
};

}  // namespace ordalo
