#pragma once
// Reads an XML document with expat under the rules every XML input of the
// program follows, whatever it describes (listings, channel maps): nothing
// is fetched, a DOCTYPE with an internal subset is refused (where entity
// attacks live), elements nested deeper than kMaxXmlDepth are refused as
// soon as they show (expat keeps every open element), the bytes come in
// chunks from a byte source, and the only encodings read are UTF-8, UTF-16,
// ISO-8859-1, ISO-8859-15, Windows-1252 and US-ASCII. What a document's
// elements mean is left to a subclass.

#include <string_view>

#include "common/byte_source.h"

typedef struct XML_ParserStruct* XML_Parser;

namespace korvan {

// The deepest nesting of elements read (the root element is level 1).
inline constexpr int kMaxXmlDepth = 64;

// Why a document was refused, and where (line and column from 1, the column
// in characters; 0 where no place is known).
struct XmlRefusal {
  unsigned long line = 0;
  unsigned long column = 0;
  std::string_view reason;  // German, Windows-1252
};

// The reasons of refusals that do not depend on what the document describes.
inline constexpr std::string_view kXmlTruncated = "Datei endet mitten im XML";
inline constexpr std::string_view kXmlBadCharacter = "Zeichen passt nicht zur Kodierung";
inline constexpr std::string_view kXmlNotWellFormed = "kein wohlgeformtes XML";
inline constexpr std::string_view kXmlInternalSubset = "DOCTYPE mit eigenen Deklarationen wird nicht gelesen";
inline constexpr std::string_view kXmlUnknownEncoding = "Kodierung wird nicht unterst\xFCtzt";
inline constexpr std::string_view kXmlTooDeep = "Elemente sind tiefer als 64 Ebenen verschachtelt";
inline constexpr std::string_view kXmlBrokenPacking = "gepackte Daten sind besch\xE4" "digt";

class GuardedXmlParser {
 public:
  GuardedXmlParser(const GuardedXmlParser&) = delete;
  GuardedXmlParser& operator=(const GuardedXmlParser&) = delete;

  // Reads the whole document; false when it is refused, with `refusal` set.
  bool read(ByteSource& input, XmlRefusal* refusal);

 protected:
  GuardedXmlParser();
  virtual ~GuardedXmlParser();

  // An element begins at `depth` (0 for the root); `attributes` are
  // name-value pairs ended by a null name.
  virtual void start(std::string_view name, int depth, const char** attributes) = 0;
  // The element that began at `depth` ends.
  virtual void end(int depth) = 0;
  // Character data, while collect_text(true) holds.
  virtual void text(std::string_view) {}

  void collect_text(bool on);
  // Refuses the document here; the first refusal counts.
  void refuse(std::string_view reason);

  // The value of an attribute; null when the element has none of that name.
  static const char* attribute(const char** attributes, const char* name);
  // The value, or empty when the element has none.
  static const char* attribute_text(const char** attributes, const char* name);

 private:
  // expat's callbacks, which reach the members.
  friend struct GuardedXmlCallbacks;

  XML_Parser parser_;
  XmlRefusal refusal_;
  int depth_ = 0;
};

}  // namespace korvan
