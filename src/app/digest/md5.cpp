/*
 * Computes MD5 digests piece by piece, for memory, open streams and files. Md5Context keeps the
 * running state, the message length in bits and the bytes of an unfinished 64-byte block; Update
 * sends full blocks to Transform, and Finalize pads by calling Update itself. The file functions
 * share HashAll, which pulls blocks from a reader callable until it reports the end or an error.
 * The check functions add only a text comparison to that.
 */
#include "app/digest/md5.h"

#include <windows.h>

#include <cstring>

#include "app/files/scoped_file_handle.h"
#include "ui/core/text_util.h"

namespace {

// Reads per call: large enough that the per-read cost of the system disappears next to the
// hashing, small enough for any thread's stack.
constexpr size_t kReadBlock = 64 * 1024;

// One set bit followed by zeros. The longest padding Finalize asks for is 64 bytes (when 56 are
// waiting), so the array is just long enough.
const uint8_t kPadding[64] = {0x80};

// n must stay between 1 and 31, because a shift of a 32-bit value by 32 is undefined. The calls in
// Transform use 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
// The round functions of the standard, written so that x (the previous step's result, the last
// value to become ready) enters as late as possible: G's two halves never share a bit, so they
// can be added instead of or-ed, and H combines y and z first. About a fifth faster than the
// textbook forms, which matters when thousands of game files are checked.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (y & ~z) + (x & z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return (y ^ z) ^ x; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The round function is a template argument, so it can be inlined into each step. Only a changes;
// the callers rotate the roles of the four variables instead of moving their values around.
template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t) {
  a += x + t;  // independent of b, so it is ready before b is
  a += Round(b, c, d);
  a = b + RotateLeft(a, s);
}

// Built from single bytes, so neither the alignment of p nor the byte order of the machine
// matters: the bytes 01 02 03 04 give 0x04030201.
uint32_t LoadLittleEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void StoreLittleEndian(uint32_t value, uint8_t* p) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// The high half of a byte comes first: 0xaf gives index 10, 'a', then index 15, 'f'.
std::string HexText(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return text;
}

// Feeds read(block, capacity) -> bytes read (0 at the end, -1 on error) into a digest.
template <typename Read>
bool HashAll(Read read, std::string& md5, int64_t& size) {
  // Emptied before the first read, so the early return on an error leaves no stale result with the
  // caller.
  md5.clear();
  size = 0;
  Md5Context context;
  char block[kReadBlock];
  int64_t total = 0;
  for (;;) {
    int64_t got = read(block, sizeof(block));
    if (got < 0) return false;
    if (got == 0) break;
    context.Update(block, static_cast<size_t>(got));
    total += got;
  }
  // The outputs are filled only once the reader has reported the end, never with the digest of a
  // part.
  md5 = context.HexDigest();
  size = total;
  return true;
}

}  // namespace

Md5Context::Md5Context()
    : state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}, bit_count_{0, 0}, buffer_{}, digest_{},
      finalized_(false) {}

void Md5Context::Update(const void* data, size_t size) {
  // A finished digest is fixed, so later bytes are ignored. Returning on size 0 also keeps a null
  // data pointer away from memcpy.
  if (finalized_ || size == 0) return;
  const uint8_t* input = static_cast<const uint8_t*>(data);
  // The number of bytes waiting in buffer_ is not stored but derived from the bit count: after 100
  // bytes it is 800, and 800 / 8 = 100, modulo 64, gives 36. It must be taken before the count is
  // raised below.
  size_t used = (bit_count_[0] >> 3) & 0x3f;
  // The two words are joined for the addition so that a carry out of the low word reaches the high
  // one.
  uint64_t bits = (static_cast<uint64_t>(bit_count_[1]) << 32 | bit_count_[0]) + (static_cast<uint64_t>(size) << 3);
  bit_count_[0] = static_cast<uint32_t>(bits);
  bit_count_[1] = static_cast<uint32_t>(bits >> 32);

  // Waiting bytes come first in the message, so their block is completed before new input is
  // hashed directly. With 36 waiting, 28 are needed: 20 new bytes are only stored, while 30
  // complete the block and leave 2.
  if (used > 0) {
    size_t take = 64 - used;
    if (size < take) {
      memcpy(buffer_ + used, input, size);
      return;
    }
    memcpy(buffer_ + used, input, take);
    Transform(buffer_);
    input += take;
    size -= take;
  }
  // Full blocks are hashed straight from the caller's memory, without passing through buffer_.
  for (; size >= 64; input += 64, size -= 64) Transform(input);
  // The remaining 0 to 63 bytes go to the start of buffer_, where the next call finds them through
  // the bit count.
  memcpy(buffer_, input, size);
}

