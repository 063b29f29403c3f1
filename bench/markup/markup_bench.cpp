// Parses a skin file many times with the launcher's markup parser and prints the time of one
// parse: from the UTF-8 bytes (conversion and parse, the way skin files load) with one parser
// (it keeps its text buffer), the same followed by a walk over every element and attribute (what
// the builder then reads), and with a new parser each time.
// Usage: bench_markup.exe <file> <rounds>. Prints "<name> <microseconds>" lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../support/bench_clock.h"
#include "ui/core/markup/markup_parser.h"

namespace {

double Microseconds() { return bench_support::Seconds() * 1e6; }

bool ReadFile(const char* path, std::string& bytes) {
  FILE* file = fopen(path, "rb");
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

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bench_markup.exe <file> <rounds>\n");
    return 2;
  }
  std::string bytes;
  if (!ReadFile(argv[1], bytes)) {
    fprintf(stderr, "cannot read the file\n");
    return 1;
  }
  const int rounds = atoi(argv[2]);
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
  // A new parser each time pays for fresh memory for the UTF-16 text (page faults), which
  // reference_parse measures natively as fresh_pages.
  const double parse_fresh = Median(rounds, [&] {
    ui::MarkupParser fresh;
    fresh.LoadFromUtf8(bytes.data(), bytes.size());
  });
  printf("parse %.1f\n", parse);
  printf("parse_fresh %.1f\n", parse_fresh);
  printf("parse_walk %.1f\n", parse_walk);
  return 0;
}
