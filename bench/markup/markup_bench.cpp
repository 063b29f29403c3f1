// Parses a skin file many times with the launcher's markup parser and prints the time of one
// parse: from the UTF-8 bytes (conversion and parse, the way skin files load), and the same
// followed by a walk over every element and attribute (what the builder then reads).
// Usage: bench_markup.exe <file> <rounds>. Prints "<name> <microseconds>" lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ui/core/markup/markup_parser.h"

namespace {

double Microseconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

bool ReadFile(const wchar_t* path, std::string& bytes) {
  FILE* file = _wfopen(path, L"rb");
  if (!file) return false;
  char chunk[65536];
  size_t read = 0;
  while ((read = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, read);
  fclose(file);
  return true;
}

// Elements and attributes below and beside node; reads every attribute value.
size_t Walk(ui::MarkupNode node, size_t& attributes) {
  size_t elements = 0;
  for (; node.IsValid(); node = node.GetSibling()) {
    ++elements;
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) attributes += node.GetAttributeValue(i)[0] != 0;
    elements += Walk(node.GetChild(), attributes);
  }
  return elements;
}

// The median of rounds runs.
double Median(int rounds, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const double start = Microseconds();
    run();
    times.push_back(Microseconds() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bench_markup.exe <file> <rounds>\n");
    return 2;
  }
  std::string bytes;
  if (!ReadFile(argv[1], bytes)) {
    fprintf(stderr, "cannot read the file\n");
    return 1;
  }
  const int rounds = _wtoi(argv[2]);
  ui::MarkupParser parser;
  if (!parser.LoadFromUtf8(bytes.data(), bytes.size())) {
    fwprintf(stderr, L"parse failed: %ls at %ls\n", parser.GetErrorText(), parser.GetErrorLocation());
    return 1;
  }
  size_t attributes = 0;
  printf("elements %zu\n", Walk(parser.GetRoot(), attributes));
  printf("attributes %zu\n", attributes);

  const double parse = Median(rounds, [&] { parser.LoadFromUtf8(bytes.data(), bytes.size()); });
  const double parse_walk = Median(rounds, [&] {
    parser.LoadFromUtf8(bytes.data(), bytes.size());
    size_t seen = 0;
    Walk(parser.GetRoot(), seen);
  });
  printf("parse %.1f\n", parse);
  printf("parse_walk %.1f\n", parse_walk);
  return 0;
}