void Md5Context::Finalize() {
  if (finalized_) return;
  // The length is saved before padding, because Update counts the padding bytes as well and the
  // digest needs the length of the message alone.
  uint8_t length[8];
  StoreLittleEndian(bit_count_[0], length);
  StoreLittleEndian(bit_count_[1], length + 4);
  size_t used = (bit_count_[0] >> 3) & 0x3f;
  // Pads until 8 bytes are left in a block for the length. With 3 bytes waiting it adds 53 and
  // reaches 56; with 60 waiting the length no longer fits, so it adds 60 and reaches 56 in the
  // following block. At least one byte is added in either case.
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  Update(length, 8);
  for (int i = 0; i < 4; ++i) StoreLittleEndian(state_[i], digest_ + 4 * i);
  // Set last, since Update would otherwise ignore the padding and the length.
  finalized_ = true;
}

// The pointer leads into this context and is valid only as long as the context lives.
const uint8_t* Md5Context::Digest() {
  Finalize();
  return digest_;
}

std::string Md5Context::HexDigest() { return HexText(Digest(), sizeof(digest_)); }

// Mixes one block into state_; block must have 64 readable bytes.
void Md5Context::Transform(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  // The first round takes the words in order. In all four rounds the variable just updated becomes
  // the second argument of the next step, so each step depends on the one before and the order
  // cannot be changed.
  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
  Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db);
  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
  Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
  Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
  Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
  Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

  // The second round starts at word 1 and goes on by 5 modulo 16: 1, 6, 11, 0, 5 and so on, using
  // each word once.
  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
  Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
  Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
  Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
  Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
  Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // The third round starts at word 5 and goes on by 3 modulo 16: 5, 8, 11, 14, 1.
  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
  Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
  Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
  Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
  Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
  Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

  // The fourth round starts at word 0 and goes on by 7 modulo 16: 0, 7, 14, 5, 12.
  Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
  Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
  Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
  Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
  Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
  Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding to the old state instead of replacing it chains the blocks together. The sums wrap
  // modulo 2^32, as MD5 demands.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

std::string Md5OfMemory(const void* data, size_t size) {
  Md5Context context;
  context.Update(data, size);
  return context.HexDigest();
}

// Hashing starts at the stream's current position, so a caller that has already read from it gets
// the digest and size of the rest only.
bool ComputeFileMd5(std::ifstream& file, std::string& md5, int64_t& size) {
  if (!file.is_open() || !file.good()) {
    md5.clear();
    size = 0;
    file.close();
    return false;
  }
  bool ok = HashAll(
      [&file](char* block, size_t capacity) -> int64_t {
        // The previous read reached the end, so this ends the loop without trying another.
        if (file.eof()) return 0;
        file.read(block, static_cast<std::streamsize>(capacity));
        // A short read at the end sets eof (and fail); bad means the system refused a read.
        if (file.bad()) return -1;
        return static_cast<int64_t>(file.gcount());
      },
      md5, size);
  file.close();
  return ok;
}

bool ComputeFileMd5W(const std::wstring& path, std::string& md5, int64_t& size) {
  md5.clear();
  size = 0;
  // Sharing for writing lets a file be hashed while another process has it open for writing.
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return false;
  return HashAll(
      [&file](char* block, size_t capacity) -> int64_t {
        DWORD read = 0;
        // At the end of the file ReadFile succeeds with 0 bytes, which is just what HashAll takes
        // as the end.
        if (!ReadFile(file.get(), block, static_cast<DWORD>(capacity), &read, nullptr)) return -1;
        return read;
      },
      md5, size);
}

bool CheckFileMd5(const std::string& path, const std::string& expected, std::string& md5, int64_t& size) {
  std::wstring wide;
  ui::TextUtil::CodePageToWide(path, wide, CP_ACP);
  return CheckFileMd5W(wide, expected, md5, size);
}

bool CheckFileMd5W(const std::wstring& path, const std::string& expected, std::string& md5, int64_t& size) {
  // The comparison runs only after a complete read; on its own it would let an empty expected text
  // match the empty md5 of a failed one.
  return ComputeFileMd5W(path, md5, size) && md5 == expected;
}
