// SPDX-License-Identifier: MIT
#include "TagPrefetch.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "FileProof.h"
#include "Id3v2.h"
#include "Jobs.h"
#include "PathRules.h"

namespace ordalo {

namespace {

// Few files are read at the turns about as fast as readers start; a reader per 32 files.
constexpr std::size_t kFilesPerReader = 32;

// What one file read ahead holds in memory.
std::size_t HeldBytes(const std::optional<PrefetchedTag>& tag) {
  std::size_t bytes = sizeof(tag);
  if (!tag) return bytes;
  const TagFields& f = tag->fields;
  for (const std::string* text :
       {&f.id3v1Artist, &f.id3v1Album, &f.id3v2.artist, &f.id3v2.album, &f.id3v2.albumArtist})
    bytes += text->capacity();
  return bytes;
}

}  // namespace

int AutomaticReaders(std::size_t files) {
  if (files <= TagPrefetch::kBatch) return 0;
  const std::size_t wanted = (files + kFilesPerReader - 1) / kFilesPerReader;
  return static_cast<int>(std::clamp<std::size_t>(wanted, 1, kMaxJobs));
}

TagPrefetch::TagPrefetch(const FileOps& ops, const std::vector<std::string>& paths, bool withId3v2,
                         int readers, std::size_t filesAhead, ReadAheadOf what)
    : ops_(ops),
      paths_(paths),
      withId3v2_(withId3v2),
      what_(what),
      batchFiles_(what.roundTrips ? kFewFiles : kBatch),
      batches_((paths_.size() + batchFiles_ - 1) / batchFiles_),
      windowBatches_(
          std::clamp<std::size_t>(batches_, 1, std::max(filesAhead / batchFiles_, std::size_t{1}))),
      done_(windowBatches_),
      leadBatches_(windowBatches_),
      mostReaders_(std::min(static_cast<std::size_t>(std::max(readers, 0)), batches_)) {
  if (mostReaders_ > 0) AddReader();
  if (what_.roundTrips)
    while (threads_.size() < mostReaders_) AddReader();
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

PrefetchedTag* TagPrefetch::Take(std::size_t index) {
  if (threads_.empty() || index >= paths_.size()) return nullptr;
  const std::size_t batch = index / batchFiles_;
  // One lock per batch, not per file: the batches before this one are given back, and the
  // wait, if any, is for the whole batch.
  if (held_.number != batch + 1) {
    std::unique_lock lock(mutex_);
    Drop(held_);
    // Batches the run passes over without asking for a file of them are freed as well; one a
    // reader still reads is dropped by that reader when it hands it over.
    for (Batch& place : done_) {
      if (place.number != 0 && place.number <= batch) Drop(place);
    }
    released_ = batch;
    const bool refill = !refilling_ && HalfTheWindowFree();
    if (refill) refilling_ = true;
    if ((refill && batchWaiters_ > 0) || bytesWaiters_ > 0) room_.notify_all();
    Batch& place = done_[batch % windowBatches_];
    const auto ready = [&] { return place.number == batch + 1; };
    // Having to wait means the readers fall behind, as they do on a cold disk, where each read
    // waits for the device: one more reader then waits beside them. On warm files one reader
    // keeps ahead, and more would only take processor time from this thread.
    if (!ready() && threads_.size() < mostReaders_) AddReader();
    waitingFor_ = batch + 1;
    ready_.wait(lock, ready);
    waitingFor_ = 0;
    held_ = std::exchange(place, Batch{});
  }
  std::optional<PrefetchedTag>& tag = held_.tags[index - batch * batchFiles_];
  return tag ? &*tag : nullptr;
}

void TagPrefetch::SetLead(std::size_t files) {
  const std::size_t lead = std::clamp<std::size_t>(files / batchFiles_, 1, windowBatches_);
  const std::lock_guard lock(mutex_);
  if (lead == leadBatches_) return;
  const bool grew = lead > leadBatches_;
  leadBatches_ = lead;
  if (grew && !refilling_ && HalfTheWindowFree()) {
    refilling_ = true;
    if (batchWaiters_ > 0) room_.notify_all();
  }
}

// Under the lock. At least half of the lead is free, and so at least one batch of it: with a
// lead of one batch, the next batch is taken only once the run's thread has reached the one
// before.
bool TagPrefetch::HalfTheWindowFree() const {
  return nextBatch_ <= released_ + leadBatches_ / 2;
}

void TagPrefetch::Drop(Batch& batch) {
  bytesHeld_ -= batch.bytes;
  batch = Batch{};
}

void TagPrefetch::Reader() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A batch is taken only a window ahead of the run's thread at most, and never one it has
    // gone past already. Once a reader finds the window full, every reader waits until half of
    // it is free, and then they all read batch after batch: one wake-up for many batches, not
    // one for each, and many reads (or looks, each a round trip on a share) in flight together.
    // A reader that took each batch as it came free would keep the window full on its own.
    // Readers woken together each look at the lead again before they take a batch, so that
    // together they take no more than it leaves.
    if (stop_) return;
    nextBatch_ = std::max(nextBatch_, released_.load());
    if (nextBatch_ >= released_ + leadBatches_) refilling_ = false;
    if (nextBatch_ < batches_ && !refilling_) {
      ++batchWaiters_;
      room_.wait(lock, [&] { return stop_ || refilling_; });
      --batchWaiters_;
      continue;
    }
    if (nextBatch_ >= batches_) return;
    const std::size_t batch = nextBatch_++;
    lock.unlock();
    Batch done = ReadBatch(batch);
    lock.lock();
    Publish(std::move(done));
  }
}

