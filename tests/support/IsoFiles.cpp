/*
 * Builds ISO base media files byte by byte for tests: boxes in every header form, a HEIF still
 * with an Exif item, the layout Cr3File builds, and video files with metadata. Every builder first
 * makes a payload and then wraps it with Box or FullBox, which prepend a 32-bit size counted over
 * header and payload. Sizes are therefore right for whatever goes inside. HeifFile lays meta out
 * twice, first to measure it and then with the item's real offsets, and can report where the TIFF
 * header starts in the file.
 */
#include "support/IsoFiles.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::fixture {

// Writes the lowest size bytes of value, most significant first: 0x1234 with size 4 gives 00 00 12
// 34. Size 0 writes nothing, which the iloc fields of width 0 rely on.
void AppendBig(Bytes& bytes, std::uint64_t value, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

Bytes TextBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The size field counts its own 4 bytes and the 4-byte type, so a 10-byte payload gives a size of
// 18. type is copied byte for byte, so a type that is not four characters long shifts the payload.
Bytes Box(std::string_view type, const Bytes& payload) {
    Bytes box;
    AppendBig(box, payload.size() + 8, 4);
    box.insert(box.end(), type.begin(), type.end());
    box.insert(box.end(), payload.begin(), payload.end());
    return box;
}

Bytes FullBox(std::string_view type, std::uint8_t version, std::uint32_t flags,
              const Bytes& payload) {
    Bytes body;
    // Puts the version in the top byte and the 24-bit flags below it: version 1 with flags 7 gives
    // 01 00 00 07.
    AppendBig(body, (std::uint32_t{version} << 24) | (flags & 0xFFFFFF), 4);
    body.insert(body.end(), payload.begin(), payload.end());
    return Box(type, body);
}

Bytes LargeBox(std::string_view type, const Bytes& payload) {
    Bytes box;
    // A size of 1 says that the real size follows the type as a 64-bit number, which counts the 16
    // header bytes.
    AppendBig(box, 1, 4);
    box.insert(box.end(), type.begin(), type.end());
    AppendBig(box, payload.size() + 16, 8);
    box.insert(box.end(), payload.begin(), payload.end());
    return box;
}

Bytes OpenBox(std::string_view type, const Bytes& payload) {
    Bytes box = Box(type, payload);
    // Size 0 marks a box that runs to the end of the file; the payload is unchanged.
    std::fill_n(box.begin(), 4, 0);
    return box;
}

namespace {

Bytes Filler(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Gives a repeating pattern: seed 3 gives 3, 10, 17 and so on, wrapping at 256.
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return bytes;
}

// The iinf box: an image item (1) and, when wanted, the Exif item (2).
Bytes ItemInfo(const HeifLayout& layout) {
    const auto entry = [&layout](std::uint32_t id, std::string_view type) {
        Bytes body;
        // infe version 2 stores 16-bit item IDs; every other version stores 32-bit ones.
        AppendBig(body, id, layout.infeVersion == 2 ? 2 : 4);
        AppendBig(body, 0, 2); // protection index
        body.insert(body.end(), type.begin(), type.end());
        body.push_back(0); // empty item name
        return FullBox("infe", layout.infeVersion, 0, body);
    };
    Bytes body;
    // The entry count is 2 with the Exif item and 1 without it.
    AppendBig(body, layout.exifItem ? 2 : 1, 2);
    const Bytes image = entry(1, "hvc1");
    body.insert(body.end(), image.begin(), image.end());
    if (layout.exifItem) {
        const Bytes exif = entry(2, "Exif");
        body.insert(body.end(), exif.begin(), exif.end());
    }
    return FullBox("iinf", 0, 0, body);
}

// `length` bytes in `pieces` pieces: the first `first` long (0: even pieces),
// the rest even, the last taking what remains.
std::vector<std::uint64_t> PieceSizes(std::uint64_t length, int pieces, std::uint64_t first) {
    std::vector<std::uint64_t> sizes;
    std::uint64_t left = length;
    // A first size applies only with more than one piece; it is clamped to the length, and the
    // remaining pieces share what is left.
    if (first != 0 && pieces > 1) {
        sizes.push_back(std::min(first, left));
        left -= sizes.back();
        --pieces;
    }
    // pieces must be at least 1, and the last piece takes the remainder: 10 bytes in 3 even pieces
    // gives 3, 3, 4, while with first 4 it gives 4, 3, 3.
    const std::uint64_t piece = left / static_cast<std::uint64_t>(pieces);
    for (int p = 0; p < pieces; ++p) {
        sizes.push_back(p + 1 == pieces ? left : piece);
        left -= sizes.back();
    }
    return sizes;
}

} // namespace

Bytes HeifFile(const Bytes& tiff, const HeifLayout& layout, std::uint64_t* tiffOffset) {
    // The item: the 4-byte offset of the TIFF header, then what precedes it.
    Bytes item;
    // The prefix is 10 bytes with the APP1 marker and 6 without; the 4-byte number before it is
    // that length, so a reader can skip it to reach the TIFF header.
    const Bytes prefix = layout.app1Marker ? Bytes{0xFF, 0xE1, 0x00, 0x00, 'E', 'x', 'i', 'f', 0, 0}
                                           : Bytes{'E', 'x', 'i', 'f', 0, 0};
    AppendBig(item, prefix.size(), 4);
    item.insert(item.end(), prefix.begin(), prefix.end());
    item.insert(item.end(), tiff.begin(), tiff.end());

    // Filler for the primary image item, which goes first in mdat.
    const Bytes image = Filler(300, 3);
    const Bytes ftyp = Box("ftyp", Concat({TextBytes("heic"), Bytes(4, 0), TextBytes("mif1heic")}));
    const Bytes hdlr =
        FullBox("hdlr", 0, 0, Concat({Bytes(4, 0), TextBytes("pict"), Bytes(13, 0)}));
    Bytes pitmBody;
    AppendBig(pitmBody, 1, 2);
    const Bytes pitm = FullBox("pitm", 0, 0, pitmBody);
    const Bytes iinf = ItemInfo(layout);

    // iloc, laid out twice: the second time with the final offsets.
    const int extents = std::max(1, layout.extents);
    const auto iloc = [&](std::uint64_t itemStart) {
        if (layout.offsetSize == 0 && (extents > 1 || layout.baseOffsetSize == 0)) {
            // Offsets of 0 bytes only work with the item at the base offset.
            throw std::invalid_argument(
                "HeifFile: offsetSize 0 needs a base offset and one extent");
        }
        Bytes body;
        // The first byte holds the offset and length field widths in nibbles, and the next holds
        // the base offset width: offsetSize 4 and lengthSize 4 give 0x44.
        body.push_back(static_cast<std::uint8_t>(layout.offsetSize << 4 | layout.lengthSize));
        body.push_back(static_cast<std::uint8_t>(layout.baseOffsetSize << 4));
        // iloc versions below 2 use 16-bit item counts and IDs; version 2 uses 32-bit ones.
        AppendBig(body, 2, layout.ilocVersion < 2 ? 2 : 4); // item count
        const auto itemEntry = [&](std::uint32_t id, std::uint64_t start, std::uint64_t length,
                                   int pieces, bool idat) {
            AppendBig(body, id, layout.ilocVersion < 2 ? 2 : 4);
            if (layout.ilocVersion >= 1) {
                // The construction method is present from version 1 on: 1 means the extents are
                // offsets into idat, and 0 means offsets into the file.
                AppendBig(body, idat ? 1 : 0, 2);
            }
            AppendBig(body, 0, 2); // data reference
            // With a base offset field, the item's start goes there and extent offsets count from
            // it, so the first extent's offset is 0; without one, extent offsets are absolute.
            const std::uint64_t base = layout.baseOffsetSize != 0 ? start : 0;
            AppendBig(body, base, layout.baseOffsetSize);
            AppendBig(body, static_cast<std::uint64_t>(pieces), 2);
            const std::vector<std::uint64_t> sizes =
                PieceSizes(length, pieces, pieces > 1 ? layout.firstExtent : 0);
            // Other data lies between extents only in mdat; idat extents stay back to back.
            const std::uint64_t gap = idat ? 0 : layout.extentGap;
            std::uint64_t offset = start - base;
            for (const std::uint64_t size : sizes) {
                AppendBig(body, offset, layout.offsetSize);
                AppendBig(body, size, layout.lengthSize);
                // Each next extent starts after this one plus the gap, matching how spread below
                // places the pieces.
                offset += size + gap;
            }
        };
        itemEntry(1, itemStart == 0 ? 0 : 1, image.size(), 1, false);
        // This is the Exif item: itemStart is a file offset when the item is in mdat and 0 when it
        // is in idat.
        itemEntry(2, itemStart, item.size(), extents, layout.inIdat);
        return FullBox("iloc", layout.ilocVersion, 0, body);
    };
    const Bytes idat = layout.inIdat ? Box("idat", item) : Bytes{};
    const auto meta = [&](std::uint64_t itemStart) {
        return FullBox("meta", 0, 0, Concat({hdlr, pitm, iinf, iloc(itemStart), idat}));
    };
    // Length 0 runs to the end of the file, so the item goes last.
    const std::uint64_t metaSize = meta(0).size();
    const std::uint64_t mdatStart = ftyp.size() + metaSize;
    std::uint64_t itemStart = 0;
    std::uint64_t itemFileStart = 0;
    if (layout.inIdat) {
        // idat's payload: behind meta's header, hdlr, pitm, iinf, iloc, idat's header.
        itemFileStart = ftyp.size() + metaSize - item.size();
        itemStart = 0;
    } else {
        // The item lies behind mdat's 8-byte header and the 300 image bytes.
        itemStart = mdatStart + 8 + image.size();
        itemFileStart = itemStart;
    }
    // In mdat, other data may lie between the extents.
    Bytes spread;
    std::uint64_t at = 0;
    for (const std::uint64_t size :
         PieceSizes(item.size(), extents, extents > 1 ? layout.firstExtent : 0)) {
        // Gap bytes of 0xEE go only between pieces, never before the first one.
        if (at != 0) {
            spread.insert(spread.end(), layout.extentGap, 0xEE);
        }
        spread.insert(spread.end(), item.begin() + static_cast<std::ptrdiff_t>(at),
                      item.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    const Bytes file = Concat(
        {ftyp, meta(itemStart), Box("mdat", layout.inIdat ? image : Concat({image, spread}))});
    // The TIFF header follows the 4-byte prefix length and the prefix; with no APP1 marker, it is
    // 10 bytes into the item.
    if (tiffOffset != nullptr) {
        *tiffOffset = itemFileStart + 4 + prefix.size();
    }
    return file;
}

// Lays out ftyp, then a moov holding the uuid box with CNCV, the two CMT blocks and a 24-byte
// thumbnail, then a uuid box with the PRVW preview, then an mdat of filler. The 16-byte uuid
// values are copied as given.
Bytes Cr3File(const Bytes& cmt1, const Bytes& cmt2, std::size_t previewBytes) {
    const Bytes canonUuid = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                             0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
    const Bytes previewUuid = {0xEA, 0xF4, 0x2B, 0x5E, 0x1C, 0x98, 0x4B, 0x88,
                               0xB9, 0xFB, 0xB7, 0xDC, 0x40, 0x6E, 0x4D, 0x16};
    // Produces filler with the JPEG start-of-image marker FF D8 in its first two bytes, so size
    // must be at least 2.
    const auto jpeg = [](std::size_t size) {
        Bytes bytes = Filler(size, 9);
        bytes[0] = 0xFF;
        bytes[1] = 0xD8;
        return bytes;
    };
    // THMB and PRVW carry 16 zero header bytes before their JPEG data.
    const Bytes thmb = Box("THMB", Concat({Bytes(16, 0), jpeg(24)}));
    const Bytes prvw = Box("PRVW", Concat({Bytes(16, 0), jpeg(previewBytes)}));
    const Bytes ftyp = Box("ftyp", Concat({TextBytes("crx "), Bytes(4, 0), TextBytes("crx isom")}));
    const Bytes moov =
        Box("moov", Concat({Box("uuid", Concat({canonUuid, Box("CNCV", TextBytes("CanonCR3")),
                                                Box("CMT1", cmt1), Box("CMT2", cmt2), thmb})),
                            FullBox("mvhd", 0, 0, Bytes(96, 0))}));
    const Bytes preview = Box("uuid", Concat({previewUuid, Bytes{0, 0, 0, 0, 0, 0, 0, 1}, prvw}));
    return Concat({ftyp, moov, preview, Box("mdat", Filler(512, 5))});
}

Bytes VideoFile(const VideoLayout& layout) {
    const Bytes ftyp = Box("ftyp", Concat({TextBytes(layout.brand), Bytes(4, 0),
                                           TextBytes(layout.brand), TextBytes("mp41")}));
    Bytes mvhd;
    // Version 1 of mvhd and tkhd uses 64-bit times and duration, and version 0 uses 32-bit ones;
    // the creation value also fills the modification time.
    const std::size_t width = layout.mvhdVersion == 1 ? 8 : 4;
    AppendBig(mvhd, layout.creation, width);
    AppendBig(mvhd, layout.creation, width);
    AppendBig(mvhd, layout.timescale, 4);
    AppendBig(mvhd, layout.duration, width);
    mvhd.resize(mvhd.size() + 80, 0); // rate, volume, matrix, next track ID
    Bytes tkhd;
    AppendBig(tkhd, layout.creation, width);
    AppendBig(tkhd, layout.creation, width);
    // Writes track ID 1, then a reserved zero.
    AppendBig(tkhd, 1, 4);
    AppendBig(tkhd, 0, 4);
    AppendBig(tkhd, layout.duration, width);
    tkhd.resize(tkhd.size() + 52, 0); // reserved, layer, group, volume, matrix
    // Width and height are stored as 16.16 fixed point, so 1920 becomes 0x07800000.
    AppendBig(tkhd, std::uint64_t{layout.width} << 16, 4);
    AppendBig(tkhd, std::uint64_t{layout.height} << 16, 4);
    Bytes audioTkhd = tkhd;
    std::fill(audioTkhd.end() - 8, audioTkhd.end(), 0); // no frame size
    // Both tracks share one stbl holding a 2000-byte stsz of filler.
    const Bytes sampleTables = Box("stbl", Box("stsz", Filler(2000, 1)));
    const Bytes audio =
        Box("trak",
            Concat({FullBox("tkhd", layout.mvhdVersion, 7, audioTkhd), Box("mdia", sampleTables)}));
    // Both tkhd boxes carry flags 7 and the same track ID, and the audio track comes first in
    // moov.
    const Bytes video = Box(
        "trak", Concat({FullBox("tkhd", layout.mvhdVersion, 7, tkhd), Box("mdia", sampleTables)}));

    // QuickTime metadata: keys and their values.
    Bytes keys;
    Bytes items;
    std::uint32_t count = 0;
    // Empty values add no key, so the ilst indexes stay consecutive: with only make and model set,
    // they are 1 and 2.
    const auto addKey = [&](std::string_view name, std::string_view value) {
        if (value.empty()) {
            return;
        }
        ++count;
        // Each keys entry is its size (the name's length plus 8), then the namespace mdta, then
        // the name.
        AppendBig(keys, name.size() + 8, 4);
        keys.insert(keys.end(), {'m', 'd', 't', 'a'});
        keys.insert(keys.end(), name.begin(), name.end());
        Bytes data;
        AppendBig(data, 1, 4); // UTF-8
        AppendBig(data, 0, 4); // locale
        data.insert(data.end(), value.begin(), value.end());
        Bytes type;
        // The ilst item's box type is the key's 1-based index as four big-endian bytes, not text.
        AppendBig(type, count, 4);
        items = Concat({items, Box(std::string_view(reinterpret_cast<const char*>(type.data()), 4),
                                   Box("data", data))});
    };
    addKey("com.apple.quicktime.make", layout.make);
    addKey("com.apple.quicktime.model", layout.model);
    addKey("com.apple.quicktime.creationdate", layout.creationDate);
    addKey("com.android.manufacturer", layout.androidMake);
    addKey("com.android.model", layout.androidModel);
    Bytes meta;
    // No meta box is written at all when every value is empty.
    if (count != 0) {
        Bytes keysBody;
        AppendBig(keysBody, count, 4);
        keysBody.insert(keysBody.end(), keys.begin(), keys.end());
        meta = Box("meta", Concat({FullBox("hdlr", 0, 0,
                                           Concat({Bytes(4, 0), TextBytes("mdta"), Bytes(13, 0)})),
                                   FullBox("keys", 0, 0, keysBody), Box("ilst", items)}));
    }
    // metaInUdta moves meta inside udta, and userData is appended after it; udta is only written
    // when something ends up in it.
    Bytes udta = layout.metaInUdta ? meta : Bytes();
    udta.insert(udta.end(), layout.userData.begin(), layout.userData.end());
    const Bytes moov = Box("moov", Concat({FullBox("mvhd", layout.mvhdVersion, 0, mvhd), audio,
                                           video, layout.metaInUdta ? Bytes() : meta,
                                           udta.empty() ? Bytes() : Box("udta", udta)}));
    const Bytes media = Filler(layout.mediaBytes, 11);
    const Bytes mdat = layout.largeMdat ? LargeBox("mdat", media) : Box("mdat", media);
    // moovAtEnd puts moov after mdat, behind an 8-byte free box; besideMoov always follows moov.
    return layout.moovAtEnd
               ? Concat({ftyp, Box("free", Bytes(8, 0)), mdat, moov, layout.besideMoov})
               : Concat({ftyp, moov, layout.besideMoov, mdat});
}

Bytes UserDataText(std::string_view type, std::string_view text) {
    Bytes payload;
    // Writes a 16-bit text length, then a 16-bit language code, then the text with no terminator.
    AppendBig(payload, text.size(), 2);
    AppendBig(payload, 0x55C4, 2); // language: "und"
    payload.insert(payload.end(), text.begin(), text.end());
    return Box(type, payload);
}

Bytes GoProMetadata(std::string_view model, std::string_view serial) {
    // Entries: key, type, sample size, repeat count, value padded to four.
    const auto entry = [](std::string_view key, char type, std::uint8_t size, std::uint16_t repeat,
                          Bytes value) {
        Bytes bytes = TextBytes(key);
        bytes.push_back(static_cast<std::uint8_t>(type));
        bytes.push_back(size);
        AppendBig(bytes, repeat, 2);
        // Values are padded with zeros to a multiple of four, so 15 bytes become 16.
        value.resize((value.size() + 3) / 4 * 4, 0);
        return Concat({bytes, value});
    };
    const auto text = [&](std::string_view key, std::string_view value) {
        // An empty text adds no entry.
        return value.empty()
                   ? Bytes()
                   : entry(key, 'c', 1, static_cast<std::uint16_t>(value.size()), TextBytes(value));
    };
    Bytes device = Concat({entry("DVID", 'L', 4, 1, {0, 0, 0, 1}), text("DVNM", "Global Settings"),
                           text("CASN", serial), text("MINF", model)});
    // DEVC nests the device entries; its repeat count is their total size in bytes, with a sample
    // size of 1.
    return Box("GPMF", entry("DEVC", '\0', 1, static_cast<std::uint16_t>(device.size()), device));
}

// Builds a meta full box whose hdlr gives the handler type nrtm, holding the XML in an xml box
// without a terminator.
Bytes XmlMeta(std::string_view xml) {
    return FullBox(
        "meta", 0, 0,
        Concat({FullBox("hdlr", 0, 0, Concat({Bytes(4, 0), TextBytes("nrtm"), Bytes(13, 0)})),
                FullBox("xml ", 0, 0, TextBytes(xml))}));
}

std::string NonRealTimeMetaXml(std::string_view manufacturer, std::string_view model,
                               std::string_view serial) {
    // The three values are inserted into the Device element's attributes as given; everything else
    // is fixed text.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<NonRealTimeMeta xmlns=\"urn:schemas-professionalDisc:nonRealTimeMeta:ver.2.00\" "
               "lastUpdate=\"2021-06-05T14:03:27+02:00\">\n"
               "\t<Duration value=\"250\"/>\n"
               "\t<CreationDate value=\"2021-06-05T14:03:27+02:00\"/>\n"
               "\t<Device manufacturer=\"") +
           std::string(manufacturer) + "\" modelName=\"" + std::string(model) + "\" serialNo=\"" +
           std::string(serial) +
           "\"/>\n"
           "\t<RecordingMode type=\"normal\" cacheRec=\"false\"/>\n"
           "</NonRealTimeMeta>\n";
}

} // namespace velmora::fixture
