#include "printready/deflate_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace printready {
namespace {

constexpr int kLitLenCodes = 286;  // 0-255 literals, 256 end of block, 257-285 lengths
constexpr int kDistCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kMaxBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

// Length symbols 257..285: the shortest length of each and its extra bits. 284 stops at 257;
// 258 has a symbol of its own, 285.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kCodeLengthExtra[kCodeLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr int kCodeLengthOrder[kCodeLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};

// For each match length 3..258: its symbol (less 257).
struct LengthSymbols {
    std::array<std::uint8_t, 259> of{};
    LengthSymbols() {
        for (int code = 0; code < 28; ++code) {
            for (int k = 0; k < (1 << kLengthExtra[code]) && kLengthBase[code] + k <= 257; ++k) {
                of[kLengthBase[code] + k] = static_cast<std::uint8_t>(code);
            }
        }
        of[258] = 28;
    }
};
const LengthSymbols kLengthSymbols;

// Visits data[begin, end) as literals and runs: a byte equal to the one before it three or more
// times over becomes a run (a match at distance 1) of up to 258.
template <typename Literal, typename Run>
void Parse(const std::uint8_t* data, std::size_t begin, std::size_t end, Literal literal, Run run) {
    std::size_t i = begin;
    while (i < end) {
        if (i > 0 && data[i] == data[i - 1]) {
            const std::uint8_t previous = data[i - 1];
            const std::size_t limit = std::min<std::size_t>(258, end - i);
            std::size_t n = 1;
            while (n < limit && data[i + n] == previous) {
                ++n;
            }
            if (n >= 3) {
                run(static_cast<int>(n));
                i += n;
                continue;
            }
        }
        literal(data[i]);
        ++i;
    }
}

// Packs bits from the lowest up. The caller's buffer holds the bound, so no write checks room.
class BitWriter {
  public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        buffer_ |= static_cast<std::uint64_t>(bits) << used_;
        used_ += count;
        if (used_ >= 32) {
            for (int i = 0; i < 4; ++i) {
                out_[at_ + i] = static_cast<std::uint8_t>(buffer_ >> (8 * i));
            }
            at_ += 4;
            buffer_ >>= 32;
            used_ -= 32;
        }
    }
    // Pads to a whole byte with zero bits and writes out what is pending.
    void AlignToByte() {
        for (; used_ > 0; used_ -= std::min(used_, 8)) {
            out_[at_++] = static_cast<std::uint8_t>(buffer_);
            buffer_ >>= 8;
        }
        buffer_ = 0;
    }
    // Bytes as they are, after AlignToByte.
    void Append(const std::uint8_t* data, std::size_t size) {
        if (size > 0) {  // an empty band may come with no data pointer at all
            std::memcpy(out_ + at_, data, size);
            at_ += size;
        }
    }
    std::size_t Written() const { return at_; }

  private:
    std::uint8_t* out_;
    std::size_t at_ = 0;
    std::uint64_t buffer_ = 0;
    int used_ = 0;
};

