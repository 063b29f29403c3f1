#include "ui/core/markup/markup_parser.h"

#include <windows.h>

#include <shlwapi.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>
#include <utility>

#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_chars.h"
#include "ui/core/text_bounds.h"

namespace ui {
namespace {

constexpr uint32_t kFirstCapacity = 500;

bool IsNameChar(wchar_t c) {
  if (c < 0x80) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L':';
  }
  return iswalnum(c) != 0;
}

void SkipWhitespace(wchar_t*& pos) {
  while (IsMarkupWhitespace(*pos)) ++pos;
}

void SkipName(wchar_t*& pos) {
  while (IsNameChar(*pos)) ++pos;
}

// Moves past the first occurrence of the mark, or to the end of the text.
void SkipPast(wchar_t*& pos, const wchar_t* mark) {
  const size_t length = wcslen(mark);
  while (*pos && wcsncmp(pos, mark, length) != 0) ++pos;
  if (*pos) pos += length;
}

bool StartsWith(const wchar_t* pos, const wchar_t* text) { return wcsncmp(pos, text, wcslen(text)) == 0; }

// Positioned on the "!" after a "<": moves past a comment, a CDATA section or a declaration (a
// document type with its internal subset, whose brackets nest and whose quoted strings, comments
// and instructions may hold any of ">", "[" and "]"), or to the end of the text. Nothing a
// declaration says is used: its entities are never defined, so never expanded.
void SkipMarkupDeclaration(wchar_t*& pos) {
  if (StartsWith(pos, L"!--")) {
    pos += 3;
    return SkipPast(pos, L"-->");
  }
  if (StartsWith(pos, L"![CDATA[")) return SkipPast(pos, L"]]>");
  int depth = 0;
  for (++pos; *pos; ++pos) {
    if (*pos == L'"' || *pos == L'\'') {
      const wchar_t quote = *pos++;
      while (*pos && *pos != quote) ++pos;
      if (!*pos) return;
    } else if (depth > 0 && StartsWith(pos, L"<!--")) {
      pos += 4;
      SkipPast(pos, L"-->");
      --pos;  // the loop steps past the comment's last unit
    } else if (depth > 0 && StartsWith(pos, L"<?")) {
      SkipPast(pos, L"?>");
      --pos;
    } else if (*pos == L'[') {
      ++depth;
    } else if (*pos == L']') {
      if (depth > 0) --depth;
    } else if (*pos == L'>' && depth == 0) {
      ++pos;
      return;
    }
  }
}

struct Entity {
  const wchar_t* name;  // after the "&", with the ";"
  size_t length;
  wchar_t character;
};

constexpr Entity kEntities[] = {
    {L"amp;", 4, L'&'}, {L"apos;", 5, L'\''}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'"'},
};

// Copies at most size - 1 code units up to the terminator, and terminates.
void CopyLimited(wchar_t* out, size_t size, const wchar_t* text) {
  size_t i = 0;
  for (; text && text[i] && i + 1 < size; ++i) out[i] = text[i];
  out[i] = 0;
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

MarkupParser::MarkupParser() = default;
MarkupParser::~MarkupParser() = default;

bool MarkupParser::LoadFromText(const wchar_t* text) {
  if (text && text_ && text >= text_.get() && text < text_.get() + text_capacity_) {
    // A piece of the document held (a name or a value): the buffer is about to be reused.
    const std::wstring copy(text);
    return LoadFromText(copy.c_str());
  }
  Discard();
  if (!text) text = L"";
  const size_t length = wcslen(text);
  if (length >= UINT32_MAX) return Fail(L"Document too large", nullptr);
  wchar_t* buffer = TextBuffer(length);
  if (!buffer) return Fail(L"Out of memory", nullptr);
  memcpy(buffer, text, (length + 1) * sizeof(wchar_t));
  return Parse();
}

bool MarkupParser::LoadFromFile(const std::wstring& path) {
  Discard();
  const std::wstring full = PathIsRelativeW(path.c_str()) ? GlobalResources::GetResourcePath() + path : path;
  ScopedHandle file(CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return Fail(L"Error opening file", nullptr);
  }
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.get(), &size)) return Fail(L"Could not read file", nullptr);
  if (size.QuadPart == 0) return Fail(L"File is empty", nullptr);
  if (size.QuadPart > static_cast<LONGLONG>(kMaxFileSize)) return Fail(L"File too large", nullptr);
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
      read != bytes.size()) {
    return Fail(L"Could not read file", nullptr);
  }
  return LoadFromUtf8(bytes.data(), bytes.size());
}

