#pragma once

// Sidecars: the files a camera or an editor keeps next to a picture under the
// picture's name, which an export copies with the picture's new name:
// NAME.xmp (the shot's metadata), NAME.EXT.xmp (one file's metadata), NAME.THM
// (a video's thumbnail), NAME.WAV (a voice memo) and NAMEM01.XML (a Sony
// clip's metadata, C0001M01.XML beside C0001.MP4, whose copy keeps the form:
// image_000042M01.XML). Names are matched with
// the picture's name regardless of the case of ASCII letters; a sidecar is
// never a picture of the collection (IsPictureFileName takes none of them).
//
// One finder per plan, used by the thread that makes the plan; it lists each
// source folder once.

#include "collection/PictureEntry.h"
#include "filesystem/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

struct Sidecar {
    // The sidecar file, as the system listed it, and its text.
    std::filesystem::path file;
    std::u16string sourcePath;
    // What follows the index in the copy's name, without the first dot, in
    // lower case: "xmp", "cr2.xmp", "thm", "wav".
    std::u16string extension;
    // An XMP file, whose date properties take a corrected capture time.
    bool xmp = false;
    // Named after the shot (NAME.xmp, NAME.THM, NAME.WAV) rather than one of
    // its files (NAME.EXT.xmp).
    bool ofShot = false;
    // The extension follows the index without a dot: a clip's XML
    // ("M01.XML", as the source spells it).
    bool joined = false;
};

// The path of `sidecar`'s copy beside the copy numbered `index` with
// `prefix` in `folder` (BuildExportName, or the index followed directly by a
// joined extension).
std::u16string SidecarCopyName(std::u16string_view folder, std::u16string_view prefix,
                               std::int64_t index, const Sidecar& sidecar);

class SidecarFinder {
public:
    // The sidecars of `picture` (next to its file, of any kind but a folder:
    // one that is no regular file, such as a FIFO, is found so that its copy
    // can say why it fails): those named after its stem first (xmp, thm,
    // wav), then NAME.EXT.xmp. Nothing for a folder that cannot be listed.
    std::vector<Sidecar> find(const PictureEntry& picture);

private:
    // Per source folder: the sidecar-like entries (names ending in .xmp,
    // .thm, .wav or m01.xml in any case), by their names in lower case.
    using Names =
        std::unordered_map<std::filesystem::path::string_type, std::filesystem::path::string_type>;
    const Names& namesIn(const std::filesystem::path& folder);

    std::unordered_map<std::filesystem::path::string_type, Names> folders;
};

} // namespace velmora
