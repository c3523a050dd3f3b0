/*
 * Computes SHA-256 over a stream fed in pieces. add gathers bytes into 64-byte blocks: whole
 * blocks are compressed straight from the caller's buffer, and the rest waits in pending. finish
 * appends the padding and the bit length through add, then writes the eight state words big-endian
 * and resets the object. HexOf and ReadHexDigest turn a digest into 64 hex digits and back.
 */
#include "export/Sha256.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr std::array<std::uint32_t, 64> RoundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Callers pass counts from 2 to 25; a count of 0 would shift a 32-bit value by 32, which is
// undefined.
constexpr std::uint32_t RotateRight(std::uint32_t value, int count) {
    return (value >> count) | (value << (32 - count));
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

} // namespace

Sha256::Sha256() {
    reset();
}

void Sha256::reset() {
    state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    pendingSize = 0;
    totalBytes = 0;
}

void Sha256::compress(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        w[i] = BigEndian32(block + 4 * i);
    }
    // Expands the block's 16 big-endian words into the 64-word schedule; every sum wraps modulo
    // 2^32 as uint32_t arithmetic does.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + RoundConstants[i] + w[i];
        const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // Each round moves the eight working variables one place along, with t1 entering at e and
        // t1 + t2 at a.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the state, not stored in it, so each block builds on all the
    // blocks before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha256::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    totalBytes += size;
    // Bytes left from an earlier call fill pending first; if this call does not complete the
    // block, nothing is compressed yet.
    if (pendingSize > 0) {
        const std::size_t taken = std::min(size, pending.size() - pendingSize);
        std::memcpy(pending.data() + pendingSize, bytes, taken);
        pendingSize += taken;
        bytes += taken;
        size -= taken;
        if (pendingSize < pending.size()) {
            return;
        }
        compress(pending.data());
        pendingSize = 0;
    }
    // Whole blocks are compressed in place, without a copy into pending.
    for (; size >= 64; bytes += 64, size -= 64) {
        compress(bytes);
    }
    if (size > 0) {
        std::memcpy(pending.data(), bytes, size);
        pendingSize = size;
    }
}

Sha256Digest Sha256::finish() {
    // Taken before the padding goes through add, which raises totalBytes as well.
    const std::uint64_t bits = totalBytes * 8;
    // 0x80 is the single 1 bit that starts the padding, followed by zeros. 72 bytes hold the
    // largest padding, 64, plus the 8 length bytes.
    std::uint8_t tail[72] = {0x80};
    // The padding ends the stream 8 bytes short of a block boundary.
    const std::size_t padding = (pendingSize < 56 ? 56 : 120) - pendingSize;
    // With 3 bytes pending, padding is 53, and the 61 bytes added complete one block. With 60
    // pending, padding is 60, and the 68 bytes added complete the current block and one more.
    for (std::size_t i = 0; i < 8; ++i) {
        tail[padding + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    add(tail, padding + 8);
    Sha256Digest digest;
    for (std::size_t i = 0; i < state.size(); ++i) {
        digest[4 * i] = static_cast<std::uint8_t>(state[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(state[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(state[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(state[i]);
    }
    // The object can then hash a new stream.
    reset();
    return digest;
}

std::string HexOf(const Sha256Digest& digest) {
    constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t byte : digest) {
        // High nibble first: the byte 0x3a gives "3a".
        text += Hex[byte >> 4];
        text += Hex[byte & 0xF];
    }
    return text;
}

bool ReadHexDigest(std::string_view text, Sha256Digest& digest) {
    if (text.size() != 64) {
        return false;
    }
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    // Each byte comes from two digits, high first. On a bad digit false is returned, with the
    // bytes before it already stored in digest.
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = value(text[2 * i]);
        const int low = value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

} // namespace velmora
