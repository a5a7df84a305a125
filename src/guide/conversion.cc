#include "guide/conversion.h"

#include <filesystem>
#include <system_error>

#include "common/file_messages.h"
#include "common/heap_pages.h"
#include "common/read_progress.h"
#include "guide/conversion_report.h"
#include "guide/guide_recognition.h"
#include "guide/line_reader.h"
#include "common/dates.h"

namespace korvan {
namespace {

// From this size of guide text on, the stores fill enough to be worth huge
// pages (measured: a guide of 0.7 MB converts faster with them, the worked
// example slower).
constexpr std::uint64_t kLargeGuideBytes = 256 * 1024;
// What a large listing's held programmes take of the heap, about.
constexpr std::size_t kListingHeapStep = std::size_t{32} << 20;

static_assert(EpgStores::kLineBufferBytes >= kLineReaderBuffer);

}  // namespace

std::unique_ptr<ByteSource> GuideFiles::open(const std::string& name, bool* plain_file) {
  std::unique_ptr<FileSource> file = FileSource::open(name);
  if (file == nullptr) return nullptr;
  *plain_file = file->restartable();
  return file;
}

std::uint64_t GuideFiles::size_of(const std::string& name) const {
  if (name.empty()) return 0;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  return error ? 0 : size;
}

std::unique_ptr<ByteSource> GuidesInMemory::open(const std::string& name, bool* plain_file) {
  const auto found = guides_.find(name);
  if (found == guides_.end()) return nullptr;
  *plain_file = false;
  return std::make_unique<MemorySource>(found->second);
}

std::uint64_t GuidesInMemory::size_of(const std::string& name) const {
  const auto found = guides_.find(name);
  return found == guides_.end() ? 0 : found->second.size();
}

Conversion::Conversion(const ChannelTable& table, const Clock& clock, Console& console, Algorithms algorithms,
                       SecondsClock seconds)
    : table_(table),
      clock_(clock),
      seconds_(std::move(seconds)),
      console_(console),
      commit_(console, algorithms),
      text_(table, console, commit_, unknown_channels_, algorithms),
      listings_(table, clock, unknown_channels_)
#if KORVAN_STREAMS
      ,
      streams_(table, clock, unknown_channels_)
#endif
{
}

void Conversion::begin() {
  // Everything an earlier conversion on this context left behind goes.
  commit_.begin();
  unknown_channels_.clear();
  odd_texts_.clear();
  listing_end_ = ListingCommitEnd{};
  // One reading of the clock for the whole run.
  const std::uint16_t day_number = compute_today(clock_, &today_);
  text_.begin(today_);
  listings_.begin(modified_julian_date(today_.year, today_.month, today_.day));
#if KORVAN_STREAMS
  streams_.begin(modified_julian_date(today_.year, today_.month, today_.day));
#endif
  console_.print("\nheute=%4hX", static_cast<unsigned short>(day_number));
  report_end_marker_rows(table_, console_);
}

bool Conversion::commit_listings() {
  // A stream's events join the listings' like those of one more listing.
#if KORVAN_STREAMS
  streams_.hand_over(listings_);
#endif
  if (!listings_.holds_programmes()) return true;
  const ListingCommitEnd end = listings_.commit(commit_);
  listing_end_ = end;
  if (end.image_full) report_full_listings(end, console_);
  capacity_reached_ = capacity_reached_ || end.image_full;
  return !end.image_full;
}

ConversionResult Conversion::convert(GuideOpener& guides, const std::string& first, const std::string& second,
                                     const ImagePaths* paths, bool keep_image) {
  ConversionResult result;
  capacity_reached_ = false;
  bool begun = false;
  for (const std::string* name : {&first, &second}) {
    if (name->empty()) break;
    bool plain_file = false;
    std::unique_ptr<ByteSource> raw = guides.open(*name, &plain_file);
    // A missing second guide drops what the first gave: no image at all.
    if (raw == nullptr) {
      report_missing_file(console_, *name);
      result.outcome = ConversionOutcome::guide_missing;
      return result;
    }
    if (!begun) {
      begin();
      if (guides.size_of(first) + guides.size_of(second) >= kLargeGuideBytes) commit_.prefer_huge_pages();
    }
    begun = true;
    // Declared before the guide's sources, which count into it.
    ReadProgress progress(console_, seconds_);
    GuideReading reading;
    if (paths != nullptr) reading.spill_stem = paths->image_path;
    reading.progress = &progress;
    RecognisedGuide guide = recognise_guide(progress.count_read(std::move(raw)), plain_file, reading);
    if (guide.fault) {
      report_file_fault(console_, *name, guide.fault);
      result.outcome = ConversionOutcome::guide_refused;
      return result;
    }
    if (guide.kind == GuideKind::listing) {
      // Its programmes and texts stay on the heap until every listing is read.
      if (guides.size_of(*name) >= kLargeGuideBytes) prefer_huge_heap_pages(kListingHeapStep);
      XmltvError error;
      if (!listings_.read(*guide.bytes, *name, &error)) {
        if (const SourceFault fault = guide.bytes->fault()) {
          report_file_fault(console_, *name, fault);
        } else {
          report_refused_listing(*name, error, console_);
        }
        result.outcome = ConversionOutcome::guide_refused;
        return result;
      }
      continue;
    }
#if KORVAN_STREAMS
    if (guide.kind == GuideKind::stream) {
      // Its events and their descriptors stay on the heap until the listings are committed.
      const bool large = guides.size_of(*name) >= kLargeGuideBytes;
      if (large) prefer_huge_heap_pages(kListingHeapStep);
      const StreamCounts counts = streams_.read(*guide.bytes, guide.stream_layout, large);
      if (const SourceFault fault = guide.bytes->fault()) {
        report_file_fault(console_, *name, fault);
        result.outcome = ConversionOutcome::guide_refused;
        return result;
      }
      report_stream(*name, counts, console_);
      if (counts.readable_sections == 0) {
        result.outcome = ConversionOutcome::guide_refused;
        return result;
      }
      continue;
    }
#endif
    // The listings and streams read so far take their place before this
    // guide text.
    if (!commit_listings()) break;
    // A pipe tells only as it is read.
    const auto note_utf8 = [this, name] { note_utf8_file(console_, *name); };
    if (guide.utf8_text) note_utf8();
    if (guide.undecided != nullptr) guide.undecided->when_utf8(note_utf8);
    if (guide.shape != TextShape::text) odd_texts_.push_back(OddGuideText{*name, guide.shape});
    LineReader reader(*guide.bytes, commit_.line_buffer());
    const bool go_on = text_.read(reader);
    if (const SourceFault fault = guide.bytes->fault()) {
      report_file_fault(console_, *name, fault);
      result.outcome = ConversionOutcome::guide_refused;
      return result;
    }
    if (!go_on) {
      capacity_reached_ = true;
      result.stopped_guide = *name;
      break;
    }
  }
  if (!begun) begin();
  commit_listings();

  ComposedImage composed;
  const ImageOutcome image =
      commit_.build(paths, paths == nullptr || keep_image ? &result.image : nullptr, &composed);
  report_left_out(unknown_channels_, result.stopped_guide, text_.capacity_stop_line(), listings_.left_out(),
                  console_);
  switch (image) {
    case ImageOutcome::written:
      result.outcome = ConversionOutcome::image_written;
      if (!console_.quiet()) report_image_coverage(commit_.stores(), composed, capacity_reached_, console_);
      return result;
    case ImageOutcome::not_written:
      result.outcome = ConversionOutcome::image_not_written;
      return result;
    case ImageOutcome::no_event:
      break;
  }
  report_no_event(no_event_evidence(text_.clues(), listings_.clues(), unknown_channels_), text_.clues().utf8,
                  odd_texts_, today_, console_);
  result.outcome = ConversionOutcome::no_event;
  return result;
}

}  // namespace korvan