bool MarkupParser::LoadFromUtf8(const char* bytes, size_t size) {
  Discard();
  if (!bytes) size = 0;
  if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
    bytes += 3;
    size -= 3;
  }
  // A skin file is at most a few MiB; offsets are 32 bits.
  if (size >= static_cast<size_t>(INT_MAX)) return Fail(L"Document too large", nullptr);
  // UTF-8 never needs more UTF-16 code units than it has bytes.
  wchar_t* text = TextBuffer(size);
  if (!text) return Fail(L"Out of memory", nullptr);
  int length = 0;
  if (size > 0) {
    length = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(size), text, static_cast<int>(size));
  }
  if (length < 0) length = 0;
  text[length] = 0;
  return Parse();
}

MarkupNode MarkupParser::GetRoot() const { return elements_.size() > 1 ? MarkupNode(this, 1) : MarkupNode(); }

wchar_t* MarkupParser::TextBuffer(size_t length) {
  if (!text_ || text_capacity_ < length + 1) {
    text_.reset();  // before the next one, so the two are never held at once
    text_.reset(new (std::nothrow) wchar_t[length + 1]);
    text_capacity_ = text_ ? length + 1 : 0;
  }
  return text_.get();
}

bool MarkupParser::Parse() {
  ++generation_;
  error_text_[0] = 0;
  error_location_[0] = 0;
  if (elements_.capacity() == 0) elements_.reserve(kFirstCapacity);
  elements_.push_back(Element{});
  wchar_t* pos = text_.get();
  if (ParseElement(pos, 0, 0) && (*pos == 0 || EndsAtStrayClosingTag(pos))) return true;
  Discard();
  return false;
}

bool MarkupParser::EndsAtStrayClosingTag(const wchar_t* pos) {
  // No element at the top level opened it. After the document element, skins made for earlier
  // launchers may carry one (a closing tag written twice): the document ends there, unread
  // beyond, as it did for them. Before any element there is no document to end.
  return elements_.size() > 1 || Fail(L"Unmatched closing tag", pos);
}

bool MarkupParser::ParseElement(wchar_t*& pos, uint32_t parent, int depth) {
  if (depth >= kMaxDepth) return Fail(L"Elements nested too deeply", pos);
  uint32_t previous = 0;
  for (;;) {
    SkipWhitespace(pos);
    // The document may end without its closing tag.
    if (*pos == 0) return parent <= 1 ? true : Fail(L"Expected start tag", pos);
    if (*pos != L'<') return Fail(L"Expected start tag", pos);
    if (pos[1] == L'/') return true;  // the caller's closing tag
    *pos++ = 0;
    SkipWhitespace(pos);
    if (*pos == L'!') {
      SkipMarkupDeclaration(pos);
      continue;
    }
    if (*pos == L'?') {
      SkipPast(pos, L"?>");
      continue;
    }

    const uint32_t index = AddElement(Offset(pos), parent);
    if (previous != 0) {
      elements_[previous].next_sibling = index;
    } else if (parent != 0) {
      elements_[parent].first_child = index;
    }
    const wchar_t* name = pos;
    SkipName(pos);
    wchar_t* name_end = pos;
    const size_t name_length = static_cast<size_t>(name_end - name);
    if (*pos == 0) return Fail(L"Error parsing element name", pos);
    if (!ParseAttributes(pos)) return false;
    SkipWhitespace(pos);

    if (pos[0] == L'/' && pos[1] == L'>') {
      elements_[index].data = Offset(pos);
      *pos = 0;
      pos += 2;
    } else {
      if (*pos != L'>') return Fail(L"Expected start-tag closing", pos);
      ++pos;
      elements_[index].data = Offset(pos);
      wchar_t* write = pos;
      ParseData(pos, write, L'<');
      if (*pos == 0) {
        if (parent > 1) return Fail(L"Expected end-tag start", pos);
        ends_unclosed_ = true;
        *write = 0;
      } else {
        if (pos[1] != L'/' && !ParseElement(pos, index, depth + 1)) return false;
        // The children end at this element's closing tag, or at the end of a document whose
        // element this is. The text ends before the first child's "<", already a terminator.
        const bool closing = *pos != 0;
        if (!closing) ends_unclosed_ = true;
        *write = 0;
        if (closing) {
          *pos = 0;
          pos += 2;
          SkipWhitespace(pos);
          if (wcsncmp(pos, name, name_length) != 0) return Fail(L"Unmatched closing tag", pos);
          pos += name_length;
          SkipWhitespace(pos);
          if (*pos != L'>') return Fail(L"Unmatched closing tag", pos);
          ++pos;
        }
      }
    }
    *name_end = 0;
    previous = index;
  }
}

