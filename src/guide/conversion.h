#pragma once
// The course of a conversion of one or two guides into the image, written
// once for the program, its tests and the fuzz targets: each guide is
// opened and recognised, its intake reads it, listings are held and
// committed in start order before the next text guide and at the end, then
// the image is built, written (or kept in memory) and the summary and
// reports follow. A conversion context owns the stores, so several
// conversions can run side by side.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "common/byte_source.h"
#include "common/clock.h"
#include "common/console.h"
#include "guide/conversion_report.h"
#include "guide/listing_intake.h"
#include "guide/programme_commit.h"
#if KORVAN_STREAMS
#include "guide/stream_intake.h"
#endif
#include "guide/text_guide_intake.h"
#include "guide/unknown_channels.h"
#include "image/image_writer.h"

namespace korvan {

// Where the course finds its guides by name.
class GuideOpener {
 public:
  virtual ~GuideOpener() = default;
  // The guide's bytes as stored; null when it cannot be opened.
  // `plain_file` tells that they are a regular file's.
  virtual std::unique_ptr<ByteSource> open(const std::string& name, bool* plain_file) = 0;
  // The size of the stored bytes when it is known beforehand, else 0.
  virtual std::uint64_t size_of(const std::string& name) const = 0;
};

// Guides in files; a name is a path.
class GuideFiles final : public GuideOpener {
 public:
  std::unique_ptr<ByteSource> open(const std::string& name, bool* plain_file) override;
  std::uint64_t size_of(const std::string& name) const override;
};

// Guides held in memory under names, for tests and fuzz targets. The bytes
// must outlive the conversion.
class GuidesInMemory final : public GuideOpener {
 public:
  void add(const std::string& name, std::string_view bytes) { guides_[name] = bytes; }
  std::unique_ptr<ByteSource> open(const std::string& name, bool* plain_file) override;
  std::uint64_t size_of(const std::string& name) const override;

 private:
  std::map<std::string, std::string_view> guides_;
};

// What a conversion came to.
enum class ConversionOutcome {
  image_written,      // written to the file, or kept in memory
  no_event,           // no image made; an old one stays (reasons on standard error)
  guide_missing,      // a guide could not be opened (reported); nothing written
  guide_refused,      // a listing or packed file is broken (reported); nothing written
  image_not_written,  // the image file could not be written (reported)
};

struct ConversionResult {
  ConversionOutcome outcome = ConversionOutcome::no_event;
  // The image file's bytes when they were asked for; empty without an
  // event.
  std::vector<std::uint8_t> image;
  // The guide in which a full image stopped the reading, empty when none.
  std::string stopped_guide;
};

class Conversion {
 public:
  // `seconds` measures how long a guide's reading takes (its progress line).
  Conversion(const ChannelTable& table, const Clock& clock, Console& console,
             Algorithms algorithms = Algorithms::fast, SecondsClock seconds = steady_seconds);

  // Converts the guides `first` and `second` (empty: one guide only) found
  // by `guides`; with `paths` the image file is written. The image's bytes
  // are returned without `paths`, or with `keep_image` (for an upload that
  // follows).
  ConversionResult convert(GuideOpener& guides, const std::string& first, const std::string& second,
                           const ImagePaths* paths, bool keep_image = false);

  // The words that give listing categories their genre (the built-in ones
  // unless set); they must outlive the conversion.
  void use_genre_words(const ListingGenreWords& words) { listings_.use_genre_words(words); }

  // What the last conversion left, for tests.
  const EpgStores& stores() const { return commit_.stores(); }
  const UnknownChannels& unknown_channels() const { return unknown_channels_; }
  long capacity_stop_line() const { return text_.capacity_stop_line(); }
  // How the last commit of listings ended: whether a full image stopped
  // it, and the days it kept.
  const ListingCommitEnd& listing_end() const { return listing_end_; }

 private:
  void begin();
  // Commits the held listing programmes and stream events; false when the
  // image is full.
  bool commit_listings();

  const ChannelTable& table_;
  const Clock& clock_;
  SecondsClock seconds_;
  Console& console_;
  ProgrammeCommit commit_;
  UnknownChannels unknown_channels_;
  TextGuideIntake text_;
  ListingIntake listings_;
#if KORVAN_STREAMS
  StreamIntake streams_;
#endif
  std::vector<OddGuideText> odd_texts_;
  ListingCommitEnd listing_end_;
  Today today_;
  // Whether the capacity rule stopped this conversion.
  bool capacity_reached_ = false;
};

}  // namespace korvan