// Under the lock. A batch the run's thread has gone past is dropped; any other has its own
// place, which holds no batch the run still wants: a reader takes a batch only a window ahead of
// the released ones.
void TagPrefetch::Publish(Batch&& batch) {
  const std::size_t number = batch.number;
  if (number <= released_) {
    Drop(batch);
    if (bytesWaiters_ > 0) room_.notify_all();
    return;
  }
  done_[(number - 1) % windowBatches_] = std::move(batch);
  if (waitingFor_ == number) ready_.notify_one();
}

TagPrefetch::Batch TagPrefetch::ReadBatch(std::size_t batch) {
  Batch done;
  done.number = batch + 1;
  const std::size_t first = batch * batchFiles_;
  const std::size_t end = std::min(paths_.size(), first + batchFiles_);
  done.tags.resize(end - first);
  for (std::size_t index = first; index < end; ++index) {
    // A stop, or a run gone past the batch, leaves the rest unread: nobody takes it.
    if (!WaitForRoom(batch) || batch < released_.load(std::memory_order_relaxed)) break;
    std::optional<PrefetchedTag>& tag = done.tags[index - first];
    try {
      ReadOne(index, tag);
    } catch (const std::exception&) {
      tag.reset();  // out of memory: the file is read at its turn
    }
    const std::size_t bytes = HeldBytes(tag);
    done.bytes += bytes;
    Hold(bytes);
  }
  return done;
}

void TagPrefetch::Hold(std::size_t bytes) {
  const std::size_t now = bytesHeld_ += bytes;
  std::size_t most = mostBytesHeld_.load(std::memory_order_relaxed);
  while (now > most && !mostBytesHeld_.compare_exchange_weak(most, now)) {
  }
}

// A reader over the bound waits until the run's thread frees some, or until its batch is the
// one the run needs next, which must come whatever it holds. False on a stop.
bool TagPrefetch::WaitForRoom(std::size_t batch) {
  if (bytesHeld_.load(std::memory_order_relaxed) < kMostBytesAhead) return !stop_;
  std::unique_lock lock(mutex_);
  ++bytesWaiters_;
  room_.wait(lock, [&] { return stop_ || bytesHeld_ < kMostBytesAhead || batch <= released_; });
  --bytesWaiters_;
  return !stop_;
}

void TagPrefetch::ReadOne(std::size_t index, std::optional<PrefetchedTag>& out) const {
  // A link is read at its turn, where the run knows whether it may be followed.
  // The run's list holds names; a list of paths is opened by the names in it.
  const std::string& path = paths_[index];
  const std::string_view name = ExtractFileName(path);
  const std::string byName = name.size() == path.size() ? path : std::string(name);
  if (!what_.tags && !what_.fingerprints) {
    ops_.LookAhead(byName);
    return;
  }
  platform::ReadFile file;
  if (ops_.OpenForReading(byName, false, file)) return;
  PrefetchedTag& tag = out.emplace();
  tag.identity = file.identity;
  tag.withId3v2 = withId3v2_;
  if (what_.fingerprints) tag.hasFingerprint = !FingerprintOf(file, tag.fingerprint);
  if (!what_.tags) return;
  const ReadAtFn readAt = [&](unsigned char* buffer, std::size_t count, long long offset) {
    return platform::ReadAt(file, buffer, count, offset, tag.error);
  };
  TagBytes bytes;
  const TagReadResult result = ReadTagBytes(readAt, file.size, withId3v2_, bytes,
                                            FormatOfName(name).value_or(AudioFormat::Mp3));
  tag.failed = result == TagReadResult::ReadError;
  if (tag.failed) {
    if (!tag.error) tag.error = bytes.damage;
    return;
  }
  tag.fields = FieldsOf(result, std::move(bytes));
  // A long text grown a character at a time keeps up to twice its size; the window holds it
  // for a while, so it gives the rest back.
  for (std::string* text :
       {&tag.fields.id3v2.artist, &tag.fields.id3v2.album, &tag.fields.id3v2.albumArtist})
    if (text->capacity() > 2 * text->size() + 64) text->shrink_to_fit();
}

}  // namespace ordalo
