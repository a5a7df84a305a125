#pragma once
// Reads an XMLTV listing with expat, streaming: every `channel` and every
// `programme` is handed on as soon as it is complete, with the parts that
// the conversion uses. The rules for hostile XML are those of
// guide/guarded_xml_parser.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guarded_xml_parser.h"
#include "guide/line_reader.h"
#include "guide/listing_genre.h"

namespace korvan {

// The deepest nesting of elements read (the root element is level 1);
// deeper is refused as soon as it shows.
inline constexpr int kMaxListingDepth = kMaxXmlDepth;
// Bytes kept of a channel id; a longer one counts by its beginning.
inline constexpr std::size_t kMaxChannelIdBytes = 1024;
// Categories of a programme kept while none of them gives a genre.
inline constexpr std::size_t kCategoriesKept = 8;

// Texts are UTF-8 with white-space runs already turned into one blank;
// every text is kept only as long as its use needs (ids, see above), and
// of a channel's display names only the first 32.
struct XmltvChannel {
  std::string id;
  std::vector<std::string> display_names;
};

// Of several elements of one kind (title, sub-title, desc): the first whose
// lang begins with "de" in any case, else the first without lang, else the
// first.
class LanguageChoice {
 public:
  // In file order; `lang_given` tells an empty lang from none. The text is
  // UTF-8 and kept as the image's text (listing_text), up to 2040 bytes.
  void offer(std::string_view lang, bool lang_given, std::string_view utf8);
  // The place for the text of the next element, emptied, when that element
  // is chosen over those before it; null when an earlier one stays chosen.
  std::string* accept(std::string_view lang, bool lang_given);
  // The image's text of the element chosen; null when there was none.
  const std::string* chosen() const { return rank_ == kNone ? nullptr : &text_; }
  void clear();

 private:
  // Lower is better: German, without lang, any other.
  static constexpr int kNone = 3;
  int rank_ = kNone;
  std::string text_;
};

// Title, sub-title and desc are the image's texts (Windows-1252, see
// listing_text), cut to the most the image keeps; the other texts are UTF-8
// with white-space runs turned into one blank.
struct XmltvProgramme {
  std::string channel;
  std::string start;
  std::string stop;
  LanguageChoice title;
  LanguageChoice sub_title;
  LanguageChoice desc;
  std::uint8_t genre = 0;  // of the first category that names one
  // While genre is 0: the different category texts that no word matched
  // (Windows-1252, see listing_text), in file order, at most kCategoriesKept.
  std::vector<std::string> categories_without_genre;
  std::string length;
  std::string length_units;
  std::optional<std::string> stereo;  // the first audio/stereo
  std::optional<std::string> aspect;  // the first video/aspect

  // Empties every part, keeping the memory of the texts for the next one.
  void clear();
};

// Which parts of a programme are used, told from its start tag.
enum class XmltvParts {
  all,
  title,   // only the title: the programme is counted, not kept
  nothing  // no part at all
};

class XmltvHandler {
 public:
  virtual ~XmltvHandler() = default;
  virtual void channel(const XmltvChannel& channel) = 0;
  // Called with the attributes of a programme (channel, start, stop) as
  // soon as its start tag is read; the elements of parts not needed are
  // then not collected, and programme() sees them empty.
  virtual XmltvParts parts_needed(const XmltvProgramme& heading) = 0;
  virtual void programme(const XmltvProgramme& programme) = 0;
};

// Why a listing was refused, and where.
using XmltvError = XmlRefusal;

// Reads the whole listing; false when it is refused, with `error` set.
// Everything handed on before a refusal must then be discarded. `genres`
// gives the categories their genre.
bool read_xmltv(ByteSource& input, XmltvHandler& handler, XmltvError* error,
                const ListingGenreWords& genres = ListingGenreWords::built_in());

// The reasons of refusals.
inline constexpr std::string_view kXmltvTruncated = kXmlTruncated;
inline constexpr std::string_view kXmltvBadCharacter = kXmlBadCharacter;
inline constexpr std::string_view kXmltvNotWellFormed = kXmlNotWellFormed;
inline constexpr std::string_view kXmltvWrongRoot = "Wurzelelement ist nicht tv";
inline constexpr std::string_view kXmltvInternalSubset = kXmlInternalSubset;
inline constexpr std::string_view kXmltvUnknownEncoding = kXmlUnknownEncoding;
inline constexpr std::string_view kXmltvTooDeep = kXmlTooDeep;
inline constexpr std::string_view kXmltvBrokenPacking = kXmlBrokenPacking;

}  // namespace korvan
