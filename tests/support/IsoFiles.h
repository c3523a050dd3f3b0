#pragma once

// ISO-BMFF bytes built in code: boxes, and whole HEIF, CR3 and video files
// whose metadata lies where a test wants it. A plain value builder for tests,
// fuzz seeds and benchmarks; any thread.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::fixture {

using Bytes = std::vector<std::uint8_t>;

// Appends `value` as `size` (1, 2, 4 or 8) big-endian bytes.
void AppendBig(Bytes& bytes, std::uint64_t value, std::size_t size);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes TextBytes(std::string_view text);

// A box: 32-bit size, four-character type, payload.
Bytes Box(std::string_view type, const Bytes& payload);
// A full box: version and flags in front of the payload.
Bytes FullBox(std::string_view type, std::uint8_t version, std::uint32_t flags,
              const Bytes& payload);
// A box with size 1 and a 64-bit size behind its type.
Bytes LargeBox(std::string_view type, const Bytes& payload);
// A box whose size field is 0: it runs to the end of the file.
Bytes OpenBox(std::string_view type, const Bytes& payload);

// Where a HEIF file keeps its Exif item, and how its `iloc` box spells it.
struct HeifLayout {
    std::uint8_t ilocVersion = 0;    // 0, 1 or 2
    std::uint8_t offsetSize = 4;     // 0, 4 or 8
    std::uint8_t lengthSize = 4;     // 0, 4 or 8 (0: the extent runs to the end of the file)
    std::uint8_t baseOffsetSize = 0; // 0, 4 or 8: the item's offset goes into base_offset
    int extents = 1;                 // the item's bytes split into this many extents
    std::uint64_t firstExtent = 0;   // with two or more: the first one's length (0: even pieces)
    std::size_t extentGap = 0;       // bytes of other data between the extents in mdat
    bool inIdat = false;             // construction method 1: the bytes lie in `idat`
    bool app1Marker = false;         // "FF E1 <length>" before "Exif\0\0": TIFF offset 10
    std::uint8_t infeVersion = 2;    // 2 or 3
    bool exifItem = true;            // an `infe` of type "Exif" (otherwise only "hvc1")
};

// An image file "ftyp heic, meta (hdlr, pitm, iinf, iloc[, idat]), mdat"
// whose Exif item holds `tiff` (a TIFF block), placed per `layout`; the mdat
// holds the item (unless in idat) behind some image bytes. The offset of the
// TIFF block's first byte in the file goes to `tiffOffset` when given.
Bytes HeifFile(const Bytes& tiff, const HeifLayout& layout = {},
               std::uint64_t* tiffOffset = nullptr);

// A CR3 file: ftyp "crx ", moov with Canon's uuid box holding CMT1 and CMT2
// and a THMB, the preview uuid box with a PRVW of `previewBytes` JPEG bytes.
Bytes Cr3File(const Bytes& cmt1, const Bytes& cmt2, std::size_t previewBytes = 64);

// What a video file records.
struct VideoLayout {
    std::string_view brand = "isom";
    bool moovAtEnd = false;        // mdat before moov
    bool largeMdat = false;        // mdat with a 64-bit size
    std::size_t mediaBytes = 4096; // mdat's payload
    std::uint8_t mvhdVersion = 0;
    std::uint64_t creation = 0; // mvhd creation time (seconds since 1904, or any value)
    std::uint32_t timescale = 600;
    std::uint64_t duration = 1800; // in timescale units
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    std::string_view creationDate = {}; // Keys com.apple.quicktime.creationdate; empty: none
    std::string_view make = {};         // Keys com.apple.quicktime.make
    std::string_view model = {};        // Keys com.apple.quicktime.model
    bool metaInUdta = false;            // the Keys `meta` inside `udta`
    std::string_view androidMake = {};  // Keys com.android.manufacturer
    std::string_view androidModel = {}; // Keys com.android.model
    Bytes userData = {};                // further atoms inside `udta` (UserDataText, ...)
    Bytes besideMoov = {};              // boxes behind `moov` (a Sony `meta` with its XML)
};

// A QuickTime `udta` text atom (©mak, ©mod: type "\xA9mak"): length, language, text.
Bytes UserDataText(std::string_view type, std::string_view text);
// GoPro's metadata atom GPMF holding one device (DEVC) with a model (MINF)
// and a serial number (CASN), each left out when empty.
Bytes GoProMetadata(std::string_view model, std::string_view serial);
// A top-level `meta` box with an `xml ` box holding `xml` (Sony's NonRealTimeMeta).
Bytes XmlMeta(std::string_view xml);
// Sony's NonRealTimeMeta XML naming the device.
std::string NonRealTimeMetaXml(std::string_view manufacturer, std::string_view model,
                               std::string_view serial);

Bytes VideoFile(const VideoLayout& layout);

} // namespace velmora::fixture
