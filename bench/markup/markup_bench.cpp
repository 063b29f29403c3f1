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
#include <memory>
#include <string>
#include <vector>

#include "../support/bench_clock.h"
#include "ui/core/box/box.h"
#include "ui/core/markup/control_factory.h"
#include "ui/core/markup/markup_builder.h"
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

// Stand-ins for the control types of the skin that are not built yet, so that every element
// becomes a control.
void RegisterStandIns() {
  for (const wchar_t* name : {L"Label", L"Button", L"Option", L"CheckBox"}) {
    ui::ControlFactory::Register(name, [] { return new ui::Control(); });
  }
  ui::ControlFactory::Register(L"TabBox", [] { return static_cast<ui::Control*>(new ui::Box()); });
}

std::wstring WidePath(const char* path) {
  std::wstring wide;
  for (const char* c = path; *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return wide;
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
  RegisterStandIns();
  ui::MarkupBuilder builder;
  const std::wstring path = WidePath(argv[1]);
  if (!builder.Load(path)) return 1;
  size_t built = 0;
  const double build = Median(rounds, [&] {
    std::unique_ptr<ui::Box> root(new ui::Box());
    builder.Build(nullptr, nullptr, root.get(), nullptr);
    built = builder.notes().size();
  });
  if (built != 0) fprintf(stderr, "the build left notes: %ls\n", builder.notes()[0].ToString().c_str());
  const double load_build = Median(rounds, [&] {
    std::unique_ptr<ui::Box> root(new ui::Box());
    builder.Create(path, nullptr, nullptr, root.get(), nullptr);
  });
  printf("parse %.1f\n", parse);
  printf("parse_fresh %.1f\n", parse_fresh);
  printf("parse_walk %.1f\n", parse_walk);
  printf("build %.1f\n", build);
  printf("load_build %.1f\n", load_build);
  return 0;
}
