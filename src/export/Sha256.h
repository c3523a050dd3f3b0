#pragma once

// SHA-256 (FIPS 180-4): the digest an export's manifest gives each copy, so
// that any tool (sha256sum) can check a copy against it later.
//
// One object hashes one stream of bytes: add() as often as needed, then
// finish() once. Objects share nothing; each is used by one thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();

    // Adds `size` bytes at `bytes` to the stream.
    void add(const void* bytes, std::size_t size);
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }

    // The digest of every byte added; the object then starts a new stream.
    Sha256Digest finish();

private:
    void compress(const std::uint8_t* block);
    void reset();

    std::array<std::uint32_t, 8> state{};
    std::array<std::uint8_t, 64> pending{};
    std::size_t pendingSize = 0;
    std::uint64_t totalBytes = 0;
};

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string HexOf(const Sha256Digest& digest);

// The digest of 64 hexadecimal digits (either case); false for anything else.
bool ReadHexDigest(std::string_view text, Sha256Digest& digest);

} // namespace velmora