bool MarkupParser::ParseAttributes(wchar_t*& pos) {
  if (*pos == L'>' || *pos == L'/') return true;
  *pos++ = 0;  // ends the element name
  SkipWhitespace(pos);
  for (;;) {
    if (*pos == 0 || *pos == L'/' || *pos == L'>') return true;
    wchar_t* name_end = pos;
    SkipName(name_end);
    pos = name_end;
    SkipWhitespace(pos);
    if (*pos != L'=') return Fail(L"Error while parsing attributes", pos);
    *pos++ = L' ';
    *name_end = 0;
    SkipWhitespace(pos);
    if (*pos != L'"') return Fail(L"Expected attribute value", pos);
    wchar_t* value = ++pos;
    wchar_t* write = value;
    ParseData(pos, write, L'"');
    if (*pos == 0) return Fail(L"Error while parsing attribute string", pos);
    BoundValue(value, write);
    *write = 0;
    if (pos != write) *pos = L' ';
    ++pos;
    SkipWhitespace(pos);
  }
}

void MarkupParser::ParseData(wchar_t*& pos, wchar_t*& write, wchar_t end) {
  while (*pos != 0 && *pos != end) {
    if (*pos == L'&') {
      const Entity* found = nullptr;
      for (const Entity& entity : kEntities) {
        if (wcsncmp(pos + 1, entity.name, entity.length) == 0) {
          found = &entity;
          break;
        }
      }
      if (found) {
        *write++ = found->character;
        pos += found->length + 1;
        continue;
      }
    }
    *write++ = *pos++;
  }
  // What the decoding left behind stays harmless for later scans.
  for (wchar_t* blank = write + 1; blank < pos; ++blank) *blank = L' ';
}

void MarkupParser::BoundValue(wchar_t* value, wchar_t*& write) {
  const size_t length = static_cast<size_t>(write - value);
  const size_t kept = BoundedTextLength(value, length);
  if (kept == length) return;
  // What is cut goes the way of what decoding left behind.
  for (wchar_t* blank = value + kept + 1; blank <= write; ++blank) *blank = L' ';
  write = value + kept;
}

uint32_t MarkupParser::AddElement(uint32_t name, uint32_t parent) {
  if (elements_.size() == elements_.capacity())
    elements_.reserve(elements_.capacity() + elements_.capacity() / 2 + kFirstCapacity);
  elements_.push_back(Element{name, 0, 0, parent, 0});
  return static_cast<uint32_t>(elements_.size() - 1);
}

bool MarkupParser::Fail(const wchar_t* message, const wchar_t* location) {
  CopyLimited(error_text_, sizeof(error_text_) / sizeof(error_text_[0]), message);
  CopyLimited(error_location_, sizeof(error_location_) / sizeof(error_location_[0]), location);
  return false;
}

void MarkupParser::Discard() {
  ++generation_;
  elements_.clear();
  ends_unclosed_ = false;
}

}  // namespace ui
