// The reference for the markup bench, built for the host by run.sh: parses the same skin file
// many times with Debian's libexpat (stream parse, every attribute handed to a handler) and
// libxml2 (a document tree, then freed), and prints the median time of one parse; also the cost
// of fresh memory the size of the file's UTF-16 copy.
// Usage: reference_parse <file> <rounds>. Prints "<name> <microseconds>" lines.
#include <expat.h>
#include <libxml/parser.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Median(int rounds, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Counts {
  size_t elements = 0;
  size_t attributes = 0;
};

void OnStart(void* data, const XML_Char*, const XML_Char** attributes) {
  Counts* counts = static_cast<Counts*>(data);
  ++counts->elements;
  for (const XML_Char** a = attributes; *a; a += 2) counts->attributes += a[1][0] != 0;
}

bool ParseWithExpat(const std::string& bytes, Counts& counts) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &counts);
  XML_SetStartElementHandler(parser, OnStart);
  const bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

bool ParseWithLibxml2(const std::string& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "skin.xml", nullptr, XML_PARSE_NONET);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: reference_parse <file> <rounds>\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string bytes = content.str();
  const int rounds = atoi(argv[2]);

  Counts counts;
  if (!ParseWithExpat(bytes, counts) || !ParseWithLibxml2(bytes)) {
    fprintf(stderr, "the reference parsers refuse the file\n");
    return 1;
  }
  printf("elements %zu\n", counts.elements);
  printf("attributes %zu\n", counts.attributes);
  printf("expat %.1f\n", Median(rounds, [&] {
           Counts seen;
           ParseWithExpat(bytes, seen);
         }));
  printf("libxml2 %.1f\n", Median(rounds, [&] { ParseWithLibxml2(bytes); }));
  // What fresh memory for a UTF-16 copy of the file costs on this machine: mapped, touched,
  // unmapped (page faults are dear in some virtual machines).
  const size_t size = bytes.size() * 2;
  printf("fresh_pages %.1f\n", Median(rounds, [&] {
           void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
           if (pages == MAP_FAILED) return;
           memset(pages, 1, size);
           munmap(pages, size);
         }));
  xmlCleanupParser();
  return 0;
}
