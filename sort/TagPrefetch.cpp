// SPDX-License-Identifier: MIT
#include "TagPrefetch.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "PathRules.h"

namespace ordalo {

namespace {

// Few files are read at the turns about as fast as readers start; a reader per 32 files.
constexpr std::size_t kFilesPerReader = 32;

}  // namespace

int AutomaticReaders(std::size_t files) {
  const std::size_t wanted = (files + kFilesPerReader - 1) / kFilesPerReader;
  return static_cast<int>(std::clamp<std::size_t>(wanted, 1, kMaxJobs));
}

TagPrefetch::TagPrefetch(const FileOps& ops, const std::vector<std::string>& paths, bool withId3v2,
                         int readers)
    : ops_(ops),
      paths_(paths),
      withId3v2_(withId3v2),
      batches_((paths_.size() + kBatch - 1) / kBatch),
      windowBatches_(std::clamp<std::size_t>(batches_, 1, kWindow / kBatch)),
      slots_(windowBatches_ * kBatch),
      published_(windowBatches_, 0),
      mostReaders_(std::min(static_cast<std::size_t>(std::max(readers, 0)), batches_)) {
  if (mostReaders_ > 0) AddReader();
}

void TagPrefetch::AddReader() {
  try {
    threads_.emplace_back([this] { Reader(); });
  } catch (const std::system_error&) {
    // The system gives no more threads: the readers started do the work, and without any the
    // files are read at their turns.
    mostReaders_ = threads_.size();
  }
}

TagPrefetch::~TagPrefetch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  for (std::thread& reader : threads_) reader.join();
}

const PrefetchedTag* TagPrefetch::Take(std::size_t index) {
  if (threads_.empty() || index >= paths_.size()) return nullptr;
  const std::size_t batch = index / kBatch;
  // One lock per batch, not per file: the batches before this one are given back to the
  // readers, and the wait, if any, is for the whole batch.
  if (holding_ != batch + 1) {
    std::unique_lock lock(mutex_);
    const std::size_t freed = batch - released_;
    released_ = batch;
    if (readersWaiting_ > 0 && freed == 1) room_.notify_one();
    if (readersWaiting_ > 0 && freed > 1) room_.notify_all();
    const auto done = [&] { return published_[batch % windowBatches_] == batch + 1; };
    // Having to wait means the readers fall behind, as they do on a cold disk, where each read
    // waits for the device: one more reader then waits beside them. On warm files one reader
    // keeps ahead, and more would only take processor time from this thread.
    if (!done() && threads_.size() < mostReaders_) AddReader();
    waitingFor_ = batch + 1;
    ready_.wait(lock, done);
    waitingFor_ = 0;
    holding_ = batch + 1;
  }
  const Slot& slot = SlotOf(index);
  return slot.read ? &slot.tag : nullptr;
}

void TagPrefetch::Reader() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A batch is taken only where the run's thread is done with the one a window before it.
    while (!stop_ && nextBatch_ < batches_ && nextBatch_ >= released_ + windowBatches_) {
      ++readersWaiting_;
      room_.wait(lock);
      --readersWaiting_;
    }
    if (stop_ || nextBatch_ >= batches_) return;
    const std::size_t batch = nextBatch_++;
    lock.unlock();
    ReadBatch(batch);
    lock.lock();
    published_[batch % windowBatches_] = batch + 1;
    if (waitingFor_ == batch + 1) ready_.notify_one();
  }
}

void TagPrefetch::ReadBatch(std::size_t batch) {
  const std::size_t end = std::min(paths_.size(), (batch + 1) * kBatch);
  for (std::size_t index = batch * kBatch; index < end; ++index) {
    Slot& slot = SlotOf(index);
    slot.read = false;
    // A stop leaves the rest of the batch unread; nobody takes it any more.
    if (stop_.load(std::memory_order_relaxed)) continue;
    try {
      ReadOne(index, slot);
    } catch (const std::exception&) {
      slot.read = false;  // out of memory: the file is read at its turn
    }
  }
}

void TagPrefetch::ReadOne(std::size_t index, Slot& slot) const {
  // A link is read at its turn, where the run knows whether it may be followed.
  platform::ReadFile file;
  if (ops_.OpenForReading(std::string(ExtractFileName(paths_[index])), false, file)) return;
  PrefetchedTag& tag = slot.tag;
  tag.identity = file.identity;
  tag.withId3v2 = withId3v2_;
  tag.reads.Start(file.size);
  const ReadAtFn recordingRead = [&](unsigned char* buffer, std::size_t count, long long offset) {
    if (tag.reads.KeptBytes() + count > kMostBytesPerFile) return -1LL;
    std::error_code error;
    const long long got = platform::ReadAt(file, buffer, count, offset, error);
    if (got >= 0) tag.reads.Keep(offset, count, buffer, static_cast<std::size_t>(got));
    return got;
  };
  // A read that failed, or gave too much to keep, is made again at the file's turn, so that
  // its error comes there and nowhere earlier.
  TagBytes bytes;
  slot.read = ReadTagBytes(recordingRead, file.size, withId3v2_, bytes) != TagReadResult::ReadError;
}

}  // namespace ordalo
