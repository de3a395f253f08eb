// The deflate encoder behind the PNG writer, checked against zlib's inflate: data of every kind
// (noise that falls back to stored blocks, runs of every length, few symbols, a single symbol),
// cut into bands at any point, each band compressed on its own within its bound and the bands
// joined in order, must inflate to exactly the input.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "printready/deflate_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Inflates a raw deflate stream; empty with `ok` false when zlib refuses it or it does not end.
Bytes Inflate(const Bytes& stream, bool& ok, std::size_t expected) {
    z_stream z{};
    Bytes out(expected + 64);
    ok = inflateInit2(&z, -15) == Z_OK;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    ok = ok && inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Compresses `data` in bands that end at `cuts` (and at its end), joined as the PNG writer joins
// them.
Bytes Compress(const Bytes& data, std::vector<std::size_t> cuts) {
    cuts.push_back(data.size());
    Bytes stream;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const std::size_t end = std::max(begin, std::min(cuts[i], data.size()));
        // Bytes past the bound are marked, to show a write beyond it.
        const std::size_t bound = printready::DeflateRunsBound(end - begin);
        const std::size_t at = stream.size();
        stream.resize(at + bound + 16, 0xA5);
        const std::size_t written = printready::DeflateRuns(data.data() + begin, end - begin,
                                                            i + 1 == cuts.size(), &stream[at]);
        EXPECT_LE(written, bound);
        for (std::size_t k = at + bound; k < stream.size(); ++k) {
            EXPECT_EQ(stream[k], 0xA5) << "written past the bound";
        }
        stream.resize(at + written);
        begin = end;
    }
    return stream;
}

void ExpectRoundTrip(const Bytes& data, const std::vector<std::size_t>& cuts,
                     const std::string& what) {
    const Bytes stream = Compress(data, cuts);
    bool ok = false;
    const Bytes back = Inflate(stream, ok, data.size());
    EXPECT_TRUE(ok) << what;
    EXPECT_TRUE(back == data) << what << ": " << back.size() << " of " << data.size() << " bytes";
}

TEST(DeflateRuns, NamedCasesInflateToTheirInput) {
    auto repeat = [](std::size_t n, std::uint8_t value) { return Bytes(n, value); };
    Bytes everyRun;  // every run length 1..300 of alternating values: all length symbols
    for (std::size_t n = 1; n <= 300; ++n) {
        everyRun.insert(everyRun.end(), n, static_cast<std::uint8_t>(n % 2 ? 0x11 : 0xEE));
    }
    Bytes allLiterals(256 * 3);
    for (std::size_t i = 0; i < allLiterals.size(); ++i) {
        allLiterals[i] = static_cast<std::uint8_t>(i * 7 / 3);
    }
    std::mt19937 random(5);
    Bytes noise(200000);
    for (std::uint8_t& b : noise) {
        b = static_cast<std::uint8_t>(random());
    }
    Bytes mixed = noise;  // stored blocks between coded ones, runs crossing 64 KiB blocks
    std::fill(mixed.begin() + 60000, mixed.begin() + 140000, 0x42);
    struct Case {
        const char* name;
        Bytes data;
        std::vector<std::size_t> cuts;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"empty bands", repeat(10, 3), {0, 0, 10, 10}},
        {"one byte", {7}, {}},
        {"one byte a band", {1, 2, 2, 2}, {1, 2, 3}},
        {"run of 2 (literals)", {9, 9}, {}},
        {"run of 3", repeat(4, 9), {}},
        {"run of 258", repeat(259, 1), {}},
        {"run of 259", repeat(260, 1), {}},
        {"a million equal bytes", repeat(1000000, 0), {333333}},
        {"every run length", everyRun, {}},
        {"every literal", allLiterals, {}},
        {"noise (stored)", noise, {65536, 131072}},
        {"noise with a long run", mixed, {70000}},
        {"a band cut inside a run", repeat(1000, 5), {500}},
    };
    for (const Case& c : cases) {
        ExpectRoundTrip(c.data, c.cuts, c.name);
    }
}

// Random data of several kinds and random band cuts, many times over.
TEST(DeflateRuns, RandomDataInRandomBandsInflatesToItsInput) {
    std::mt19937 random(1);
    for (int trial = 0; trial < 600; ++trial) {
        const std::size_t size = trial % 7 == 0 ? random() % 300000 : random() % 5000;
        Bytes data(size);
        const int kind = trial % 4;
        for (std::size_t i = 0; i < size; ++i) {
            switch (kind) {
                case 0:  // filtered noise: mostly small values around zero
                    data[i] = static_cast<std::uint8_t>(static_cast<int>(random() % 9) - 4);
                    break;
                case 1:  // long runs, rarely broken
                    data[i] = random() % 50 == 0 || i == 0 ? static_cast<std::uint8_t>(random())
                                                           : data[i - 1];
                    break;
                case 2:  // three symbols: short codes, many short runs
                    data[i] = static_cast<std::uint8_t>(random() % 3);
                    break;
                default:  // skewed: one heavy symbol, a long tail (codes up to the length limit)
                    data[i] = static_cast<std::uint8_t>(random() % 2 ? 0 : random() % 256);
                    break;
            }
        }
        std::vector<std::size_t> cuts;
        for (int c = random() % 4; c > 0; --c) {
            cuts.push_back(size == 0 ? 0 : random() % size);
        }
        std::sort(cuts.begin(), cuts.end());
        ExpectRoundTrip(data, cuts, "trial " + std::to_string(trial));
        if (HasFailure()) {
            break;
        }
    }
}

// Huffman lengths must stay within 15 bits even where the frequencies grow like Fibonacci
// numbers (1, 2, then each the sum of the two before and 1), whose unlimited code is 20 bits deep.
// Each symbol is followed by 255, so no byte repeats and every one is a literal.
TEST(DeflateRuns, FrequenciesThatWouldNeedLongCodesAreLimited) {
    Bytes data;
    std::uint32_t a = 1, b = 2;
    for (int symbol = 0; symbol < 19; ++symbol) {
        for (std::uint32_t k = 0; k < a; ++k) {
            data.push_back(static_cast<std::uint8_t>(symbol));
            data.push_back(255);
        }
        const std::uint32_t next = a + b + 1;
        a = b;
        b = next;
    }
    ASSERT_LT(data.size(), 65536u) << "one block";
    ExpectRoundTrip(data, {}, "Fibonacci-like frequencies");
}

}  // namespace
