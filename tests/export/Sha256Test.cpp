// SHA-256: the published test vectors, streams cut anywhere, and agreement
// with sha256sum on real pictures and on every length around a block's end.

#include "export/Sha256.h"

#include "export/CopyCheck.h"
#include "support/FileText.h"
#include "support/TemporaryFolder.h"
#ifndef _WIN32
#include "support/ToolRun.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Hashes the bytes in one add call, so these digests come from a single stream; the cut-stream
// test compares its pieces against this.
std::string HexDigest(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return HexOf(hash.finish());
}

#ifndef _WIN32 // sha256sum, the referee, is a Linux tool
// What sha256sum says of the file at `path`.
std::string Sha256Sum(const fs::path& path) {
    // sha256sum prints the 64 hex digits before the file name, so only those are kept for
    // comparison with HexOf.
    return fixture::RunTool("sha256sum " + fixture::Quoted(path)).output.substr(0, 64);
}

TEST(Sha256, GivesThePublishedDigests) {
    EXPECT_EQ(HexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(HexDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes plus nine of padding (one marker byte, eight of length) exceed 64, so the
    // padding spills into a second block.
    EXPECT_EQ(HexDigest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(HexDigest(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, AStreamCutAnywhereGivesTheDigestOfTheWhole) {
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Since 7 is odd, the pattern repeats only every 256 bytes, so a piece fed twice or out of
        // place changes the digest.
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    const std::string whole = HexDigest(bytes);
    // Sizes around the 64-byte block leave the buffer one short, exactly full or one over; 999
    // leaves a one-byte last piece.
    for (const std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 999u}) {
        Sha256 hash;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            hash.add(std::string_view(bytes).substr(at, piece));
        }
        EXPECT_EQ(HexOf(hash.finish()), whole) << piece;
        hash.add(bytes); // finish() starts a new stream
        // Matching again shows that neither the length nor any buffered bytes of the first stream
        // carried into the second.
        EXPECT_EQ(HexOf(hash.finish()), whole) << piece;
    }
}

TEST(Sha256, AgreesWithSha256SumOnEveryLengthAroundABlockAndOnRealPictures) {
    fixture::TemporaryFolder folder;
    std::vector<fs::path> files;
    for (std::size_t length = 0; length <= 130; ++length) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            // Adding length*31 gives each file its own bytes, so no file is a prefix of the next
            // longer one.
            bytes[i] = static_cast<char>(length * 31 + i);
        }
        files.push_back(folder / ("len" + std::to_string(length)));
        fixture::WriteFile(files.back(), bytes);
    }
    for (const auto& entry : fs::directory_iterator(fs::path(VELMORA_GOEXIF_CORPUS) / "samples")) {
        files.push_back(entry.path());
    }
    // 131 generated files plus the samples: more than 140 needs at least ten real pictures.
    ASSERT_GT(files.size(), 140u);
    for (const fs::path& file : files) {
        const FileDigest digest = DigestOfFile(file);
        ASSERT_FALSE(digest.error) << file;
        EXPECT_EQ(digest.size, fs::file_size(file));
        EXPECT_EQ(HexOf(digest.digest), Sha256Sum(file)) << file;
    }
}
#endif

TEST(Sha256, ReadsOnlyDigestsOfSixtyFourHexadecimalDigits) {
    Sha256Digest digest{};
    const std::string hex = HexDigest("abc");
    ASSERT_TRUE(ReadHexDigest(hex, digest));
    EXPECT_EQ(HexOf(digest), hex);
    std::string upper = hex;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Upper-case digits are read, but HexOf writes lower-case, so the round trip gives back the
    // original text.
    EXPECT_TRUE(ReadHexDigest(upper, digest));
    EXPECT_EQ(HexOf(digest), hex);
    for (const std::string& bad :
         {std::string(), hex.substr(1), hex + "0", "g" + hex.substr(1), hex.substr(0, 63) + " "}) {
        EXPECT_FALSE(ReadHexDigest(bad, digest)) << bad;
    }
}

} // namespace
} // namespace velmora
