/*
 * Finds the sidecar files of a picture and names their copies. SidecarFinder lists each folder
 * once, keeping only names with a sidecar ending, mapped from their lower-case form to their
 * spelling on disk. find looks up the lower-case names built from the picture's stem and full
 * name. SidecarCopyName gives a sidecar the picture's export name, with the sidecar's extension or
 * with its suffix appended without a dot.
 */
#include "export/Sidecars.h"

#include "collection/AsciiCase.h"
#include "collection/NativePath.h"
#include "export/ExportNaming.h"

#include <array>

namespace velmora {

namespace {

using NativeText = std::filesystem::path::string_type;
using NativeChar = std::filesystem::path::value_type;

NativeText Lower(std::basic_string_view<NativeChar> text) {
    return AsciiLowerCase(text);
}

NativeText Native(std::string_view ascii) {
    return NativeText(ascii.begin(), ascii.end());
}

bool EndsWithSidecarExtension(const NativeText& lowerName) {
    for (const std::string_view extension : {".xmp", ".thm", ".wav", "m01.xml"}) {
        // The name must be longer than the extension, so a file named just ".xmp" has no stem and
        // is skipped.
        if (lowerName.size() > extension.size() && lowerName.ends_with(Native(extension))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::u16string SidecarCopyName(std::u16string_view folder, std::u16string_view prefix,
                               std::int64_t index, const Sidecar& sidecar) {
    if (!sidecar.joined) {
        return BuildExportName(folder, prefix, index, sidecar.extension);
    }
    return BuildExportName(folder, prefix, index, {}) + sidecar.extension;
}

const SidecarFinder::Names& SidecarFinder::namesIn(const std::filesystem::path& folder) {
    // Keyed by the folder's native text, so each folder is listed only on its first request and
    // later pictures reuse the map.
    const auto [found, added] = folders.try_emplace(folder.native());
    if (added) {
        Names& names = found->second;
        ListFolder(
            folder, [](FileNameView name) { return EndsWithSidecarExtension(Lower(name)); },
            [&names](FileNameView name, FileStatus::Type type) {
                // A FIFO or device of a sidecar's name is taken too: its copy
                // fails and its line says why, rather than nothing at all.
                if (type != FileStatus::Type::Folder) {
                    // Of names that differ only in case, the first one listed is kept.
                    names.try_emplace(Lower(name), NativeText(name));
                }
            });
    }
    return found->second;
}

std::vector<Sidecar> SidecarFinder::find(const PictureEntry& picture) {
    std::vector<Sidecar> sidecars;
    if (picture.file.empty() || !picture.file.has_filename()) {
        return sidecars;
    }
    const std::filesystem::path folder = picture.file.parent_path();
    // A bare file name lies in the current folder.
    const Names& names = namesIn(folder.empty() ? std::filesystem::path(".") : folder);
    if (names.empty()) {
        return sidecars;
    }
    const NativeText name = Lower(picture.file.filename().native());
    const std::size_t dot = name.rfind(NativeChar('.'));
    const NativeText stem = dot == NativeText::npos ? name : name.substr(0, dot);
    const std::u16string pictureExtension = CopyExtensionOf(picture.sourcePath);

    struct Wanted {
        NativeText name;
        std::u16string extension; // empty: the source's own spelling behind the stem
        bool xmp;
        bool ofShot;
        bool joined = false;
    };
    // For IMG_0042.CR2 this looks for img_0042.xmp, .thm, .wav and img_0042m01.xml as sidecars of
    // the shot. It also looks for img_0042.cr2.xmp, whose copy extension is the picture's copy
    // extension followed by .xmp.
    std::vector<Wanted> wanted = {{stem + Native(".xmp"), u"xmp", true, true},
                                  {stem + Native(".thm"), u"thm", false, true},
                                  {stem + Native(".wav"), u"wav", false, true},
                                  {stem + Native("m01.xml"), u"", false, true, true}};
    if (dot != NativeText::npos) {
        wanted.push_back({name + Native(".xmp"), pictureExtension + u".xmp", true, false});
    }
    for (const Wanted& w : wanted) {
        const auto found = names.find(w.name);
        // A picture whose own name is a wanted sidecar name, such as a .wav picture, is not taken
        // as its own sidecar.
        if (found == names.end() || found->second == picture.file.filename().native()) {
            continue;
        }
        Sidecar sidecar;
        sidecar.file = folder / found->second;
        sidecar.sourcePath = TextOfFileSystemPath(sidecar.file);
        sidecar.extension = w.extension;
        if (w.joined) {
            const std::u16string text = TextOfFileSystemPath(found->second);
            // The listing filter kept only names longer than these 7 units, so the substr stays in
            // range.
            sidecar.extension = text.substr(text.size() - 7); // "M01.XML" as spelt
        }
        sidecar.xmp = w.xmp;
        sidecar.ofShot = w.ofShot;
        sidecar.joined = w.joined;
        sidecars.push_back(std::move(sidecar));
    }
    return sidecars;
}

} // namespace velmora
