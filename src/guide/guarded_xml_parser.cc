/*
 * Feeds a byte source to expat chunk by chunk and passes the elements on to the virtual methods of
 * a subclass. read() drives the loop; expat calls back into GuardedXmlCallbacks, which keeps the
 * depth and applies the limits. Any refusal, whether from a callback, from a subclass or from
 * expat itself, ends the parse and comes back from read() as one reason with its place. An object
 * serves one document, since neither the expat parser nor the depth and refusal are reset.
 */
#include "guide/guarded_xml_parser.h"

#include <expat.h>

#include <cstring>

#include "common/ascii.h"
#include "common/code_page.h"

namespace korvan {
namespace {

constexpr int kReadChunk = 64 * 1024;

// The bytes 0xA4..0xBE where ISO-8859-15 differs from ISO-8859-1.
struct Latin9Difference {
  unsigned char byte;
  char16_t code;
};
constexpr Latin9Difference kLatin9Differences[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161},
                                                   {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
                                                   {0xBD, 0x0153}, {0xBE, 0x0178}};

// The two single-byte encodings that expat does not know by itself.
int XMLCALL single_byte_encoding(void*, const XML_Char* name, XML_Encoding* info) {
  const bool windows1252 = equal_ignoring_ascii_case(name, "windows-1252");
  const bool latin9 = equal_ignoring_ascii_case(name, "iso-8859-15");
  // An error status makes expat stop with XML_ERROR_UNKNOWN_ENCODING, which reason_of() turns into
  // kXmlUnknownEncoding.
  if (!windows1252 && !latin9) return XML_STATUS_ERROR;
  // Both encodings start from ISO-8859-1, where byte and code point are equal; only the
  // differences are then overwritten, such as 0xA4 becoming U+20AC in ISO-8859-15.
  for (int b = 0; b < 256; ++b) info->map[b] = b;
  if (windows1252) {
    // A byte that the code page leaves unused is no character.
    for (int i = 0; i < 32; ++i) info->map[0x80 + i] = kWindows1252High[i] != 0 ? kWindows1252High[i] : -1;
  } else {
    for (const Latin9Difference& d : kLatin9Differences) info->map[d.byte] = d.code;
  }
  info->data = nullptr;
  // No converter is needed, because the map holds no multi-byte lead bytes.
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

std::string_view reason_of(XML_Error code, bool at_end) {
  switch (code) {
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      // These errors mean a cut-off file only once the input has ended. An empty input therefore
      // counts as truncated too, by way of XML_ERROR_NO_ELEMENTS.
      if (at_end) return kXmlTruncated;
      break;
    case XML_ERROR_INVALID_TOKEN:
    case XML_ERROR_BAD_CHAR_REF:
    case XML_ERROR_INCORRECT_ENCODING:
      return kXmlBadCharacter;
    case XML_ERROR_UNKNOWN_ENCODING:
      return kXmlUnknownEncoding;
    default:
      break;
  }
  if (code == XML_ERROR_PARTIAL_CHAR) return kXmlBadCharacter;
  return kXmlNotWellFormed;
}

}  // namespace

// Static functions, because expat takes plain C function pointers; `self` is the pointer given to
// XML_SetUserData.
struct GuardedXmlCallbacks {
  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
    GuardedXmlParser& p = *static_cast<GuardedXmlParser*>(self);
    // Raised before the check, so that on_end() lowers it to the element's own depth. The root has
    // depth 0, depth 63 is the 64th level and still passes, and depth 64 is refused.
    const int depth = p.depth_++;
    if (depth >= kMaxXmlDepth) {
      p.refuse(kXmlTooDeep);
      return;
    }
    p.start(name, depth, attributes);
  }
  static void XMLCALL on_end(void* self, const XML_Char*) {
    GuardedXmlParser& p = *static_cast<GuardedXmlParser*>(self);
    p.end(--p.depth_);
  }
  static void XMLCALL on_text(void* self, const XML_Char* text, int length) {
    static_cast<GuardedXmlParser*>(self)->text(std::string_view(text, static_cast<std::size_t>(length)));
  }
  static void XMLCALL on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                 int has_internal_subset) {
    // An external DTD is never read.
    if (has_internal_subset) static_cast<GuardedXmlParser*>(self)->refuse(kXmlInternalSubset);
  }
};

GuardedXmlParser::GuardedXmlParser() : parser_(XML_ParserCreate(nullptr)) {
  // A constructor has no result to fail with, so read() reports the null parser.
  if (parser_ == nullptr) return;
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &GuardedXmlCallbacks::on_start, &GuardedXmlCallbacks::on_end);
  XML_SetStartDoctypeDeclHandler(parser_, &GuardedXmlCallbacks::on_doctype);
  XML_SetUnknownEncodingHandler(parser_, &single_byte_encoding, nullptr);
}

GuardedXmlParser::~GuardedXmlParser() {
  if (parser_ != nullptr) XML_ParserFree(parser_);
}

// Off until a subclass asks for it. Expat may deliver one run of text in several pieces, so text()
// has to append.
void GuardedXmlParser::collect_text(bool on) {
  XML_SetCharacterDataHandler(parser_, on ? &GuardedXmlCallbacks::on_text : nullptr);
}

// The view is kept, so `reason` must outlive the read, as the constants do. It must not be empty,
// since an empty reason stands for "not refused yet".
void GuardedXmlParser::refuse(std::string_view reason) {
  if (refusal_.reason.empty()) {
    // Expat counts lines from 1 but columns from 0, hence the + 1 on the column alone.
    refusal_ = XmlRefusal{XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1, reason};
  }
  // XML_FALSE makes the stop final, and XML_ParseBuffer then returns an error to read().
  XML_StopParser(parser_, XML_FALSE);
}

// The array alternates names and values, hence steps of two. Expat owns the strings, which last
// only for the start callback.
const char* GuardedXmlParser::attribute(const char** attributes, const char* name) {
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  }
  return nullptr;
}

const char* GuardedXmlParser::attribute_text(const char** attributes, const char* name) {
  const char* value = attribute(attributes, name);
  return value == nullptr ? "" : value;
}

bool GuardedXmlParser::read(ByteSource& input, XmlRefusal* refusal) {
  if (parser_ == nullptr) {
    *refusal = XmlRefusal{0, 0, kXmlNotWellFormed};
    return false;
  }
  for (;;) {
    // The buffer belongs to expat, which saves a copy; it is fetched anew for each chunk.
    void* buffer = XML_GetBuffer(parser_, kReadChunk);
    if (buffer == nullptr) {
      *refusal = XmlRefusal{0, 0, kXmlNotWellFormed};
      return false;
    }
    const std::size_t n = input.read(static_cast<char*>(buffer), kReadChunk);
    // Tested before the byte count is judged, so a failed read that gives 0 bytes is not taken for
    // the end.
    if (input.failed()) {
      *refusal = XmlRefusal{0, 0, kXmlBrokenPacking};
      return false;
    }
    const bool at_end = n == 0;
    // The end is announced by a last call with 0 bytes; only then does expat report elements left
    // open.
    if (XML_ParseBuffer(parser_, static_cast<int>(n), at_end) != XML_STATUS_OK) {
      // After refuse() expat reports merely an aborted parse, so the stored reason and place take
      // precedence.
      if (refusal_.reason.empty()) {
        refusal_ = XmlRefusal{XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1,
                              reason_of(XML_GetErrorCode(parser_), at_end)};
      }
      *refusal = refusal_;
      return false;
    }
    if (at_end) return true;
  }
}

}  // namespace korvan
