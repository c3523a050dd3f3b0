#pragma once

// velmora-cli: Velmora's collection and export engine without windows.
//
//   velmora-cli list [--recursive] [--offset CAMERA=±HH:MM:SS]... PATH...
//   velmora-cli cameras [--recursive] [--offset CAMERA=±HH:MM:SS]... PATH...
//   velmora-cli export --to DIR [--date-folders] [--prefix TEXT] [--start N]
//                      [--existing replace|continue|fail] [--recursive]
//                      [--offset CAMERA=±HH:MM:SS]... [--write-times] [--verify]
//                      PATH...
//   velmora-cli verify FOLDER...
//   velmora-cli --help | -h | help [COMMAND]      (CliHelp.h; status 0)
//
// A PATH that is a folder stands for its JPEG files (*.jpg, *.jpeg, *.jpe), as
// "Browse for Folder" loads them; with --recursive for those of its whole tree
// (hidden folders left out), as "Include sub-folders" does. A file is taken as
// if chosen with "Add Files...". Paths are taken in argument order and every
// picture is loaded once. The collection is then put into export order
// exactly as the window's load completion does (CliCollection.h).
//
// Every picture belongs to a camera: "Make Model" plus " #serial" when the
// picture records a body serial number, "(unknown camera)" when it records
// none. --offset shifts the recorded times of one camera by the offset (hours
// may exceed 24; repeatable, the last one for a camera wins); pictures whose
// time is not usable are never shifted. Order, date folders and names use the
// shifted (effective) times.
//
// Exit status: 0 when every picture could be read and every copy succeeded,
// 1 when a picture could not be read, some copy failed or kept its recorded
// time against --write-times, the system's time zone rules could not be read
// (no capture time is known then, and with --write-times every copy fails), or
// a folder could not be read (nothing is listed
// or copied then; a sub-folder of a --recursive PATH that cannot be read is
// left out instead), 2 for unusable arguments (also a bad offset or an
// --offset for a camera none of the pictures has) and for an export that
// would replace files it may not replace (nothing is copied). The program's
// settings are never read or written.
//
// Each command below runs on the main thread, over the loaded collection,
// writes to the standard streams and returns the exit status of its own work
// (main adds that of unreadable pictures).

#include "collection/CameraOffsets.h"
#include "collection/PictureList.h"
#include "tools/CliArguments.h"

namespace velmora::cli {

// list prints one line per picture: position, effective capture time as the
// grid shows it (or "Not Available") and path, separated by tabs.
int List(const PictureList& pictureList);

// cameras prints a header line and one tab-separated line per camera, most
// pictures first: camera, pictures, first and last effective time
// ("%Y-%m-%d %H:%M:%S", empty without one), zone (OffsetTimeOriginal, e.g.
// "+02:00", or empty), offset (the applied one, "+00:00:00" by default),
// suggested (against the reference camera, ChooseReference's: the offset
// measured against its pictures' GPS times, "-00:00:03 (GPS, 41 pictures)",
// else the one its shooting activity suggests, else the difference of the
// recorded zones; empty when there is none and on the reference's own line)
// and confidence ("0.00" to "1.00"; "0.00" without a suggestion). Why the
// reference is the one goes to the standard error stream, one line
// (ReferenceReasonText).
int Cameras(const PictureList& pictureList, const CameraOffsets& offsets);

// export copies the collection into DIR (or, with --date-folders, into DIR's
// date folders), naming the copies prefix + running index + extension, and
// prints each picture's log line and the summary. With --write-times, the
// copies of pictures whose effective time differs from their recorded one
// get the effective time in their EXIF date texts (only those bytes differ
// from the source). Prefix and start index default to those of a first start
// of Velmora ("image_" and 0). Progress goes to the standard error stream when
// that is a terminal. The export is planned before anything is copied
// (ExportPlan); where new names are already taken, --existing decides: fail
// (the default) copies nothing and lists the taken names, replace replaces
// them (never a picture of the collection), continue numbers each folder after
// the copies of the prefix already in it (and moves a copy on to the next free
// index where a name is taken all the same).
//
// A copy that keeps its recorded time although --write-times asked for the
// corrected one (the offset moves it out of range, or the copy holds no
// capture time to rewrite) says why in its line, and a line after the summary
// counts them.
//
// With --verify, every copy (sidecars too) is read back once it is on the
// disk and compared with its source as it was copied (with the corrected
// times in their places); one that differs or cannot be read back stays, is
// named in a line and counts as not copied. Each folder copied into gets
// velmora-manifest.csv (ExportManifest.h; with --existing continue the rows
// of earlier copies still there stay), and a line after the summary counts
// the copies read back. A manifest that could not be written is named in a
// line, and the status is 1.
//
// The prefix is checked before anything is loaded (PrefixAccepted).
int Export(const Arguments& arguments, PictureList& pictureList);

// verify checks each FOLDER against its manifest: the velmora-manifest.csv in
// FOLDER and the one in each folder directly inside it (the date folders of
// an export into FOLDER). Loads no picture. For every row, in the manifests'
// order, one line: "ok", "changed" (another size or SHA-256, or a row without
// SHA-256), "missing" (nothing of that name, or no regular file), "unreadable"
// (with the system's reason) or "refused" (a name that is not a plain name
// inside the folder: never opened), a tab and the copy's path. Then a line
// per manifest with rows that could not be read, and the summary "N copies
// checked in M manifests: ok A, changed B, missing C, unreadable D, refused
// E". Status 0 only when every row is ok and every manifest was read whole; 1
// otherwise, also when a FOLDER has no manifest at all.
int Verify(const Arguments& arguments);

// The check of the export start: a rejected prefix gets the text of its box
// on the standard error stream.
bool PrefixAccepted(const std::u16string& prefix);

} // namespace velmora::cli