// Code lengths of at most `maxBits` for `count` symbols of the given frequencies (0: unused).
// At least two symbols get a code, so that every code is complete, as zlib also ensures.
void BuildLengths(const std::uint32_t* freq, int count, int maxBits, std::uint8_t* lengths) {
    std::vector<std::pair<std::uint32_t, int>> used;  // weight, symbol; lightest first
    for (int s = 0; s < count; ++s) {
        lengths[s] = 0;
        if (freq[s] != 0) {
            used.emplace_back(freq[s], s);
        }
    }
    for (int s = 0; used.size() < 2; ++s) {
        if (freq[s] == 0) {
            used.emplace_back(1, s);
        }
    }
    std::sort(used.begin(), used.end());
    const int n = static_cast<int>(used.size());
    // Moffat and Katajainen's in-place calculation of minimum-redundancy code lengths.
    std::vector<std::uint32_t> a(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        a[i] = used[i].first;
    }
    int root = 0, leaf = 2;
    a[0] += a[1];
    for (int next = 1; next < n - 1; ++next) {
        if (leaf >= n || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= n || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    a[n - 2] = 0;
    for (int next = n - 3; next >= 0; --next) {
        a[next] = a[a[next]] + 1;
    }
    int available = 1, inner = 0, depth = 0, next = n - 1;
    root = n - 2;
    while (available > 0) {
        for (; root >= 0 && static_cast<int>(a[root]) == depth; --root) {
            ++inner;
        }
        for (; available > inner; --available) {
            a[next--] = static_cast<std::uint32_t>(depth);
        }
        available = 2 * inner;
        ++depth;
        inner = 0;
    }
    // a[i] is the length of the i-th lightest symbol. Lengths over the limit are cut to it and
    // shorter codes lengthened until the code is complete again (the Kraft sum is 1).
    std::array<int, 64> perLength{};
    for (int i = 0; i < n; ++i) {
        ++perLength[std::min<std::uint32_t>(a[i], 63)];
    }
    for (int l = maxBits + 1; l < 64; ++l) {
        perLength[maxBits] += perLength[l];
    }
    std::uint32_t kraft = 0;
    for (int l = 1; l <= maxBits; ++l) {
        kraft += static_cast<std::uint32_t>(perLength[l]) << (maxBits - l);
    }
    for (; kraft > (1u << maxBits); --kraft) {
        --perLength[maxBits];
        for (int l = maxBits - 1; l > 0; --l) {
            if (perLength[l] != 0) {
                --perLength[l];
                perLength[l + 1] += 2;
                break;
            }
        }
    }
    // The lightest symbols take the longest codes.
    int i = 0;
    for (int l = maxBits; l > 0; --l) {
        for (int k = 0; k < perLength[l]; ++k) {
            lengths[used[i++].second] = static_cast<std::uint8_t>(l);
        }
    }
}

// The canonical codes for the lengths, bit-reversed: deflate sends a Huffman code from its first
// bit while the stream is packed from the lowest bit up.
void BuildCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    int perLength[kMaxBits + 1] = {};
    for (int s = 0; s < count; ++s) {
        ++perLength[lengths[s]];
    }
    perLength[0] = 0;
    int next[kMaxBits + 1] = {};
    for (int l = 1, code = 0; l <= kMaxBits; ++l) {
        code = (code + perLength[l - 1]) << 1;
        next[l] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int length = lengths[s];
        const int code = length == 0 ? 0 : next[length]++;
        int reversed = 0;
        for (int b = 0; b < length; ++b) {
            reversed = (reversed << 1) | ((code >> b) & 1);
        }
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

void WriteStored(const std::uint8_t* data, std::size_t size, bool final, BitWriter& bits) {
    do {
        const std::size_t n = std::min<std::size_t>(size, 65535);
        size -= n;
        bits.Put(final && size == 0 ? 1 : 0, 3);  // BFINAL, BTYPE 00
        bits.AlignToByte();
        const std::uint8_t head[4] = {
            static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
        bits.Append(head, 4);
        bits.Append(data, n);
        data += n;
    } while (size > 0);
}

// A block's Huffman codes and how their lengths are sent.
struct BlockCodes {
    std::uint32_t litFreq[kLitLenCodes] = {};
    std::uint32_t distFreq[kDistCodes] = {};
    std::uint8_t lengths[kLitLenCodes + kDistCodes] = {};  // literal/length, then distance
    int hlit = kLitLenCodes;
    int hdist = kDistCodes;
    std::uint32_t clFreq[kCodeLengthCodes] = {};
    std::uint8_t clLengths[kCodeLengthCodes] = {};
    int hclen = kCodeLengthCodes;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> clSymbols;  // symbol, extra bits' value

    std::uint8_t* LitLengths() { return lengths; }
    std::uint8_t* DistLengths() { return lengths + kLitLenCodes; }

    void Build() {
        litFreq[256] = 1;  // end of block
        BuildLengths(litFreq, kLitLenCodes, kMaxBits, LitLengths());
        BuildLengths(distFreq, kDistCodes, kMaxBits, DistLengths());
        while (hlit > 257 && LitLengths()[hlit - 1] == 0) {
            --hlit;
        }
        while (hdist > 1 && DistLengths()[hdist - 1] == 0) {
            --hdist;
        }
        // Both sets of lengths as one sequence, runs coded with 16 (repeat the last 3-6 times),
        // 17 (3-10 zeros) and 18 (11-138 zeros).
        std::uint8_t all[kLitLenCodes + kDistCodes];
        std::memcpy(all, LitLengths(), static_cast<std::size_t>(hlit));
        std::memcpy(all + hlit, DistLengths(), static_cast<std::size_t>(hdist));
        const int total = hlit + hdist;
        auto add = [this](int symbol, int extra) {
            clSymbols.emplace_back(static_cast<std::uint8_t>(symbol),
                                   static_cast<std::uint8_t>(extra));
            ++clFreq[symbol];
        };
        for (int i = 0; i < total;) {
            const int value = all[i];
            int run = 1;
            while (i + run < total && all[i + run] == value) {
                ++run;
            }
            i += run;
            if (value == 0) {
                for (; run >= 11; run -= std::min(run, 138)) {
                    add(18, std::min(run, 138) - 11);
                }
                if (run >= 3) {
                    add(17, run - 3);
                    run = 0;
                }
            } else {
                add(value, 0);
                for (--run; run >= 3; run -= std::min(run, 6)) {
                    add(16, std::min(run, 6) - 3);
                }
            }
            for (; run > 0; --run) {
                add(value, 0);
            }
        }
        BuildLengths(clFreq, kCodeLengthCodes, kMaxCodeLengthBits, clLengths);
        while (hclen > 4 && clLengths[kCodeLengthOrder[hclen - 1]] == 0) {
            --hclen;
        }
    }

    // The block's exact size in bits.
    std::uint64_t Bits() const {
        std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(hclen);
        for (int s = 0; s < kCodeLengthCodes; ++s) {
            bits += std::uint64_t{clFreq[s]} * (clLengths[s] + kCodeLengthExtra[s]);
        }
        for (int s = 0; s < kLitLenCodes; ++s) {
            const int extra = s > 256 ? kLengthExtra[s - 257] : 0;
            bits += std::uint64_t{litFreq[s]} * (lengths[s] + extra);
        }
        return bits + std::uint64_t{distFreq[0]} * lengths[kLitLenCodes];
    }
};

void WriteBlock(const std::uint8_t* data, std::size_t begin, std::size_t end, bool final,
                BitWriter& bits, std::vector<std::uint16_t>& tokens) {
    BlockCodes block;
    // One parse: literals as themselves, runs as 256 + length, counted as they go.
    tokens.resize(end - begin);
    std::size_t count = 0;
    Parse(
        data, begin, end,
        [&](int byte) {
            ++block.litFreq[byte];
            tokens[count++] = static_cast<std::uint16_t>(byte);
        },
        [&](int length) {
            ++block.litFreq[257 + kLengthSymbols.of[length]];
            ++block.distFreq[0];
            tokens[count++] = static_cast<std::uint16_t>(256 + length);
        });
    block.Build();
    const std::uint64_t size = block.Bits() / 8 + 1;
    if (size > (end - begin) + 5 * ((end - begin) / 65535 + 1)) {
        WriteStored(data + begin, end - begin, final, bits);  // noise that coding cannot shrink
        return;
    }
    std::uint16_t litCodes[kLitLenCodes], distCodes[kDistCodes], clCodes[kCodeLengthCodes];
    BuildCodes(block.LitLengths(), kLitLenCodes, litCodes);
    BuildCodes(block.DistLengths(), kDistCodes, distCodes);
    BuildCodes(block.clLengths, kCodeLengthCodes, clCodes);
    const std::uint8_t* litLengths = block.LitLengths();
    bits.Put(final ? 1 : 0, 1);
    bits.Put(2, 2);  // dynamic Huffman codes
    bits.Put(static_cast<std::uint32_t>(block.hlit - 257), 5);
    bits.Put(static_cast<std::uint32_t>(block.hdist - 1), 5);
    bits.Put(static_cast<std::uint32_t>(block.hclen - 4), 4);
    for (int i = 0; i < block.hclen; ++i) {
        bits.Put(block.clLengths[kCodeLengthOrder[i]], 3);
    }
    for (const auto& [symbol, extra] : block.clSymbols) {
        bits.Put(clCodes[symbol], block.clLengths[symbol]);
        bits.Put(extra, kCodeLengthExtra[symbol]);
    }
    // Each token's whole code (a run's length code, its extra bits and distance 1) in one entry.
    std::uint32_t literal[256];
    for (int b = 0; b < 256; ++b) {
        literal[b] = litCodes[b] | static_cast<std::uint32_t>(litLengths[b]) << 24;
    }
    const std::uint32_t distCode = distCodes[0];
    const int distLength = block.DistLengths()[0];
    for (std::size_t t = 0; t < count; ++t) {
        const unsigned token = tokens[t];
        if (token < 256) {
            bits.Put(literal[token] & 0xFFFFFF, static_cast<int>(literal[token] >> 24));
        } else {
            const int length = static_cast<int>(token) - 256;
            const int code = kLengthSymbols.of[length];
            const int codeLength = litLengths[257 + code];
            const int extra = kLengthExtra[code];
            bits.Put(litCodes[257 + code] | static_cast<std::uint32_t>(length - kLengthBase[code])
                                                << codeLength,
                     codeLength + extra);
            bits.Put(distCode, distLength);
        }
    }
    bits.Put(litCodes[256], litLengths[256]);
}

}  // namespace

std::size_t DeflateRuns(const std::uint8_t* data, std::size_t size, bool final, std::uint8_t* out) {
    BitWriter bits(out);
    std::vector<std::uint16_t> tokens;
    std::size_t begin = 0;
    do {
        const std::size_t end = std::min(size, begin + kBlockBytes);
        WriteBlock(data, begin, end, final && end == size, bits, tokens);
        begin = end;
    } while (begin < size);
    if (!final) {
        bits.Put(0, 3);  // an empty stored block: BFINAL 0, BTYPE 00, LEN 0, NLEN 0xFFFF
        bits.AlignToByte();
        const std::uint8_t empty[4] = {0, 0, 0xFF, 0xFF};
        bits.Append(empty, 4);
    } else {
        bits.AlignToByte();
    }
    return bits.Written();
}

}  // namespace printready
